// How a TyvBomber takes hits, loses engines, falls and dies: the Damage and
// Collision slots, the lurch of a hit, the blasts, the state of the falling
// wreck with its crew bailing out, and the report of its destruction.
#include "engine/ai/ai_neighbours.h"
#include "engine/ai/bomber/tyv_bomber.h"
#include "engine/objects/class_registry.h"
#include "engine/objects/engine_classes.h"
#include "engine/objects/vector_maths.h"
#include "engine/units/effects/debris.h"
#include "engine/units/effects/explosion2.h"
#include "engine/units/effects/smokegen.h"
#include "engine/units/spawn.h"
#include "pel/pel.h"

namespace {

constexpr int32_t kBlowUpChance = 5;     // in 1024
constexpr int32_t kEngineHitChance = 100;
constexpr int32_t kEngineHitReach = 300;
constexpr int16_t kWreckTime = 2048;
constexpr int16_t kBailOutTime = 1536;
constexpr int32_t kRamDamage = 900;
constexpr uint8_t kBeaconKind = 14;

bool BombsAboard(const TyvBomberData* d) { return d->payloadLoad > 0 && d->payloadKind == BOMBER_PAYLOAD_BOMBS; }

void Position(const pelObject& o, int32_t* out) {
  out[0] = o.x;
  out[1] = o.y;
  out[2] = o.z;
}

void LeaveFormation(TyvBomberData* d) {
  OM_Send(d->missionObject, OMSlot::LeaderLost);
  if (OM_IsLive(d->formation)) OM_Send(d->formation, OMSlot::LeaderLost);
  d->formation = OM_NO_OBJECT;
}

void Wreck(TyvBomberData* d, int32_t r) {
  tyvBomberLurch_(r);
  d->state = BOMBER_DEAD;
  d->handlerTimer = kWreckTime;
}

// The first propeller (C, RI, RO, LI, LO) within reach of the hitting
// object, or -1.
int PropellerNear(TyvBomberData* d, const int32_t* hit) {
  for (int i = 0; i < BOMBER_PROPELLERS; ++i) {
    if (!d->propeller[i]) continue;
    int32_t at[3];
    PELGETWORLDPOSITION(d->propeller[i], at);
    if (vectorDistance_(at, hit) < kEngineHitReach) return i;
  }
  return -1;
}

// A propeller shot off: fire and smoke from its engine, speed lost, and the
// bomber out of its formation, homeward, or down.
bool LoseEngine(TyvBomberData* d, int index, ObjectId source, int32_t r) {
  pelObject* p = d->propeller[index];
  const int32_t offset[3] = {p->x, p->y, p->z};
  explosion2SpawnAircraftDeath_(OM_MyId, offset, 0, 8000);
  explosion2SpawnBomberDeath_(OM_MyId, offset, 0, 4000);
  d->propeller[index] = nullptr;
  d->speedLoss = d->type->maxSpeed / 4;
  if (OM_IsLive(source)) d->lastAttacker = source;
  if (d->state == BOMBER_IN_FORM || d->state == BOMBER_LEADER) LeaveFormation(d);
  switch (d->state) {
    case BOMBER_IN_FORM:
    case BOMBER_LEADER:
    case BOMBER_LEAVE_FORM: d->state = BOMBER_LEAVE_FORM; break;
    case BOMBER_TAKE_OFF:
    case BOMBER_TOUCH_DOWN:
    case BOMBER_TAXYING: Wreck(d, r); break;
    default: d->state = BOMBER_GOTO_RUNWAY; break;
  }
  for (pelObject* left : d->propeller)
    if (left) return false;
  Wreck(d, r);
  return true;
}

// Where a hit lands: a piece knocked off (odd draws) or a trail of smoke
// from the bomber (even draws).
void MarkHit(TyvBomberData* d, const pelObject& hitter, int32_t r) {
  const pelObject& o = d->object3D->object;
  if (r & 1) {
    const DebrisBlock piece = {hitter.x, hitter.y, hitter.z,   0,        static_cast<uint16_t>(o.yaw + 0x8000),
                               o.roll,   tyvBomberShapeRef_("debris_9.3dw"), 0,        d->speed / 2,
                               5000,     20,       3072,       0,        0,        0};
    units::SpawnActive(debrisClassId, piece);
  } else {
    const SmokeGenBlock smoke = {0, 0, 0, 2, 16, 16, 1000, OM_MyId, 8, 100};
    units::SpawnActive(smokegenClassId, smoke);
  }
}

// A crew member bailing out: the parachute opens below the bay.
void BailOut(TyvBomberData* d, int32_t r) {
  const pelObject& o = d->object3D->object;
  int32_t bay[3] = {};
  PELGETPOINTPOSITION(&d->object3D->object, "BAY", bay);
  const DebrisBlock man = {o.x + bay[0], o.y + bay[1], o.z + bay[2], 0, r * 64, 0, tyvBomberShapeRef_("pilot.3dw"),
                           0,            0,            5000,         40, 0xFFFF, 0, 0, 0};
  units::SpawnActive(debrisClassId, man);
}

}  // namespace

