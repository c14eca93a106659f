// The Tank class: set-up, the tick's four phases, driving along the route,
// the obstacle scan and the steering round vehicles and wrecks, and the
// blocked-zone table. The weapon, damage and death live in tank_weapons.cpp.
#include "engine/units/ground/tank.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "engine/objects/class_registry.h"
#include "engine/objects/object_refs.h"
#include "engine/objects/spatial_grid.h"
#include "engine/sound/sound.h"
#include "engine/units/ground/ground_fit.h"
#include "engine/units/weapons/weapons.h"
#include "engine/view/render/renderer_links.h"
#include "pel/fill/terrain.h"
#include "pel/scene/maths.h"

namespace {

// Drives a ground vehicle along a list of route points with a state machine spread over a cycle of
// four ticks. tankSetup_ fills the instance data and looks up the route; tankAI_ then searches for
// targets in one tick, probes for obstacles in the next and moves in the one after. The probe and
// the area scan, whose hits come back through tankAreaScanHit_, leave their findings in TankData,
// and StateStep turns these into heading and speed. Vehicles ask one another for size, state and
// blocker by messages, while the blocked zones are one table shared by all.
constexpr char kFallbackShape[] = "T80_1.3dw";
constexpr uint8_t kKindGroundUnit = 2;
constexpr int kVehicleTable = 1;
constexpr uint16_t kScanEveryKind = 0xFFFF;

// The blocked-zone table.
TankZone zones[TANK_ZONE_ROOM];
int32_t zoneCount = 0;

// The vehicle whose handler runs.
GameObject3D* currentVehicle = nullptr;

TankData* Me() {
  auto* d = static_cast<TankData*>(OM_MyData);
  currentVehicle = &d->object->game;
  return d;
}
pelObject& Obj(TankData* d) { return d->object->game.object; }

void InitTankClass() {
  OM_InitFunctionTable_(&tankClass);
  OM_Handler* h = tankClass.handlers;
  h[OMSlot::Setup] = tankSetup_;
  h[OMSlot::AI] = tankAI_;
  h[OMSlot::Damage] = tankDamage_;
  h[OMSlot::SetTarget] = tankSetTarget_;
  h[OMSlot::SetSecondaryTarget] = tankSetSecondaryTarget_;
  h[OMSlot::LeaderLost] = tankLeaderLost_;
  h[OMSlot::Get3DObject] = classGetObject3D_;
  h[OMSlot::MySpeed] = tankMySpeed_;
  h[OMSlot::GetBlocker] = tankGetBlocker_;
  h[OMSlot::GetPreviousBlocker] = tankGetPreviousBlocker_;
  h[OMSlot::MyAIMode] = tankMyAIMode_;
  h[OMSlot::MySize] = tankMySize_;
  h[OMSlot::MyDirection] = classGetForwardDirection_;
  h[OMSlot::GetMain3DObject] = classGetMainObject_;
  h[OMSlot::Collision] = tankCollision_;
  h[OMSlot::AreaScanHit] = tankAreaScanHit_;
  h[OMSlot::IsAlive] = tankIsAlive_;
  h[OMSlot::AssignRunway] = tankAssignRunway_;
  for (uint8_t c : {2, 29, 0, 11, 25, 26, 27, 28}) smRequestSoundClass_(c);
}

ObjectId Resolve(uint32_t word, OM_Word fromMission) {
  return fromMission == 1 ? OM_idGetObjectFromRef_(word) : static_cast<ObjectId>(word);
}

// The product is taken in 64 bits and the quotient drops its fraction. Rates in this file are per
// 1024 units of time, so four ticks of 40 allow a turn of 160 * 4000 / 1024 = 625.
int32_t Mul(int32_t a, int32_t b, int32_t divisor) {
  return static_cast<int32_t>(int64_t{a} * b / divisor);
}

// The turn allowed for the time since the last state step.
int32_t AllowedTurn(const TankData* d) { return Mul(d->stepTime, 4000, 1024); }

// One turn step of the heading in angles[1] towards `to` seen from `from`;
// true when the heading arrived there.
bool TurnStep(const TankData* d, uint16_t* angles, const int32_t* from, const int32_t* to) {
  const auto wanted = static_cast<uint16_t>(PELATAN(to[0] - from[0], to[2] - from[2]));
  // The cast to 16 bits picks the shorter way round. From heading 65000 to 500 the difference is
  // -64500, which wraps to 1036; with 625 allowed the heading goes to 65625, stored as 89.
  const int32_t diff = static_cast<int16_t>(static_cast<uint16_t>(wanted - angles[1]));
  const int32_t allowed = AllowedTurn(d);
  if (std::abs(diff) < allowed) {
    angles[1] = wanted;
    return true;
  }
  angles[1] = static_cast<uint16_t>(angles[1] + (diff > 0 ? allowed : -allowed));
  return false;
}

// Turns the vehicle itself; true on arrival.
bool TurnSelf(TankData* d, const int32_t* to) {
  pelObject& o = Obj(d);
  uint16_t angles[3] = {o.pitch, o.yaw, o.roll};
  const bool arrived = TurnStep(d, angles, &o.x, to);
  o.yaw = angles[1];
  return arrived;
}

void Lamp(TankData* d, bool on) {
  pelObject* lamp = PELFINDOBJECT(&Obj(d), "LAMP");
  if (!lamp) return;
  lamp->data = on ? (lamp->data | TANK_LAMP_LIT) : (lamp->data & ~TANK_LAMP_LIT);
}

bool Holds(const TankZone& z, const int32_t* p) {
  return p[0] >= z.minX && p[0] <= z.maxX && p[2] >= z.minZ && p[2] <= z.maxZ;
}

// 1 when the point lies to the side of increasing heading.
uint8_t SideOf(TankData* d, const int32_t* point) {
  const pelObject& o = Obj(d);
  const auto bearing = static_cast<uint16_t>(PELATAN(point[0] - o.x, point[2] - o.z));
  return static_cast<int16_t>(static_cast<uint16_t>(bearing - o.yaw)) > 0 ? 1 : 0;
}

void Move(TankData* d) {
  pelObject& o = Obj(d);
  // The distance uses the speed from before this step's change. With a step time of 160 the speed
  // then rises by at most 39 or falls by at most 156, and the limit at targetSpeed keeps it from
  // swinging past the goal.
  const int32_t distance = Mul(d->stepTime, d->speed, 1024);
  o.yaw = d->steerHeading;
  const uint16_t angles[3] = {o.pitch, o.yaw, o.roll};
  int32_t at[3] = {o.x, o.y, o.z};
  PELPROJECTPOINT(at, angles, distance);
  _pelMoveTo(&o, at[0], at[1], at[2]);
  groundFit_(&o);
  const int32_t before = d->speed;
  if (d->speed > d->targetSpeed)
    d->speed = std::max(d->speed - Mul(d->stepTime, 1000, 1024), d->targetSpeed);
  else if (d->speed < d->targetSpeed)
    d->speed = std::min(d->speed + Mul(d->stepTime, 250, 1024), d->targetSpeed);
  if (before != 0 && d->speed == 0 && d->stopSound) smPlaySound_(d->stopSound);
}

bool Arrived(TankData* d) {
  const pelObject& o = Obj(d);
  return std::abs(int64_t{d->waypoint[0]} - o.x) + std::abs(int64_t{d->waypoint[2]} - o.z) < TANK_ARRIVED;
}

void TakePair(TankData* d, const int32_t* pair) {
  d->waypoint[0] = pair[0];
  d->waypoint[1] = 0;
  d->waypoint[2] = pair[1];
}

// The route from the start node to the end node; without a point list,
// straight to the end node. A list of no points counts as none.
bool RouteLookup(TankData* d) {
  int32_t forward = d->routeForward;
  const auto* list = reinterpret_cast<const uint32_t*>(
      OM_Send(d->startNode, OMSlot::RoadQuery, static_cast<OM_Word>(d->endNode), reinterpret_cast<OM_Word>(&forward)));
  if (list && list[0] > 0) {
    d->routeForward = forward;
    const auto* pairs = reinterpret_cast<const int32_t*>(list + 1);
    const auto count = static_cast<int32_t>(std::min<uint32_t>(list[0], INT32_MAX / 2));
    d->pointsLeft = count;
    if (forward) {
      TakePair(d, pairs);
      d->route = pairs + 2;
    } else {
      // Going backward, route stays on the pair just taken, while going forward it points at the
      // next one. NextWaypoint relies on this: it steps before reading in the first case and after
      // reading in the second. With three points, backward starts at pair 2 and goes on to 1 and
      // 0.
      d->route = pairs + 2 * (count - 1);
      TakePair(d, d->route);
    }
    return true;
  }
  const auto* node = OM_IsLive(d->endNode)
                         ? reinterpret_cast<const pelObject*>(OM_Send(d->endNode, OMSlot::Get3DObject))
                         : nullptr;
  if (!node) {
    d->endNode = OM_NO_OBJECT;
    return false;
  }
  d->route = nullptr;
  d->routeForward = 1;
  d->pointsLeft = 1;
  d->waypoint[0] = node->x;
  d->waypoint[1] = 0;
  d->waypoint[2] = node->z;
  return true;
}

bool NextWaypoint(TankData* d) {
  // A reached sidestep point was not part of the route, so the saved waypoint comes back and
  // pointsLeft is not reduced.
  if (d->sidestep) {
    d->sidestep = 0;
    std::memcpy(d->waypoint, d->savedWaypoint, sizeof d->waypoint);
    return d->pointsLeft > 0;
  }
  d->pointsLeft -= 1;
  // pointsLeft includes the waypoint now being driven to, so reaching the last one takes it from 1
  // to 0 and ends the route. A null route means a single goal without a list.
  if (d->pointsLeft < 1 || !d->route) {
    d->pointsLeft = 0;
    return false;
  }
  if (d->routeForward) {
    TakePair(d, d->route);
    d->route += 2;
  } else {
    d->route -= 2;
    TakePair(d, d->route);
  }
  return true;
}

void Finish(TankData* d) {
  // The state is set before the message: a controller that answers with a new assignment during
  // the call sets TANK_FIND_ROUTE, and a later store would wipe that out.
  d->state = TANK_STOPPED;
  OM_Send(d->controller, OMSlot::RouteFinished);
}

// The next waypoint, or the end of the route.
void Advance(TankData* d) {
  if (!NextWaypoint(d)) Finish(d);
}

void ProbeStep(TankData* d) {
  pelObject& o = Obj(d);
  const int32_t reach = 2 * d->extent;
  d->probeAhead[0] = o.x, d->probeAhead[1] = o.y, d->probeAhead[2] = o.z;
  const uint16_t angles[3] = {o.pitch, o.yaw, o.roll};
  PELPROJECTPOINT(d->probeAhead, angles, reach);
  uint16_t turned[3] = {o.pitch, o.yaw, o.roll};
  // The turn is tried on a copy of the angles, so the vehicle itself stays as it is. The resulting
  // heading is what TANK_DRIVE steers by one tick later. In this phase three ticks have passed
  // since the last state step, so with ticks of 40 the turn is at most 468.
  TurnStep(d, turned, &o.x, d->waypoint);
  d->probeNext[0] = o.x, d->probeNext[1] = o.y, d->probeNext[2] = o.z;
  PELPROJECTPOINT(d->probeNext, turned, reach);
  d->routeHeading = turned[1];
}

void ObstacleScan(TankData* d) {
  d->mutualBlock = d->inZone = d->blockedByVehicle = d->avoidTurn = 0;
  d->zone = nullptr;
  // The last scan's blocker is kept, so vehicles that follow the chain in Deadlock read a finished
  // result and not the one being rebuilt here.
  d->previousBlocker = d->blocker;
  d->blocker = OM_NO_OBJECT;
  for (int32_t i = 0; i < zoneCount; ++i) {
    TankZone& z = zones[i];
    if (!Holds(z, d->probeNext)) continue;
    d->state = TANK_BLOCKED;
    d->inZone = 1;
    d->zone = &z;
    if (Holds(z, d->probeAhead)) {
      const int32_t centre[3] = {static_cast<int32_t>((int64_t{z.minX} + z.maxX) / 2), 0,
                                 static_cast<int32_t>((int64_t{z.minZ} + z.maxZ) / 2)};
      d->avoidSide = SideOf(d, centre);
      d->avoidTurn = 1;
    }
    return;
  }
  // The mode has to be set before the call: hits arrive in tankAreaScanHit_, which also serves the
  // target search and tells the two apart by it.
  d->scanMode = TANK_SCAN_OBSTACLES;
  lookInAreaForTypesEx_(nullptr, OM_MyId, &Obj(d).x, 4 * d->extent, kScanEveryKind, nullptr);
}

// Whether following the previous blockers from this vehicle leads back to it.
bool Deadlock(TankData* d) {
  if (!d->blockedByVehicle) return false;
  const ObjectId self = OM_MyId;
  ObjectId at = self;
  // The limit ends the walk in a ring of blockers that does not include this vehicle. If A waits
  // for B and B for A, the first step gives B and the second A, which is a deadlock.
  for (int32_t i = 0; i < TANK_DEADLOCK_CHAIN; ++i) {
    at = static_cast<ObjectId>(OM_Send(at, OMSlot::GetPreviousBlocker));
    if (at == self) return true;
    if (at == OM_NO_OBJECT) return false;
  }
  return false;
}

// A turn of 12000 away from the blocker: the sidestep point lies 2 x extent
// along it; the route's waypoint waits until the point is reached.
void Sidestep(TankData* d) {
  const auto* b = OM_IsLive(d->blocker)
                      ? reinterpret_cast<const GameObject3D*>(OM_Send(d->blocker, OMSlot::Get3DObject))
                      : nullptr;
  if (!b) return;
  pelObject& o = Obj(d);
  const auto bearing = static_cast<uint16_t>(PELATAN(b->object.x - o.x, b->object.z - o.z));
  // A blocker on the side of increasing heading gives a positive value and a turn the other way.
  // At yaw 10000 and bearing 11000 the side is 1000, so the sidestep heads for -2000, stored as
  // 63536.
  const int32_t side = static_cast<int16_t>(static_cast<uint16_t>(bearing - o.yaw));
  const uint16_t angles[3] = {0, static_cast<uint16_t>(o.yaw + (side <= 0 ? TANK_SIDESTEP_TURN : -TANK_SIDESTEP_TURN)), 0};
  int32_t point[3] = {o.x, o.y, o.z};
  PELPROJECTPOINT(point, angles, 2 * d->extent);
  // In a repeated sidestep the waypoint is already a sidestep point; saving it would lose the
  // route's own.
  if (!d->sidestep) std::memcpy(d->savedWaypoint, d->waypoint, sizeof d->waypoint);
  std::memcpy(d->waypoint, point, sizeof d->waypoint);
  d->sidestep = 1;
  d->state = TANK_SIDESTEP;
}

void AvoidTurn(TankData* d) {
  if (!d->avoidTurn) return;
  const int32_t turn = AllowedTurn(d);
  d->steerHeading = static_cast<uint16_t>(d->steerHeading + (d->avoidSide ? -turn : turn));
}

void AvoidSteering(TankData* d) {
  d->steerHeading = Obj(d).yaw;
  if (!d->blockedByVehicle) {
    if (!d->inZone) {
      d->state = TANK_DRIVE;
      d->steerHeading = d->routeHeading;
    } else {
      d->targetSpeed = TANK_ZONE_SPEED;
      AvoidTurn(d);
    }
  } else if (!d->mutualBlock) {
    // The blocker has not named this vehicle as its own blocker, so waiting can let it clear the
    // way. When each blocks the other, both would stand, hence the slow turn away in the other
    // branch.
    d->targetSpeed = 0;
  } else {
    d->targetSpeed = TANK_ZONE_SPEED;
    AvoidTurn(d);
  }
}

// The gun's target when it is a live ground unit, else null.
const GameObject3D* GroundTarget(TankData* d) {
  const ObjectId t = d->gun.target;
  if (t == OM_NO_OBJECT || !OM_IsLive(t) || !OM_Send(t, OMSlot::IsAlive)) return nullptr;
  const auto* g = reinterpret_cast<const GameObject3D*>(OM_Send(t, OMSlot::GetMain3DObject));
  return g && (g->kind & OBJ_KIND_MASK) == kKindGroundUnit ? g : nullptr;
}

void StateStep(TankData* d) {
  switch (d->state) {
    case TANK_DRIVE:
      d->blockedTime = 0;
      d->targetSpeed = d->cruiseSpeed;
      d->steerHeading = d->routeHeading;
      Move(d);
      if (Arrived(d)) Advance(d);
      break;
    case TANK_BLOCKED:
      if (d->blockedTime > TANK_DEADLOCK_WAIT) {
        d->blockedTime = 0;
        if (Deadlock(d)) {
          Sidestep(d);
          break;
        }
      }
      AvoidSteering(d);
      Move(d);
      if (d->inZone && d->zone && Holds(*d->zone, d->waypoint)) Advance(d);
      break;
    case TANK_FIND_ROUTE:
      d->state = RouteLookup(d) ? TANK_DRIVE : TANK_STOPPED;
      break;
    case TANK_STOPPED:
      d->targetSpeed = 0;
      d->blockedTime = 0;
      Move(d);
      if (d->speed == 0)
        if (const GameObject3D* target = GroundTarget(d)) {
          TurnSelf(d, &target->object.x);
          // The next move keeps the turn (it sets the heading it steers by).
          d->steerHeading = Obj(d).yaw;
        }
      break;
    case TANK_SIDESTEP:
      // Turns on the spot, since Move is not called in this state. tankAI_ leaves out the probe
      // meanwhile; after the change to TANK_DRIVE it runs once before the next state step and
      // gives a fresh routeHeading.
      if (TurnSelf(d, d->waypoint)) d->state = TANK_DRIVE;
      break;
    default:
      break;
  }
  d->stepTime = 0;
}

void EnginePitch(TankData* d) {
  float p = 70.0f;
  // The test also keeps a zero cruise speed out of the division. At half the cruise speed the
  // pitch is 90, at the full one 110.
  if (d->cruiseSpeed > 20) {
    p = 70.0f + 40.0f * static_cast<float>(d->speed) / static_cast<float>(d->cruiseSpeed);
    p = std::clamp(p, 70.0f, 120.0f);
  }
  if (!d->engineSound) return;
  SoundParams params{};
  params.pitch = p;
  params.changes = SOUND_CHANGE_PITCH;
  smSetSoundFrequency_(d->engineSound, &params);
}

SoundChannel* Sound(uint8_t soundClass, uint32_t looping) {
  const SoundRequest request = {OM_MyId, soundClass, looping, 1};
  return smCreateSound_(&request);
}

void MakeSounds(TankData* d) {
  switch (d->soundCategory) {
    case TANK_LORRY:
      d->engineSound = Sound(TANK_SOUND_LORRY_ENGINE, 1);
      d->stopSound = Sound(TANK_SOUND_LORRY_STOP, 0);
      break;
    case TANK_LIGHT_WHEELED:
      d->engineSound = Sound(TANK_SOUND_LIGHT_ENGINE, 1);
      break;
    default:
      d->engineSound = Sound(TANK_SOUND_TRACKED_ENGINE, 1);
      d->turretSound = Sound(TANK_SOUND_TURRET, 0);
      break;
  }
}

bool SameName(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  return *a == *b;
}

}  // namespace

