// The Missile class: set-up, the per-tick flight (energy, motor, guidance,
// periodic seeker checks), the fuses and the detonation.
#include "engine/units/weapons/missile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/objects/engine_classes.h"
#include "engine/objects/object_refs.h"
#include "engine/objects/spatial_grid.h"
#include "engine/objects/vector_maths.h"
#include "engine/units/effects/contrail.h"
#include "engine/units/effects/explosion.h"
#include "engine/units/effects/explosion2.h"
#include "pel/fill/terrain.h"
#include "pel/scene/maths.h"

namespace {

// Milliseconds of flight between two runs of PeriodicChecks; missileAI_ counts it down tick by
// tick.
constexpr int32_t kCheckPeriod = 128;
// Length of the direction vectors that missileSetup_ and missileSteer_ store. It keeps each
// component within a signed 16-bit range, and the dot product in missileSteer_ relies on it.
constexpr int32_t kDirectionLength = 32767;
constexpr int32_t kLauncherLeash = 500000;
constexpr int32_t kDecoyRange = 400000;
constexpr uint8_t kBallisticBombType = 7;

// The no-object id is tested first, so OM_IsLive is asked only about real ids.
bool Live(ObjectId id) { return id != OM_NO_OBJECT && OM_IsLive(id); }

MissileData* Me() { return static_cast<MissileData*>(OM_MyData); }

pelObject& Object3D(MissileData* m) { return m->object->game.object; }

// This points at x inside the object and is read as three consecutive integers, x, y and z. It is
// not a copy: once the missile has moved, it shows the new position.
int32_t* Position(MissileData* m) { return &Object3D(m).x; }

// The shape drawn for the missile, which it enters into the spatial grid (read
// by the renderer alone): the store model taken from the pylon while one is
// attached, else the missile's own. It is a picture only: the launcher's
// controls move the store through its drop and burn, and they run ahead of
// the world by a different amount on each machine of a shared flight, so the
// missile bursts, blasts and trails where its own object is, the same on
// every machine.
pelObject* DrawnShape(MissileData* m) {
  return m->releasedStore && m->releasedStore->store ? m->releasedStore->store : &Object3D(m);
}

GameObject3D* Main3D(ObjectId id) {
  return reinterpret_cast<GameObject3D*>(OM_Send(id, OMSlot::GetMain3DObject));
}
GameObject3D* Get3D(ObjectId id) { return reinterpret_cast<GameObject3D*>(OM_Send(id, OMSlot::Get3DObject)); }

// The notice goes to lock.target, not to m->target, and carries the address of the missile's own
// lock record rather than a copy.
void Notify(MissileData* m) { OM_Send(m->lock.target, OMSlot::RadarLockOnMe, reinterpret_cast<OM_Word>(&m->lock)); }

// Priority 0 marks the notice as withdrawn. It is sent to lock.target, so callers change or clear
// that field only after this call.
void WithdrawNotice(MissileData* m) {
  m->lock.priority = 0;
  Notify(m);
}

// The lock record is left alone here. Its notice is withdrawn later, at the end of PeriodicChecks
// or in the branch of missileAI_ without a live target.
void LoseTarget(MissileData* m) { m->target = OM_NO_OBJECT; }

bool IsZero(const int32_t* v) { return v[0] == 0 && v[1] == 0 && v[2] == 0; }

// Scales a vector to the length of a direction, components truncated.
void ToDirection(const double* v, int32_t* out) {
  // The vector must not be zero, because its length is the divisor; missileSteer_ checks this
  // before both of its calls.
  const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  for (int i = 0; i < 3; ++i) out[i] = static_cast<int32_t>(v[i] * kDirectionLength / length);
}

void Detonate(MissileData* m);

// Distances to the target point of the closest-approach search.
int32_t DistanceTo(const int32_t* p, const int32_t* target) { return vectorDistance_(p, target); }

// The proximity fuse; true when the missile detonated.
bool ProximityFuse(MissileData* m, const int32_t* target) {
  CollisionObject* o = m->object;
  const int32_t r = static_cast<int32_t>(m->type->blastRadius);
  // The fuse runs before this tick's move, so the current and the previous position are the two
  // ends of last tick's path.
  const int32_t d1 = DistanceTo(Position(m), target);
  const int32_t d0 = DistanceTo(o->previousPosition, target);
  // Close enough is a quarter of the blast radius, whether still closing or not: with a radius of
  // 8000 the missile bursts under 2000.
  if (d1 < r / 4) {
    Detonate(m);
    return true;
  }
  // While the missile still closes in, or is 16 radii or more away, nothing is decided. The
  // products are 64-bit so that a large radius cannot overflow.
  if (d1 <= d0 || int64_t{d1} >= int64_t{16} * r) return false;
  // The missile passed the target during the last tick: halve the segment
  // from the previous position towards the nearer end, five times at most.
  int32_t a[3], b[3];
  std::memcpy(a, o->previousPosition, sizeof a);
  std::memcpy(b, Position(m), sizeof b);
  // Both ends start with the earlier distance, so the first midpoint has to beat it. Otherwise the
  // search stops at once with the previous position as the nearest point.
  int32_t da = d0, db = d0;
  for (int round = 0; round < 5; ++round) {
    int32_t mid[3];
    // Each end is halved before adding, so the sum of two large coordinates cannot overflow; this
    // can lose one unit.
    for (int i = 0; i < 3; ++i) mid[i] = a[i] / 2 + b[i] / 2;
    const int32_t dm = DistanceTo(mid, target);
    // a holds the nearest point so far and b the second nearest. On a path from 0 to 1000 with the
    // target at 300, the midpoints are 500, 250, 375, 312 and 281, and a ends at 312, 12 units
    // off.
    if (dm < da) {
      std::memcpy(b, a, sizeof b);
      db = da;
      std::memcpy(a, mid, sizeof a);
      da = dm;
    } else if (dm < db) {
      std::memcpy(b, mid, sizeof b);
      db = dm;
    } else {
      break;
    }
  }
  // A pass that stayed 8 or more blast radii away does not count, and the missile flies on.
  if (int64_t{DistanceTo(a, target)} >= int64_t{8} * r) return false;
  // Detonate reads the burst position from the object, so the missile is first put back at its
  // closest point.
  PELMOVETO(&Object3D(m), a[0], a[1], a[2]);
  Detonate(m);
  return true;
}

// The result is a vector from the missile to the aim point, not a world position. It is zero when
// the missile sits on that point, and missileSteer_ then holds its course.
void Aim(MissileData* m, const GameObject3D* target, const int32_t* targetPosition, const int32_t* targetDirection,
         int32_t targetSpeed, int32_t* aim) {
  const int32_t* here = Position(m);
  int32_t point[3];
  std::memcpy(point, targetPosition, sizeof point);
  switch (m->type->guidanceLaw) {
    case MISSILE_LAW_LEAD:
      // The lead is a fixed 8000 units along the target's nose, whatever the distance. A standing
      // target is aimed at directly.
      if (targetSpeed != 0) {
        const uint16_t angles[3] = {target->object.pitch, target->object.yaw, target->object.roll};
        PELPROJECTPOINT(point, angles, 8000);
      }
      break;
    case MISSILE_LAW_INTERCEPT: {
      int32_t meet[3];
      // Without an intercept the missile pursues the target itself.
      if (vectorLeadAim_(here, targetPosition, static_cast<int32_t>(m->speed), targetSpeed, targetDirection, 1.0f,
                         meet))
        std::memcpy(point, meet, sizeof point);
      break;
    }
    case MISSILE_LAW_TERRAIN: {
      // y grows downward, so the ray starts 1000 units below the missile.
      const int32_t start[3] = {here[0], here[1] + 1000, here[2]};
      int32_t contact[3] = {};
      const int32_t result = TerrainRayCast_(start, targetPosition, contact);
      // Ground met more than 1000 units short of the target, measured horizontally, blocks the
      // way, so the missile aims 4000 above the contact point. A contact nearer than that leaves
      // the target itself as the aim point.
      if ((result == 1 || result == 3) && vectorDistanceXZ_(contact, targetPosition) > 1000) {
        std::memcpy(point, contact, sizeof point);
        point[1] -= 4000;
      }
      break;
    }
    // Under the remaining laws the missile flies straight at the target's present position.
    default:
      break;
  }
  for (int i = 0; i < 3; ++i) aim[i] = point[i] - here[i];
}

// missileAreaScanHit_ judges what these scans report and may swap the target for a decoy. The
// event sent afterwards goes to whatever m->target names by then, and a nonzero answer breaks the
// lock.
void DecoyScan(MissileData* m, const int32_t* targetPosition, int32_t extent) {
  if (extent < 1 || !Live(m->target)) return;
  const uint8_t seeker = m->type->seekerClass;
  if (seeker == MISSILE_SEEKER_HEAT) {
    lookInAreaForTypes_(targetPosition, &Object3D(m), 3 * extent, 0x1000, nullptr);
    if (OM_Send(m->target, OMSlot::MissileEvent, 12)) LoseTarget(m);
    return;
  }
  if (seeker == MISSILE_SEEKER_SEMI_ACTIVE) {
    // A semi-active seeker depends on the launcher's own lock. If the launcher has moved to
    // another live object, the missile follows with chance reliability^15 and otherwise keeps its
    // old target; if the launcher holds no live lock, the target is lost.
    const auto locked = static_cast<ObjectId>(OM_Send(m->launcher, OMSlot::GetLockedTarget));
    if (locked != m->target) {
      if (Live(locked)) {
        if (missileChance_(m->type, 15)) m->target = locked;
      } else {
        LoseTarget(m);
      }
    }
  } else if (seeker != MISSILE_SEEKER_ACTIVE) {
    // The remaining seeker classes ignore decoys and countermeasures.
    return;
  }
  lookInAreaForTypes_(targetPosition, &Object3D(m), 3 * extent, 0x800, nullptr);
  if (OM_Send(m->target, OMSlot::MissileEvent, 11)) LoseTarget(m);
}

// Each step tests the target again because an earlier one may have dropped or replaced it. The
// lock notices come last, so they report the outcome of all the checks.
void PeriodicChecks(MissileData* m, const int32_t* targetPosition) {
  const int32_t* here = Position(m);
  // Random lock loss.
  if (Live(m->target) && !missileChance_(m->type, 0.0125)) LoseTarget(m);
  // Seeker limits.
  if (Live(m->target)) {
    const GameObject3D* t = Get3D(m->target);
    // If the target gives no 3D object, rel stays zero, and missileInCone_ lets a zero vector
    // pass.
    int32_t rel[3] = {};
    if (t) rel[0] = t->object.x - here[0], rel[1] = t->object.y - here[1], rel[2] = t->object.z - here[2];
    if (!missileInCone_(m->type->seekerHalfAngle, m->direction, rel)) {
      LoseTarget(m);
    } else {
      const GameObject3D* main = Main3D(m->target);
      const uint8_t kind = main ? (main->kind & OBJ_KIND_MASK) : 0;
      // Kinds 11 and 12 are the decoys missileAreaScanHit_ can switch to; the aspect limit does
      // not apply to them.
      if (kind != 11 && kind != 12) {
        int32_t heading[3] = {};
        OM_Send(m->target, OMSlot::MyDirection, reinterpret_cast<OM_Word>(heading));
        // The angle lies between the line of sight and the target's heading: near zero when
        // chasing from behind, half a turn when head-on. A small aspectLimit therefore allows
        // attacks from the rear only.
        if (!missileInCone_(m->type->aspectLimit, rel, heading)) LoseTarget(m);
      }
    }
  }
  // Decoys and the target's countermeasures.
  if (Live(m->target)) {
    GameObject3D* main = Main3D(m->target);
    if (main) DecoyScan(m, targetPosition, PELGETMAXEXTENT(&main->object));
  }
  // The ground-attack row cannot follow a target that leaves the ground.
  if (m->type->index == 24 && Live(m->target)) {
    const GameObject3D* t = Get3D(m->target);
    // Height above ground is the ground's y minus the target's, since y grows downward: ground at
    // 1000 and a target at -600 give 1600, which loses the lock.
    if (t && HeightAt(t->object.x, t->object.z) - t->object.y > 1500) LoseTarget(m);
  }
  // Lock notices.
  if (Live(m->target)) {
    if (m->target != m->lock.target) {
      // The old target is told first, while lock.target still names it; after that the record is
      // pointed at the new one.
      WithdrawNotice(m);
      m->lock.target = m->target;
      m->lock.priority = 3;
      Notify(m);
    }
  } else if (m->lock.priority != 0) {
    WithdrawNotice(m);
    m->lock.target = OM_NO_OBJECT;
  }
}

// missileSetup_ creates the trail without activating it; that happens when the missile lets go of
// it. Clearing the id stops TrailPoint from feeding it further.
void ReleaseTrail(MissileData* m) {
  if (m->trail == OM_NO_OBJECT) return;
  _OM_MakeActive(m->trail);
  m->trail = OM_NO_OBJECT;
}

// Set-up runs before the new object joins the collision list and becomes active, so it is filled
// in by then. When creation fails, OM_NO_OBJECT comes back and nothing is sent.
template <typename Block>
ObjectId Spawn(uint16_t classId, const Block& block) {
  const ObjectId id = _OM_idCreateObject(classId);
  if (id == OM_NO_OBJECT) return id;
  OM_Send(id, OMSlot::Setup, reinterpret_cast<OM_Word>(&block), 0);
  const uint16_t heap = OM_HeapIndexOf(id);
  if (heap != OM_NULL_HEAP_INDEX && (_OM_HandlerHeap[heap].objectClass->flags & OCF_COLLIDABLE))
    _colAddMe(reinterpret_cast<CollisionObject*>(OM_Object3DOf(_OM_HandlerHeap[heap].data)));
  _OM_MakeActive(id);
  return id;
}

// Set-up blocks hold angles as signed 32-bit values: 0xF000 becomes -4096, and the cast back to 16
// bits in missileSetup_ restores it.
int32_t SignExtend(uint16_t angle) { return static_cast<int16_t>(angle); }

void Detonate(MissileData* m) {
  const ObjectId me = OM_MyId;
  // A missile bursts once, even when its tick and a contact both set it off.
  m->object->game.hitPoints = -1;
  const pelObject& burst = Object3D(m);
  const int32_t at[3] = {burst.x, burst.y, burst.z};
  // Within 2000 units of the ground, above or below, the burst is a ground blast. The subtraction
  // is 64-bit so that extreme heights cannot overflow.
  const int32_t kind = std::abs(int64_t{at[1]} - HeightAt(at[0], at[2])) <= 2000 ? EXPLOSION2_GROUND_BLAST
                                                                                  : EXPLOSION2_BLAST;
  explosion2Spawn_(at, nullptr, 7000, kind);
  const ExplosionSpawnBlock blast = {{at[0], at[1], at[2]},
                                     SignExtend(burst.pitch),
                                     SignExtend(burst.yaw),
                                     SignExtend(burst.roll),
                                     static_cast<int32_t>(m->speed / 8),
                                     m->type->strength,
                                     m->launcher,
                                     static_cast<int32_t>(m->type->blastRadius),
                                     static_cast<int32_t>(m->type->damage)};
  Spawn(explosionClassId, blast);
  if (Live(m->trail)) _OM_MakeActive(m->trail);
  OM_Send(m->launcher, OMSlot::DestroyedReport, 0);
  OM_Send(OM_SystemObject, OMSlot::DestroyedReport, 0);
  WithdrawNotice(m);
  // Removal is delayed because the handler that called this may still use the instance; a missile
  // without a target even finishes its move for this tick.
  OM_DelayKillMe_(me, 0);
}

// The ballistic row at burn-out falls on as a bomb.
void BecomeBomb(MissileData* m) {
  const pelObject& o = Object3D(m);
  BombSetupBlock block = {{o.x, o.y, o.z},
                     SignExtend(o.pitch),
                     SignExtend(o.yaw),
                     SignExtend(o.roll),
                     static_cast<int32_t>(m->speed),
                     m->launcher,
                     m->object->game.side,
                     kBallisticBombType,
                     m->target,
                     0};
  Spawn(bombClassId, block);
  ReleaseTrail(m);
  // The target must not keep a notice that points into freed data.
  if (m->lock.priority != 0) WithdrawNotice(m);
  // With negative hit points missileCollision_ ignores contacts until the removal, so the missile
  // does not burst beside the bomb that replaced it.
  m->object->game.hitPoints = -1;
  OM_DelayKillMe_(OM_MyId, 0);
}

void Motor(MissileData* m, int32_t tick) {
  const MissileType& t = *m->type;
  if (m->flightTime < t.ignitionDelay + t.burnTime) {
    if (m->speed <= t.maxSpeed) {
      // The thrust fades as the speed nears its maximum. With maxSpeed 819200, speed 409600 and
      // thrust 200000, q is 50 x 200000 / 100 = 100000, and a 40 ms tick adds 3906. Dividing by
      // 8192 first keeps the product small; maxSpeed must be at least 8192, or the divisor is
      // zero.
      const uint32_t q = ((t.maxSpeed - m->speed) / 8192) * t.thrust / (t.maxSpeed / 8192);
      m->speed += static_cast<uint32_t>(uint64_t{q} * static_cast<uint32_t>(tick) / 1024);
      m->speed = std::min(m->speed, t.maxSpeed);
    } else {
      // A dive can push the speed past the maximum; while the motor burns it is cut back.
      m->speed = t.maxSpeed;
    }
  }
}

// Once the armament's drop and burn are over, the store model blends from
// where they left it into the missile's pose: a picture, like the model.
void MoveStore(MissileData* m, int32_t tick) {
  ReleasedStore* store = m->releasedStore;
  if (!store || !store->store) return;
  pelObject& o = Object3D(m);
  // This flag is tested first because RELEASED_BURNT_OUT stays set after the takeover. The other
  // order would record the offset afresh each tick and never blend.
  if (store->flags & RELEASED_TAKEN_OVER) {
    m->blendTime = std::max(0, m->blendTime - tick);
    for (int i = 0; i < 3; ++i) {
      // The offset is scaled from its already reduced value, so it shrinks faster than linearly:
      // with 40 ms ticks 1000 becomes 960, then 883. It reaches zero after 1000 ms at the latest.
      m->storeOffset[i] = static_cast<int32_t>(int64_t{m->storeOffset[i]} * m->blendTime / 1000);
      // The angle is read as signed, so a difference of -10, stored as 65526, shrinks toward zero
      // instead of swinging almost a full turn.
      m->storeAngles[i] = static_cast<uint16_t>(int32_t{static_cast<int16_t>(m->storeAngles[i])} * m->blendTime / 1000);
    }
    PELMOVETO(store->store, o.x + m->storeOffset[0], o.y + m->storeOffset[1], o.z + m->storeOffset[2]);
    PELROTATETO(store->store, static_cast<uint16_t>(o.pitch + m->storeAngles[0]),
                static_cast<uint16_t>(o.yaw + m->storeAngles[1]), static_cast<uint16_t>(o.roll + m->storeAngles[2]));
  } else if (store->flags & RELEASED_BURNT_OUT) {
    store->flags |= RELEASED_TAKEN_OVER;
    int32_t position[3];
    uint16_t angles[3];
    PELGETPOSITION(store->store, position);
    PELGETANGLES(store->store, angles);
    // The gap between store and missile is kept at the moment of takeover, so the picture does not
    // jump when the blend begins.
    m->storeOffset[0] = position[0] - o.x;
    m->storeOffset[1] = position[1] - o.y;
    m->storeOffset[2] = position[2] - o.z;
    m->storeAngles[0] = static_cast<uint16_t>(angles[0] - o.pitch);
    m->storeAngles[1] = static_cast<uint16_t>(angles[1] - o.yaw);
    m->storeAngles[2] = static_cast<uint16_t>(angles[2] - o.roll);
    m->blendTime = 1000;
  }
}

// The missile's own vapour point in the world feeds the trail.
void TrailPoint(MissileData* m) {
  if (!Live(m->trail)) return;
  pelObject& o = Object3D(m);
  const int32_t* matrix = PELGETWORLDMATRIX(&o);
  int32_t point[3] = {};
  if (!PELGETPOINTPOSITION(&o, "VAPOR", point)) return;
  // The point is given in the shape's own axes, so it is rotated before the position is added; the
  // other order would rotate the position as well.
  if (matrix) PELROTATEVECTOR(point, matrix);
  point[0] += o.x;
  point[1] += o.y;
  point[2] += o.z;
  OM_Send(m->trail, OMSlot::ContrailPoint, reinterpret_cast<OM_Word>(point), 255);
}

void InstallHandlers() {
  // The table is initialised before the entries are set, so the missile's own handlers are the
  // ones that remain.
  OM_InitFunctionTable_(&missileClass);
  OM_Handler* h = missileClass.handlers;
  h[OMSlot::Setup] = missileSetup_;
  h[OMSlot::Kill] = missileKill_;
  h[OMSlot::AI] = missileAI_;
  h[OMSlot::GetLockedTarget] = missileGetLockedTarget_;
  h[OMSlot::Get3DObject] = classGetObject3D_;
  h[OMSlot::MyDirection] = missileMyDirection_;
  h[OMSlot::GetMain3DObject] = classGetMainObject_;
  h[OMSlot::Collision] = missileCollision_;
  h[OMSlot::AreaScanHit] = missileAreaScanHit_;
}

void InitMissileClass() {
  smRequestSoundClass_(43);
  InstallHandlers();
  missileBuildTable_();
}

}  // namespace

