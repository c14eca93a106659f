// The drive of the "cdaudio" device: reading the disc from the track files,
// and the music's part of each mix.
#include "platform/cd_drive.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/files.h"
#include "platform/messages.h"
#include "platform/mixer.h"

namespace plat::cd {

namespace {

// The top byte is made unsigned before the shift: as an int, a value of 128 or more would run into
// the sign bit.
uint32_t Word(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t Half(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// A track file's bytes; empty when it cannot be read. Files past 64 MiB are
// not music this drive plays.
std::vector<uint8_t> ReadFile(const char* name) {
  std::ifstream in(ResolvePath(name), std::ios::binary);
  if (!in) return {};
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // A failed tellg gives -1, so it ends here along with the empty file.
  if (size <= 0 || size > (64 << 20)) return {};
  in.seekg(0);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return {};
  return bytes;
}

// One sample of a frame as -1..1.
float SampleAt(const Track& t, uint64_t frame, int channel) {
  const uint8_t* p = t.bytes.data() + frame * t.blockAlign;
  // 8-bit samples are unsigned around 128 (0 gives -1, 128 gives 0); 16-bit ones are signed.
  if (t.bits == 8) return (static_cast<int>(p[channel]) - 128) / 128.0f;
  return static_cast<int16_t>(Half(p + channel * 2)) / 32768.0f;
}

// The end point is exclusive: a place equal to it counts as reached.
bool Reached(const Place& at, const Place& end) {
  return at.track > end.track || (at.track == end.track && at.frame >= end.frame);
}

}  // namespace

bool ReadWave(const std::vector<uint8_t>& image, Track* track) {
  const size_t size = image.size();
  if (size < 12 || std::memcmp(image.data(), "RIFF", 4) != 0 || std::memcmp(image.data() + 8, "WAVE", 4) != 0)
    return false;
  const size_t end = std::min<size_t>(size, size_t{8} + Word(image.data() + 4));
  bool haveFormat = false;
  Track t;
  for (size_t at = 12; at + 8 <= end;) {
    const uint8_t* chunk = image.data() + at;
    const size_t length = Word(chunk + 4);
    // The loop condition keeps end - at - 8 from going below zero.
    if (length > end - at - 8) return false;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (length < 16 || Half(chunk + 8) != 1) return false;  // PCM only
      t.channels = Half(chunk + 10);
      t.rate = Word(chunk + 12);
      t.blockAlign = Half(chunk + 20);
      t.bits = Half(chunk + 22);
      if ((t.channels != 1 && t.channels != 2) || (t.bits != 8 && t.bits != 16) || t.rate < 100 ||
          t.rate > 100000 || t.blockAlign != t.channels * t.bits / 8)
        return false;
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // The block align divides the length below, so the format has to come first; its check has
      // already ruled out zero.
      if (!haveFormat) return false;
      // Drops an incomplete last frame: with 4-byte frames, 1003 bytes become 1000.
      const size_t whole = length / t.blockAlign * t.blockAlign;
      t.bytes.assign(chunk + 8, chunk + 8 + whole);
      *track = std::move(t);
      return true;
    }
    // Chunks start on even offsets: a length of 5 moves on by 8 + 5 + 1 = 14.
    at += 8 + length + (length & 1);
  }
  return false;
}

std::vector<Track> ReadDisc() {
  std::vector<Track> disc;
  for (uint32_t number = kFirstAudioTrack; number < 100; ++number) {
    char name[32];
    std::snprintf(name, sizeof name, "MUSIC\\TRACK%02u.WAV", number);
    Track t;
    // Stopping at the first gap keeps index and number in step: tracks[i] is track i + 2.
    if (!ReadWave(ReadFile(name), &t) || t.Frames() == 0) break;
    disc.push_back(std::move(t));
  }
  return disc;
}

// The notice is only queued here, as Mix runs inside the layer's lock; PostDue sends it. Clearing
// the window keeps one play from giving two notices.
void Drive::Halt(WPARAM code) {
  playing = false;
  if (notify) due.push_back({notify, code, id});
  notify = nullptr;
}

void Drive::Mix(float* left, float* right, uint32_t frames, uint32_t rate) {
  if (!playing || rate == 0) return;
  const float gain = CompactDiscGain();
  for (uint32_t i = 0; i < frames; ++i) {
    // Tested before each output frame, so the track index below is in range.
    if (Reached(at, end) || at.track >= tracks.size()) {
      Halt(MCI_NOTIFY_SUCCESSFUL);
      return;
    }
    const Track& t = tracks[at.track];
    const uint64_t count = t.Frames();
    // The last frame of a track is blended with itself, not with the next track's first.
    const uint64_t next = at.frame + 1 < count ? at.frame + 1 : at.frame;
    const float f = static_cast<float>(fraction) / 4294967296.0f;
    const int second = t.channels == 2 ? 1 : 0;
    const float l0 = SampleAt(t, at.frame, 0), l1 = SampleAt(t, next, 0);
    const float r0 = SampleAt(t, at.frame, second), r1 = SampleAt(t, next, second);
    left[i] += (l0 + (l1 - l0) * f) * gain;
    right[i] += (r0 + (r1 - r0) * f) * gain;
    // The track's rate against the output's, in 32.32 fixed point.
    fraction += (static_cast<uint64_t>(t.rate) << 32) / rate;
    // A 22050 Hz track on a 44100 Hz output adds half a frame each time: the whole part moves the
    // place on and the rest stays as the blend weight.
    at.frame += fraction >> 32;
    fraction &= 0xFFFFFFFFu;
    if (at.frame >= count) {
      // On into the next track, from its start.
      ++at.track;
      at.frame = 0;
      fraction = 0;
    }
  }
  // Checked again so that a play ending on the buffer's last frame raises its notice now, not in
  // the next mix.
  if (Reached(at, end) || at.track >= tracks.size()) Halt(MCI_NOTIFY_SUCCESSFUL);
}

void Drive::Deliver() { PostDue(); }

Drive& TheDrive() {
  static Drive* drive = [] {
    auto* d = new Drive;  // lives as long as the process: the mixer may call it at exit
    ds::Guard guard(ds::LayerLock());
    ds::SetMusicSource(d);
    return d;
  }();
  return *drive;
}

void PostDue() {
  std::vector<Notice> due;
  {
    ds::Guard guard(ds::LayerLock());
    // The swap empties the queue under the lock, so each notice is posted once, and posting
    // happens after the lock is released.
    due.swap(TheDrive().due);
  }
  for (const Notice& n : due) PostMessageA(n.window, MM_MCINOTIFY, n.code, static_cast<LPARAM>(n.device));
}

}  // namespace plat::cd
