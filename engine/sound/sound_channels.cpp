// Sound channels: one playing (or ready) sound of one owner object, a
// duplicate of its class's buffer. Owners start, stop, test and retune their
// channels; the game view's frame update removes the channels of dead owners,
// mutes by view, stops what is out of range, restarts loops that come back in
// range and tells owners when their one-shot sounds end.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/objects/vector_maths.h"
#include "engine/sound/sound_internal.h"
#include "engine/sound/sound_mixer.h"
#include "engine/sound/sound_neighbours.h"
#include "pel/core/memory.h"
#include "pel/scene/maths.h"

extern "C" {

SoundChannel* smChannels = nullptr;

}  // extern "C"

namespace {

// The distance of a channel that cannot be heard: no camera, or muted.
constexpr float kFarAway = 4294967296.0f;

pelObject* MainObjectOf(ObjectId owner) {
  return reinterpret_cast<pelObject*>(OM_Send(owner, OMSlot::GetMain3DObject));
}

const int32_t* PositionOf(const pelObject* object) { return &object->x; }

// The camera's distance to the channel's owner, kFarAway without a camera,
// while muted, or when either has no 3D object.
float Distance(const SoundChannel* channel) {
  if (!smListenerCamera || channel->mutedByView) return kFarAway;
  const pelObject* camera = smCameraObject_(smListenerCamera);
  const pelObject* owner = MainObjectOf(channel->owner);
  if (!camera || !owner) return kFarAway;
  return static_cast<float>(vectorDistance_(PositionOf(camera), PositionOf(owner)));
}

DWORD Status(IDirectSoundBuffer* buffer) {
  DWORD status = 0;
  if (!buffer || buffer->GetStatus(&status) != DS_OK) return 0;
  return status;
}

// A buffer DirectSound lost is given its memory back and the class's
// samples again.
void RestoreIfLost(SoundChannel* channel) {
  if (!(Status(channel->buffer) & DSBSTATUS_BUFFERLOST)) return;
  channel->buffer->Restore();
  smFillClassBuffer_(channel->soundClass);
}

void TellOwnerEnded(SoundChannel* channel) {
  OM_Send(channel->owner, OMSlot::SoundEvent, reinterpret_cast<OM_Word>(channel));
}

DWORD PlayFlags(const SoundChannel* channel) { return channel->looping ? DSBPLAY_LOOPING : 0; }

LONG ClampVolume(double volume) {
  return static_cast<LONG>(volume < DSBVOLUME_MIN ? DSBVOLUME_MIN : volume > DSBVOLUME_MAX ? DSBVOLUME_MAX : volume);
}

// Percent volumes beyond 0..100 would take the logarithm below of zero or
// less; they count as the nearest end.
double Percent(double value) { return value < 0.0 ? 0.0 : value > 100.0 ? 100.0 : value; }

void Free(SoundChannel* channel) {
  if (channel->streamed) mxDestroy_(channel->mixer);
  smsound::ReleaseAndClear(channel->buffer3D);
  if (!channel->streamed) smsound::ReleaseAndClear(channel->buffer);
  PELMEMFREE(channel);
}

}  // namespace

