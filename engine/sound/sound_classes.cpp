// The sound class table: classes requested by the object classes, loaded
// from the numbered resources of the outside sound library ("WAV3D", "Prop",
// "SOUND_FLAGS", "VOLUME"), each with one static buffer that channels
// duplicate; and the boom and fly-by pools of ready duplicates.
#include <cstring>

#include "engine/sound/sound_internal.h"
#include "platform/resources.h"

extern "C" {

SoundClass smClasses[SM_CLASS_COUNT] = {};
SoundPoolEntry smBoomPool[SM_BOOM_POOL_SIZE] = {};
SoundPoolEntry smFlyByPool[SM_FLYBY_POOL_SIZE] = {};

}  // extern "C"

namespace {

// Static, 3D, frequency, pan and volume control, sticky focus, muted in 3D
// beyond the maximum distance.
constexpr DWORD kClassBufferFlags = DSBCAPS_STATIC | DSBCAPS_CTRL3D | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN |
                                    DSBCAPS_CTRLVOLUME | DSBCAPS_STICKYFOCUS | DSBCAPS_MUTE3DATMAXDISTANCE;
static_assert(kClassBufferFlags == 0x240F2);

struct Resource {
  const uint8_t* data = nullptr;
  uint32_t size = 0;
};

// The class's resource of the type in the current library.
Resource FindClassResource(uint8_t soundClass, const char* type) {
  if (!smLibrary || soundClass >= SM_CLASS_COUNT) return {};
  HRSRC r = FindResourceA(smLibrary, MAKEINTRESOURCEA(soundClass), type);
  if (!r) return {};
  return {static_cast<const uint8_t*>(LockResource(LoadResource(smLibrary, r))), SizeofResource(smLibrary, r)};
}

uint32_t Word(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

float FloatWord(const uint8_t* p) {
  const uint32_t w = Word(p);
  float f;
  std::memcpy(&f, &w, sizeof f);
  return f;
}

// A u32 resource, or the default when it is absent or too short.
uint32_t WordResource(uint8_t soundClass, const char* type, uint32_t absent) {
  const Resource r = FindClassResource(soundClass, type);
  return r.data && r.size >= 4 ? Word(r.data) : absent;
}

// The 0.2 s of silence before the samples of a class with the lead flag.
uint32_t LeadBytes(const SoundClass& c) {
  return (c.flags & SOUND_FLAG_LEAD) ? static_cast<uint32_t>(c.format.nAvgBytesPerSec * 0.2) : 0;
}

void BuildPool(SoundPoolEntry* pool, int count, uint8_t soundClass) {
  for (int i = 0; i < count; ++i) {
    smsound::ReleaseAndClear(pool[i].buffer3D);
    smsound::ReleaseAndClear(pool[i].buffer);
    pool[i].buffer = smDuplicateClassBuffer_(soundClass);
    pool[i].buffer3D = smSet3DClassParameters_(soundClass, pool[i].buffer);
  }
}

}  // namespace

namespace smsound {

void ReleasePools() {
  for (SoundPoolEntry& e : smBoomPool) {
    ReleaseAndClear(e.buffer3D);
    ReleaseAndClear(e.buffer);
  }
  for (SoundPoolEntry& e : smFlyByPool) {
    ReleaseAndClear(e.buffer3D);
    ReleaseAndClear(e.buffer);
  }
}

}  // namespace smsound

extern "C" {

void smRequestSoundClass_(uint8_t soundClass) {
  if (soundClass < SM_CLASS_COUNT) smClasses[soundClass].requested = 1;
}

uint32_t smClassVolume_(uint8_t soundClass) { return WordResource(soundClass, "VOLUME", SM_DEFAULT_CLASS_VOLUME); }

uint32_t smClassFlags_(uint8_t soundClass) { return WordResource(soundClass, "SOUND_FLAGS", 0); }

void smFindClassWave_(uint8_t soundClass, WAVEFORMATEX* format, const uint8_t** samples, uint32_t* size) {
  const Resource r = FindClassResource(soundClass, "WAV3D");
  if (r.data) scParseWave_(r.data, r.size, format, samples, size);
}

void smFindClassProperties_(uint8_t soundClass, DS3DBUFFER* p) {
  const Resource r = FindClassResource(soundClass, "Prop");
  if (!r.data) return;
  // Read word by word; a short record is read as far as it goes, the rest
  // zero.
  uint8_t bytes[sizeof(DS3DBUFFER)] = {};
  std::memcpy(bytes, r.data, r.size < sizeof bytes ? r.size : sizeof bytes);
  const uint8_t* w = bytes;
  auto vector = [&](D3DVECTOR& v) {
    v.x = FloatWord(w);
    v.y = FloatWord(w + 4);
    v.z = FloatWord(w + 8);
    w += 12;
  };
  p->dwSize = Word(w), w += 4;
  vector(p->vPosition);
  vector(p->vVelocity);
  p->dwInsideConeAngle = Word(w), w += 4;
  p->dwOutsideConeAngle = Word(w), w += 4;
  vector(p->vConeOrientation);
  p->lConeOutsideVolume = static_cast<LONG>(Word(w)), w += 4;
  p->flMinDistance = FloatWord(w), w += 4;
  p->flMaxDistance = FloatWord(w), w += 4;
  p->dwMode = Word(w);
}

void smFillClassBuffer_(uint8_t soundClass) {
  if (soundClass >= SM_CLASS_COUNT) return;
  SoundClass& c = smClasses[soundClass];
  if (!c.buffer || !c.samples) return;
  const uint32_t lead = LeadBytes(c);
  void* part1 = nullptr;
  void* part2 = nullptr;
  DWORD bytes1 = 0, bytes2 = 0;
  if (c.buffer->Lock(0, lead + c.size, &part1, &bytes1, &part2, &bytes2, 0) != DS_OK) return;
  // The lead is silence: zero for 16-bit samples, the middle value for
  // unsigned 8-bit ones.
  const int silence = c.format.wBitsPerSample == 8 ? 0x80 : 0;
  auto* first = static_cast<uint8_t*>(part1);
  const uint32_t leadHere = lead < bytes1 ? lead : bytes1;
  std::memset(first, silence, leadHere);
  const uint32_t copy1 = std::min<uint32_t>(bytes1 - leadHere, c.size);
  std::memcpy(first + leadHere, c.samples, copy1);
  if (part2 && bytes2 > 0) std::memcpy(part2, c.samples + copy1, std::min<uint32_t>(bytes2, c.size - copy1));
  c.buffer->Unlock(part1, bytes1, part2, bytes2);
}

void smLoadRequestedClasses_(void) {
  if (!smDevice) return;
  for (int n = 0; n < SM_CLASS_COUNT; ++n) {
    SoundClass& c = smClasses[n];
    if (!c.requested || c.samples) continue;
    const uint8_t soundClass = static_cast<uint8_t>(n);
    smFindClassWave_(soundClass, &c.format, &c.samples, &c.size);
    if (!c.samples) continue;
    smFindClassProperties_(soundClass, &c.parameters);
    c.flags = smClassFlags_(soundClass);
    const uint64_t bytes = static_cast<uint64_t>(c.size) + LeadBytes(c);
    const DSBUFFERDESC d{sizeof(DSBUFFERDESC), kClassBufferFlags,
                         bytes > DSBSIZE_MAX ? DSBSIZE_MAX + 1 : static_cast<DWORD>(bytes), 0, &c.format};
    if (smDevice->CreateSoundBuffer(&d, &c.buffer, nullptr) != DS_OK) {
      c.buffer = nullptr;
      continue;
    }
    smFillClassBuffer_(soundClass);
  }
}

IDirectSoundBuffer* smDuplicateClassBuffer_(uint8_t soundClass) {
  if (!smDevice || soundClass >= SM_CLASS_COUNT) return nullptr;
  if (!smClasses[soundClass].buffer) {
    smRequestSoundClass_(soundClass);
    smLoadRequestedClasses_();
  }
  IDirectSoundBuffer* original = smClasses[soundClass].buffer;
  IDirectSoundBuffer* duplicate = nullptr;
  if (!original || smDevice->DuplicateSoundBuffer(original, &duplicate) != DS_OK) return nullptr;
  return duplicate;
}

IDirectSound3DBuffer* smSet3DClassParameters_(uint8_t soundClass, IDirectSoundBuffer* buffer) {
  if (!smDevice || !buffer || soundClass >= SM_CLASS_COUNT) return nullptr;
  IDirectSound3DBuffer* b3 = nullptr;
  if (buffer->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&b3)) != DS_OK || !b3) return nullptr;
  // A class without "Prop" has an all-zero record, which the buffer refuses:
  // it keeps its own defaults.
  b3->SetAllParameters(&smClasses[soundClass].parameters, DS3D_IMMEDIATE);
  return b3;
}

void smLoadSoundClasses_(void) {
  smFreeSoundLibrary_();
  smLoadSoundLibrary_(smsound::QualityLibrary());
  smLoadRequestedClasses_();
  smRequestSoundClass_(SM_BOOM_CLASS);
  smRequestSoundClass_(SM_FLYBY_CLASS);
  BuildPool(smBoomPool, SM_BOOM_POOL_SIZE, SM_BOOM_CLASS);
  BuildPool(smFlyByPool, SM_FLYBY_POOL_SIZE, SM_FLYBY_CLASS);
}

void smReleaseSoundClasses_(void) {
  for (SoundClass& c : smClasses) {
    smsound::ReleaseAndClear(c.buffer);
    c.samples = nullptr;
    c.size = 0;
    c.parameters = {};
  }
  smsound::FreeRetiredLibraries();
}

void smClearSoundClasses_(void) {
  for (SoundClass& c : smClasses) {
    c.samples = nullptr;
    c.size = 0;
    c.parameters = {};
    c.buffer = nullptr;
    c.requested = 0;
  }
  smsound::FreeRetiredLibraries();
}

}  // extern "C"
