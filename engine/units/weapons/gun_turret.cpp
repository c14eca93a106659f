// Turret guns: each tick a gun finds where to aim (a fixed point or the lead
// point of a moving target), allows for the drop of its bullets, turns its
// station toward that direction within the turret's arc at the turret's
// rate, turns the visible parts to match and fires in bursts while on target.
#include <cmath>
#include <cstdlib>

#include "engine/objects/vector_maths.h"
#include "engine/units/weapons/weapons.h"
#include "pel/core/bytes.h"
#include "pel/pel.h"

namespace {

constexpr int16_t kTurnRate = 10;           // angle units per ms
constexpr int32_t kBurstEnd = 500;          // the clock runs past this...
constexpr int32_t kBurstPause = -1000;      // ...and restarts here
constexpr float kSetupPitchSpread = 3000;   // angle units at full spread
constexpr float kShotPitchSpread = 1000;
constexpr float kYawSpread = 3000;
constexpr uint8_t kBuildingKind = 3;        // collision kind of static buildings
constexpr int kHeightWord = 5;              // of a shape's first collision volume

// The upper 16 bits of the next random number.
float RandomHigh() { return static_cast<float>(PELRND() >> 16); }

// Fresh random aim offsets; the generator is lockstep state, so the pitch's
// number is drawn first.
void NewOffsets(GunRecord* gun, float pitchSpread) {
  const float r1 = RandomHigh();
  const float r2 = RandomHigh();
  gun->pitchOffset = static_cast<int16_t>(r1 * gun->spread * pitchSpread / 65536.0f);
  gun->yawOffset = static_cast<int16_t>(r2 * gun->spread * kYawSpread / 65536.0f);
}

int16_t Middle(int16_t upper, int16_t lower) {
  return static_cast<int16_t>(static_cast<int16_t>(upper + lower) / 2);
}

void TurnParts(GunRecord* gun) {
  if (gun->turret) gun->turret->yaw = gun->station->angles[1];
  if (gun->barrel) gun->barrel->pitch = gun->station->angles[0];
}

pelObject* MainObject(ObjectId id) { return reinterpret_cast<pelObject*>(OM_Send(id, OMSlot::GetMain3DObject)); }

// The vector from the owner to where the gun must aim, in world axes.
void WantedVector(const GunRecord* gun, pelObject* o, int32_t* v) {
  const int32_t own[3] = {o->x, o->y, o->z};
  if (gun->fixedAim) {
    for (int i = 0; i < 3; ++i) v[i] = gun->aimPoint[i] - own[i];
    return;
  }
  pelObject* t = MainObject(gun->target);
  const WeaponStation* s = gun->station;
  int32_t muzzle[3] = {s->position[0], s->position[1], s->position[2]};
  PELROTATEVECTOR(muzzle, PELGETWORLDMATRIX(o));
  for (int i = 0; i < 3; ++i) muzzle[i] += own[i];
  int32_t forward[3];
  objectForwardVector_(forward, t);
  const int32_t speed = static_cast<int32_t>(OM_Send(gun->target, OMSlot::MySpeed));
  const int32_t target[3] = {t->x, t->y, t->z};
  // A target the bullets cannot catch is aimed at directly.
  int32_t lead[3] = {target[0], target[1], target[2]};
  vectorLeadAim_(muzzle, target, static_cast<int32_t>(s->projectileSpeed), speed, forward, 1.0f, lead);
  for (int i = 0; i < 3; ++i) v[i] = lead[i] - own[i];
}

// How far a bullet falls on its way along v: its y grows by a further
// (age / 8) x tick / 128 each tick, n(n + 1) / 2 x tick² / 1024 over n ticks.
int32_t BulletDrop(const int32_t* v, uint32_t projectileSpeed, int32_t tick) {
  static constexpr int32_t kOrigin[3] = {0, 0, 0};
  const double perMs = projectileSpeed / 10240.0;
  if (perMs <= 0 || tick <= 0) return 0;
  const double ticks = vectorDistance_(v, kOrigin) / perMs / tick;
  if (!(ticks < 2147483647.0)) return 0;
  const int64_t n = static_cast<int64_t>(ticks);
  return static_cast<int32_t>((n + 1) * n / 2 * tick * tick / 1024);
}

int32_t CutToRate(int32_t step, int32_t most, uint8_t* limited) {
  if (std::abs(step) <= most) return step;
  *limited = 1;
  return step > 0 ? most : -most;
}

bool Within(uint16_t a, uint16_t b, int16_t tolerance) {
  return std::abs(int32_t{static_cast<int16_t>(a)} - static_cast<int16_t>(b)) < tolerance;
}

}  // namespace