extern "C" {

SoundChannel* smCreateSound_(const SoundRequest* request) {
  if (!smDevice || !request || request->soundClass == SM_NO_CLASS) return nullptr;
  auto* channel = static_cast<SoundChannel*>(PELMEMALLOC(sizeof(SoundChannel)));
  if (!channel) return nullptr;
  std::memset(channel, 0, sizeof *channel);
  channel->owner = request->owner;
  channel->soundClass = request->soundClass;
  if (request->soundClass == SM_AMBIENT_CLASS) return smLoadStreamSound_(channel);

  channel->buffer = smDuplicateClassBuffer_(request->soundClass);
  if (!channel->buffer) {
    PELMEMFREE(channel);
    return nullptr;
  }
  const SoundClass& soundClass = smClasses[request->soundClass];
  channel->buffer3D = smSet3DClassParameters_(request->soundClass, channel->buffer);
  if (channel->buffer3D && (!request->threeD || !sm3DEnabled))
    channel->buffer3D->SetMode(DS3DMODE_DISABLE, DS3D_IMMEDIATE);
  channel->wants3D = request->threeD;
  channel->looping = request->looping;
  channel->active = 0;
  // The class volume (0 to 100) maps to 0 down to about -10 dB.
  const double classVolume = Percent(smClassVolume_(request->soundClass));
  channel->baseVolume = static_cast<int32_t>(-1442.0 * std::log(1.0 + (100.0 - classVolume) * 0.01));
  channel->frequency = soundClass.format.nSamplesPerSec;
  channel->parameters = soundClass.parameters;
  if (const pelObject* owner = MainObjectOf(request->owner)) std::memcpy(channel->position, PositionOf(owner), 12);
  channel->next = smChannels;
  smChannels = channel;
  channel->flags = soundClass.flags;
  channel->mutedByView = 0;
  channel->streamed = 0;
  return channel;
}

void smPlaySound_(SoundChannel* channel) { smStartSound_(channel, 0.0f); }

void smStartSound_(SoundChannel* channel, float offsetSeconds) {
  if (!channel) return;
  channel->active = 1;
  if (Status(channel->buffer) & DSBSTATUS_PLAYING) return;
  RestoreIfLost(channel);
  const float distance = Distance(channel);
  if (channel->streamed) mxStart_(channel->mixer);
  if (distance < channel->parameters.flMaxDistance) {
    smApplyVolume_(channel);
    if (!channel->streamed) {
      const uint32_t rate = channel->soundClass < SM_CLASS_COUNT
                                ? smClasses[channel->soundClass].format.nAvgBytesPerSec
                                : 0;
      channel->buffer->SetCurrentPosition(static_cast<DWORD>(rate * offsetSeconds));
      channel->buffer->Play(0, 0, PlayFlags(channel));
    }
    return;
  }
  // Out of range: a loop waits, silent and active, for the frame update to
  // start it; a one-shot has ended before it began.
  if (channel->looping) return;
  channel->active = 0;
  TellOwnerEnded(channel);
}

void smStopSound_(SoundChannel* channel) {
  if (!channel || !channel->active) return;
  if (channel->streamed) mxStop_(channel->mixer);
  else channel->buffer->Stop();
  channel->active = 0;
}

uint32_t smIsSoundPlaying_(const SoundChannel* channel) {
  if (!channel || !smDevice) return 0;
  return channel->active;
}

int32_t smSetSoundFrequency_(SoundChannel* channel, const SoundParams* params) {
  if (!smDevice || !channel || !params) return 0;
  if (params->changes & SOUND_CHANGE_VOLUME) {
    channel->baseVolume = static_cast<int32_t>(-14426.0 * std::log(1.0 + (100.0 - Percent(params->volume)) * 0.01));
    smApplyVolume_(channel);
  }
  if (params->changes & SOUND_CHANGE_PITCH) {
    const uint32_t rate = channel->soundClass < SM_CLASS_COUNT ? smClasses[channel->soundClass].format.nSamplesPerSec
                                                                : channel->frequency;
    channel->frequency = static_cast<uint32_t>(static_cast<int64_t>(rate * static_cast<double>(params->pitch) * 0.01));
    channel->buffer->SetFrequency(channel->frequency);
  }
  DS3DBUFFER& p = channel->parameters;
  if (p.flMinDistance > p.flMaxDistance) std::swap(p.flMinDistance, p.flMaxDistance);
  if (channel->buffer3D && (params->changes & SOUND_CHANGE_3D)) {
    const HRESULT result = channel->buffer3D->SetAllParameters(&p, DS3D_DEFERRED);
    smUpdateChannel3D_(channel);
    return result == DS_OK ? 1 : 0;
  }
  return 1;
}

int32_t smPanTowards_(const pelObject* object) {
  if (!object) return 0;
  const pelObject* camera = smListenerCamera ? smCameraObject_(smListenerCamera) : nullptr;
  uint16_t angles[3] = {};
  PELALIGN(angles, camera ? PositionOf(camera) : nullptr, PositionOf(object));
  return static_cast<int16_t>(angles[1]) * 10000 / 32767;
}

void smPlayStereoPair_(SoundChannel* first, SoundChannel* second) {
  if (!first || !second || !smDevice) return;
  const int32_t pan = smPanTowards_(MainObjectOf(first->owner));
  first->buffer->SetPan(pan);
  smStartSound_(first, 0.0f);
  second->buffer->SetPan(-pan);
  // The far ear hears the sound a little later: up to 0.1 ms while the pan
  // stays within 500, 2 ms beyond.
  const int32_t lag = pan > 500 || pan < -500 ? 10000 : std::abs(pan);
  smStartSound_(second, static_cast<float>(lag * 0.002 * 0.0001));
}

void smUpdateMute_(SoundChannel* channel) {
  if (!smListenerCamera) return;
  const bool cockpit = smCameraInCockpit_(smListenerCamera) != 0;
  channel->mutedByView = ((channel->flags & SOUND_FLAG_MUTE_IN_COCKPIT) && cockpit) ||
                         ((channel->flags & SOUND_FLAG_MUTE_OUTSIDE) && !cockpit);
}

void smApplyVolume_(SoundChannel* channel) {
  const pelObject* camera = smListenerCamera ? smCameraObject_(smListenerCamera) : nullptr;
  const pelObject* owner = camera ? MainObjectOf(channel->owner) : nullptr;
  LONG volume = SM_SILENCE;
  if (camera && owner) {
    if (!channel->wants3D || sm3DEnabled) {
      volume = channel->baseVolume;
    } else {
      // 3D processing is off: the distance is simulated, 1 dB less for
      // every minimum distance beyond the first. A minimum distance of 0
      // gives no attenuation.
      const double distance = vectorDistance_(PositionOf(camera), PositionOf(owner));
      const double minimum = channel->parameters.flMinDistance;
      const double attenuation =
          minimum > 0.0 && distance >= minimum ? std::trunc(-100.0 * (distance - minimum) / minimum) : 0.0;
      volume = ClampVolume(channel->baseVolume + attenuation);
    }
  }
  if (channel->buffer) channel->buffer->SetVolume(volume);
}

void smUpdateChannel_(SoundChannel* channel) {
  if (!MainObjectOf(channel->owner)) {
    if (channel->buffer) channel->buffer->SetVolume(SM_SILENCE);
    return;
  }
  smUpdateMute_(channel);
  if (channel->buffer3D) smUpdateChannel3D_(channel);
  if (!channel->active) return;
  RestoreIfLost(channel);
  const float distance = Distance(channel);
  if (distance > channel->parameters.flMaxDistance) {
    channel->buffer->Stop();
  } else if (Status(channel->buffer) & DSBSTATUS_PLAYING) {
    smApplyVolume_(channel);
  } else if (channel->looping) {
    channel->buffer->Play(0, 0, DSBPLAY_LOOPING);
    smApplyVolume_(channel);
  } else {
    channel->active = 0;
    TellOwnerEnded(channel);
    smApplyVolume_(channel);
  }
}

void smUpdateSounds_(void) {
  smClearBoomCounters_();
  smReleaseInterfaceSound_();
  if (!smDevice) return;
  smUpdateFileQueue_();
  SoundChannel** link = &smChannels;
  while (SoundChannel* channel = *link) {
    if (channel->owner != SM_NO_OWNER && !OM_IsLive(channel->owner)) {
      // The owner died: its channels go without a word to it.
      *link = channel->next;
      Free(channel);
      continue;
    }
    if (channel->streamed) mxPoll_(channel->mixer);
    smUpdateChannel_(channel);
    link = &channel->next;
  }
  smUpdateListener_();
}

void smDestroySounds_(void) {
  while (SoundChannel* channel = smChannels) {
    smChannels = channel->next;
    Free(channel);
  }
  smsound::ReleasePools();
  smListenerCamera = nullptr;
}

}  // extern "C"
