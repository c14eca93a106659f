// 3D sound: the listener tied to the listener camera, every 3D channel
// placed from its owner's position, orientation and speed, the switch
// between DirectSound's 3D processing and the simulated attenuation, and the
// two effects of an owner passing the listener: the sonic boom of a
// supersonic one and the whoosh of a fly-by class. Booms and whooshes play
// from the pools of ready duplicates.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/sound/sound_internal.h"
#include "engine/sound/sound_neighbours.h"
#include "pel/scene/maths.h"
#include "pel/scene/object.h"

extern "C" {

uint8_t smBoomCursor = 0;
uint8_t smFlyByCursor = 0;
uint8_t smBoomCounters[65536] = {};

}  // extern "C"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kFlyByThreshold = -0.1f;
// A supersonic owner is heard only inside this cone, pointing backwards.
constexpr DWORD kBoomConeInside = 30;
constexpr DWORD kBoomConeOutside = 40;
// The player's aircraft booms once a frame where it is; others up to four
// times, each boom scattered about them.
constexpr uint8_t kPlayerBoomLimit = 1;
constexpr uint8_t kOtherBoomLimit = 4;

struct Vec3 {
  float x, y, z;
};

// The owner's axes in the world, from its three angles (pitch, yaw, roll),
// read as signed turns of 65536.
struct OwnerFrame {
  Vec3 right, up, forward;

  explicit OwnerFrame(const pelObject& o) {
    const double a = static_cast<int16_t>(o.pitch) * kPi / 32768.0;
    const double b = static_cast<int16_t>(o.yaw) * kPi / 32768.0;
    const double c = static_cast<int16_t>(o.roll) * kPi / 32768.0;
    const double sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b), sc = std::sin(c),
                 cc = std::cos(c);
    right = {F(cc * cb - sc * sa * sb), F(-sc * ca), F(sc * sa * cb + cc * sb)};
    up = {F(sc * cb - cc * sa * sb), F(ca * cc), F(sc * sb + cc * sa * cb)};
    forward = {F(sb * ca), F(sa), F(ca * cb)};
  }
  // A vector given in the owner's frame (x right, y up, z forward).
  Vec3 ToWorld(const D3DVECTOR& v) const {
    return {v.x * right.x + v.y * up.x + v.z * forward.x, v.x * right.y + v.y * up.y + v.z * forward.y,
            v.x * right.z + v.y * up.z + v.z * forward.z};
  }

 private:
  static float F(double v) { return static_cast<float>(v); }
};

pelObject* MainObjectOf(ObjectId owner) {
  return reinterpret_cast<pelObject*>(OM_Send(owner, OMSlot::GetMain3DObject));
}

// How far the listener lies behind the owner along its forward axis:
// negative while the listener is ahead, positive once it is behind.
float PassValue(const float forward[3], const float position[3]) {
  const pelObject* camera = smListenerCamera ? smCameraObject_(smListenerCamera) : nullptr;
  const float cx = camera ? static_cast<float>(camera->x) : 0.0f;
  const float cy = camera ? static_cast<float>(camera->y) : 0.0f;
  const float cz = camera ? static_cast<float>(camera->z) : 0.0f;
  return (position[0] - cx) * forward[0] + (position[1] - cy) * forward[1] + (position[2] - cz) * forward[2];
}

// Up to 4096 world units either way, from the runtime's generator (the
// simulation's generator is not touched: sound runs per frame).
float Scatter() { return static_cast<float>((smsound::RuntimeRandom() >> 2) - 4095); }

void RestoreClassCone(SoundChannel* channel) {
  const DS3DBUFFER& p = channel->parameters;
  channel->buffer3D->SetConeAngles(p.dwInsideConeAngle, p.dwOutsideConeAngle, DS3D_DEFERRED);
  channel->buffer3D->SetConeOrientation(p.vConeOrientation.x, p.vConeOrientation.y, p.vConeOrientation.z,
                                        DS3D_DEFERRED);
  channel->buffer3D->SetConeOutsideVolume(p.lConeOutsideVolume, DS3D_DEFERRED);
}

bool IsPlayer(ObjectId owner) {
  const pelObject* o = MainObjectOf(owner);
  return o && (reinterpret_cast<const GameObject3D*>(o)->kind & OBJ_KIND_PLAYER);
}