extern "C" {

void tyvBomberLurch_(int32_t n) {
  TyvBomberData* d = tyvBomberMe();
  const uint16_t heading = d->object3D->object.yaw;
  if (n & 1) d->desiredHeading = static_cast<int16_t>(heading + 9000);
  else if (n & 2) d->desiredHeading = static_cast<int16_t>(heading - 9000);
  else d->desiredHeading = static_cast<int16_t>(heading);
  d->desiredPitch = static_cast<int16_t>(12 * n < 4000 ? 12 * n : 4000);
}

void tyvBomberBlast_(int32_t n) {
  TyvBomberData* d = tyvBomberMe();
  pelObject& o = d->object3D->object;
  int32_t at[3];
  Position(o, at);
  explosion2Spawn_(at, nullptr, 2 * n * PELGETMAXEXTENT(&o), 0);
}

void tyvBomberCrashBlast_(int32_t n) {
  TyvBomberData* d = tyvBomberMe();
  pelObject& o = d->object3D->object;
  int32_t at[3];
  Position(o, at);
  explosion2Spawn_(at, nullptr, n * PELGETMAXEXTENT(&o), 1);
  int32_t velocity[3];
  objectGetVelocity_(velocity, OM_MyId);
  // The burst moves its copy of the position to the ground.
  fragmentBurstLarge_(at, velocity);
}

void tyvBomberDestructionReport_(ObjectId killer) {
  TyvBomberData* d = tyvBomberMe();
  OM_Send(d->missionObject, OMSlot::DestroyedReport, killer);
  OM_Send(OM_SystemObject, OMSlot::DestroyedReport, killer);
  OM_Send(d->formation, OMSlot::DestroyedReport, killer);
  OM_Send(OM_SystemObject, OMSlot::DestroyedReport, killer);
  tyvBomberRemove_();
}

OM_Word tyvBomberDamage_(OM_Word hitWord, OM_Word amount, OM_Word strength, OM_Word sourceWord) {
  TyvBomberData* d = tyvBomberMe();
  if (!hitWord) return 0;
  const int32_t dmg = classArmourDamage_(d->type->armour, static_cast<int16_t>(strength), static_cast<int32_t>(amount));
  if (dmg == 0) return 0;
  const ObjectId source = static_cast<ObjectId>(sourceWord);
  GameObject3D* g = d->object3D;
  g->hitPoints = static_cast<int16_t>(g->hitPoints - dmg);
  // The object delivering the hit (a dead one gives the null object's).
  const auto* hitter = reinterpret_cast<const pelObject*>(OM_Send(OM_SenderId, OMSlot::GetMain3DObject));
  const int32_t r = static_cast<int32_t>(PELRND() & 1023);

  if (r < kBlowUpChance) {
    tyvBomberBlast_(BombsAboard(d) ? 2 : 1);
    tyvBomberDestructionReport_(source);
    return 0;
  }
  if (d->state == BOMBER_DEAD) return 0;

  if (r < kEngineHitChance && hitter) {
    int32_t hit[3];
    Position(*hitter, hit);
    const int engine = PropellerNear(d, hit);
    if (engine >= 0 && LoseEngine(d, engine, source, r)) return 0;
  }
  if (hitter) MarkHit(d, *hitter, r);
  if (g->hitPoints < 0) {
    if (OM_IsLive(source)) d->lastAttacker = source;
    LeaveFormation(d);
    d->state = BOMBER_DEAD;
    d->handlerTimer = kWreckTime;
    tyvBomberLurch_(r);
    const int32_t none[3] = {};
    explosion2SpawnBomberDeath_(OM_MyId, none, 1, 10000);
  }
  return 0;
}

OM_Word tyvBomberCollision_(OM_Word otherWord, OM_Word, OM_Word, OM_Word) {
  TyvBomberData* d = tyvBomberMe();
  const auto* other = reinterpret_cast<const GameObject3D*>(otherWord);
  if (other && (other->kind & OBJ_KIND_MASK) != kBeaconKind) {
    // Ramming hurts the other; this bomber's own damage comes from the other
    // side's handler.
    OM_Send(other->owner, OMSlot::Damage, reinterpret_cast<OM_Word>(d->object3D), kRamDamage, 1, OM_MyId);
    return 0;
  }
  switch (d->state) {
    case BOMBER_TOUCH_DOWN:
    case BOMBER_TAKE_OFF:
    case BOMBER_TAXYING:
    case BOMBER_FLARE_UP: return 0;
    default: break;
  }
  // Into the ground: a wreck names who shot it down; an intact bomber flew
  // into the ground on its own.
  tyvBomberCrashBlast_(BombsAboard(d) ? 2 : 1);
  tyvBomberDestructionReport_(d->state == BOMBER_DEAD ? d->lastAttacker : OM_NO_OBJECT);
  return 0;
}

void tyvBomberDead_(void) {
  TyvBomberData* d = tyvBomberMe();
  const uint16_t heading = d->object3D->object.yaw;
  d->commandedSpeed = d->type->maxSpeed;
  d->gunnerTarget = OM_NO_OBJECT;
  tyvBomberCheckGunnerTarget_();
  d->desiredPitch = 10000;
  // The wreck spirals on the side it was turning to.
  const int32_t turning = int32_t{d->desiredHeading} - static_cast<int16_t>(heading);
  d->desiredHeading = static_cast<int16_t>(turning > 0 ? heading + 12000 : heading - 12000);
  if (d->crew > 0) {
    const int32_t r = static_cast<int32_t>(PELRND() & 1023);
    if (r < 300) {
      d->crew--;  // lost with the aircraft
    } else if (r < 800) {
      d->crew--;
      BailOut(d, r);
    }
  }
  d->handlerTimer = kBailOutTime;
}

}  // extern "C"
