// The DirectSound-like sound layer: a device bound to a window by a
// cooperative level, one primary buffer whose format is the output format and
// whose volume is the master volume, secondary buffers (static or streamed)
// with play and write cursors, two-part locks across the end of the buffer,
// looping or one-shot play, volume, pan and frequency, duplicates that share
// one block of samples, buffers that are lost and restored, and the 3D buffer
// and listener interfaces with their immediate or deferred settings.
//
// The secondary buffers are mixed by our own mixer into the output: on SDL's
// audio callback thread when a real device is open (the dummy driver in CI),
// or, for tests, only when a test advances the sink by a number of frames.
// Every call and the mixer take one lock inside this layer, so the callback
// and the caller's thread never meet inside a buffer's state.
//
// The 3D settings are kept, applied at once or at the listener's commit, and
// answered back. A 3D buffer in normal (or head-relative) mode is rendered
// from the listener: inverse-distance roll-off from its minimum distance
// (silent past the maximum with DSBCAPS_MUTE3DATMAXDISTANCE), its sound cone,
// the side it lies on in the listener's frame and the Doppler shift of the two
// velocities. The world is the game's: y down, x right, z ahead.
//
// Objects are reference counted; Release returns the count left. Calls
// answer DS_OK or one of the DSERR_ codes below; a value outside DirectSound's
// limits is refused with DSERR_INVALIDPARAM and the old value kept.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win32_types.h"

using HRESULT = int32_t;
using ULONG = uint32_t;

constexpr HRESULT MakeDirectSoundError(uint32_t code) { return static_cast<HRESULT>(0x88780000u + code); }
constexpr HRESULT DS_OK = 0;
constexpr HRESULT DSERR_GENERIC = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT DSERR_UNSUPPORTED = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT DSERR_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT DSERR_INVALIDPARAM = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DSERR_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT DSERR_ALLOCATED = MakeDirectSoundError(10);
constexpr HRESULT DSERR_CONTROLUNAVAIL = MakeDirectSoundError(30);
constexpr HRESULT DSERR_INVALIDCALL = MakeDirectSoundError(50);
constexpr HRESULT DSERR_PRIOLEVELNEEDED = MakeDirectSoundError(70);
constexpr HRESULT DSERR_BADFORMAT = MakeDirectSoundError(100);
constexpr HRESULT DSERR_NODRIVER = MakeDirectSoundError(120);
constexpr HRESULT DSERR_BUFFERLOST = MakeDirectSoundError(150);

// Cooperative levels.
constexpr DWORD DSSCL_NORMAL = 1;
constexpr DWORD DSSCL_PRIORITY = 2;
constexpr DWORD DSSCL_EXCLUSIVE = 3;
constexpr DWORD DSSCL_WRITEPRIMARY = 4;

// Buffer description flags.
constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x1;
constexpr DWORD DSBCAPS_STATIC = 0x2;
constexpr DWORD DSBCAPS_LOCHARDWARE = 0x4;
constexpr DWORD DSBCAPS_LOCSOFTWARE = 0x8;
constexpr DWORD DSBCAPS_CTRL3D = 0x10;
constexpr DWORD DSBCAPS_CTRLFREQUENCY = 0x20;
constexpr DWORD DSBCAPS_CTRLPAN = 0x40;
constexpr DWORD DSBCAPS_CTRLVOLUME = 0x80;
constexpr DWORD DSBCAPS_STICKYFOCUS = 0x4000;
constexpr DWORD DSBCAPS_GETCURRENTPOSITION2 = 0x10000;
constexpr DWORD DSBCAPS_MUTE3DATMAXDISTANCE = 0x20000;

constexpr DWORD DSBPLAY_LOOPING = 0x1;

constexpr DWORD DSBSTATUS_PLAYING = 0x1;
constexpr DWORD DSBSTATUS_BUFFERLOST = 0x2;
constexpr DWORD DSBSTATUS_LOOPING = 0x4;

constexpr DWORD DSBLOCK_FROMWRITECURSOR = 0x1;
constexpr DWORD DSBLOCK_ENTIREBUFFER = 0x2;

// Limits.
constexpr LONG DSBVOLUME_MIN = -10000;
constexpr LONG DSBVOLUME_MAX = 0;
constexpr LONG DSBPAN_LEFT = -10000;
constexpr LONG DSBPAN_CENTER = 0;
constexpr LONG DSBPAN_RIGHT = 10000;
constexpr DWORD DSBFREQUENCY_ORIGINAL = 0;
constexpr DWORD DSBFREQUENCY_MIN = 100;
constexpr DWORD DSBFREQUENCY_MAX = 100000;
constexpr DWORD DSBSIZE_MIN = 4;
constexpr DWORD DSBSIZE_MAX = 0x0FFFFFFF;

