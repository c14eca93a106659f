// The sound manager: the engine's single owner of the sound device.
//
// It starts the device with a primary buffer (the master volume and the
// output format) and a 3D listener, loads the numbered sound classes of a
// mission from the resources of the outside sound library of the current
// quality ("TOLVA1.dll" high, "TOLVA2.dll" low), and plays sound channels:
// duplicates of a class's buffer that belong to an owner object, follow it,
// start and stop on its request and tell it through its SoundEvent slot when
// a one-shot sound has ended. Without a device every operation returns at
// once (null, 0, or -10000 for a volume in decibels), so no caller tests for
// sound. Everything runs on the window's thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/objects/objects.h"
#include "platform/dsound.h"

extern "C" {

struct pelDataFileRecord;
struct Camera;

// Sound classes: 48 numbered sounds of a mission.
constexpr int SM_CLASS_COUNT = 48;
constexpr uint8_t SM_NO_CLASS = 0xFF;
constexpr uint8_t SM_BOOM_CLASS = 32;    // the sonic boom
constexpr uint8_t SM_TYPING_CLASS = 46;  // the notification typing tick
constexpr uint8_t SM_FLYBY_CLASS = 47;   // the fly-by whoosh
constexpr uint8_t SM_AMBIENT_CLASS = 76;  // not a class: the ambient mixer's channel
constexpr uint32_t SM_DEFAULT_CLASS_VOLUME = 25;
constexpr int SM_BOOM_POOL_SIZE = 50;
constexpr int SM_FLYBY_POOL_SIZE = 10;

// The class's "SOUND_FLAGS".
enum : uint32_t {
  SOUND_FLAG_MUTE_IN_COCKPIT = 0x1,  // muted while the listener camera shows the cockpit
  SOUND_FLAG_MUTE_OUTSIDE = 0x2,     // muted while it does not
  SOUND_FLAG_LEAD = 0x4,             // the buffer begins with 0.2 s of silence
  SOUND_FLAG_FLYBY = 0x8,            // 3D channels get the fly-by check, not the boom check
};

// Start-up results of smSoundInit_.
enum : uint8_t {
  SM_INIT_OK = 0,
  SM_INIT_NO_DEVICE = 1,
  SM_INIT_NO_PRIMARY = 2,
  SM_INIT_NO_LIBRARY = 5,
  SM_INIT_NO_LISTENER = 6,
};

// Channel and volume settings the sound manager takes from DirectSound.
constexpr LONG SM_SILENCE = DSBVOLUME_MIN;

struct SoundClass {
  const uint8_t* samples;  // the WAVE "data" chunk inside the library's resource; null while unloaded
  WAVEFORMATEX format;
  uint32_t size;           // bytes of sample data
  DS3DBUFFER parameters;   // "Prop"; all zero without it
  IDirectSoundBuffer* buffer;
  uint32_t requested;
  uint32_t flags;          // "SOUND_FLAGS"
};

// A request for a channel, built by the caller.
struct SoundRequest {
  ObjectId owner;
  uint8_t soundClass;  // 0-47, SM_NO_CLASS, or SM_AMBIENT_CLASS
  uint32_t looping;
  uint32_t threeD;
};

struct SoundMixer;

// One sound of one owner object, in tracked memory.
struct SoundChannel {
  ObjectId owner;          // 0xFFFFFFFF: a channel without owner, never removed by the frame update
  uint8_t soundClass;
  uint32_t looping;
  uint32_t wants3D;
  uint32_t active;         // 1 while the sound should be sounding
  uint32_t mutedByView;
  IDirectSoundBuffer* buffer;
  IDirectSound3DBuffer* buffer3D;
  DS3DBUFFER parameters;   // the class's, copied
  int32_t position[3];     // the owner's position at creation
  int32_t baseVolume;      // hundredths of a decibel
  uint32_t frequency;      // samples per second
  float previousPass;
  uint8_t streamed;        // 1 for the ambient mixer's channel
  uint8_t coneSwitched;
  SoundMixer* mixer;
  uint32_t flags;          // the class's "SOUND_FLAGS"
  SoundChannel* next;
};
constexpr ObjectId SM_NO_OWNER = 0xFFFFFFFFu;

// The retuning block of smSetSoundFrequency_: twelve 32-bit words.
struct SoundParams {
  float volume;            // percent, 100 = full
  float pitch;             // percent of the class's own rate
  uint32_t threeD[9];      // 3D values the setter does not read
  uint32_t changes;        // SOUND_CHANGE_ bits
};
static_assert(offsetof(SoundParams, changes) == 11 * 4, "the change flags are the twelfth word");
enum : uint32_t {
  SOUND_CHANGE_VOLUME = 0x1,
  SOUND_CHANGE_PITCH = 0x2,
  SOUND_CHANGE_3D = 0x1F0,
};

// A ready duplicate of the boom or fly-by pool.
struct SoundPoolEntry {
  IDirectSoundBuffer* buffer;
  IDirectSound3DBuffer* buffer3D;
};

// Device, master volume and quality.
PEL_API uint8_t smSoundInit_(void);
PEL_API int32_t smSelectWindow_(HWND window);
PEL_API int32_t smGotoRenderQuality_(HWND window);
PEL_API void smSetQuality_(int8_t quality);
PEL_API void smSoundClose_(void);
PEL_API IDirectSound* smRetrieveSoundDevice_(void);
PEL_API void smSetVolume_(float volume);
PEL_API double smGetVolume_(void);
PEL_API void smSetDecibelVolume_(int32_t volume);
PEL_API int32_t smGetDecibelVolume_(void);
PEL_API void smDisableAll3D_(void);
PEL_API void smEnableAll3D_(void);
void smResetSounds_(void);
int32_t smLoadSoundLibrary_(const char* fileName);
void smFreeSoundLibrary_(void);

// Sound classes and the two pools.
void smRequestSoundClass_(uint8_t soundClass);
PEL_API void smLoadSoundClasses_(void);
IDirectSoundBuffer* smDuplicateClassBuffer_(uint8_t soundClass);
IDirectSound3DBuffer* smSet3DClassParameters_(uint8_t soundClass, IDirectSoundBuffer* buffer);
void smLoadRequestedClasses_(void);
void smFillClassBuffer_(uint8_t soundClass);
uint32_t smClassVolume_(uint8_t soundClass);
uint32_t smClassFlags_(uint8_t soundClass);
void smFindClassWave_(uint8_t soundClass, WAVEFORMATEX* format, const uint8_t** samples, uint32_t* size);
void smFindClassProperties_(uint8_t soundClass, DS3DBUFFER* parameters);
void smReleaseSoundClasses_(void);
void smClearSoundClasses_(void);

// Sound buffers from WAVE images. scParseWave_ reads no byte outside the
// image's size and answers 1 when it found a "data" chunk.
int32_t scParseWave_(const void* image, uint32_t imageSize, WAVEFORMATEX* format, const uint8_t** samples,
                     uint32_t* size);
PEL_API IDirectSoundBuffer* scCreateSoundBufferFromData_(const void* image);
IDirectSoundBuffer* scCreateSoundBufferFromImage_(const void* image, uint32_t imageSize);
PEL_API IDirectSoundBuffer* scCreateSoundBuffer_(const WAVEFORMATEX* format, uint32_t size);
PEL_API IDirectSoundBuffer* scZebIsAnAwkwardGit_(const char* fileName);
PEL_API IDirectSoundBuffer* scLoadSoundFromMoxDLL_(pelDataFileRecord* record, const char* name);

// Sound channels.
SoundChannel* smCreateSound_(const SoundRequest* request);
PEL_API void smPlaySound_(SoundChannel* channel);
void smStartSound_(SoundChannel* channel, float offsetSeconds);
void smStopSound_(SoundChannel* channel);
uint32_t smIsSoundPlaying_(const SoundChannel* channel);
int32_t smSetSoundFrequency_(SoundChannel* channel, const SoundParams* params);
void smPlayStereoPair_(SoundChannel* first, SoundChannel* second);
int32_t smPanTowards_(const pelObject* object);
void smUpdateSounds_(void);
void smUpdateChannel_(SoundChannel* channel);
void smApplyVolume_(SoundChannel* channel);
void smUpdateMute_(SoundChannel* channel);
PEL_API void smDestroySounds_(void);

// The listener camera (null detaches); the listener follows it at once.
PEL_API void smAttachMike_(Camera* camera);

// 3D sound: the listener follows the listener camera, every 3D channel its
// owner; DirectSound's 3D processing is used only while the game view asks
// for it (otherwise channels get the simulated distance attenuation). A
// supersonic owner passing the listener booms, an owner of a fly-by class
// whooshes.
constexpr double SM_SPEED_OF_SOUND = 331000.0;  // in the units of MySpeed
PEL_API int32_t smProcess3D_(uint32_t on);
void smUpdateListener_(void);
void smUpdateChannel3D_(SoundChannel* channel);
void smSonicBoom_(SoundChannel* channel, int32_t speed, const float forward[3], const float position[3]);
void smFlyByWhoosh_(SoundChannel* channel, int32_t speed, const float forward[3], const float position[3]);
// Empties the per-owner boom counters at the start of a frame.
void smClearBoomCounters_(void);

// The file queue: spoken files, one after another, streamed from disk.
constexpr int SM_FILE_QUEUE_SIZE = 50;
struct SoundQueueEntry {
  const char* fileName;  // the caller's string, not copied
  int8_t priority;       // higher plays earlier
  ObjectId owner;        // told through SoundEvent when the file has played; 0xFFFF nobody
};
PEL_API int32_t smPlayFileWithOwner_(const char* fileName, int8_t priority, ObjectId owner);
PEL_API int32_t smPlayFile_(const char* fileName, int8_t priority);
PEL_API void smClearFileQueue_(void);
PEL_API int32_t smFilePlayTimeEstimate_(const char* fileName);
void smUpdateFileQueue_(void);

// Interface sounds: one short sound at a time, from a file or from the front
// end's data library.
PEL_API void smPlayInterfaceSound_(const char* fileName);
PEL_API void smPlayInterfaceSoundFromMoxDLL_(pelDataFileRecord* record, const char* name);
// Releases and forgets the last interface sound's buffer, if any.
void smReleaseInterfaceSound_(void);

// The ambient mixer's channel (class SM_AMBIENT_CLASS): completes the channel
// record, or frees it and gives null.
SoundChannel* smLoadStreamSound_(SoundChannel* channel);

// The sound manager's state, for the modules of the sound manager and the
// tests.
extern IDirectSound* smDevice;
extern IDirectSoundBuffer* smPrimary;
extern IDirectSound3DListener* smListener;
extern int8_t smQuality;
extern HMODULE smLibrary;
extern uint32_t sm3DEnabled;
extern uint32_t smAll3DOff;
extern Camera* smListenerCamera;
extern uint8_t smBoomCursor;
extern uint8_t smFlyByCursor;
extern uint8_t smBoomCounters[65536];
extern SoundQueueEntry smFileQueue[SM_FILE_QUEUE_SIZE];
extern uint32_t smFileQueueCount;
extern IDirectSoundBuffer* smInterfaceSound;
extern SoundClass smClasses[SM_CLASS_COUNT];
extern SoundPoolEntry smBoomPool[SM_BOOM_POOL_SIZE];
extern SoundPoolEntry smFlyByPool[SM_FLYBY_POOL_SIZE];
extern SoundChannel* smChannels;

}  // extern "C"
