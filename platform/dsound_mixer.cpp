// The mixer: every playing secondary buffer, resampled linearly from its
// frequency to the output rate, scaled by its volume and pan and by the
// master volume, summed with the music and clipped into the output format. It runs on SDL's
// audio callback, or when a test advances the sink.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "platform/dsound_internal.h"

namespace plat::ds {

namespace {

bool g_sink = false;
MusicSource* g_music = nullptr;
// How many times SDL's audio thread has called the mixer: an opened output's
// thread has started once it moves.
std::atomic<uint64_t> g_callbacks{0};

// One sample of a frame as -1..1: 8-bit samples are unsigned about 128,
// 16-bit ones signed little-endian.
float SampleAt(const Buffer& b, uint32_t frame, int channel) {
  const uint8_t* p = b.samples->bytes.data() + static_cast<size_t>(frame) * b.format.nBlockAlign;
  if (b.format.wBitsPerSample == 8) return (static_cast<int>(p[channel]) - 128) / 128.0f;
  const int16_t v = static_cast<int16_t>(p[channel * 2] | (p[channel * 2 + 1] << 8));
  return v / 32768.0f;
}

// Adds the buffer's sound for the frames into the left and right sums and
// moves its play cursor; a one-shot buffer that reaches its end stops with
// its cursor back at the start.
void MixBuffer(Buffer& b, const Placement& place, uint32_t outputRate, float* left, float* right, uint32_t frames) {
  const uint32_t count = b.Frames();
  if (count == 0) {
    b.playing = false;
    return;
  }
  const float gain = Gain(b.volume);
  const float gainLeft = gain * (b.pan > 0 ? Gain(-b.pan) : 1.0f) * place.left;
  const float gainRight = gain * (b.pan < 0 ? Gain(b.pan) : 1.0f) * place.right;
  const double rate = std::max(1.0, std::floor(b.frequency * place.pitch));
  const uint64_t step = (static_cast<uint64_t>(rate) << 32) / outputRate;
  const uint64_t end = static_cast<uint64_t>(count) << 32;
  const int rightChannel = b.format.nChannels == 2 ? 1 : 0;
  for (uint32_t i = 0; i < frames; ++i) {
    const uint32_t at = static_cast<uint32_t>(b.position >> 32);
    const float t = static_cast<float>(b.position & 0xFFFFFFFFu) / 4294967296.0f;
    uint32_t next = at + 1;
    if (next >= count) next = b.looping ? 0 : at;
    const float l0 = SampleAt(b, at, 0), l1 = SampleAt(b, next, 0);
    const float r0 = SampleAt(b, at, rightChannel), r1 = SampleAt(b, next, rightChannel);
    left[i] += (l0 + (l1 - l0) * t) * gainLeft;
    right[i] += (r0 + (r1 - r0) * t) * gainRight;
    b.position += step;
    if (b.position >= end) {
      if (!b.looping) {
        b.playing = false;
        b.position = 0;
        return;
      }
      b.position %= end;
    }
  }
}

void AudioCallback(void*, Uint8* stream, int length) {
  g_callbacks.fetch_add(1, std::memory_order_release);
  MusicSource* music;
  {
    Guard guard(LayerLock());
    music = g_music;
    Device* d = TheDevice();
    const uint32_t block = d ? d->output.nBlockAlign : 0;
    if (!d || block == 0) {
      std::memset(stream, 0, static_cast<size_t>(length));
      return;
    }
    Mix(*d, stream, static_cast<uint32_t>(length) / block);
  }
  if (music) music->Deliver();
}

}  // namespace

float Gain(LONG hundredthsDb) {
  if (hundredthsDb <= DSBVOLUME_MIN) return 0.0f;
  if (hundredthsDb >= 0) return 1.0f;
  return static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
}

void Mix(Device& d, uint8_t* out, uint32_t frames) {
  std::vector<float> left(frames, 0.0f), right(frames, 0.0f);
  for (Buffer* b : d.buffers)
    if (b->playing && !b->samples->lost)
      MixBuffer(*b, Place(d, *b), d.output.nSamplesPerSec, left.data(), right.data(), frames);
  const float master = Gain(d.masterVolume);
  for (uint32_t i = 0; i < frames; ++i) {
    left[i] *= master;
    right[i] *= master;
  }
  if (g_music) g_music->Mix(left.data(), right.data(), frames, d.output.nSamplesPerSec);
  const bool stereo = d.output.nChannels == 2;
  const bool wide = d.output.wBitsPerSample == 16;
  for (uint32_t i = 0; i < frames; ++i) {
    const float both[2] = {left[i], right[i]};
    const float mono = (both[0] + both[1]) * 0.5f;
    for (int c = 0; c < (stereo ? 2 : 1); ++c) {
      const float v = stereo ? both[c] : mono;
      if (wide) {
        const long s = std::clamp(std::lround(v * 32768.0f), -32768L, 32767L);
        *out++ = static_cast<uint8_t>(s & 0xFF);
        *out++ = static_cast<uint8_t>((s >> 8) & 0xFF);
      } else {
        *out++ = static_cast<uint8_t>(std::clamp(std::lround(v * 128.0f) + 128, 0L, 255L));
      }
    }
  }
}

bool SinkMode() { return g_sink; }

void SetMusicSource(MusicSource* source) { g_music = source; }

SDL_AudioDeviceID OpenOutput(const WAVEFORMATEX& format) {
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
  SDL_AudioSpec want{};
  SDL_AudioSpec have{};
  want.freq = static_cast<int>(format.nSamplesPerSec);
  want.format = format.wBitsPerSample == 16 ? AUDIO_S16LSB : AUDIO_U8;
  want.channels = static_cast<Uint8>(format.nChannels);
  want.samples = 1024;
  want.callback = AudioCallback;
  // SDL converts to what the card takes, so the mix is always in our format.
  const uint64_t before = g_callbacks.load(std::memory_order_acquire);
  const SDL_AudioDeviceID output = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!output) return 0;
  SDL_PauseAudioDevice(output, 0);
  // SDL's audio thread reads SDL's hints as it starts, and SDL keeps them in a
  // list without a lock: a subsystem started meanwhile on this thread (the
  // joysticks add their hints) would change the list under it. So the output
  // is handed back once its thread has called the mixer, which it does only
  // after its start; a device that has not called within a quarter of a
  // second is not waited for.
  for (int waited = 0; waited < 250 && g_callbacks.load(std::memory_order_acquire) == before; ++waited) SDL_Delay(1);
  return output;
}

void CloseOutput(SDL_AudioDeviceID output) {
  if (output) SDL_CloseAudioDevice(output);
}

}  // namespace plat::ds

namespace plat {

void UseSoundSinkForTesting(bool on) {
  ds::Guard guard(ds::LayerLock());
  ds::g_sink = on;
}

std::vector<uint8_t> AdvanceSoundSink(uint32_t frames) {
  std::vector<uint8_t> out;
  ds::MusicSource* music;
  {
    ds::Guard guard(ds::LayerLock());
    music = ds::g_music;
    ds::Device* d = ds::TheDevice();
    if (!d) return {};
    out.resize(static_cast<size_t>(frames) * d->output.nBlockAlign);
    ds::Mix(*d, out.data(), frames);
  }
  if (music) music->Deliver();
  return out;
}

}  // namespace plat