extern "C" {

void gunInit_(GunRecord* gun, const GunSetup* setup) {
  gun->target = OM_NO_OBJECT;
  gun->owner = setup->owner;
  gun->station = setup->station;
  gun->turret = setup->turret;
  gun->barrel = setup->barrel;
  gun->yawUpper = setup->yawUpper;
  gun->yawLower = setup->yawLower;
  gun->pitchUpper = setup->pitchUpper;
  gun->pitchLower = setup->pitchLower;
  gun->tolerance = setup->tolerance;
  gun->spread = 1.0f - setup->accuracy;
  // Every angle starts at the middle of its arc, where it can reach all of it.
  gun->station->angles[1] = static_cast<uint16_t>(Middle(gun->yawUpper, gun->yawLower));
  gun->station->angles[0] = static_cast<uint16_t>(Middle(gun->pitchUpper, gun->pitchLower));
  TurnParts(gun);
  gun->rateLimited = 0;
  gun->onTarget = 0;
  gun->burstClock = 0;
  gun->turnRate = kTurnRate;
  NewOffsets(gun, kSetupPitchSpread);
}

void gunSetTarget_(GunRecord* gun, ObjectId target) {
  gun->fixedAim = 0;
  gun->target = target;
  weaponStationSetTarget_(gun->station, target, 0);
}

void gunSetTargetObject_(GunRecord* gun, GameObject3D* target) {
  if ((target->kind & OBJ_KIND_MASK) != kBuildingKind) {
    gunSetTarget_(gun, target->owner);
    return;
  }
  // A building is aimed at its middle, without lead.
  gun->fixedAim = 1;
  gun->aimPoint[0] = target->object.x;
  gun->aimPoint[1] = target->object.y;
  gun->aimPoint[2] = target->object.z;
  if (const auto* info = static_cast<const uint8_t*>(PELGETSHAPEINFO(&target->object)))
    gun->aimPoint[1] -= static_cast<int32_t>(pelGet32(info + 4 * kHeightWord)) >> 1;
  gun->target = target->owner;
  // A turret's station is a gun, which keeps no second target word; the
  // object's address does not fit one either.
  weaponStationSetTarget_(gun->station, target->owner, 0);
}

void gunUpdate_(GunRecord* gun) {
  const int32_t tick = OM_TickLength;
  WeaponStation* s = gun->station;
  bool fired = false;
  if (gun->target == OM_NO_OBJECT || !OM_IsLive(gun->target)) {
    gun->target = OM_NO_OBJECT;
  } else {
    pelObject* o = MainObject(gun->owner);
    int32_t v[3];
    WantedVector(gun, o, v);
    v[1] -= BulletDrop(v, s->projectileSpeed, tick);
    // Into the owner's frame.
    int32_t toOwner[9];
    matrixTranspose_(PELGETWORLDMATRIX(o), toOwner);
    PELROTATEVECTOR(v, toOwner);

    uint16_t aligned[2] = {};
    PELALIGN(aligned, nullptr, v);
    const uint16_t wantedPitch = static_cast<uint16_t>(aligned[0] + gun->pitchOffset);
    const uint16_t wantedYaw = static_cast<uint16_t>(aligned[1] + gun->yawOffset);
    const int32_t most = int32_t{gun->turnRate} * tick;
    gun->rateLimited = 0;
    const int32_t p = CutToRate(angleLimitedStep_(s->angles[0], wantedPitch, static_cast<uint16_t>(gun->pitchUpper),
                                                  static_cast<uint16_t>(gun->pitchLower)),
                                most, &gun->rateLimited);
    const int32_t y = CutToRate(angleLimitedStep_(s->angles[1], wantedYaw, static_cast<uint16_t>(gun->yawUpper),
                                                  static_cast<uint16_t>(gun->yawLower)),
                                most, &gun->rateLimited);
    s->angles[0] = static_cast<uint16_t>(s->angles[0] + p);
    s->angles[1] = static_cast<uint16_t>(s->angles[1] + y);
    gun->onTarget = Within(s->angles[0], wantedPitch, gun->tolerance) && Within(s->angles[1], wantedYaw, gun->tolerance);
    TurnParts(gun);

    if (gun->onTarget && gun->burstClock < 0) {
      weaponStationUpdate_(s, static_cast<int32_t>(gun->launchValue));
      NewOffsets(gun, kShotPitchSpread);
      fired = true;
    }
  }
  if (!fired) weaponNotFire_(s);
  gun->burstClock += tick;
  if (gun->burstClock > kBurstEnd) gun->burstClock = kBurstPause;
}

uint16_t angleUpDistance_(uint16_t from, uint16_t to) { return static_cast<uint16_t>(to - from); }

uint16_t angleDownDistance_(uint16_t from, uint16_t to) { return static_cast<uint16_t>(from - to); }

// The signed step from current toward wanted that stays inside the arc from
// lower up to upper, or 0 when wanted lies outside it.
int32_t angleLimitedStep_(uint16_t current, uint16_t wanted, uint16_t upper, uint16_t lower) {
  const int32_t up = angleUpDistance_(current, wanted);
  const int32_t down = angleDownDistance_(current, wanted);
  const int32_t upRoom = angleUpDistance_(current, upper);
  const int32_t downRoom = angleDownDistance_(current, lower);
  if (up <= upRoom) {
    if (down > downRoom || down >= up) return up;
  }
  if (down > downRoom) return 0;
  if (up > upRoom) return -down;
  if (down < up) return -down;
  return 0;
}

}  // extern "C"