// 3D settings: applied at once, or kept until the listener's commit.
constexpr DWORD DS3D_IMMEDIATE = 0;
constexpr DWORD DS3D_DEFERRED = 1;
constexpr DWORD DS3DMODE_NORMAL = 0;
constexpr DWORD DS3DMODE_HEADRELATIVE = 1;
constexpr DWORD DS3DMODE_DISABLE = 2;
constexpr DWORD DS3D_MAXCONEANGLE = 360;
constexpr float DS3D_MAXROLLOFFFACTOR = 10.0f;
constexpr float DS3D_MAXDOPPLERFACTOR = 10.0f;

constexpr WORD WAVE_FORMAT_PCM = 1;

#pragma pack(push, 2)
// The wave format, 18 bytes as in a WAVE file's "fmt " chunk with its extra
// size.
struct WAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18, "the wave format is the 18 bytes of a format chunk");

struct DSBUFFERDESC {
  DWORD dwSize;  // sizeof(DSBUFFERDESC)
  DWORD dwFlags;
  DWORD dwBufferBytes;  // 0 for the primary buffer
  DWORD dwReserved;
  const WAVEFORMATEX* lpwfxFormat;  // null for the primary buffer
};

struct D3DVECTOR {
  float x, y, z;
};

// All parameters of a 3D buffer.
struct DS3DBUFFER {
  DWORD dwSize;  // 64
  D3DVECTOR vPosition;
  D3DVECTOR vVelocity;
  DWORD dwInsideConeAngle;
  DWORD dwOutsideConeAngle;
  D3DVECTOR vConeOrientation;
  LONG lConeOutsideVolume;
  float flMinDistance;
  float flMaxDistance;
  DWORD dwMode;
};
static_assert(sizeof(DS3DBUFFER) == 64, "the 3D buffer record is 64 bytes");

// All parameters of the listener.
struct DS3DLISTENER {
  DWORD dwSize;  // 64
  D3DVECTOR vPosition;
  D3DVECTOR vVelocity;
  D3DVECTOR vOrientFront;
  D3DVECTOR vOrientTop;
  float flDistanceFactor;
  float flRolloffFactor;
  float flDopplerFactor;
};
static_assert(sizeof(DS3DLISTENER) == 64, "the listener record is 64 bytes");

// Interface ids for QueryInterface (IID: win32_types.h).
inline constexpr IID IID_IDirectSound3DBuffer{1};
inline constexpr IID IID_IDirectSound3DListener{2};

class IDirectSoundBuffer;

class IDirectSound {
 public:
  ULONG AddRef();
  ULONG Release();
  // The window must exist; a level from DSSCL_NORMAL to DSSCL_WRITEPRIMARY.
  HRESULT SetCooperativeLevel(HWND window, DWORD level);
  // A primary buffer (there is one: asking again gives it again) or a
  // secondary buffer of the given PCM format (8 or 16 bits, 1 or 2
  // channels) and size.
  HRESULT CreateSoundBuffer(const DSBUFFERDESC* description, IDirectSoundBuffer** buffer, void* outer);
  // A new buffer that plays the original's samples: writes through either
  // are heard in both. Volume, pan and frequency are copied; it starts
  // stopped at position 0.
  HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** duplicate);

 protected:
  IDirectSound() = default;
  ~IDirectSound() = default;
};

class IDirectSoundBuffer {
 public:
  ULONG AddRef();
  ULONG Release();
  // IID_IDirectSound3DBuffer of a secondary buffer with DSBCAPS_CTRL3D, or
  // IID_IDirectSound3DListener of a primary buffer with it.
  HRESULT QueryInterface(const IID& iid, void** object);
  // Byte offsets: the play cursor, and the write cursor, the first byte that
  // is safe to write (ahead of the play cursor by 10 ms of data while the
  // buffer plays, at it while stopped).
  HRESULT GetCurrentPosition(DWORD* play, DWORD* write);
  // Moves the play cursor (rounded down to a whole sample frame).
  HRESULT SetCurrentPosition(DWORD position);
  HRESULT GetFormat(WAVEFORMATEX* format, DWORD sizeAllocated, DWORD* sizeWritten);
  // The primary buffer's format is the output format; it needs the
  // priority level.
  HRESULT SetFormat(const WAVEFORMATEX* format);
  HRESULT GetStatus(DWORD* status);
  // Hundredths of a decibel, DSBVOLUME_MIN (silence) to DSBVOLUME_MAX.
  HRESULT GetVolume(LONG* volume);
  HRESULT SetVolume(LONG volume);
  // DSBPAN_LEFT to DSBPAN_RIGHT: the other side is lowered by |pan|
  // hundredths of a decibel.
  HRESULT GetPan(LONG* pan);
  HRESULT SetPan(LONG pan);
  // Samples per second the buffer is played at (DSBFREQUENCY_ORIGINAL: its
  // format's).
  HRESULT GetFrequency(DWORD* frequency);
  HRESULT SetFrequency(DWORD frequency);
  // Locks bytes from the offset (or the write cursor, or the whole buffer):
  // past the end of the buffer the lock goes on in a second part at its start.
  HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2, DWORD flags);
  HRESULT Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2);
  // Plays from the play cursor, once to the end or looping.
  HRESULT Play(DWORD reserved, DWORD priority, DWORD flags);
  // Stops, leaving the play cursor where it is.
  HRESULT Stop();
  // Gives a lost buffer its memory back (silent: the caller refills it).
  HRESULT Restore();

 protected:
  IDirectSoundBuffer() = default;
  ~IDirectSoundBuffer() = default;
};