extern "C" {

ObjectClass tankClass = {.name = "Tank",
                         .size = sizeof(TankData),
                         .flags = OCF_GRID_TRACKED | OCF_COLLIDABLE,
                         .init = InitTankClass};
uint16_t tankClassId = 0xFFFF;

uint8_t tankCategory_(const char* shapeName) {
  static const char* const kTracked[] = {"T63_1.3dw", "T72_1.3dw", "T80_1.3dw", "ZSU23_1.3dw",
                                         "M113_1.3dw", "MRLS_1.3dw", "SHAQ_1.3dw", "SHFR_1.3dw"};
  static const char* const kLight[] = {"jeep_1.3dw", "humvee_1.3dw"};
  if (!shapeName) return TANK_LORRY;
  for (const char* n : kTracked)
    if (SameName(n, shapeName)) return TANK_TRACKED;
  for (const char* n : kLight)
    if (SameName(n, shapeName)) return TANK_LIGHT_WHEELED;
  return TANK_LORRY;
}

void tankClearZones_(void) { zoneCount = 0; }
int32_t tankZoneCount_(void) { return zoneCount; }
const TankZone* tankZones_(void) { return zones; }

void tankAddZone_(const TankZone& zone) {
  TankZone r = zone;
  for (int32_t i = 0; i < zoneCount;) {
    const TankZone& z = zones[i];
    const int32_t corners[4][3] = {
        {r.minX, 0, r.minZ}, {r.maxX, 0, r.minZ}, {r.minX, 0, r.maxZ}, {r.maxX, 0, r.maxZ}};
    bool touches = false;
    for (const auto& c : corners) touches = touches || Holds(z, c);
    if (!touches) {
      ++i;
      continue;
    }
    // The values follow the field order maxZ, maxX, minZ, minX. Zones of 0 to 10 and 5 to 20 on
    // both axes become one of 0 to 20. This has to come before the memmove, which can overwrite
    // the entry z refers to.
    r = {std::max(r.maxZ, z.maxZ), std::max(r.maxX, z.maxX), std::min(r.minZ, z.minZ), std::min(r.minX, z.minX)};
    std::memmove(&zones[i], &zones[i + 1], sizeof(TankZone) * static_cast<size_t>(zoneCount - i - 1));
    --zoneCount;
    // The joined rectangle may now touch a zone passed over before, so the search starts again. It
    // ends because each join takes one entry out.
    i = 0;
  }
  // With the table full, the new zone is dropped without notice.
  if (zoneCount < TANK_ZONE_MOST) zones[zoneCount++] = r;
}

OM_Word tankSetup_(OM_Word blockWord, OM_Word fromMission, OM_Word, OM_Word) {
  TankData* d = Me();
  CollisionObject* c = d->object;
  // Every field gets a defined value: the object system does not clear
  // instance data, and the simulation runs in lockstep.
  std::memset(reinterpret_cast<uint8_t*>(d) + sizeof d->object, 0, sizeof *d - sizeof d->object);
  d->object = c;
  TankSetupBlock b;
  std::memcpy(&b, reinterpret_cast<const void*>(blockWord), sizeof b);
  GameObject3D& g = c->game;
  pelObject& o = g.object;

  d->state = TANK_FIND_ROUTE;
  d->speed = 0;
  d->stepTime = 0;
  d->targetSpeed = d->cruiseSpeed = b.cruiseSpeed;
  // A weapon type from outside the table leaves the vehicle unarmed.
  d->weaponType = static_cast<uint8_t>(b.weaponType);
  if (d->weaponType > TANK_WEAPON_LAUNCHER) d->weaponType = TANK_WEAPON_NONE;
  d->targetClass = static_cast<uint8_t>(b.targetClass);
  // The low two bits of the count choose the phase, so the start position spreads the vehicles'
  // work over different ticks. With x = 1001 the first tick counts 1002, and 1002 & 3 = 2 is the
  // target search.
  d->tickCount = b.x;
  d->fireTimer = static_cast<int32_t>(PELRND() & 255);
  d->blockedTime = 0;
  d->blocker = d->previousBlocker = OM_NO_OBJECT;
  d->gun.target = OM_NO_OBJECT;
  d->station.target = OM_NO_OBJECT;
  d->routeForward = 1;

  d->startNode = Resolve(b.startNode, fromMission);
  d->endNode = Resolve(b.endNode, fromMission);
  d->controller = Resolve(b.controller, fromMission);
  const char* shape = OM_p_cGetStringFromRef_(static_cast<int32_t>(b.shape));
  if (!shape || !OM_bSetObjectShape_(&o, shape)) {
    // The name is replaced too, since the damage table and the sound category are looked up by it
    // further down.
    shape = kFallbackShape;
    OM_bSetObjectShape_(&o, shape);
  }

  g.side = static_cast<uint8_t>(b.side);
  g.kind = kKindGroundUnit;
  _pelMoveTo(&o, b.x, HeightAt(b.x, b.z), b.z);
  _pelRotateTo(&o, 0, static_cast<uint16_t>(b.heading), 0);
  c->previousPosition[0] = o.x, c->previousPosition[1] = o.y, c->previousPosition[2] = o.z;
  d->steerHeading = d->routeHeading = o.yaw;
  d->waypoint[0] = o.x, d->waypoint[2] = o.z;

  if (const DamageEntry* e = damageLookupInTable_(shape, kVehicleTable, 0)) {
    // The entry packs two numbers: 0x0006012C gives 300 hit points and armour 6. Without an entry
    // the armour stays 0.
    g.hitPoints = static_cast<int16_t>(e->value & 0xFFFF);
    d->armour = static_cast<uint16_t>(e->value >> 16);
  }

  if (d->weaponType == TANK_WEAPON_GUN && d->targetClass == 0) d->weaponType = TANK_WEAPON_NONE;
  tankWeaponSetup_(d);

  d->extent = PELGETMAXEXTENT(&o);
  d->soundCategory = tankCategory_(shape);
  MakeSounds(d);
  EnginePitch(d);
  if (d->engineSound) smPlaySound_(d->engineSound);

  if (renderer_nightFlag) Lamp(d, true);

  // This empties the table for all vehicles, so zones have to be added after the last vehicle is
  // set up.
  tankClearZones_();
  groundFit_(&o);
  RouteLookup(d);
  gridUpdateObject_(&o);
  return 0;
}

OM_Word tankAI_(OM_Word, OM_Word, OM_Word, OM_Word) {
  TankData* d = Me();
  CollisionObject* c = d->object;
  const pelObject& o = c->game.object;
  const int32_t t = OM_TickLength;
  c->previousPosition[0] = o.x, c->previousPosition[1] = o.y, c->previousPosition[2] = o.z;
  d->stepTime += t;
  d->sincePick += t;
  d->fireTimer += t;
  d->blockedTime += t;
  d->tickCount = static_cast<int32_t>(static_cast<uint32_t>(d->tickCount) + 1);
  if (d->state == TANK_DYING) {
    tankDeathStep_(d);
    return 0;
  }
  tankWeaponStep_(d);
  // The order matters: the scan of phase 3 leaves the heading and the block flags that the state
  // step of phase 0 uses one tick later. Phase 1 has no work of its own, and the weapon step above
  // runs in all four.
  switch (static_cast<uint32_t>(d->tickCount) & 3) {
    case 2:
      tankAcquire_(d);
      break;
    case 3:
      if (d->state != TANK_SIDESTEP) {
        ProbeStep(d);
        ObstacleScan(d);
      }
      break;
    case 0:
      StateStep(d);
      EnginePitch(d);
      break;
    default:
      break;
  }
  return 0;
}

OM_Word tankAreaScanHit_(OM_Word hitWord, OM_Word, OM_Word, OM_Word) {
  TankData* d = Me();
  const auto* hit = reinterpret_cast<const GameObject3D*>(hitWord);
  if (!hit) return 0;
  if (d->scanMode == TANK_SCAN_TARGETS) {
    tankTargetPick_(d, hit);
    return 0;
  }
  // The first vehicle found in a mutual block settles the scan; until then a later hit replaces
  // the blocker.
  if (d->mutualBlock || (hit->kind & OBJ_KIND_MASK) != kKindGroundUnit) return 0;
  const ObjectId other = hit->owner;
  if (OM_Send(other, OMSlot::MyAIMode) == TANK_DYING) return 0;
  const int64_t r = OM_Send(other, OMSlot::MySize);
  const auto inSquare = [&](const int32_t* p) {
    return std::abs(int64_t{p[0]} - hit->object.x) <= r && std::abs(int64_t{p[2]} - hit->object.z) <= r;
  };
  if (!inSquare(d->probeNext)) return 0;
  d->blockedByVehicle = 1;
  d->state = TANK_BLOCKED;
  d->blocker = other;
  // A mutual block needs the other to have named this vehicle in its own latest scan, so of two
  // that meet, the first to scan may see a one-way block until the other has scanned too.
  if (static_cast<ObjectId>(OM_Send(other, OMSlot::GetBlocker)) != OM_MyId) return 0;
  d->mutualBlock = 1;
  if (inSquare(d->probeAhead)) {
    d->avoidTurn = 1;
    d->avoidSide = SideOf(d, &hit->object.x);
  }
  return 0;
}

OM_Word tankSetTarget_(OM_Word idWord, OM_Word, OM_Word, OM_Word) {
  TankData* d = Me();
  const auto id = static_cast<ObjectId>(idWord);
  if (id == OM_NO_OBJECT) {
    d->state = TANK_DRIVE;
    d->targetSpeed = d->cruiseSpeed;
    return 0;
  }
  const auto* g = OM_IsLive(id) ? reinterpret_cast<const pelObject*>(OM_Send(id, OMSlot::Get3DObject)) : nullptr;
  if (!g) return 0;
  d->routeForward = 1;
  d->pointsLeft = 1;
  // The target is driven to as a route of one point with no list, which NextWaypoint ends on
  // arrival. Its place is read once, so a target that moves on is not followed.
  d->route = nullptr;
  d->waypoint[0] = g->x;
  d->waypoint[1] = 0;
  d->waypoint[2] = g->z;
  d->state = TANK_DRIVE;
  d->targetSpeed = d->cruiseSpeed;
  return 0;
}

OM_Word tankAssignRunway_(OM_Word idWord, OM_Word, OM_Word, OM_Word) {
  TankData* d = Me();
  const auto id = static_cast<ObjectId>(idWord);
  d->state = TANK_FIND_ROUTE;
  // Without a new node the vehicle goes back the way it came; otherwise the old end becomes the
  // start. On the way from A to B, a new C gives B to C. The route itself is looked up at the next
  // state step.
  if (id == OM_NO_OBJECT) {
    std::swap(d->startNode, d->endNode);
  } else {
    d->startNode = d->endNode;
    d->endNode = id;
  }
  return 0;
}

OM_Word tankLeaderLost_(OM_Word, OM_Word, OM_Word, OM_Word) {
  Me()->state = TANK_STOPPED;
  return 0;
}

OM_Word tankMySpeed_(OM_Word, OM_Word, OM_Word, OM_Word) { return Me()->speed; }
OM_Word tankGetBlocker_(OM_Word, OM_Word, OM_Word, OM_Word) { return Me()->blocker; }
OM_Word tankGetPreviousBlocker_(OM_Word, OM_Word, OM_Word, OM_Word) { return Me()->previousBlocker; }
OM_Word tankMyAIMode_(OM_Word, OM_Word, OM_Word, OM_Word) { return Me()->state; }
OM_Word tankMySize_(OM_Word, OM_Word, OM_Word, OM_Word) { return 2 * static_cast<OM_Word>(Me()->extent); }
OM_Word tankIsAlive_(OM_Word, OM_Word, OM_Word, OM_Word) { return Me()->object->game.hitPoints >= 0 ? 1 : 0; }

void tankLamp_(TankData* d, int32_t on) { Lamp(d, on != 0); }

}  // extern "C"