extern "C" {

// Zero-filled instance data: a Kill before any Setup (a mission torn down at
// once) finds nothing to release.
ObjectClass missileClass = {
    .name = "Missile", .size = sizeof(MissileData), .flags = OCF_COLLIDABLE | OCF_ZERO_DATA, .init = InitMissileClass};
uint16_t missileClassId = 0xFFFF;

// The result is 1 with chance reliability^x, so a larger x makes success rarer. For reliability
// 0.98 and x 15 the threshold is 3025 of 4096, about 74%; for x 0.0125 it is 4094, so two draws in
// 4096 fail. Each call takes one number from the shared generator even when the result is certain,
// so an added or dropped call shifts all later draws.
int32_t missileChance_(const MissileType* type, double x) {
  const auto threshold = static_cast<int64_t>(std::pow(type->reliability, x) * 4096);
  return int64_t{PELRND() >> 20} < threshold ? 1 : 0;
}

// The limit is a half angle in the unit of vectorAngleBetween_, and an angle equal to it still
// passes.
int32_t missileInCone_(double limit, const int32_t* a, const int32_t* b) {
  if (limit >= MISSILE_NO_LIMIT) return 1;
  // A zero vector has no direction to judge: it passes.
  if (IsZero(a) || IsZero(b)) return 1;
  return std::fabs(vectorAngleBetween_(a, b)) <= limit ? 1 : 0;
}

// The parameters are set without naming a trail, so this has to run before the contrail is
// created. A class above 3 leaves the earlier parameters in place.
void missileTrailParameters_(uint8_t trailClass) {
  switch (trailClass) {
    case 0: contrailSetParameters_(1, 2, 262144); break;
    case 1: contrailSetParameters_(2, 8, 524288); break;
    case 2: contrailSetParameters_(4, 32, 1048576); break;
    case 3: contrailSetParameters_(6, 64, 1048576); break;
    default: break;
  }
}

// Turns the missile toward the aim vector by at most turnRate times the tick, then updates pitch,
// yaw and direction together. The seeker cone is tested against direction, so the three must
// agree.
void missileSteer_(MissileData* m, const int32_t* aim) {
  // On its aim point the missile keeps its direction.
  if (IsZero(aim)) return;
  const double aimD[3] = {double(aim[0]), double(aim[1]), double(aim[2])};
  int32_t t[3];
  ToDirection(aimD, t);
  const int32_t* c = m->direction;
  // The divisor is 32768 squared, which brings the dot product of two stored directions to about 1
  // at most. The clamp below keeps rounding from pushing acos out of its domain.
  const double dot = (double(t[0]) * c[0] + double(t[1]) * c[1] + double(t[2]) * c[2]) / 1073741824.0;
  const double a = std::acos(std::clamp(dot, -1.0, 1.0));
  const double step = m->type->turnRate * OM_TickLength;
  int32_t next[3];
  if (a <= step) {
    std::memcpy(next, t, sizeof next);
  } else {
    // f is the fraction of the straight line from the old to the wanted direction at which the
    // angle turned equals step. For a = 90 and step = 30 degrees it is 0.5 + tan(-15) / 2 = 0.366,
    // and the point (0.634, 0.366) does lie at 30 degrees.
    const double f = 0.5 + std::tan(step - a / 2) * std::cos(a / 2) / (2 * std::sin(a / 2));
    double n[3];
    for (int i = 0; i < 3; ++i) n[i] = static_cast<int32_t>(c[i] + f * (t[i] - c[i]));
    // Nearly opposite directions can cancel out to zero, which has no direction to scale; the
    // missile then keeps its course for this tick.
    if (n[0] == 0 && n[1] == 0 && n[2] == 0) return;
    ToDirection(n, next);
  }
  uint16_t angles[3] = {};
  PELALIGN(angles, nullptr, next);
  pelObject& o = Object3D(m);
  // Roll is left out because missileAI_ spins it separately.
  o.pitch = angles[0];
  o.yaw = angles[1];
  std::memcpy(m->direction, next, sizeof next);
}

OM_Word missileSetup_(OM_Word blockWord, OM_Word fromMission, OM_Word, OM_Word) {
  MissileData* m = Me();
  const ObjectId me = OM_MyId;
  MissileSetupBlock block;
  std::memcpy(&block, reinterpret_cast<const void*>(blockWord), sizeof block);

  const SoundRequest request = {me, 43, 1, 1};
  m->sound = smCreateSound_(&request);
  if (m->sound) smPlaySound_(m->sound);

  m->target = block.target;
  m->launcher = block.launcher;
  // A mission file stores references instead of live ids, so both have to be resolved before use.
  if (fromMission) {
    m->target = OM_idGetObjectFromRef_(block.target);
    m->launcher = OM_idGetObjectFromRef_(block.launcher);
  }

  // A type index outside the table, or the empty row, is refused: the object
  // removes itself at its first tick (the index can come from a mission file).
  m->type = missileTypeRow_(static_cast<int8_t>(block.missileType & 0xFF));
  // These fields are filled before the early returns below, so a refused missile holds no trail,
  // notice or store when it is removed.
  m->trail = OM_NO_OBJECT;
  m->lock = {me, OM_NO_OBJECT, 0, 0, nullptr};
  m->releasedStore = nullptr;
  if (!m->type) return 0;
  pelObject& o = Object3D(m);
  if (!OM_bSetObjectShape_(&o, m->type->shape)) {
    // A missile whose shape does not load ends at once, before anything looks
    // at an object with no model.
    m->type = nullptr;
    OM_DelayKillMe_(OM_MyId, 0);
    return 0;
  }

  m->lock.priority = 3;
  m->lock.kind = m->type->seekerClass == MISSILE_SEEKER_HEAT ? 3 : 1;
  // The fuse is drawn once for the whole flight. A missile with a failed fuse can still burst on
  // contact through missileCollision_.
  m->fuseWorking = static_cast<uint32_t>(missileChance_(m->type, 15));
  m->spare = Live(m->target) ? 0 : block.targetDetail;
  m->flightTime = 0;
  m->checkCountdown = kCheckPeriod;
  m->speed = static_cast<uint32_t>(block.speed);

  GameObject3D& g = m->object->game;
  g.kind = m->type->index == MISSILE_BALLISTIC_ROW ? 0x07 : 0x17;
  g.side = static_cast<uint8_t>(block.side);
  PELMOVETO(&o, block.position[0], block.position[1], block.position[2]);
  PELROTATETO(&o, static_cast<uint16_t>(block.angles[0]), static_cast<uint16_t>(block.angles[1]),
              static_cast<uint16_t>(block.angles[2]));
  const uint16_t angles[3] = {o.pitch, o.yaw, o.roll};
  // Projecting the origin along the nose yields the direction vector, so the old contents must be
  // cleared first.
  std::memset(m->direction, 0, sizeof m->direction);
  PELPROJECTPOINT(m->direction, angles, kDirectionLength);
  g.hitPoints = 10;

  m->releasedStore = releasedStoreFromHandle_(block.releasedStore);
  int32_t vapour[3];
  // A trail needs both a motor that burns and a vapour point in the shape.
  if (m->type->burnTime != 0 && PELGETPOINTPOSITION(&o, "VAPOR", vapour)) {
    missileTrailParameters_(m->type->trailClass);
    const int32_t first[3] = {o.x, o.y, o.z};
    const ObjectId trail = _OM_idCreateObject(contrailClassId);
    if (trail != OM_NO_OBJECT) {
      OM_Send(trail, OMSlot::Setup, reinterpret_cast<OM_Word>(first), 0);
      if (contrailClass.flags & OCF_COLLIDABLE)
        _colAddMe(reinterpret_cast<CollisionObject*>(OM_Object3DOf(_OM_HandlerHeap[OM_HeapIndexOf(trail)].data)));
      m->trail = trail;
    }
  }
  // Starting with equal positions means the first tick sees no height change in its energy sum.
  std::memcpy(m->object->previousPosition, &o.x, sizeof m->object->previousPosition);
  gridUpdateObject_(DrawnShape(m));
  return 0;
}

OM_Word missileAI_(OM_Word, OM_Word, OM_Word, OM_Word) {
  MissileData* m = Me();
  if (!m->type) {
    OM_DelayKillMe_(OM_MyId, 0);
    return 0;
  }
  if (m->object->game.hitPoints < 0) return 0;  // burst already, gone at the next tick
  const MissileType& t = *m->type;
  const int32_t tick = OM_TickLength;
  pelObject& o = Object3D(m);
  CollisionObject* c = m->object;

  // Energy: a descending missile gains speed, a climbing one loses it.
  const int64_t energy = int64_t{m->speed} * m->speed + int64_t{196200} * (int64_t{o.y} - c->previousPosition[1]);
  m->speed = energy <= 0 ? 0 : static_cast<uint32_t>(std::sqrt(static_cast<double>(energy)));
  m->flightTime += static_cast<uint32_t>(tick);

  // The missile coasts until the ignition delay has passed, burns for burnTime, then slows by
  // drag. With a delay of 500 and a burn of 3000 the motor works between 500 and 3500 ms.
  if (m->flightTime > t.ignitionDelay) {
    if (m->flightTime < t.ignitionDelay + t.burnTime) {
      Motor(m, tick);
    } else {
      if (t.index == MISSILE_BALLISTIC_ROW) {
        BecomeBomb(m);
        return 0;
      }
      // Drag never takes the speed below zero.
      const uint32_t loss = static_cast<uint32_t>(uint64_t{t.drag} * static_cast<uint32_t>(tick) / 1024);
      m->speed = loss > m->speed ? 0 : m->speed - loss;
      ReleaseTrail(m);
      // A spent missile ends itself once it falls below an eighth of its top speed.
      if (m->speed < t.maxSpeed / 8) {
        Detonate(m);
        return 0;
      }
    }
  }

  if (!Live(m->target)) {
    if (m->lock.priority != 0) {
      WithdrawNotice(m);
      m->lock.target = OM_NO_OBJECT;
    }
    const GameObject3D* launcher = Live(m->launcher) ? Get3D(m->launcher) : nullptr;
    // A missile without a target dies once it strays from its launcher; it
    // still moves this tick and is removed at the next.
    if (!launcher || vectorDistance_(&launcher->object.x, &o.x) > kLauncherLeash) Detonate(m);
  } else {
    const GameObject3D* target = Main3D(m->target);
    int32_t targetPosition[3] = {};
    if (target) std::memcpy(targetPosition, &target->object.x, sizeof targetPosition);
    // Until the guidance delay has passed the missile flies straight ahead, without fuse, steering
    // or periodic checks.
    const bool guided = m->flightTime > t.ignitionDelay + t.guidanceDelay;
    if (guided && target) {
      if (!(m->object->game.kind & OBJ_KIND_GROUND_TEST)) m->object->game.kind |= OBJ_KIND_GROUND_TEST;
      // The fuse comes before steering, and when it fires the missile stays where it burst instead
      // of moving on.
      if (m->fuseWorking && ProximityFuse(m, targetPosition)) return 0;
      int32_t heading[3] = {};
      OM_Send(m->target, OMSlot::MyDirection, reinterpret_cast<OM_Word>(heading));
      const auto targetSpeed = static_cast<int32_t>(OM_Send(m->target, OMSlot::MySpeed));
      int32_t aim[3];
      Aim(m, target, targetPosition, heading, targetSpeed, aim);
      missileSteer_(m, aim);
    }
    m->checkCountdown = static_cast<int16_t>(m->checkCountdown - tick);
    if (m->checkCountdown < 0) {
      if (guided) PeriodicChecks(m, targetPosition);
      // The remainder is carried over so that the checks average one per 128 ms. With 40 ms ticks
      // the count runs 88, 48, 8, -32, so the first falls on the fourth tick; it restarts at 96
      // and the next comes three ticks later.
      m->checkCountdown = static_cast<int16_t>(m->checkCountdown + kCheckPeriod);
    }
  }

  // Move along the nose.
  const auto distance = static_cast<int32_t>(uint64_t{m->speed} * static_cast<uint32_t>(tick) / 10240);
  // Saved before the move, because the next tick's energy sum and the proximity fuse compare it
  // with the new position.
  std::memcpy(c->previousPosition, &o.x, sizeof c->previousPosition);
  const uint16_t angles[3] = {o.pitch, o.yaw, o.roll};
  PELPROJECTPOINT(&o.x, angles, distance);
  o.roll = static_cast<uint16_t>(o.roll + 120);

  // The store and the trail follow after the move, so both use this tick's final pose.
  MoveStore(m, tick);
  TrailPoint(m);
  gridUpdateObject_(DrawnShape(m));
  return 0;
}

OM_Word missileKill_(OM_Word, OM_Word, OM_Word, OM_Word) {
  MissileData* m = Me();
  if (m->releasedStore) {
    // The record is flagged rather than freed here, and the missile drops its pointer to it.
    m->releasedStore->flags |= RELEASED_GONE;
    m->releasedStore = nullptr;
  }
  return 0;
}

OM_Word missileGetLockedTarget_(OM_Word, OM_Word, OM_Word, OM_Word) {
  const MissileData* m = Me();
  return Live(m->target) ? m->target : OM_NO_OBJECT;
}

OM_Word missileMyDirection_(OM_Word out, OM_Word, OM_Word, OM_Word) {
  objectForwardVector_(reinterpret_cast<int32_t*>(out), &Object3D(Me()));
  return 0;
}

OM_Word missileCollision_(OM_Word otherWord, OM_Word, OM_Word, OM_Word) {
  MissileData* m = Me();
  if (!m->type || m->object->game.hitPoints < 0) return 0;
  auto* other = reinterpret_cast<GameObject3D*>(otherWord);
  // A contact that names no other object bursts the missile.
  if (!other) {
    Detonate(m);
    return 0;
  }
  const uint8_t kind = other->kind & OBJ_KIND_MASK;
  // An object of kind 14 is sent the damage directly, ahead of the blast that follows.
  if (kind == 14)
    OM_Send(other->owner, OMSlot::Damage, otherWord, static_cast<OM_Word>(m->type->damage), m->type->strength,
            m->launcher);
  // Contacts with kinds 8 and 10 and with objects of the launcher are ignored, so a missile does
  // not burst on the aircraft that fired it.
  if (kind == 8 || kind == 10 || other->owner == m->launcher) return 0;
  Detonate(m);
  return 0;
}

OM_Word missileAreaScanHit_(OM_Word hitWord, OM_Word, OM_Word, OM_Word) {
  MissileData* m = Me();
  auto* hit = reinterpret_cast<GameObject3D*>(hitWord);
  if (!hit || !m->type || !Live(m->target)) return 0;
  const GameObject3D* target = Get3D(m->target);
  if (!target) return 0;
  const int32_t distance = vectorDistance_(&Object3D(m).x, &target->object.x);
  if (distance >= kDecoyRange) return 0;
  // The nearer the missile is to its target, the larger p and the likelier a decoy works. With
  // reliability 0.98, at 370000 units p is 1 and the chance is about 2%; at 100000 p is 10 and it
  // is about 18%.
  const double p = (kDecoyRange - distance) / 30000.0;
  const uint8_t kind = hit->kind & OBJ_KIND_MASK;
  const uint8_t seeker = m->type->seekerClass;
  const bool fooled = (seeker == MISSILE_SEEKER_HEAT && kind == 12) ||
                      ((seeker == MISSILE_SEEKER_SEMI_ACTIVE || seeker == MISSILE_SEEKER_ACTIVE) && kind == 11);
  // Each matching hit gets its own draw. Here a failed draw is what makes the missile follow the
  // decoy, and a later hit is then measured against that new target.
  if (fooled && !missileChance_(m->type, p)) m->target = hit->owner;
  return 0;
}

}  // extern "C"
