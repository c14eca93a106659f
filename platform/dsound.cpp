// The sound device and its buffers: cooperative level, buffer creation and
// duplication, cursors, locks, play and stop, volume, pan, frequency, lost
// buffers and the primary buffer's output format.
#include <algorithm>
#include <cstring>

#include "platform/dsound_internal.h"
#include "platform/window.h"

namespace plat::ds {

namespace {

// The stage of starting sound that tests make fail. It is written under the layer lock and stays
// in force until it is set again.
SoundFailure g_failure = SoundFailure::None;

// The first output format, until the primary buffer is given one: 22050
// samples per second, 8 bits, stereo.
WAVEFORMATEX DefaultOutput() {
  // The derived fields must agree as Playable demands: 2 channels of 8 bits make a 2-byte frame,
  // and 22050 frames of 2 bytes make 44100 bytes per second.
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = 2;
  f.nSamplesPerSec = 22050;
  f.wBitsPerSample = 8;
  f.nBlockAlign = 2;
  f.nAvgBytesPerSec = 44100;
  return f;
}

// The write cursor runs this far ahead of the play cursor while a buffer
// plays: 10 ms of its data, whole frames, at least one.
DWORD WriteLead(const Buffer& b) {
  // Dividing by the frame size and multiplying back drops any partial frame. For 22050 Hz, 16-bit
  // stereo, 88200 / 100 is 882 bytes, which becomes 220 frames or 880 bytes. The lead follows the
  // format's own rate, not a frequency set later.
  DWORD block = b.format.nBlockAlign;
  DWORD lead = b.format.nAvgBytesPerSec / 100 / block * block;
  return std::max(lead, block);
}

// The position counts sample frames in 32.32 fixed point: the high half is the whole frame, the
// low half the fraction between two frames. The fraction is dropped, so the result lies on a frame
// boundary.
DWORD PlayCursor(const Buffer& b) { return static_cast<DWORD>(b.position >> 32) * b.format.nBlockAlign; }

// Unlinks a dying buffer from its device, so that no list or primary pointer is left dangling. The
// caller holds the layer lock. A buffer that outlived its device has a null device and nothing to
// unlink.
void Detach(Buffer* b) {
  Device* d = b->device;
  if (!d) return;
  if (b->Primary()) {
    if (d->primary == b) d->primary = nullptr;
  } else {
    d->buffers.erase(std::remove(d->buffers.begin(), d->buffers.end(), b), d->buffers.end());
  }
  b->device = nullptr;
}

}  // namespace

// Recursive because layer methods call one another while holding it: Lock, for one, calls
// GetCurrentPosition. Being a local static, it is built on first use.
std::recursive_mutex& LayerLock() {
  static std::recursive_mutex lock;
  return lock;
}

// Returns the pointer itself by reference, so callers both read and assign the single device slot.
// The functions here touch it with the layer lock held.
Device*& TheDevice() {
  static Device* device = nullptr;
  return device;
}

SoundFailure InjectedFailure() { return g_failure; }

// Accepts plain PCM whose derived fields are consistent: 44100 Hz, 16-bit stereo must say 4 bytes
// per frame and 176400 bytes per second. A format that passes has a frame of 1, 2 or 4 bytes, so
// the cursor code can divide by nBlockAlign without meeting zero.
bool Playable(const WAVEFORMATEX& f) {
  if (f.wFormatTag != WAVE_FORMAT_PCM) return false;
  if (f.nChannels != 1 && f.nChannels != 2) return false;
  if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) return false;
  if (f.nSamplesPerSec < DSBFREQUENCY_MIN || f.nSamplesPerSec > DSBFREQUENCY_MAX) return false;
  if (f.nBlockAlign != f.nChannels * f.wBitsPerSample / 8) return false;
  return f.nAvgBytesPerSec == f.nSamplesPerSec * f.nBlockAlign;
}

// Drops a 3D interface from the device's list without deleting it. The device may be null, as it
// is for a buffer whose device has gone.
void Forget(Device* d, Buffer3D* b) {
  if (d) d->buffers3D.erase(std::remove(d->buffers3D.begin(), d->buffers3D.end(), b), d->buffers3D.end());
}

void Forget(Device* d, Listener* l) {
  if (d) d->listeners.erase(std::remove(d->listeners.begin(), d->listeners.end(), l), d->listeners.end());
}

}  // namespace plat::ds

