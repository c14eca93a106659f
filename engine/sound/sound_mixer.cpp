// The ambient mixer. It picks a sound at random, waits that sound's own gap,
// picks the next, and mixes the overlapping sounds into a two-second looping
// buffer, one half at a time as the write cursor leaves it. Stopped, it lets
// the sounds already sounding run on without new picks, writes one half of
// silence and stops its buffer.
//
// "BrixSound.cs" is outside data: every field is read within the bytes the
// file holds, and a record the file cuts short ends the list.
#include "engine/sound/sound_mixer.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/sound/sound_internal.h"
#include "engine/sound/sound_stream.h"
#include "pel/core/memory.h"

namespace {

// Software buffer with 3D, frequency, pan and volume control.
constexpr DWORD kMixerBufferFlags =
    DSBCAPS_LOCSOFTWARE | DSBCAPS_CTRL3D | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
static_assert(kMixerBufferFlags == 0xF8);

constexpr const char* kAmbientFile = "BrixSound.cs";
constexpr size_t kFormatBytes = 18;
constexpr size_t kHeaderBytes = kFormatBytes + 4;
constexpr size_t kRecordHeaderBytes = 8;
// The finish lets the sounds run on this many sample frames past the write
// cursor.
constexpr uint64_t kFinishFrames = 20000;

uint16_t Half(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Word(const uint8_t* p) { return static_cast<uint32_t>(Half(p)) | static_cast<uint32_t>(Half(p + 2)) << 16; }

bool Wide(const SoundMixer* m) { return m->format.wBitsPerSample == 16; }
uint32_t StepBytes(const SoundMixer* m) { return Wide(m) ? 2 : 1; }
uint32_t BufferBytes(const SoundMixer* m) { return static_cast<uint32_t>(m->format.nAvgBytesPerSec * 2.0); }
uint32_t HalfBytes(const SoundMixer* m) { return BufferBytes(m) / 2; }

// The part of the buffer being rendered: a lock of one or two parts that
// starts at a ring offset.
struct Target {
  uint32_t start;
  uint8_t* part1;
  DWORD bytes1;
  uint8_t* part2;
  DWORD bytes2;
  uint32_t size;  // of the whole buffer

  uint8_t* At(uint32_t offset) const {
    const uint32_t i = (offset + size - start) % size;
    if (i < bytes1) return part1 + i;
    if (part2 && i - bytes1 < bytes2) return part2 + (i - bytes1);
    return nullptr;
  }
};

bool LockTarget(SoundMixer* m, uint32_t offset, uint32_t bytes, Target* t) {
  void* p1 = nullptr;
  void* p2 = nullptr;
  DWORD n1 = 0, n2 = 0;
  if (bytes == 0 || m->buffer->Lock(offset, bytes, &p1, &n1, &p2, &n2, 0) != DS_OK) return false;
  *t = {offset, static_cast<uint8_t*>(p1), n1, static_cast<uint8_t*>(p2), n2, BufferBytes(m)};
  m->output = t->part1;
  return true;
}

void UnlockTarget(SoundMixer* m, const Target& t) {
  m->buffer->Unlock(t.part1, t.bytes1, t.part2, t.bytes2);
  m->output = nullptr;
}

// p lies inside the ring interval (s, e), both ends excluded.
bool Inside(uint32_t p, uint32_t s, uint32_t e) { return s <= e ? (s < p && p < e) : (p > s || p < e); }

uint32_t RingDistance(const SoundMixer* m, uint32_t a, uint32_t b) {
  if (a < b) return b - a;
  if (a > b) return BufferBytes(m) - a + b;
  return 0;
}

bool Used(const MixerVoice& v) { return v.start != v.end; }

void mxRetireVoice_(SoundMixer* m) {
  if (m->voiceCount > 0 && m->voices[m->firstVoice].bytesLeft == 0) {
    m->firstVoice = static_cast<uint8_t>((m->firstVoice + 1) % MX_MAX_VOICES);
    --m->voiceCount;
  }
}

void mxAddVoice_(SoundMixer* m, uint8_t k, uint32_t offset) {
  MixerVoice& v = m->voices[(m->firstVoice + m->voiceCount) % MX_MAX_VOICES];
  const MixerSound& s = m->sounds[k];
  v = {s.samples, s.size, offset, offset + s.size, k};
  m->gapCountdown = s.gap;
  ++m->voiceCount;
}

// The next sample of every active voice, summed: signed 16-bit values, or
// 8-bit values about their centre.
int32_t mxMixSample_(SoundMixer* m) {
  const uint32_t width = StepBytes(m);
  int32_t sum = 0;
  for (int n = 0; n < m->voiceCount; ++n) {
    MixerVoice& v = m->voices[(m->firstVoice + n) % MX_MAX_VOICES];
    if (v.bytesLeft < width) {
      v.read += v.bytesLeft;  // the odd byte of a 16-bit sound is not a sample
      v.bytesLeft = 0;
      continue;
    }
    sum += width == 2 ? static_cast<int16_t>(Half(v.read)) : static_cast<int32_t>(v.read[0]) - 128;
    v.read += width;
    v.bytesLeft -= width;
  }
  return sum;
}

uint32_t mxPutSample_(const SoundMixer* m, const Target& t, int32_t value, uint32_t offset) {
  if (Wide(m)) {
    const int32_t v = value < -32768 ? -32768 : value > 32767 ? 32767 : value;
    if (uint8_t* p = t.At(offset)) *p = static_cast<uint8_t>(v & 0xFF);
    if (uint8_t* p = t.At(offset + 1)) *p = static_cast<uint8_t>((v >> 8) & 0xFF);
    return offset + 2;
  }
  const int32_t v = value < -128 ? -128 : value > 127 ? 127 : value;
  if (uint8_t* p = t.At(offset)) *p = static_cast<uint8_t>(v + 128);
  return offset + 1;
}

bool mxHalfDue_(SoundMixer* m) {
  DWORD write = 0;
  if (m->buffer->GetCurrentPosition(nullptr, &write) != DS_OK) return false;
  const uint32_t h = HalfBytes(m);
  return m->halfToggle == 0 ? write > h : write < h;
}

void mxFillHalf_(SoundMixer* m) {
  const uint32_t h = HalfBytes(m);
  const uint32_t first = m->halfToggle ? h : 0;
  Target t;
  if (LockTarget(m, first, h, &t)) {
    for (uint32_t o = first; o < first + h;) {
      mxRetireVoice_(m);
      if (m->gapCountdown > 0) {
        --m->gapCountdown;
      } else if (m->soundCount > 0 && m->voiceCount < MX_MAX_VOICES) {
        // With every voice sounding the pick waits: the countdown stays 0
        // and the next step tries again.
        mxAddVoice_(m, static_cast<uint8_t>(smsound::RuntimeRandom() % m->soundCount), o);
      }
      o = mxPutSample_(m, t, mxMixSample_(m), o);
    }
    UnlockTarget(m, t);
  }
  m->halfToggle ^= 1;
}

void mxFillSilence_(SoundMixer* m) {
  const uint32_t h = HalfBytes(m);
  Target t;
  if (LockTarget(m, m->halfToggle ? h : 0, h, &t)) {
    const uint8_t silence = Wide(m) ? 0x00 : 0x80;
    std::memset(t.part1, silence, t.bytes1);
    if (t.part2) std::memset(t.part2, silence, t.bytes2);
    UnlockTarget(m, t);
  }
  m->halfToggle ^= 1;
}

// The voices that were sounding at p, walking back from the oldest active
// one, each set to go on from p.
void mxRewind_(SoundMixer* m, uint32_t p) {
  int steps = m->voiceCount;
  m->voiceCount = 0;
  int i = m->firstVoice;
  for (;; ++steps) {
    if (steps >= MX_MAX_VOICES || !Used(m->voices[i])) return;
    if (Inside(p, m->voices[i].start, m->voices[i].end)) break;
    i = i == 0 ? MX_MAX_VOICES - 1 : i - 1;
  }
  while (steps < MX_MAX_VOICES && Used(m->voices[i]) && Inside(p, m->voices[i].start, m->voices[i].end)) {
    MixerVoice& v = m->voices[i];
    const MixerSound& s = m->sounds[v.sound];
    const uint32_t left = RingDistance(m, p, v.end);
    v.bytesLeft = left < s.size ? left : s.size;
    v.read = s.samples + (s.size - v.bytesLeft);
    m->firstVoice = static_cast<uint8_t>(i);
    ++m->voiceCount;
    i = i == 0 ? MX_MAX_VOICES - 1 : i - 1;
    ++steps;
  }
}

void mxFinish_(SoundMixer* m) {
  const uint32_t size = BufferBytes(m), h = HalfBytes(m);
  DWORD write = 0;
  if (m->buffer->GetCurrentPosition(nullptr, &write) != DS_OK) return;
  const auto p = static_cast<uint32_t>((write + uint64_t{m->format.nBlockAlign} * kFinishFrames) % size);
  mxRewind_(m, p);
  const uint32_t target = (p + h) % size > h ? 0 : h + 2;
  const uint32_t length = RingDistance(m, p, target);
  Target t;
  if (!LockTarget(m, p, length, &t)) return;
  for (uint32_t done = 0; done < length; done += StepBytes(m)) {
    mxRetireVoice_(m);
    mxPutSample_(m, t, mxMixSample_(m), (p + done) % size);
  }
  UnlockTarget(m, t);
}

}  // namespace

extern "C" {

SoundMixer* mxCreate_(IDirectSound* device, const WAVEFORMATEX* format) {
  // Two seconds of a byte rate beyond the largest buffer are refused before
  // they are sized.
  if (!device || !format || format->nAvgBytesPerSec > DSBSIZE_MAX / 2) return nullptr;
  auto* m = static_cast<SoundMixer*>(std::calloc(1, sizeof(SoundMixer)));
  if (!m) return nullptr;
  m->format = *format;
  const DSBUFFERDESC d{sizeof(DSBUFFERDESC), kMixerBufferFlags, BufferBytes(m), 0, &m->format};
  if (device->CreateSoundBuffer(&d, &m->buffer, nullptr) != DS_OK) {
    std::free(m);
    return nullptr;
  }
  return m;
}

void mxAddSound_(SoundMixer* m, const uint8_t* samples, uint32_t size, uint32_t gapMilliseconds) {
  if (!m || m->soundCount >= MX_MAX_SOUNDS) return;
  auto* copy = static_cast<uint8_t*>(std::malloc(size ? size : 1));
  if (!copy) return;
  if (size) std::memcpy(copy, samples, size);
  // Sample steps of the gap, in 64 bits: a 32-bit product wraps for long
  // gaps at high rates.
  const uint64_t gap = uint64_t{m->format.nAvgBytesPerSec} * gapMilliseconds / 2000;
  m->sounds[m->soundCount++] = {copy, gap > std::numeric_limits<uint32_t>::max()
                                          ? std::numeric_limits<uint32_t>::max()
                                          : static_cast<uint32_t>(gap),
                                size};
}

SoundMixer* mxLoadImage_(IDirectSound* device, const uint8_t* image, size_t size) {
  if (!image || size < kHeaderBytes) return nullptr;
  const WAVEFORMATEX f = smsound::WaveFormatAt(image);
  // No byte rate or no block size leaves nothing to mix into.
  if (f.nAvgBytesPerSec == 0 || f.nBlockAlign == 0) return nullptr;
  const auto count = static_cast<int32_t>(Word(image + kFormatBytes));
  SoundMixer* m = mxCreate_(device, &f);
  if (!m) return nullptr;
  size_t at = kHeaderBytes;
  for (int32_t n = 0; n < count; ++n) {
    if (size - at < kRecordHeaderBytes) break;
    const uint32_t gap = Word(image + at), bytes = Word(image + at + 4);
    at += kRecordHeaderBytes;
    if (bytes > size - at) break;
    mxAddSound_(m, image + at, bytes, gap);  // beyond the tenth, read and ignored
    at += bytes;
  }
  return m;
}

SoundMixer* mxLoad_(IDirectSound* device, const char* fileName) {
  FILE* file = smOpenReadFile_(fileName);
  if (!file) return nullptr;
  std::vector<uint8_t> image;
  uint8_t chunk[4096];
  for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) image.insert(image.end(), chunk, chunk + got);
  std::fclose(file);
  return mxLoadImage_(device, image.data(), image.size());
}

void mxStart_(SoundMixer* m) {
  if (!m || m->playing) return;
  m->voiceCount = 0;
  m->buffer->SetCurrentPosition(0);
  m->halfToggle = 0;
  m->gapCountdown = 0;  // the first sound is picked at the very first step
  mxFillHalf_(m);
  mxFillHalf_(m);
  m->buffer->Play(0, 0, DSBPLAY_LOOPING);
  m->playing = 1;
}

void mxStop_(SoundMixer* m) {
  if (!m || !m->playing) return;
  mxFinish_(m);
  m->playing = 0;
  m->fadeHalves = 1;
}

void mxPoll_(SoundMixer* m) {
  if (!m || !mxHalfDue_(m)) return;
  if (m->playing) {
    mxFillHalf_(m);
  } else if (m->fadeHalves > 0) {
    --m->fadeHalves;
    mxFillSilence_(m);
  } else {
    m->buffer->Stop();
  }
}

void mxDestroy_(SoundMixer* m) {
  if (!m) return;
  if (m->buffer) m->buffer->Release();
  for (int i = 0; i < m->soundCount; ++i) std::free(m->sounds[i].samples);
  std::free(m);
}

SoundChannel* smLoadStreamSound_(SoundChannel* channel) {
  SoundMixer* mixer = mxLoad_(smDevice, kAmbientFile);
  if (!mixer) {
    PELMEMFREE(channel);
    return nullptr;
  }
  channel->looping = 1;
  channel->wants3D = 1;
  channel->active = 1;
  channel->buffer = mixer->buffer;
  if (channel->buffer->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&channel->buffer3D)) !=
          DS_OK ||
      !channel->buffer3D) {
    mxDestroy_(mixer);
    PELMEMFREE(channel);
    return nullptr;
  }
  DS3DBUFFER& p = channel->parameters;
  p = {sizeof(DS3DBUFFER), {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}, 0, 0, {0.0f, 0.0f, 1.0f}, 0, 10000.0f,
       100000.0f, DS3DMODE_DISABLE};
  channel->buffer3D->SetAllParameters(&p, DS3D_DEFERRED);
  channel->baseVolume = 0;
  channel->frequency = mixer->format.nSamplesPerSec;
  channel->previousPass = 0.0f;
  channel->streamed = 1;
  channel->mixer = mixer;
  channel->next = smChannels;
  smChannels = channel;
  return channel;
}

}  // extern "C"
