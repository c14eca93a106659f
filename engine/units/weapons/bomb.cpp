// The bomb class: free fall on the closed-form path, laser-guided steering,
// the runway bomb's chute, the fuel-air burst, the cluster bomb's stages, the
// torpedo drop and the hand-over of a released store model.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/objects/object_refs.h"
#include "engine/objects/spatial_grid.h"
#include "engine/objects/vector_maths.h"
#include "engine/units/weapons/bomb.h"
#include "engine/units/effects/crater.h"
#include "engine/units/effects/explosion.h"
#include "engine/units/effects/explosion2.h"
#include "engine/units/spawn.h"
#include "engine/units/weapons/flight_helpers.h"
#include "engine/units/weapons/torpedo.h"
#include "pel/fill/terrain.h"
#include "pel/scene/maths.h"
#include "pel/scene/object.h"

namespace {

// Carries a bomb from release to its burst, all state being kept in BombData. bombSetup_ picks the
// type row and splits the release speed; bombAI_ then moves the bomb each tick, by steering
// towards a live target or along the ballistic path, and adds the chute, fuel-air and store-model
// work. bombCollision_ treats a null object as the ground and leads to bombDetonate_, or to a
// torpedo taking over. A cluster bomb does not burst at once: detonation starts stages that
// bombAI_ works through. Heights grow downwards, so falling increases y.
constexpr int32_t kRunwayRow = 6;
constexpr int32_t kFuelAirRow = 8;
constexpr int32_t kClusterRow = 10;
constexpr int32_t kTorpedoRow = 11;
constexpr int32_t kStageInterval = 150;
constexpr int32_t kLastStage = 4;
// A full turn is 65536 units, and 65536 / 720 half degrees gives 91.02.
constexpr double kAngleUnitsPerHalfDegree = 91.02222222222223;

BombData* Me() { return static_cast<BombData*>(OM_MyData); }

void InitBombClass() {
  OM_InitFunctionTable_(&bombClass);
  OM_Handler* h = bombClass.handlers;
  h[OMSlot::Setup] = bombSetup_;
  h[OMSlot::Kill] = bombKill_;
  h[OMSlot::AI] = bombAI_;
  h[OMSlot::Collision] = bombCollision_;
  bombBuildTable_();
}

int32_t Row(const BombData* b) { return b->type->index; }
pelObject& Object3D(BombData* b) { return b->object->game.object; }
// Turns a 16-bit angle into a signed one, so 0xF000 becomes -4096.
int32_t SignExtend(uint16_t a) { return static_cast<int16_t>(a); }

using units::SpawnActive;

// Points the nose along the step from the previous position; the yaw stays,
// and the pitch never goes back below its previous value.
void PointNose(BombData* b) {
  // Relies on bombAI_ having stored previousPosition just before the move, as the direction is
  // taken from that point to the present one.
  pelObject& o = Object3D(b);
  const int32_t* prev = b->object->previousPosition;
  const int32_t here[3] = {o.x, o.y, o.z};
  uint16_t aligned[3] = {o.pitch, o.yaw, o.roll};
  PELALIGN(aligned, prev, here);
  // Compared as signed angles, where larger means further nose-down: at pitch 1000 an aligned 600
  // is ignored, while at 0xFFF0 (-16) an aligned 200 is taken.
  const uint16_t pitch = static_cast<int16_t>(o.pitch) > static_cast<int16_t>(aligned[0]) ? o.pitch : aligned[0];
  _pelRotateTo(&o, pitch, o.yaw, o.roll);
}

void FreeFall(BombData* b, int32_t tick) {
  b->fallTime += tick;
  int32_t p[3];
  // The position is worked out afresh from the release data and the total fall time, so rounding
  // does not build up from tick to tick. The release point and angles must therefore stay
  // unchanged during the fall.
  bombPositionAt_(b->releasePoint, b->releaseAngles, b->verticalSpeed, b->horizontalSpeed, b->fallTime, p,
                  static_cast<int8_t>(Row(b)));
  _pelMoveTo(&Object3D(b), p[0], p[1], p[2]);
  PointNose(b);
}

// Turns towards the target at a limited rate, corrects the sink so that the bomb arrives at the
// target's height, then moves one step. Speeds are in tenths of a unit per second: 10000 covers
// 1000 units in a second.
void Steer(BombData* b, const GameObject3D* target, int32_t tick) {
  pelObject& o = Object3D(b);
  const int32_t p[3] = {target->object.x, target->object.y, target->object.z};
  const int32_t bearing = PELATAN(p[0] - o.x, p[2] - o.z);
  // The 16-bit cast picks the shorter way round: yaw 0x0100 and bearing 0xFF00 differ by 512, not
  // by nearly a full turn.
  const int16_t diff = static_cast<int16_t>(o.yaw - bearing);
  uint16_t yaw = o.yaw;
  if (std::abs(diff) > 5) {
    // turnRate counts half degrees per second, and the carry keeps the part too small to turn by.
    // At rate 10 and a 40 ms tick it grows 0.4, 0.8, 1.2; the third tick turns 91 units and leaves
    // 0.2.
    b->turnCarry += tick * b->type->turnRate * 0.001;
    double whole;
    b->turnCarry = std::modf(b->turnCarry, &whole);
    if (whole >= 1) {
      int32_t step = static_cast<int32_t>(whole * kAngleUnitsPerHalfDegree);
      // Capped at the remaining difference so that the nose does not swing past the bearing.
      if (step > std::abs(diff)) step = std::abs(diff);
      yaw = static_cast<uint16_t>(diff > 0 ? yaw - step : yaw + step);
    }
  } else {
    b->turnCarry = 0;
  }
  const int32_t here[3] = {o.x, o.y, o.z};
  const double hs = b->horizontalSpeed;
  // Seconds until the bomb is level with the target at its present forward speed: 5000 units at
  // speed 10000 give 5.
  const double T = hs != 0 ? 10.0 * vectorDistanceXZ_(here, p) / hs : 0.0;
  // Over the target, or with no forward speed, there is no time to go to
  // correct the sink over.
  if (T != 0) {
    // e is how far the present sink would miss the target's height. With 3000 units to fall, T = 5
    // and a vertical speed of 4000, the sink covers 2000, so e is 1000 and a 40 ms tick adds 160
    // to the speed.
    const double e = (p[1] - o.y) - b->verticalSpeed * T * 0.1;
    b->verticalSpeed += 2.0 * e * tick * 10.0 / (T * 1000.0);
  }
  int32_t next[3] = {o.x, static_cast<int32_t>(o.y + b->verticalSpeed * tick * 0.0001), o.z};
  const uint16_t heading[3] = {0, yaw, 0};
  PELPROJECTPOINT(next, heading, static_cast<int32_t>(hs * tick * 0.0001));
  // The yaw is set before PointNose, which keeps whatever yaw it finds.
  _pelRotateTo(&o, o.pitch, yaw, o.roll);
  _pelMoveTo(&o, next[0], next[1], next[2]);
  PointNose(b);
}

// While a store record is held, its model stands for the bomb, so the chute and the grid update
// act on that object.
pelObject* Model(BombData* b) { return b->releasedStore ? b->releasedStore->store : &Object3D(b); }

void OpenChute(BombData* b) {
  pelObject* chute = PELFINDOBJECT(Model(b), "CHUTE");
  if (!chute) return;
  // The step rises every 128 ms and stops at 3. The value written is 0 at first, as 0.5 is cut
  // off, then 1, 2 and, from 384 ms, 4.
  const int32_t k = std::min((b->fallTime * 8) >> 10, 3);
  chute->data = static_cast<uint32_t>(0.5 * (1 << k));
}

void BlendStore(BombData* b, int32_t tick) {
  ReleasedBomb* r = b->releasedStore;
  if (!r || !r->store) return;
  pelObject& o = Object3D(b);
  pelObject* m = r->store;
  // The first call only measures how far the model is from the bomb; moving it starts with the
  // next call, so there is no jump at the hand-over.
  if (!r->takenOver) {
    r->takenOver = 1;
    b->storeOffset[0] = m->x - o.x;
    b->storeOffset[1] = m->y - o.y;
    b->storeOffset[2] = m->z - o.z;
    b->storeAngleOffset[0] = static_cast<uint16_t>(m->pitch - o.pitch);
    b->storeAngleOffset[1] = static_cast<uint16_t>(m->yaw - o.yaw);
    b->storeAngleOffset[2] = static_cast<uint16_t>(m->roll - o.roll);
    b->blendTime = 1000;
    return;
  }
  b->blendTime = std::max(b->blendTime - tick, 0);
  // The offset is scaled in place each time, so it shrinks faster than linearly: at 40 ms ticks
  // 500 becomes 480, then 441. When blendTime reaches 0 the model sits exactly on the bomb. The
  // 64-bit product keeps large offsets from overflowing.
  for (int32_t& v : b->storeOffset) v = static_cast<int32_t>(int64_t{v} * b->blendTime / 1000);
  for (uint16_t& a : b->storeAngleOffset) a = static_cast<uint16_t>(int32_t{static_cast<int16_t>(a)} * b->blendTime / 1000);
  _pelMoveTo(m, o.x + b->storeOffset[0], o.y + b->storeOffset[1], o.z + b->storeOffset[2]);
  _pelRotateTo(m, static_cast<uint16_t>(o.pitch + b->storeAngleOffset[0]),
               static_cast<uint16_t>(o.yaw + b->storeAngleOffset[1]),
               static_cast<uint16_t>(o.roll + b->storeAngleOffset[2]));
}

// Gives -2047 to 2048.
int32_t Jitter() { return static_cast<int32_t>(PELRND() & 0xFFF) - 0x7FF; }

}  // namespace