using namespace plat::ds;

// Works in two steps. The device slot is claimed under the lock, so a second caller gets
// DSERR_ALLOCATED at once, and the audio output is opened after the lock is let go, because the
// audio callback takes the same lock to mix.
HRESULT DirectSoundCreate(GUID*, IDirectSound** device, void*) {
  if (!device) return DSERR_INVALIDPARAM;
  *device = nullptr;
  Device* d = nullptr;
  bool sink = false;
  {
    Guard guard(LayerLock());
    if (TheDevice()) return DSERR_ALLOCATED;
    if (g_failure == plat::SoundFailure::Device) return DSERR_NODRIVER;
    d = new Device;
    d->output = DefaultOutput();
    TheDevice() = d;
    sink = SinkMode();
  }
  if (!sink) {
    const SDL_AudioDeviceID output = OpenOutput(d->output);
    Guard guard(LayerLock());
    // A failed open gives the slot back, so a later call can try again. The caller's pointer is
    // still null at this point.
    if (!output) {
      TheDevice() = nullptr;
      delete d;
      return DSERR_NODRIVER;
    }
    d->output_device = output;
  }
  *device = d;
  return DS_OK;
}

ULONG IDirectSound::AddRef() { return AddReference(Impl(this)); }

// The last release cuts each buffer loose and empties the slot under the lock, then closes the
// output outside it. Closing waits for a running callback, and that callback may itself be waiting
// for the lock. The device is deleted last, once no callback can be using it.
ULONG IDirectSound::Release() {
  Device* d = Impl(this);
  SDL_AudioDeviceID output;
  {
    Guard guard(LayerLock());
    if (--d->references) return d->references;
    // Buffers still held by callers outlive the device, silent and inert.
    for (Buffer* b : d->buffers) b->device = nullptr;
    if (d->primary) d->primary->device = nullptr;
    // The lists hold plain pointers. The objects belong to whoever holds references to them, so
    // they are dropped here and not deleted.
    d->buffers.clear();
    d->buffers3D.clear();
    d->listeners.clear();
    output = d->output_device;
    d->output_device = 0;
    TheDevice() = nullptr;
  }
  CloseOutput(output);
  delete d;
  return 0;
}

// The level is kept for later checks: SetFormat needs at least DSSCL_PRIORITY, and Lock on the
// primary buffer chooses its error by it.
HRESULT IDirectSound::SetCooperativeLevel(HWND window, DWORD level) {
  if (!window || !IsWindow(window) || level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) return DSERR_INVALIDPARAM;
  Guard guard(LayerLock());
  Impl(this)->window = window;
  Impl(this)->level = level;
  return DS_OK;
}

HRESULT IDirectSound::CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer, void*) {
  if (!desc || !buffer || desc->dwSize != sizeof(DSBUFFERDESC)) return DSERR_INVALIDPARAM;
  *buffer = nullptr;
  Guard guard(LayerLock());
  Device* d = Impl(this);
  if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
    if (desc->dwBufferBytes != 0 || desc->lpwfxFormat) return DSERR_INVALIDPARAM;
    if (g_failure == plat::SoundFailure::PrimaryBuffer) return DSERR_GENERIC;
    // The device has a single primary buffer. A repeated request adds a reference to the same
    // object and leaves its flags as the first request set them.
    if (!d->primary) {
      d->primary = new Buffer;
      d->primary->device = d;
      d->primary->flags = desc->dwFlags;
      d->primary->format = d->output;
    } else {
      ++d->primary->references;
    }
    *buffer = d->primary;
    return DS_OK;
  }
  if (!desc->lpwfxFormat) return DSERR_INVALIDPARAM;
  if (!Playable(*desc->lpwfxFormat)) return DSERR_BADFORMAT;
  if (desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX ||
      desc->dwBufferBytes < desc->lpwfxFormat->nBlockAlign)
    return DSERR_INVALIDPARAM;
  auto* b = new Buffer;
  b->device = d;
  b->flags = desc->dwFlags;
  b->format = *desc->lpwfxFormat;
  // The copy holds just the fixed 18 bytes, so it must not announce extra format bytes behind
  // them.
  b->format.cbSize = 0;
  // The samples sit behind a shared pointer so that duplicates can use the same block, which lives
  // until its last buffer is deleted.
  b->samples = std::make_shared<Samples>();
  // Silence depends on the depth: 8-bit PCM is unsigned with its middle at 0x80, 16-bit PCM is
  // signed with its middle at 0.
  b->samples->bytes.assign(desc->dwBufferBytes, b->format.wBitsPerSample == 8 ? 0x80 : 0);
  b->frequency = b->format.nSamplesPerSec;
  d->buffers.push_back(b);
  *buffer = b;
  return DS_OK;
}

