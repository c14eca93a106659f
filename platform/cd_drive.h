// The "cdaudio" device's drive: the disc read from the track files, the play
// between two positions, and the music's part of the sound layer's mix. All
// of it is guarded by the sound layer's lock; notices raised inside the lock
// are posted once it is let go.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/dsound_internal.h"
#include "platform/mci.h"

namespace plat::cd {

// One audio track: its PCM format and sample frames.
struct Track {
  uint32_t rate = 0;
  uint16_t channels = 0;
  uint16_t bits = 0;
  uint16_t blockAlign = 0;
  std::vector<uint8_t> bytes;

  uint32_t Frames() const { return blockAlign ? static_cast<uint32_t>(bytes.size() / blockAlign) : 0; }
};

// The first audio track's number.
constexpr uint32_t kFirstAudioTrack = 2;

// A track's PCM samples from a WAVE image (8 or 16 bits, 1 or 2 channels),
// every chunk bounds-checked; false for anything else.
bool ReadWave(const std::vector<uint8_t>& image, Track* track);
// The disc in the current folder: tracks 2, 3 ... up to the first missing or
// unreadable file; empty when there is none.
std::vector<Track> ReadDisc();

// A place on the disc: index into the tracks (0 is track 2) and sample frame.
struct Place {
  uint32_t track = 0;
  uint64_t frame = 0;
};

// A notice to post once the layer's lock is let go.
struct Notice {
  HWND window;
  WPARAM code;
  MCIDEVICEID device;
};

struct Drive : ds::MusicSource {
  MCIDEVICEID id = 0;  // 0: closed
  MCIDEVICEID nextId = 1;
  std::vector<Track> tracks;
  bool playing = false;
  Place at;                  // where play is, or stopped
  uint64_t fraction = 0;     // of a frame, 32-bit fixed point
  Place end;                 // the play's end point
  HWND notify = nullptr;     // the window of the play's pending notice
  std::vector<Notice> due;   // raised, not yet posted

  // Ends play; a pending notice is raised with the code.
  void Halt(WPARAM code);
  void Mix(float* left, float* right, uint32_t frames, uint32_t rate) override;
  void Deliver() override;
};

// The one drive, registered with the mixer on first use.
Drive& TheDrive();
// Posts the notices raised so far; called without the layer's lock.
void PostDue();

}  // namespace plat::cd