void PlayBoom(const SoundChannel* channel, const float position[3]) {
  SoundPoolEntry* entry = &smBoomPool[smBoomCursor];
  if (!entry->buffer) {
    // The pools were never built (no device at load time, or no boom
    // class): one rebuild per boom.
    smLoadSoundClasses_();
    entry = &smBoomPool[smBoomCursor];
    if (!entry->buffer) return;
  }
  float at[3] = {position[0], position[1], position[2]};
  if (!IsPlayer(channel->owner)) {
    at[2] += Scatter();
    at[1] += Scatter();
    at[0] += Scatter();
  }
  if (entry->buffer3D) entry->buffer3D->SetPosition(at[0], at[1], at[2], DS3D_DEFERRED);
  entry->buffer->SetCurrentPosition(0);
  entry->buffer->Play(0, 0, 0);
  smBoomCursor = static_cast<uint8_t>((smBoomCursor + 1) % SM_BOOM_POOL_SIZE);
  ++smBoomCounters[OM_SlotOf(channel->owner)];
}

}  // namespace

namespace smsound {

int RuntimeRandom() { return std::rand() & 0x7FFF; }

}  // namespace smsound

extern "C" {

void smClearBoomCounters_(void) { std::memset(smBoomCounters, 0, sizeof smBoomCounters); }

void smUpdateListener_(void) {
  if (!smDevice || smAll3DOff || !smListenerCamera || !smListener) return;
  pelObject* camera = smCameraObject_(smListenerCamera);
  if (!camera) return;
  PELUPDATEOBJECT(camera);
  const uint16_t angles[3] = {camera->pitch, camera->yaw, camera->roll};
  int32_t m[9];
  PELGENERATE3DMATRIX(m, angles);
  smListener->SetPosition(static_cast<float>(camera->x), static_cast<float>(camera->y),
                          static_cast<float>(camera->z), DS3D_DEFERRED);
  // Top takes the middle element negated: the world's y grows downward.
  smListener->SetOrientation(m[2] / 32767.0f, m[5] / 32767.0f, m[8] / 32767.0f, m[1] / 32767.0f, -m[4] / 32767.0f,
                             m[7] / 32767.0f, DS3D_DEFERRED);
  const int32_t speed = iCamera_ListenerSpeed_(smListenerCamera);
  const int32_t* view = p_Camera_ListenerMatrix_(smListenerCamera);
  float velocity[3] = {0.0f, 0.0f, 0.0f};
  if (view) {
    // 0.1 of the speed along the view's forward axis, the matrix scaled by
    // 65536 here.
    const double scale = speed * 1.5258789e-06;
    velocity[0] = static_cast<float>(view[2] * scale);
    velocity[1] = static_cast<float>(view[5] * scale);
    velocity[2] = static_cast<float>(view[8] * scale);
  }
  smListener->SetVelocity(velocity[0], velocity[1], velocity[2], DS3D_DEFERRED);
  smListener->CommitDeferredSettings();
}

int32_t smProcess3D_(uint32_t on) {
  if (!smDevice || smAll3DOff) return 0;
  const uint32_t old = sm3DEnabled;
  sm3DEnabled = on;
  if (old == 0 && on == 1) {
    for (SoundChannel* c = smChannels; c; c = c->next) {
      if (!c->buffer3D) continue;
      const uint32_t rate = c->soundClass < SM_CLASS_COUNT ? smClasses[c->soundClass].format.nSamplesPerSec
                                                            : c->frequency;
      c->buffer->SetFrequency(rate);
      c->buffer->SetVolume(c->baseVolume);
      if (!c->wants3D) continue;
      // DirectSound takes a new mode only from a stopped buffer.
      if (c->active) c->buffer->Stop();
      c->buffer3D->SetMode(DS3DMODE_NORMAL, DS3D_IMMEDIATE);
      if (c->active) c->buffer->Play(0, 0, c->looping ? DSBPLAY_LOOPING : 0);
    }
    smBoomCursor = 0;
    smFlyByCursor = 0;
  } else if (old == 1 && on == 0) {
    for (SoundChannel* c = smChannels; c; c = c->next) {
      if (!c->buffer3D) continue;
      c->buffer3D->SetMode(DS3DMODE_DISABLE, DS3D_DEFERRED);
      c->buffer->SetPan(DSBPAN_CENTER);
      c->buffer->SetFrequency(c->frequency);
      smApplyVolume_(c);
    }
  }
  return 1;
}

void smUpdateChannel3D_(SoundChannel* channel) {
  if (!channel || !channel->buffer3D || !smListenerCamera) return;
  const pelObject* owner = MainObjectOf(channel->owner);
  if (!owner) return;
  const OwnerFrame frame(*owner);
  const Vec3 cone = frame.ToWorld(channel->parameters.vConeOrientation);
  channel->buffer3D->SetConeOrientation(cone.x, cone.y, cone.z, DS3D_DEFERRED);
  const auto speed = static_cast<int32_t>(OM_Send(channel->owner, OMSlot::MySpeed));
  const float forward[3] = {frame.forward.x, frame.forward.y, frame.forward.z};
  const float v = static_cast<float>(speed * 0.1);
  channel->buffer3D->SetVelocity(forward[0] * v, forward[1] * v, forward[2] * v, DS3D_DEFERRED);
  const Vec3 offset = frame.ToWorld(channel->parameters.vPosition);
  const float position[3] = {static_cast<float>(owner->x) + offset.x, static_cast<float>(owner->y) + offset.y,
                             static_cast<float>(owner->z) + offset.z};
  channel->buffer3D->SetPosition(position[0], position[1], position[2], DS3D_DEFERRED);
  if (!sm3DEnabled) return;
  if (channel->flags & SOUND_FLAG_FLYBY) smFlyByWhoosh_(channel, speed, forward, position);
  else smSonicBoom_(channel, speed, forward, position);
}

void smSonicBoom_(SoundChannel* channel, int32_t speed, const float forward[3], const float position[3]) {
  if (smAll3DOff) return;
  const float d = PassValue(forward, position);
  if (speed <= SM_SPEED_OF_SOUND) {
    if (channel->coneSwitched && channel->buffer3D) {
      RestoreClassCone(channel);
      channel->coneSwitched = 0;
    }
    channel->previousPass = d;
    return;
  }
  if (!channel->coneSwitched && channel->buffer3D) {
    channel->buffer3D->SetConeAngles(kBoomConeInside, kBoomConeOutside, DS3D_DEFERRED);
    channel->buffer3D->SetConeOrientation(0.0f, 0.0f, -1.0f, DS3D_DEFERRED);
    channel->buffer3D->SetConeOutsideVolume(DSBVOLUME_MIN, DS3D_DEFERRED);
  }
  if (smBoomCounters[OM_SlotOf(channel->owner)] < (IsPlayer(channel->owner) ? kPlayerBoomLimit : kOtherBoomLimit) && channel->previousPass < 0.0f &&
      d > 0.0f)
    PlayBoom(channel, position);
  channel->coneSwitched = 1;
  channel->previousPass = d;
}

void smFlyByWhoosh_(SoundChannel* channel, int32_t speed, const float forward[3], const float position[3]) {
  if (smAll3DOff) return;
  const float d = PassValue(forward, position);
  if (channel->previousPass < kFlyByThreshold && d > kFlyByThreshold && channel->active) {
    SoundPoolEntry& entry = smFlyByPool[smFlyByCursor];
    if (entry.buffer) {
      if (entry.buffer3D) entry.buffer3D->SetPosition(position[0], position[1], position[2], DS3D_DEFERRED);
      // -1 dB at rest, full from the speed of sound up.
      const double level = std::trunc(100.0 * speed / SM_SPEED_OF_SOUND - 100.0);
      entry.buffer->SetVolume(static_cast<LONG>(level < DSBVOLUME_MIN ? DSBVOLUME_MIN : level > 0.0 ? 0.0 : level));
      entry.buffer->SetCurrentPosition(0);
      entry.buffer->Play(0, 0, 0);
      smFlyByCursor = static_cast<uint8_t>((smFlyByCursor + 1) % SM_FLYBY_POOL_SIZE);
    }
  }
  channel->previousPass = d;
}

}  // extern "C"
