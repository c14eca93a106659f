// What the parts of the DirectSound-like layer share: the one device, its
// buffers and 3D interfaces, the layer's lock and the mixer.
#pragma once

#include <SDL.h>

#include <memory>
#include <mutex>
#include <vector>

#include "platform/dsound.h"

namespace plat::ds {

// Taken by every call of the layer and by the mixer; calls made from inside
// the layer (a 3D interface releasing its buffer) take it again.
std::recursive_mutex& LayerLock();
using Guard = std::lock_guard<std::recursive_mutex>;

struct Device;
struct Buffer3D;
struct Listener;

// The memory of a buffer, shared by its duplicates.
struct Samples {
  std::vector<uint8_t> bytes;
  bool lost = false;
};

// A locked region is handed out as a copy of its bytes: the caller writes
// there without the layer's lock, and Unlock puts the bytes into the buffer
// under it, so the mixer never reads memory another thread is writing.
struct LockedRegion {
  void* part1;
  void* part2;
  uint32_t offset;  // where the first part starts in the buffer
  uint32_t first;   // bytes of the first part
  uint32_t second;  // bytes of the second part, from the buffer's start
  std::unique_ptr<uint8_t[]> stage;
};

struct Buffer : IDirectSoundBuffer {
  ULONG references = 1;
  Device* device = nullptr;  // null once the device is gone
  DWORD flags = 0;
  WAVEFORMATEX format{};
  std::shared_ptr<Samples> samples;  // null for the primary buffer
  LONG volume = 0;
  LONG pan = 0;
  DWORD frequency = 0;
  bool playing = false;
  bool looping = false;
  uint64_t position = 0;  // sample frames, 32.32 fixed point
  std::vector<LockedRegion> locks;

  bool Primary() const { return flags & DSBCAPS_PRIMARYBUFFER; }
  uint32_t Size() const { return samples ? static_cast<uint32_t>(samples->bytes.size()) : 0; }
  uint32_t Frames() const { return format.nBlockAlign ? Size() / format.nBlockAlign : 0; }
};

// The settings of a 3D buffer or the listener: those in force, and those a
// deferred call has given since the last commit.
template <typename Parameters>
struct Settings {
  Parameters current{};
  Parameters pending{};
  bool deferred = false;

  // Applies a change now or keeps it for the commit. An immediate change is
  // also made to the pending settings, so that a later commit keeps it.
  template <typename Change>
  void Set(DWORD apply, Change change) {
    if (apply == DS3D_DEFERRED) {
      if (!deferred) pending = current;
      deferred = true;
      change(pending);
    } else {
      change(current);
      if (deferred) change(pending);
    }
  }
  void Commit() {
    if (deferred) current = pending;
    deferred = false;
  }
};

struct Buffer3D : IDirectSound3DBuffer {
  ULONG references = 1;
  Buffer* buffer = nullptr;  // holds a reference
  Settings<DS3DBUFFER> settings;
};

struct Listener : IDirectSound3DListener {
  ULONG references = 1;
  Buffer* primary = nullptr;  // holds a reference
  Settings<DS3DLISTENER> settings;
};

struct Device : IDirectSound {
  ULONG references = 1;
  DWORD level = 0;
  HWND window = nullptr;
  Buffer* primary = nullptr;  // while some caller holds it
  WAVEFORMATEX output{};      // the primary buffer's format
  LONG masterVolume = 0;      // the primary buffer's volume
  std::vector<Buffer*> buffers;      // secondary buffers
  std::vector<Buffer3D*> buffers3D;  // their 3D interfaces
  std::vector<Listener*> listeners;
  SDL_AudioDeviceID output_device = 0;  // 0 with the test sink
};

inline Device* Impl(IDirectSound* d) { return static_cast<Device*>(d); }
inline Buffer* Impl(IDirectSoundBuffer* b) { return static_cast<Buffer*>(b); }
inline Buffer3D* Impl(IDirectSound3DBuffer* b) { return static_cast<Buffer3D*>(b); }
inline Listener* Impl(IDirectSound3DListener* l) { return static_cast<Listener*>(l); }

// The living device, or null.
Device*& TheDevice();
SoundFailure InjectedFailure();

// A PCM format the layer can play: 8 or 16 bits, 1 or 2 channels, a rate in
// DirectSound's range, block align and byte rate that agree.
bool Playable(const WAVEFORMATEX& format);

// Where the device's 3D settings put a buffer: the amplitude factor of each
// side and the factor of its playing rate (Doppler). A buffer without a 3D
// interface, with 3D disabled, or a device without listener sounds plainly.
struct Placement {
  float left = 1.0f;
  float right = 1.0f;
  double pitch = 1.0;
};
Placement Place(const Device& device, const Buffer& buffer);

// Hundredths of a decibel as an amplitude factor; the bottom of the range is
// silence.
float Gain(LONG hundredthsDb);

// Mixes frames of output in the device's output format into out (frames x
// block align bytes) and moves the cursors of the buffers that sound. The
// caller holds the layer lock.
void Mix(Device& device, uint8_t* out, uint32_t frames);

// Music mixed into the output beside the buffers, after the master volume
// (which is the effects' volume): the "cdaudio" device's.
struct MusicSource {
  // Adds frames of music at the output rate into the sums and moves on;
  // called with the layer lock held.
  virtual void Mix(float* left, float* right, uint32_t frames, uint32_t rate) = 0;
  // Called after each mix without the layer lock: what has to reach other
  // threads (window messages) goes from here.
  virtual void Deliver() = 0;

 protected:
  ~MusicSource() = default;
};
// The source lives as long as the process; null for none. Under the lock.
void SetMusicSource(MusicSource* source);

// Opens the audio output in the format, running; 0 when it cannot be opened.
// Both are called without the layer lock: SDL holds its own lock around the
// audio callback, which takes the layer's.
SDL_AudioDeviceID OpenOutput(const WAVEFORMATEX& format);
void CloseOutput(SDL_AudioDeviceID output);
bool SinkMode();

// Drops a 3D interface or listener from the device's lists.
void Forget(Device* device, Buffer3D* buffer);
void Forget(Device* device, Listener* listener);

template <typename Object>
ULONG AddReference(Object* object) {
  Guard guard(LayerLock());
  return ++object->references;
}

// Drops a reference to a 3D interface or listener; the last one forgets it
// and releases the buffer it holds.
template <typename Object>
ULONG ReleaseInterface(Object* object, Buffer* held) {
  Guard guard(LayerLock());
  if (--object->references) return object->references;
  Forget(held->device, object);
  held->Release();
  delete object;
  return 0;
}

}  // namespace plat::ds
