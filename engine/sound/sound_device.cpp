// The sound manager's device: start-up with a primary buffer and a 3D
// listener, the window the device is bound to, the master volume in its
// linear and decibel forms, the two quality levels, the 3D switches, the
// reset between missions and the shutdown.
#include <cmath>
#include <vector>

#include "engine/objects/neighbours.h"
#include "engine/objects/start_services.h"
#include "engine/sound/sound_internal.h"
#include "engine/sound/sound_neighbours.h"
#include "platform/dynlib.h"

extern "C" {

IDirectSound* smDevice = nullptr;
IDirectSoundBuffer* smPrimary = nullptr;
IDirectSound3DListener* smListener = nullptr;
int8_t smQuality = 0;
HMODULE smLibrary = nullptr;
uint32_t sm3DEnabled = 0;
uint32_t smAll3DOff = 0;
Camera* smListenerCamera = nullptr;

}  // extern "C"

namespace {

struct Quality {
  const char* library;
  WAVEFORMATEX output;
};

// Index = quality: 0 high, 1 low.
constexpr Quality kQualities[2] = {
    {"TOLVA1.dll", {WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0}},
    {"TOLVA2.dll", {WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0}},
};

// Only 0 and 1 are defined; any other stored value reads as high quality
// rather than past the table.
const Quality& CurrentQuality() { return kQualities[smQuality == 1 ? 1 : 0]; }

// The libraries replaced by a reload while classes still held samples in
// them; freed once the classes are released.
std::vector<HMODULE> g_retiredLibraries;

bool AnyClassLoaded() {
  for (const SoundClass& c : smClasses)
    if (c.samples) return true;
  return false;
}

void ReleaseDevice() {
  smsound::ReleaseAndClear(smListener);
  smsound::ReleaseAndClear(smPrimary);
  smsound::ReleaseAndClear(smDevice);
}

}  // namespace

namespace smsound {

const char* QualityLibrary() { return CurrentQuality().library; }

void FreeRetiredLibraries() {
  if (AnyClassLoaded()) return;
  for (HMODULE m : g_retiredLibraries) FreeLibrary(m);
  g_retiredLibraries.clear();
}

}  // namespace smsound

extern "C" {

int32_t smLoadSoundLibrary_(const char* fileName) {
  smLibrary = LoadLibraryExA(fileName, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  return smLibrary ? 1 : 0;
}

void smFreeSoundLibrary_(void) {
  if (!smLibrary) return;
  // A loaded class reads its samples from the library whenever its buffer
  // has to be refilled: the library outlives the handle while one does.
  if (AnyClassLoaded()) g_retiredLibraries.push_back(smLibrary);
  else FreeLibrary(smLibrary);
  smLibrary = nullptr;
}

uint8_t smSoundInit_(void) {
  ReleaseDevice();
  smFreeSoundLibrary_();
  if (!smLoadSoundLibrary_(CurrentQuality().library)) return SM_INIT_NO_LIBRARY;
  if (DirectSoundCreate(nullptr, &smDevice, nullptr) != DS_OK || !smDevice) {
    smDevice = nullptr;
    return SM_INIT_NO_DEVICE;
  }
  const DSBUFFERDESC primary{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME, 0, 0,
                             nullptr};
  if (smDevice->CreateSoundBuffer(&primary, &smPrimary, nullptr) != DS_OK || !smPrimary) {
    smPrimary = nullptr;
    smsound::ReleaseAndClear(smDevice);
    return SM_INIT_NO_PRIMARY;
  }
  if (smPrimary->QueryInterface(IID_IDirectSound3DListener, reinterpret_cast<void**>(&smListener)) != DS_OK ||
      !smListener) {
    ReleaseDevice();
    return SM_INIT_NO_LISTENER;
  }
  DS3DLISTENER listener{};
  listener.dwSize = sizeof listener;
  listener.vOrientFront = {1.0f, 0.0f, 0.0f};
  listener.vOrientTop = {0.0f, -1.0f, 0.0f};
  listener.flDistanceFactor = 0.01f;
  listener.flRolloffFactor = 0.9f;
  listener.flDopplerFactor = 0.4f;
  if (smListener->SetAllParameters(&listener, DS3D_IMMEDIATE) != DS_OK) {
    ReleaseDevice();
    return SM_INIT_NO_LISTENER;
  }
  return SM_INIT_OK;
}

int32_t smSelectWindow_(HWND window) {
  if (!smDevice) return 0;
  return smDevice->SetCooperativeLevel(window, DSSCL_PRIORITY) == DS_OK ? 1 : 0;
}

int32_t smGotoRenderQuality_(HWND window) {
  if (!smDevice) return 0;
  smDevice->SetCooperativeLevel(window, DSSCL_PRIORITY);
  return smPrimary && smPrimary->SetFormat(&CurrentQuality().output) == DS_OK ? 1 : 0;
}

void smSetQuality_(int8_t quality) { smQuality = quality; }

IDirectSound* smRetrieveSoundDevice_(void) { return smDevice; }

void smSetVolume_(float volume) {
  if (!smPrimary) return;
  // In single precision, as the setting arrives: 0.1 gives -5000 exactly.
  const double level = volume > 0.0f ? 5000.0f * std::log10(volume) : -1e9;
  const double clamped = level < DSBVOLUME_MIN ? DSBVOLUME_MIN : level > DSBVOLUME_MAX ? DSBVOLUME_MAX : level;
  smPrimary->SetVolume(static_cast<LONG>(clamped));
}

double smGetVolume_(void) {
  LONG volume = 0;
  if (!smPrimary || smPrimary->GetVolume(&volume) != DS_OK) return 0.01;
  return std::pow(10.0, volume / 5000.0);
}

void smSetDecibelVolume_(int32_t volume) {
  if (smPrimary) smPrimary->SetVolume(volume);
}

int32_t smGetDecibelVolume_(void) {
  LONG volume = SM_SILENCE;
  if (!smPrimary || smPrimary->GetVolume(&volume) != DS_OK) return SM_SILENCE;
  return volume;
}

void smDisableAll3D_(void) { smAll3DOff = 1; }

void smEnableAll3D_(void) { smAll3DOff = 0; }

void smResetSounds_(void) {
  if (!smDevice) return;
  smDestroySounds_();
  smReleaseSoundClasses_();
  smClearSoundClasses_();
  smClearFileQueue_();
}

void smSoundClose_(void) {
  if (!smDevice) return;
  smResetSounds_();
  smsound::ReleasePools();
  smReleaseInterfaceSound_();
  UserNotify_ReleaseSound_();
  ReleaseDevice();
}

void smAttachMike_(Camera* camera) {
  if (!smDevice) return;
  smListenerCamera = camera;
  smUpdateListener_();
}

}  // extern "C"