extern "C" {

// Zero-filled instance data: a bomb removed before its set-up has no store
// record to release.
ObjectClass bombClass = {
    .name = "bomb", .size = sizeof(BombData), .flags = OCF_COLLIDABLE | OCF_ZERO_DATA, .init = InitBombClass};
uint16_t bombClassId = 0xFFFF;

OM_Word bombSetup_(OM_Word blockWord, OM_Word fromMission, OM_Word, OM_Word) {
  BombData* b = Me();
  BombSetupBlock block;
  std::memcpy(&block, reinterpret_cast<const void*>(blockWord), sizeof block);
  // A block from a mission holds object references, which have to be turned into live ids;
  // otherwise the ids are used as they are.
  b->launcher = fromMission ? OM_idGetObjectFromRef_(block.owner) : block.owner;
  b->target = fromMission ? OM_idGetObjectFromRef_(block.target) : block.target;
  GameObject3D& g = b->object->game;
  g.kind = 0x18;
  pelObject& o = g.object;
  std::memcpy(b->releasePoint, block.position, sizeof b->releasePoint);
  std::memcpy(b->object->previousPosition, block.position, sizeof b->releasePoint);
  b->releaseAngles[0] = static_cast<uint16_t>(block.pitch);
  b->releaseAngles[1] = static_cast<uint16_t>(block.yaw);
  b->releaseAngles[2] = static_cast<uint16_t>(block.roll);
  b->landed = 0;
  b->turnCarry = 0;
  b->fallTime = 0;
  b->dispenseCountdown = 0;
  b->dispenseStage = 0;
  b->launchSpeed = block.speed;
  if (block.pitch != 0) {
    // The product in double: an aircraft's release speed times the sine
    // overflows 32 bits.
    b->horizontalSpeed = static_cast<double>(block.speed) * PELCOS(block.pitch) / 32767.0;
    b->verticalSpeed = static_cast<double>(block.speed) * PELSIN(block.pitch) / 32767.0;
  } else {
    b->horizontalSpeed = block.speed;
    b->verticalSpeed = 0;
  }
  b->type = bombTypeRow_(static_cast<int8_t>(block.bombType));
  if (!OM_bSetObjectShape_(&o, b->type->shape)) {
    // A bomb whose shape does not load ends at once, before anything looks
    // at an object with no model.
    b->type = nullptr;
    OM_DelayKillMe_(OM_MyId, 0);
    return 0;
  }
  _pelMoveTo(&o, block.position[0], block.position[1], block.position[2]);
  _pelRotateTo(&o, b->releaseAngles[0], b->releaseAngles[1], b->releaseAngles[2]);
  // Must be set before the grid update, since Model reads it.
  b->releasedStore = releasedBombFromHandle_(block.releasedStore);
  gridUpdateObject_(Model(b));
  return 0;
}

OM_Word bombKill_(OM_Word, OM_Word, OM_Word, OM_Word) {
  BombData* b = Me();
  if (b->releasedStore) {
    // Marks the record as gone and lets go of it, without freeing it here.
    b->releasedStore->gone = 1;
    b->releasedStore = nullptr;
  }
  return 0;
}

OM_Word bombAI_(OM_Word, OM_Word, OM_Word, OM_Word) {
  BombData* b = Me();
  if (!b->type) return 0;
  const int32_t tick = OM_TickLength;
  // Once the stages have begun the bomb no longer moves. The countdown starts at 0, so stage 1
  // goes off at the next tick. At 40 ms ticks it then runs 110, 70, 30, -10 and the following tick
  // fires, making the real spacing 200 ms.
  if (Row(b) == kClusterRow && b->dispenseStage > 0) {
    if (b->dispenseCountdown > 0) {
      b->dispenseCountdown -= tick;
      return 0;
    }
    b->dispenseCountdown = kStageInterval;
    bombDispense_(b, b->dispenseStage);
    // Stages 1 to 4 each run once, and the bomb ends after the fourth.
    if (++b->dispenseStage > kLastStage) OM_DelayKillMe_(OM_MyId, 0);
    return 0;
  }
  pelObject& o = Object3D(b);
  // Stored before the move, because PointNose needs the start of this tick's step.
  b->object->previousPosition[0] = o.x;
  b->object->previousPosition[1] = o.y;
  b->object->previousPosition[2] = o.z;
  const GameObject3D* target = nullptr;
  if (!b->type->freeFall && OM_IsLive(b->target))
    target = reinterpret_cast<GameObject3D*>(OM_Send(b->target, OMSlot::Get3DObject));
  // A guided bomb without a live target falls on its ballistic path.
  if (target)
    Steer(b, target, tick);
  else
    FreeFall(b, tick);
  if (Row(b) == kRunwayRow) OpenChute(b);
  if (Row(b) == kFuelAirRow &&
      int64_t{HeightAt(o.x, o.z)} - o.y < int64_t{b->type->damage} * 8 / 4) {
    bombDetonate_(b);
    OM_DelayKillMe_(OM_MyId, 0);
    return 0;
  }
  // Has to follow the move, as the model is placed relative to the bomb's new position.
  BlendStore(b, tick);
  gridUpdateObject_(Model(b));
  return 0;
}

OM_Word bombCollision_(OM_Word otherWord, OM_Word, OM_Word, OM_Word) {
  BombData* b = Me();
  if (!b->type) return 0;
  pelObject& o = Object3D(b);
  auto* other = reinterpret_cast<GameObject3D*>(otherWord);
  if (!other) {
    // The first ground contact bursts the bomb but leaves it in place; the next one removes it.
    if (b->landed) {
      OM_DelayKillMe_(OM_MyId, 0);
      return 0;
    }
    if (Row(b) == kTorpedoRow) {
      bombTorpedoDrop_(b);
      return 0;
    }
    // Set before bombDetonate_, which clears it again for a cluster bomb.
    b->landed = 1;
    _pelMoveTo(&o, o.x, HeightAt(o.x, o.z), o.z);
    b->object->previousPosition[0] = o.x;
    b->object->previousPosition[1] = o.y;
    b->object->previousPosition[2] = o.z;
    bombDetonate_(b);
    return 0;
  }
  const uint8_t kind = other->kind & OBJ_KIND_MASK;
  if (!b->landed) {
    // In the air the bomb passes through its launcher and objects of kinds 8, 10 and 14.
    if (other->owner == b->launcher || kind == 8 || kind == 10 || kind == 14) return 0;
    bombDetonate_(b);
    // A cluster bomb has to survive the hit, because bombAI_ still has its stages to run.
    if (Row(b) != kClusterRow) OM_DelayKillMe_(OM_MyId, 0);
    return 0;
  }
  // After landing, an object of kind 14 that touches the bomb takes the type's damage directly,
  // and the bomb then ends.
  if (kind == 14) {
    OM_Send(other->owner, OMSlot::Damage, otherWord, static_cast<OM_Word>(b->type->damage), b->type->strength,
            b->launcher);
    OM_DelayKillMe_(OM_MyId, 0);
  }
  return 0;
}

// Does not remove the bomb; each caller decides when it ends.
void bombDetonate_(BombData* b) {
  pelObject& o = Object3D(b);
  if (Row(b) == kClusterRow) {
    // With landed cleared, further ground contacts come back here instead of killing the bomb, and
    // the stage check makes them do nothing.
    b->landed = 0;
    if (b->dispenseStage == 0) {
      b->dispenseHeading = o.yaw;
      // Kind 8 is among those bombCollision_ ignores, so other falling bombs pass through the
      // dispensing one.
      b->object->game.kind = 8;
      b->dispenseStage = 1;
    }
    return;
  }
  const int32_t at[3] = {o.x, o.y, o.z};
  const int32_t radius = static_cast<int32_t>(b->type->blastRadius);
  const ExplosionSpawnBlock blast = {{at[0], at[1], at[2]},
                                     SignExtend(o.pitch),
                                     SignExtend(o.yaw),
                                     SignExtend(o.roll),
                                     0,
                                     b->type->strength,
                                     b->launcher,
                                     radius,
                                     static_cast<int32_t>(b->type->damage)};
  SpawnActive(explosionClassId, blast);
  const int32_t kind =
      std::abs(int64_t{at[1]} - HeightAt(at[0], at[2])) <= 2000 ? EXPLOSION2_GROUND_BLAST : EXPLOSION2_BLAST;
  explosion2Spawn_(at, nullptr, 4 * radius, kind);
}

void bombDispense_(BombData* b, int32_t stage) {
  const pelObject& o = Object3D(b);
  const uint16_t heading[3] = {0, b->dispenseHeading, 0};
  int32_t centre[3] = {o.x, o.y, o.z};
  // Stages 1 to 4 lie at -5000, 0, 5000 and 10000 units along the stored heading, so the pattern
  // starts behind the bomb and runs ahead of it.
  PELPROJECTPOINT(centre, heading, (stage - 2) * 5000);
  centre[0] += Jitter();
  centre[2] += Jitter();
  centre[1] = HeightAt(centre[0], centre[2]);
  // 0x3FFF is about a quarter turn, so the two blasts of a stage lie 5000 units to either side of
  // the track.
  const uint16_t across[3] = {0, static_cast<uint16_t>(b->dispenseHeading - 0x3FFF), 0};
  for (const int32_t side : {-5000, 5000}) {
    int32_t p[3] = {centre[0], centre[1], centre[2]};
    PELPROJECTPOINT(p, across, side);
    // Read again at each side point, as the ground there can differ in height from the centre.
    p[1] = HeightAt(p[0], p[2]);
    const ExplosionSpawnBlock blast = {{p[0], p[1], p[2]}, 0, 0, 0, 0, 5, b->launcher, 7500, 200};
    SpawnActive(explosionClassId, blast);
    const int32_t r1 = Jitter(), r2 = Jitter();
    const CraterBlock big = {p[0] + r1, p[2] + r2, 1250};
    SpawnActive(craterClassId, big);
    const int32_t r3 = Jitter(), r4 = Jitter();
    const CraterBlock small = {p[0] + r3, p[2] + r4, 625 + static_cast<int32_t>(iRandomUpTo_(1250))};
    SpawnActive(craterClassId, small);
  }
}

void bombTorpedoDrop_(BombData* b) {
  const pelObject& o = Object3D(b);
  // The torpedo runs for the launcher's side; 0 once the launcher is gone.
  uint32_t side = 0;
  // The kill is delayed and the launcher may die during the fall, so its liveness is checked
  // before its side is read.
  if (OM_IsLive(b->launcher))
    if (const auto* l = reinterpret_cast<GameObject3D*>(OM_Send(b->launcher, OMSlot::Get3DObject))) side = l->side;
  // The torpedo gets the bomb's position and heading but level pitch and roll, so the steep fall
  // is not passed on.
  const TorpedoSetupBlock block = {OM_MyId, o.x, o.y, o.z, 0, o.yaw, 0, side, 800};
  SpawnActive(torpedoClassId, block);
  OM_DelayKillMe_(OM_MyId, 0);
}

}  // extern "C"