// The new buffer shares the original's sample block, and with it the lost mark, but has its own
// cursor, play state and locks. The original must be a secondary buffer of this same device; one
// whose device has gone is refused too.
HRESULT IDirectSound::DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** duplicate) {
  if (!original || !duplicate) return DSERR_INVALIDPARAM;
  *duplicate = nullptr;
  Guard guard(LayerLock());
  Buffer* o = Impl(original);
  if (o->Primary()) return DSERR_INVALIDCALL;
  if (o->device != Impl(this)) return DSERR_INVALIDPARAM;
  auto* b = new Buffer;
  b->device = o->device;
  b->flags = o->flags;
  b->format = o->format;
  b->samples = o->samples;
  b->volume = o->volume;
  b->pan = o->pan;
  b->frequency = o->frequency;
  Impl(this)->buffers.push_back(b);
  *duplicate = b;
  return DS_OK;
}

ULONG IDirectSoundBuffer::AddRef() { return AddReference(Impl(this)); }

// The count, the unlinking and the deletion happen under one hold of the lock, so the mixer cannot
// meet a half-removed buffer.
ULONG IDirectSoundBuffer::Release() {
  Guard guard(LayerLock());
  Buffer* b = Impl(this);
  if (--b->references) return b->references;
  Detach(b);
  delete b;
  return 0;
}

// Each successful query makes a new interface object, registers it with the device and takes a
// reference on the buffer, so the buffer outlives the interface. Which interface is given depends
// on the buffer: 3D settings for a secondary one, the listener for the primary. Without
// DSBCAPS_CTRL3D or a living device there is neither.
HRESULT IDirectSoundBuffer::QueryInterface(const IID& iid, void** object) {
  if (!object) return DSERR_INVALIDPARAM;
  *object = nullptr;
  Guard guard(LayerLock());
  Buffer* b = Impl(this);
  if (!b->device || !(b->flags & DSBCAPS_CTRL3D)) return DSERR_NOINTERFACE;
  if (iid.id == IID_IDirectSound3DBuffer.id && !b->Primary()) {
    auto* i = new Buffer3D;
    i->buffer = b;
    ++b->references;
    i->settings.current.dwSize = sizeof(DS3DBUFFER);
    // Two full-circle cones mean that no direction is outside the cone, so a new buffer sounds the
    // same from all sides until the angles are set.
    i->settings.current.dwInsideConeAngle = DS3D_MAXCONEANGLE;
    i->settings.current.dwOutsideConeAngle = DS3D_MAXCONEANGLE;
    i->settings.current.vConeOrientation = {0, 0, 1};
    i->settings.current.flMinDistance = 1.0f;
    i->settings.current.flMaxDistance = 1e9f;
    b->device->buffers3D.push_back(i);
    *object = static_cast<IDirectSound3DBuffer*>(i);
    return DS_OK;
  }
  if (iid.id == IID_IDirectSound3DListener.id && b->Primary()) {
    if (g_failure == plat::SoundFailure::Listener) return DSERR_NOINTERFACE;
    auto* l = new Listener;
    l->primary = b;
    ++b->references;
    DS3DLISTENER& p = l->settings.current;
    p.dwSize = sizeof(DS3DLISTENER);
    p.vOrientFront = {0, 0, 1};
    p.vOrientTop = {0, 1, 0};
    p.flDistanceFactor = 1.0f;
    p.flRolloffFactor = 1.0f;
    p.flDopplerFactor = 1.0f;
    b->device->listeners.push_back(l);
    *object = static_cast<IDirectSound3DListener*>(l);
    return DS_OK;
  }
  return DSERR_NOINTERFACE;
}