class IDirectSound3DBuffer {
 public:
  ULONG AddRef();
  ULONG Release();
  HRESULT GetAllParameters(DS3DBUFFER* parameters);
  HRESULT SetAllParameters(const DS3DBUFFER* parameters, DWORD apply);
  HRESULT GetMode(DWORD* mode);
  HRESULT SetMode(DWORD mode, DWORD apply);
  HRESULT GetPosition(D3DVECTOR* position);
  HRESULT SetPosition(float x, float y, float z, DWORD apply);
  HRESULT GetVelocity(D3DVECTOR* velocity);
  HRESULT SetVelocity(float x, float y, float z, DWORD apply);
  HRESULT GetConeAngles(DWORD* inside, DWORD* outside);
  HRESULT SetConeAngles(DWORD inside, DWORD outside, DWORD apply);
  HRESULT GetConeOrientation(D3DVECTOR* orientation);
  HRESULT SetConeOrientation(float x, float y, float z, DWORD apply);
  HRESULT GetConeOutsideVolume(LONG* volume);
  HRESULT SetConeOutsideVolume(LONG volume, DWORD apply);
  HRESULT GetMinDistance(float* distance);
  HRESULT SetMinDistance(float distance, DWORD apply);
  HRESULT GetMaxDistance(float* distance);
  HRESULT SetMaxDistance(float distance, DWORD apply);

 protected:
  IDirectSound3DBuffer() = default;
  ~IDirectSound3DBuffer() = default;
};

class IDirectSound3DListener {
 public:
  ULONG AddRef();
  ULONG Release();
  HRESULT GetAllParameters(DS3DLISTENER* parameters);
  HRESULT SetAllParameters(const DS3DLISTENER* parameters, DWORD apply);
  HRESULT GetPosition(D3DVECTOR* position);
  HRESULT SetPosition(float x, float y, float z, DWORD apply);
  HRESULT GetVelocity(D3DVECTOR* velocity);
  HRESULT SetVelocity(float x, float y, float z, DWORD apply);
  HRESULT GetOrientation(D3DVECTOR* front, D3DVECTOR* top);
  HRESULT SetOrientation(float frontX, float frontY, float frontZ, float topX, float topY, float topZ,
                         DWORD apply);
  HRESULT GetDistanceFactor(float* factor);
  HRESULT SetDistanceFactor(float factor, DWORD apply);
  HRESULT GetRolloffFactor(float* factor);
  HRESULT SetRolloffFactor(float factor, DWORD apply);
  HRESULT GetDopplerFactor(float* factor);
  HRESULT SetDopplerFactor(float factor, DWORD apply);
  // Applies every deferred setting of the listener and of the device's 3D
  // buffers together.
  HRESULT CommitDeferredSettings();

 protected:
  IDirectSound3DListener() = default;
  ~IDirectSound3DListener() = default;
};

// The sound device (null driver: the default one, the only one). One device
// at a time: DSERR_ALLOCATED while another lives; DSERR_NODRIVER when no audio
// output can be opened.
PLATFORM_API HRESULT DirectSoundCreate(GUID* driver, IDirectSound** device, void* outer);

namespace plat {

// Tests: while the sink is on, a new device opens no audio output; its mix
// runs only when the test advances the sink.
void UseSoundSinkForTesting(bool on);
// Mixes frames of output in the primary buffer's format and returns their
// bytes; nothing when no device lives. Cursors move exactly as far as the
// frames take them.
std::vector<uint8_t> AdvanceSoundSink(uint32_t frames);

// Tests: which part of starting sound fails.
enum class SoundFailure { None, Device, PrimaryBuffer, Listener, ListenerParameters };
void SetSoundFailureForTesting(SoundFailure failure);
// Tests: every secondary buffer of the device loses its memory now (as when
// another program takes the sound card): it stops and reports itself lost.
void LoseSoundBuffersForTesting();
// Tests: the secondary buffers the device holds now.
uint32_t SoundBufferCountForTesting();

}  // namespace plat