// Either pointer may be null. The write cursor wraps at the end of the buffer: with 88200 bytes of
// 22050 Hz, 16-bit stereo and the play cursor at 88000, the lead of 880 gives 88880, which wraps
// to 680.
HRESULT IDirectSoundBuffer::GetCurrentPosition(DWORD* play, DWORD* write) {
  Guard guard(LayerLock());
  Buffer* b = Impl(this);
  if (b->Primary()) return DSERR_UNSUPPORTED;
  DWORD p = PlayCursor(*b);
  if (play) *play = p;
  if (write) *write = b->playing ? (p + WriteLead(*b)) % b->Size() : p;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::SetCurrentPosition(DWORD position) {
  Guard guard(LayerLock());
  Buffer* b = Impl(this);
  if (b->Primary()) return DSERR_INVALIDCALL;
  if (position >= b->Size()) return DSERR_INVALIDPARAM;
  // Integer division rounds down to a whole frame and the shift clears the fraction. With 4-byte
  // frames, position 10 becomes frame 2 and reads back as 8.
  b->position = static_cast<uint64_t>(position / b->format.nBlockAlign) << 32;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::GetFormat(WAVEFORMATEX* format, DWORD sizeAllocated, DWORD* sizeWritten) {
  Guard guard(LayerLock());
  Buffer* b = Impl(this);
  // While the device lives, its output format is the authority for the primary buffer; the
  // buffer's own copy answers afterwards.
  const WAVEFORMATEX& f = b->Primary() && b->device ? b->device->output : b->format;
  if (sizeWritten) *sizeWritten = sizeof f;
  // A null format asks only for the size, which is then reported through sizeWritten.
  if (!format) return sizeWritten ? DS_OK : DSERR_INVALIDPARAM;
  if (sizeAllocated < sizeof f) return DSERR_INVALIDPARAM;
  *format = f;
  return DS_OK;
}

// Runs in three steps: record the format and take the output handle under the lock, close and
// reopen without it, then store the new handle under the lock. Holding the lock throughout would
// deadlock, since closing waits for a callback that needs it.
HRESULT IDirectSoundBuffer::SetFormat(const WAVEFORMATEX* format) {
  if (!format) return DSERR_INVALIDPARAM;
  SDL_AudioDeviceID old;
  WAVEFORMATEX output;
  bool sink;
  {
    Guard guard(LayerLock());
    Buffer* b = Impl(this);
    Device* d = b->device;
    if (!b->Primary()) return DSERR_INVALIDCALL;
    if (!d) return DSERR_GENERIC;
    if (d->level < DSSCL_PRIORITY) return DSERR_PRIOLEVELNEEDED;
    if (!Playable(*format)) return DSERR_BADFORMAT;
    d->output = *format;
    d->output.cbSize = 0;
    b->format = d->output;
    output = d->output;
    old = d->output_device;
    // Taking the handle out of the device leaves this call as its sole owner, so a device released
    // meanwhile does not close it a second time.
    d->output_device = 0;
    sink = SinkMode();
  }
  if (sink) return DS_OK;
  // The output is opened again in the new format, once the old one's
  // callback has finished.
  CloseOutput(old);
  const SDL_AudioDeviceID opened = OpenOutput(output);
  SDL_AudioDeviceID orphan = 0;  // the device went meanwhile
  {
    Guard guard(LayerLock());
    // The device is looked up again because the lock was free in between. If it has gone, nobody
    // owns the new output, so it is closed here and the call fails.
    if (Device* d = Impl(this)->device) d->output_device = opened;
    else orphan = opened;
  }
  CloseOutput(orphan);
  return opened && !orphan ? DS_OK : DSERR_GENERIC;
}

HRESULT IDirectSoundBuffer::GetStatus(DWORD* status) {
  if (!status) return DSERR_INVALIDPARAM;
  Guard guard(LayerLock());
  Buffer* b = Impl(this);
  *status = 0;
  // The primary buffer keeps no play state of its own; it counts as playing and looping for as
  // long as its device lives.
  if (b->Primary()) {
    if (b->device) *status = DSBSTATUS_PLAYING | DSBSTATUS_LOOPING;
    return DS_OK;
  }
  if (b->samples->lost) *status |= DSBSTATUS_BUFFERLOST;
  if (b->playing) *status |= DSBSTATUS_PLAYING | (b->looping ? DSBSTATUS_LOOPING : 0);
  return DS_OK;
}

HRESULT IDirectSoundBuffer::GetVolume(LONG* volume) {
  if (!volume) return DSERR_INVALIDPARAM;
  Guard guard(LayerLock());
  Buffer* b = Impl(this);
  if (!(b->flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
  *volume = b->Primary() && b->device ? b->device->masterVolume : b->volume;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::SetVolume(LONG volume) {
  Guard guard(LayerLock());
  Buffer* b = Impl(this);
  if (!(b->flags & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
  if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
  // The primary buffer's volume is the master volume and is stored in the device, so it cannot be
  // set once the device has gone.
  if (b->Primary()) {
    if (!b->device) return DSERR_GENERIC;
    b->device->masterVolume = volume;
  } else {
    b->volume = volume;
  }
  return DS_OK;
}

HRESULT IDirectSoundBuffer::GetPan(LONG* pan) {
  if (!pan) return DSERR_INVALIDPARAM;
  Guard guard(LayerLock());
  Buffer* b = Impl(this);
  if (!(b->flags & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
  *pan = b->pan;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::SetPan(LONG pan) {
  Guard guard(LayerLock());
  Buffer* b = Impl(this);
  // Pan belongs to secondary buffers: the primary refuses it even if it was created with the flag.
  if (!(b->flags & DSBCAPS_CTRLPAN) || b->Primary()) return DSERR_CONTROLUNAVAIL;
  if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
  b->pan = pan;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::GetFrequency(DWORD* frequency) {
  if (!frequency) return DSERR_INVALIDPARAM;
  Guard guard(LayerLock());
  Buffer* b = Impl(this);
  if (!(b->flags & DSBCAPS_CTRLFREQUENCY) || b->Primary()) return DSERR_CONTROLUNAVAIL;
  *frequency = b->frequency;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::SetFrequency(DWORD frequency) {
  Guard guard(LayerLock());
  Buffer* b = Impl(this);
  if (!(b->flags & DSBCAPS_CTRLFREQUENCY) || b->Primary()) return DSERR_CONTROLUNAVAIL;
  // Replaced before the range check, since DSBFREQUENCY_ORIGINAL is 0 and would fall below the
  // minimum. A 22050 Hz buffer goes back to 22050.
  if (frequency == DSBFREQUENCY_ORIGINAL) frequency = b->format.nSamplesPerSec;
  if (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX) return DSERR_INVALIDPARAM;
  b->frequency = frequency;
  return DS_OK;
}

// Hands out a private copy of the region instead of the samples themselves, and Unlock copies it
// back. Until then the mixer plays the old bytes and does not hear a half-written block.
HRESULT IDirectSoundBuffer::Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2,
                                 DWORD* bytes2, DWORD flags) {
  if (!part1 || !bytes1) return DSERR_INVALIDPARAM;
  *part1 = nullptr;
  *bytes1 = 0;
  if (part2) *part2 = nullptr;
  if (bytes2) *bytes2 = 0;
  Guard guard(LayerLock());
  Buffer* b = Impl(this);
  // The primary buffer cannot be locked at any level; only the error differs.
  if (b->Primary()) return b->device && b->device->level == DSSCL_WRITEPRIMARY ? DSERR_UNSUPPORTED
                                                                              : DSERR_PRIOLEVELNEEDED;
  if (b->samples->lost) return DSERR_BUFFERLOST;
  const DWORD size = b->Size();
  // Replaces the caller's offset with the write cursor. The lock is already held here, which the
  // recursive mutex allows.
  if (flags & DSBLOCK_FROMWRITECURSOR) GetCurrentPosition(nullptr, &offset);
  if (flags & DSBLOCK_ENTIREBUFFER) {
    offset = 0;
    bytes = size;
  }
  if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
  // The part up to the end comes first and the rest goes on at the start. In a buffer of 1000
  // bytes, 300 bytes from offset 900 split into 100 and 200.
  const DWORD first = std::min(bytes, size - offset);
  const DWORD second = bytes - first;
  // A caller that gave no place for the second part is refused, not handed a shortened lock.
  if (second && (!part2 || !bytes2)) return DSERR_INVALIDPARAM;
  const uint8_t* base = b->samples->bytes.data();
  LockedRegion region{nullptr, nullptr, offset, first, second, std::make_unique<uint8_t[]>(bytes)};
  // Both parts are filled with the present samples, one behind the other in a single block. The
  // caller can read them, and bytes it leaves alone go back as they were.
  std::memcpy(region.stage.get(), base + offset, first);
  if (second) std::memcpy(region.stage.get() + first, base, second);
  region.part1 = region.stage.get();
  region.part2 = second ? region.stage.get() + first : nullptr;
  *part1 = region.part1;
  *bytes1 = first;
  if (part2) *part2 = region.part2;
  if (bytes2) *bytes2 = second;
  // Moving the region moves ownership of the block but not its address, so the pointers already
  // given out stay valid.
  b->locks.push_back(std::move(region));
  return DS_OK;
}

HRESULT IDirectSoundBuffer::Unlock(void* part1, DWORD written1, void* part2, DWORD written2) {
  Guard guard(LayerLock());
  Buffer* b = Impl(this);
  // A lock is recognised by its two pointers exactly as Lock returned them, on the same buffer
  // object; a duplicate keeps its own list.
  auto it = std::find_if(b->locks.begin(), b->locks.end(),
                         [&](const LockedRegion& r) { return r.part1 == part1 && r.part2 == part2; });
  if (it == b->locks.end()) return DSERR_INVALIDPARAM;
  // The bytes the caller says it wrote, never more than each part holds.
  // A buffer resized or lost since the lock takes nothing.
  std::vector<uint8_t>& bytes = b->samples->bytes;
  const uint32_t first = std::min<uint32_t>(written1, it->first);
  const uint32_t second = part2 ? std::min<uint32_t>(written2, it->second) : 0;
  if (!b->samples->lost && size_t{it->offset} + it->first <= bytes.size() && it->second <= bytes.size()) {
    std::memcpy(bytes.data() + it->offset, it->stage.get(), first);
    // The second part sits behind the first in the staged copy but belongs at the start of the
    // buffer.
    if (second) std::memcpy(bytes.data(), it->stage.get() + it->first, second);
  }
  // Frees the staged copy, so the caller's pointers are dead from here on.
  b->locks.erase(it);
  return DS_OK;
}

// Starts from wherever the cursor stands and does not rewind. On a buffer that is already playing
// it changes only whether it loops.
HRESULT IDirectSoundBuffer::Play(DWORD, DWORD, DWORD flags) {
  Guard guard(LayerLock());
  Buffer* b = Impl(this);
  if (!b->device) return DSERR_GENERIC;
  if (b->Primary()) return DS_OK;  // the output always runs
  if (b->samples->lost) return DSERR_BUFFERLOST;
  b->playing = true;
  b->looping = flags & DSBPLAY_LOOPING;
  return DS_OK;
}

HRESULT IDirectSoundBuffer::Stop() {
  Guard guard(LayerLock());
  Impl(this)->playing = false;
  return DS_OK;
}

// The lost mark is in the shared samples, so restoring one buffer restores its duplicates as well.
// The buffer stays stopped until Play is called. The primary buffer passes through unchanged.
HRESULT IDirectSoundBuffer::Restore() {
  Guard guard(LayerLock());
  Buffer* b = Impl(this);
  if (!b->device) return DSERR_GENERIC;
  if (b->samples && b->samples->lost) {
    std::fill(b->samples->bytes.begin(), b->samples->bytes.end(), b->format.wBitsPerSample == 8 ? 0x80 : 0);
    b->samples->lost = false;
  }
  return DS_OK;
}

namespace plat {

void SetSoundFailureForTesting(SoundFailure failure) {
  Guard guard(LayerLock());
  g_failure = failure;
}

// Walks the secondary buffers only. The sample bytes stay in place until Restore overwrites them
// with silence, but Lock and Play refuse the buffer meanwhile.
void LoseSoundBuffersForTesting() {
  Guard guard(LayerLock());
  if (!TheDevice()) return;
  for (Buffer* b : TheDevice()->buffers) {
    b->samples->lost = true;
    b->playing = false;
  }
}

// Duplicates count as buffers of their own. Without a device the answer is 0.
uint32_t SoundBufferCountForTesting() {
  Guard guard(LayerLock());
  return TheDevice() ? static_cast<uint32_t>(TheDevice()->buffers.size()) : 0;
}

}  // namespace plat
