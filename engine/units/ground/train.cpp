// The Train class.
#include "engine/units/ground/train.h"

#include <cmath>
#include <cstring>

#include "engine/objects/class_registry.h"
#include "engine/objects/object_refs.h"
#include "engine/objects/spatial_grid.h"
#include "engine/objects/vector_maths.h"
#include "engine/units/effects/explosion.h"
#include "engine/units/effects/smokegen.h"
#include "engine/units/ground/ground_fit.h"
#include "engine/units/spawn.h"
#include "engine/view/render/renderer_links.h"
#include "pel/core/bytes.h"
#include "pel/fill/terrain.h"
#include "pel/scene/maths.h"

namespace {

// Moves each vehicle of a train along a list of waypoints and turns it into a wreck when it is
// destroyed or ordered to derail. Setup fills TrainData, and the AI handler then drives two state
// machines from it: wreck on every tick, state on every eighth. Damage and commands set those two
// fields and leave the motion to later ticks. On a route the exact position lives in segmentX and
// segmentZ, and the object's integer position is cut from it. A locomotive looks up its route in
// Setup, a carriage only after it has been placed behind its leader.
constexpr int32_t kStepTicks = 8;
// Below this speed a stopping vehicle is set to 0, and a destroyed one stands as a wreck instead
// of derailing.
constexpr int32_t kStopSpeed = 10;
constexpr int16_t kLocomotiveHitPoints = 60, kCarriageHitPoints = 50;
constexpr uint16_t kLocomotiveArmour = 3, kCarriageArmour = 2;
constexpr int32_t kRamAmount = 100, kRamStrength = 10;
constexpr int32_t kDamageSlew = 30;
constexpr uint8_t kKindGroundUnit = 2, kKindWreck = 3, kKindBeacon = 14;
constexpr int kHalfLengthOffset = 0x18;

TrainData* Me() { return static_cast<TrainData*>(OM_MyData); }
pelObject& ObjectOf(TrainData* d) { return d->object->game.object; }

void InitTrainClass() {
  smRequestSoundClass_(TRAIN_ENGINE_SOUND);
  smRequestSoundClass_(TRAIN_WHISTLE_SOUND);
  OM_InitFunctionTable_(&trainClass);
  OM_Handler* h = trainClass.handlers;
  h[OMSlot::Setup] = trainSetup_;
  h[OMSlot::AI] = trainAI_;
  h[OMSlot::Damage] = trainDamage_;
  h[OMSlot::Command] = trainCommand_;
  h[OMSlot::MyDirection] = trainMyDirection_;
  h[OMSlot::Collision] = trainCollision_;
}

bool Locomotive(const TrainData* d) { return d->carriage == 0; }

// The yaw is measured from the object's present position, so NextWaypoint calls this only after it
// has put the object on the corner.
void HeadFor(TrainData* d) {
  pelObject& o = ObjectOf(d);
  o.yaw = static_cast<uint16_t>(PELATAN(d->waypoint[0] - o.x, d->waypoint[1] - o.z));
}

// From the vehicle to the waypoint. A vehicle already on its waypoint has
// nothing to run: direction 0, and the waypoint counts as passed.
void NewSegment(TrainData* d) {
  const pelObject& o = ObjectOf(d);
  d->segmentX = o.x;
  d->segmentZ = o.z;
  // The cast comes before the subtraction, so two coordinates far apart cannot overflow 32 bits.
  const double dx = static_cast<double>(d->waypoint[0]) - o.x;
  const double dz = static_cast<double>(d->waypoint[1]) - o.z;
  d->remaining = std::sqrt(dx * dx + dz * dz);
  // A zero length would make the divisions below 0/0, and the NaN would spread into the position.
  if (d->remaining == 0.0) {
    d->ux = d->uz = 0.0;
    return;
  }
  d->ux = dx / d->remaining;
  d->uz = dz / d->remaining;
}

// Landing exactly on the waypoint leaves remaining at 0 and does not count yet; the next step
// takes it below 0. The second test catches a segment of no length even at speed 0, when remaining
// never turns negative.
bool WaypointPassed(const TrainData* d) { return d->remaining < 0.0 || (d->ux == 0.0 && d->uz == 0.0); }

// The doubles keep the fraction that the integer position drops, so slanted segments do not lose a
// little distance at each step.
void Advance(TrainData* d, double s) {
  d->remaining -= s;
  d->segmentX += s * d->ux;
  d->segmentZ += s * d->uz;
  pelObject& o = ObjectOf(d);
  o.x = static_cast<int32_t>(d->segmentX);
  o.z = static_cast<int32_t>(d->segmentZ);
}

void TakePair(TrainData* d, const int32_t* pair) {
  d->waypoint[0] = pair[0];
  d->waypoint[1] = pair[1];
}

// The route from the start node to the end node; without one, straight to
// the end node. A list of no points counts as none.
bool RouteLookup(TrainData* d) {
  int32_t forward = 0;
  // The start node answers with the address of a point list, a count followed by x, z pairs, and
  // writes the walking direction into forward.
  const auto* list = reinterpret_cast<const uint32_t*>(
      OM_Send(d->startNode, OMSlot::RoadQuery, static_cast<OM_Word>(d->endNode), reinterpret_cast<OM_Word>(&forward)));
  d->routeForward = forward;
  if (list && list[0] > 0) {
    const auto* pairs = reinterpret_cast<const int32_t*>(list + 1);
    const int32_t count = static_cast<int32_t>(list[0]);
    // The count includes the waypoint in hand. With 3 points NextWaypoint hands out two more and
    // fails on its third call, so route is never read outside the list.
    d->pointsLeft = count;
    if (forward) {
      TakePair(d, pairs);
      // Forwards, route points at the next pair to read. Backwards it points at the pair in use,
      // which is why NextWaypoint steps back before it reads.
      d->route = pairs + 2;
    } else {
      d->route = pairs + 2 * (count - 1);
      TakePair(d, d->route);
    }
    NewSegment(d);
    return true;
  }
  if (!OM_IsLive(d->endNode)) {
    d->endNode = OM_NO_OBJECT;
    return false;
  }
  const auto* node = reinterpret_cast<const pelObject*>(OM_Send(d->endNode, OMSlot::Get3DObject));
  if (!node) {
    d->endNode = OM_NO_OBJECT;
    return false;
  }
  d->route = nullptr;
  d->routeForward = 1;
  // One point and no list: the first call of NextWaypoint ends the run.
  d->pointsLeft = 1;
  d->waypoint[0] = node->x;
  d->waypoint[1] = node->z;
  NewSegment(d);
  return true;
}

// The next pair in the walking direction; the distance run past the old
// waypoint carries on along the new segment.
bool NextWaypoint(TrainData* d) {
  d->pointsLeft -= 1;
  if (d->pointsLeft <= 0 || !d->route) {
    d->pointsLeft = 0;
    return false;
  }
  // Saved before TakePair overwrites it, because the new segment has to start at this corner.
  const int32_t passed[2] = {d->waypoint[0], d->waypoint[1]};
  if (d->routeForward) {
    TakePair(d, d->route);
    d->route += 2;
  } else {
    d->route -= 2;
    TakePair(d, d->route);
  }
  // With remaining at -200 the vehicle ran 200 too far, and Advance puts those 200 on the new
  // segment. If that segment is shorter still, remaining stays negative and the next step moves on
  // again; one step takes one waypoint at most.
  const double overshoot = d->remaining < 0.0 ? d->remaining : 0.0;
  // The new segment starts at the waypoint passed: the distance run past it
  // is run once, on the new segment, and the train keeps to its line.
  pelObject& o = ObjectOf(d);
  o.x = passed[0];
  o.z = passed[1];
  NewSegment(d);
  HeadFor(d);
  Advance(d, -overshoot);
  return true;
}

void SpeedUpdate(TrainData* d) {
  // A step of 320 ms changes the speed by 320 * 100 / 1024 = 31. The clamps below keep it from
  // swinging past the target.
  const int32_t step = d->stepTime * 100 / 1024;
  if (d->speed < d->targetSpeed)
    d->speed = std::min(d->speed + step, d->targetSpeed);
  else if (d->speed > d->targetSpeed)
    d->speed = std::max(d->speed - step, d->targetSpeed);
}

// 320 ms at speed 3200 gives 1000 units. The product is formed in 64 bits, and the quotient is cut
// to a whole number before it becomes a double.
double StepDistance(const TrainData* d) { return static_cast<double>(int64_t{d->stepTime} * d->speed / 1024); }

void Lights(TrainData* d, bool on) {
  uint32_t& data = ObjectOf(d).data;
  data = on ? (data | TRAIN_LIGHTS) : (data & ~TRAIN_LIGHTS);
}

// A carriage has no channels, so this and StopEngine do nothing for it.
void StartEngine(TrainData* d) {
  if (d->engineSound) smPlaySound_(d->engineSound);
}
void StopEngine(TrainData* d) {
  if (d->engineSound) smStopSound_(d->engineSound);
}

// A chimney smoke emitter at the shape's "CHIM_1" point; none without it.
void MakeSmoke(TrainData* d) {
  int32_t point[3];
  // Without the point smoke stays unset, and trainAI_ asks again at its next step.
  if (!PELGETPOINTPOSITION(&ObjectOf(d), "CHIM_1", point)) return;
  const SmokeGenBlock smoke = {point[0], point[1], point[2], 0, 64, 32, 2000000, OM_MyId, 20, 100};
  d->smoke = units::SpawnActive(smokegenClassId, smoke);
}

// A carriage placed behind its live leader, along the leader's angles.
void PlaceBehindLeader(TrainData* d) {
  if (!d->carriage || !OM_IsLive(d->leader)) return;
  auto* lead = reinterpret_cast<pelObject*>(OM_Send(d->leader, OMSlot::GetMain3DObject));
  if (!lead) return;
  pelObject& o = ObjectOf(d);
  const int32_t own = trainHalfLength_(&o);
  const int32_t leader = trainHalfLength_(lead);
  // Measured from the leader itself, not from the carriage in front, so it assumes carriages of
  // equal length. With half lengths 1000 and 800, index 2 stands 1750 behind and index 3 another
  // 1950, 3700 in all. Each coupling overlaps by 50.
  const int32_t distance = (2 * own - 50) * (d->index - 2) + own + leader - 50;
  int32_t at[3] = {lead->x, lead->y, lead->z};
  const uint16_t angles[3] = {lead->pitch, lead->yaw, lead->roll};
  PELPROJECTPOINT(at, angles, -distance);
  _pelMoveTo(&o, at[0], at[1], at[2]);
  _pelRotateTo(&o, lead->pitch, lead->yaw, lead->roll);
  groundFit_(&o);
}

void RememberPosition(TrainData* d) {
  const pelObject& o = ObjectOf(d);
  d->object->previousPosition[0] = o.x;
  d->object->previousPosition[1] = o.y;
  d->object->previousPosition[2] = o.z;
}

void Step(TrainData* d) {
  pelObject& o = ObjectOf(d);
  switch (d->state) {
    case TRAIN_START:
      // A carriage arrives here one step after its placement, so its first segment begins where it
      // was placed. It starts to move at the following step.
      if (RouteLookup(d)) {
        d->state = TRAIN_RUNNING;
        if (Locomotive(d)) StartEngine(d);
      } else {
        d->state = TRAIN_STOPPING;
      }
      break;
    case TRAIN_RUNNING:
      d->targetSpeed = d->cruiseSpeed;
      SpeedUpdate(d);
      HeadFor(d);
      Advance(d, StepDistance(d));
      groundFit_(&o);
      if (WaypointPassed(d)) {
        // Sounded before the next waypoint is fetched, so the last one gets its whistle too.
        if (Locomotive(d) && d->whistleSound) smPlaySound_(d->whistleSound);
        if (!NextWaypoint(d)) {
          d->state = TRAIN_STOPPING;
          // The change of state above keeps this report from being repeated.
          if (Locomotive(d) && d->wreck == TRAIN_INTACT) OM_Send(d->controller, OMSlot::RouteFinished, 0);
        }
      }
      break;
    case TRAIN_STOPPING:
      // No heading is set here: past the last waypoint HeadFor would turn the vehicle round. It
      // coasts on along the old direction.
      d->targetSpeed = 0;
      // Tested before the speed is lowered, so a speed of 7 lasts one more step before it becomes
      // 0.
      if (d->speed < kStopSpeed) {
        d->speed = 0;
        if (Locomotive(d)) StopEngine(d);
      } else {
        SpeedUpdate(d);
        Advance(d, StepDistance(d));
        // WreckStep sets the height and roll of a derailing vehicle itself.
        if (d->wreck == TRAIN_INTACT) groundFit_(&o);
      }
      break;
    default:
      break;
  }
}

void WreckStep(TrainData* d, int32_t t) {
  pelObject& o = ObjectOf(d);
  switch (d->wreck) {
    case TRAIN_HALTED:
      if (d->wreckTime > TRAIN_WRECK_DELAY) {
        d->wreck = TRAIN_DONE;
        o.y = HeightAt(o.x, o.z);
      }
      return;
    case TRAIN_DERAILING: {
      // Odd and even vehicles slew and roll opposite ways.
      const int32_t sign = (d->index & 1) ? 1 : -1;
      // Runs on every tick, so it uses the tick length t and not stepTime. A slew rate of 30 over
      // 40 ms turns the yaw by 120 and the roll by 96; the 16-bit casts let the angles wrap round.
      o.yaw = static_cast<uint16_t>(o.yaw + sign * (d->slewRate * t / 10));
      o.roll = static_cast<uint16_t>(o.roll + sign * (t * 24 / 10));
      o.y = HeightAt(o.x, o.z);
      [[fallthrough]];
    }
    case TRAIN_WRECKED:
      if (d->wreckTime >= TRAIN_WRECK_DELAY) {
        const ExplosionSpawnBlock blast = {{o.x, o.y, o.z}, o.pitch, o.yaw, o.roll, 0, 2, OM_MyId,
                                           PELGETMAXEXTENT(&o), 0};
        units::SpawnActive(explosionClassId, blast);
        d->wreck = TRAIN_DONE;
      }
      return;
    case TRAIN_DONE:
      // Reached one tick after the state became TRAIN_DONE.
      OM_MakeBenign_(OM_MyId);
      return;
    default:
      return;
  }
}

// The vehicle's end: no more engine, a wreck standing or derailing.
void Wreck(TrainData* d, int32_t slewRate) {
  if (d->speed < kStopSpeed) {
    d->wreck = TRAIN_WRECKED;
  } else {
    d->slewRate = slewRate;
    d->wreck = TRAIN_DERAILING;
  }
  d->wreckTime = 0;
  GameObject3D& g = d->object->game;
  // Only the kind bits change; the other bits of the byte are kept.
  g.kind = static_cast<uint8_t>((g.kind & ~OBJ_KIND_MASK) | kKindWreck);
}

// With fromMission at 1 the word is a reference to be looked up, otherwise it is already an object
// id.
ObjectId Resolve(uint32_t word, OM_Word fromMission) {
  return fromMission == 1 ? OM_idGetObjectFromRef_(word) : static_cast<ObjectId>(word);
}

}  // namespace

extern "C" {

ObjectClass trainClass = {.name = "Train",
                          .size = sizeof(TrainData),
                          .flags = OCF_GRID_TRACKED | OCF_COLLIDABLE,
                          .init = InitTrainClass};
uint16_t trainClassId = 0xFFFF;

int32_t trainHalfLength_(pelObject* object) {
  if (const auto* info = static_cast<const uint8_t*>(PELGETSHAPEINFO(object)))
    return static_cast<int32_t>(pelGet32(info + kHalfLengthOffset));
  return PELGETMAXEXTENT(object) / 2;
}

OM_Word trainSetup_(OM_Word blockWord, OM_Word fromMission, OM_Word, OM_Word) {
  TrainData* d = Me();
  TrainSetupBlock b;
  std::memcpy(&b, reinterpret_cast<const void*>(blockWord), sizeof b);
  GameObject3D& g = d->object->game;
  pelObject& o = g.object;

  g.side = static_cast<uint8_t>(b.side);
  g.kind = kKindGroundUnit;
  d->tickCount = 0;
  d->firstStep = 1;
  d->state = TRAIN_START;
  d->carriage = static_cast<uint8_t>(b.carriage);
  d->remaining = 0.0;
  d->segmentX = d->segmentZ = d->ux = d->uz = 0.0;
  d->index = b.index;
  d->speed = d->targetSpeed = d->cruiseSpeed = 2 * b.speed;
  d->stepTime = 0;
  d->wreckTime = 0;
  d->slewRate = 0;
  d->smoke = OM_NO_OBJECT;
  d->route = nullptr;
  d->routeForward = 1;
  d->pointsLeft = 0;
  d->waypoint[0] = b.x;
  d->waypoint[1] = b.z;

  d->leader = Resolve(b.leader, fromMission);
  d->endNode = Resolve(b.endNode, fromMission);
  d->startNode = Resolve(b.startNode, fromMission);
  d->controller = Resolve(b.controller, fromMission);
  // A missing name or a shape that cannot be set leaves a dummy object, so the calls below still
  // have something to place.
  if (const char* shape = OM_p_cGetStringFromRef_(static_cast<int32_t>(b.shape)); !shape || !OM_bSetObjectShape_(&o, shape))
    _pelCreateObject(&o, PEL_KIND_DUMMY);
  _pelMoveTo(&o, b.x, HeightAt(b.x, b.z), b.z);
  _pelRotateTo(&o, 0, static_cast<uint16_t>(b.heading), 0);

  d->wreck = TRAIN_INTACT;
  d->engineSound = d->whistleSound = nullptr;
  if (Locomotive(d)) {
    const SoundRequest engine = {OM_MyId, TRAIN_ENGINE_SOUND, 1, 1};
    const SoundRequest whistle = {OM_MyId, TRAIN_WHISTLE_SOUND, 0, 1};
    d->engineSound = smCreateSound_(&engine);
    d->whistleSound = smCreateSound_(&whistle);
    g.hitPoints = kLocomotiveHitPoints;
    d->armour = kLocomotiveArmour;
    // Has to follow the move above, since the first segment starts at the object's position. When
    // it succeeds, HeadFor replaces the heading from the block.
    if (RouteLookup(d)) {
      d->state = TRAIN_RUNNING;
      StartEngine(d);
      HeadFor(d);
    } else {
      d->state = TRAIN_STOPPING;
    }
    groundFit_(&o);
  } else {
    g.hitPoints = kCarriageHitPoints;
    d->armour = kCarriageArmour;
  }
  RememberPosition(d);
  gridUpdateObject_(&o);
  if (renderer_nightFlag) o.data |= TRAIN_LIGHTS;
  return 0;
}

OM_Word trainAI_(OM_Word, OM_Word, OM_Word, OM_Word) {
  TrainData* d = Me();
  const int32_t t = OM_TickLength;
  d->tickCount += 1;
  d->stepTime += t;
  // Wrecks advance on every tick, ahead of the test for a full step, so their 6 seconds are
  // counted in ticks.
  if (d->wreck != TRAIN_INTACT) {
    d->wreckTime += t;
    WreckStep(d, t);
  }
  if (d->tickCount % kStepTicks != 0) return 0;
  // The first step only places carriages. Waiting until now gives the leader time to be set up,
  // and the time gathered so far is dropped without being run.
  if (d->firstStep) {
    d->firstStep = 0;
    PlaceBehindLeader(d);
    RememberPosition(d);
  } else {
    if (Locomotive(d) && !OM_IsLive(d->smoke)) MakeSmoke(d);
    // Taken before the move, so previousPosition holds where the vehicle stood at the start of the
    // step.
    RememberPosition(d);
    Step(d);
  }
  d->stepTime = 0;
  return 0;
}

OM_Word trainDamage_(OM_Word, OM_Word amount, OM_Word strength, OM_Word source) {
  TrainData* d = Me();
  // Once it is no longer intact a vehicle takes no damage, which also keeps the destroyed reports
  // below from being sent twice.
  if (d->wreck != TRAIN_INTACT) return 0;
  GameObject3D& g = d->object->game;
  const int32_t damage =
      classArmourDamage_(d->armour, static_cast<int32_t>(strength), static_cast<int32_t>(amount));
  // The subtraction is done in 32 bits and held at the lowest int16_t, so a huge hit cannot wrap
  // round to positive hit points.
  g.hitPoints = static_cast<int16_t>(std::max<int32_t>(g.hitPoints - damage, -32768));
  if (g.hitPoints >= 1) return 0;
  if (Locomotive(d)) {
    d->state = TRAIN_STOPPING;
    Lights(d, false);
  }
  g.object.data &= ~TRAIN_DEAD_BIT;
  StopEngine(d);
  Wreck(d, kDamageSlew);
  OM_Send(d->controller, OMSlot::DestroyedReport, static_cast<OM_Word>(source));
  OM_Send(OM_SystemObject, OMSlot::DestroyedReport, static_cast<OM_Word>(source));
  return 0;
}

OM_Word trainCommand_(OM_Word code, OM_Word value, OM_Word, OM_Word) {
  TrainData* d = Me();
  switch (code) {
    case 50:
    case 51:
      d->state = TRAIN_STOPPING;
      d->wreck = TRAIN_HALTED;
      return 1;
    case 52:
      d->state = TRAIN_STOPPING;
      return 1;
    case 53:
      d->state = TRAIN_STOPPING;
      if (Locomotive(d)) Lights(d, false);
      ObjectOf(d).data &= ~TRAIN_DEAD_BIT;
      // A slower vehicle just stops and stays intact. A faster one derails with value as its slew
      // rate, and unlike trainDamage_ this path sends no reports.
      if (d->speed >= kStopSpeed) {
        d->wreckTime = 0;
        d->slewRate = static_cast<int32_t>(value);
        d->wreck = TRAIN_DERAILING;
        d->object->game.hitPoints = -1;
        GameObject3D& g = d->object->game;
        g.kind = static_cast<uint8_t>((g.kind & ~OBJ_KIND_MASK) | kKindWreck);
      }
      return 1;
    default:
      return 0;
  }
}

OM_Word trainMyDirection_(OM_Word out, OM_Word, OM_Word, OM_Word) {
  objectForwardVector_(reinterpret_cast<int32_t*>(out), &ObjectOf(Me()));
  return 0;
}

OM_Word trainCollision_(OM_Word otherWord, OM_Word, OM_Word, OM_Word) {
  auto* other = reinterpret_cast<GameObject3D*>(otherWord);
  if (!other) return 0;
  const uint8_t kind = other->kind & OBJ_KIND_MASK;
  // Vehicles of one train are ground units themselves, so they do not ram each other.
  if (kind == kKindBeacon || kind == kKindGroundUnit) return 0;
  const ObjectId self = OM_MyId;
  OM_Send(other->owner, OMSlot::Damage, otherWord, kRamAmount, kRamStrength, self);
  return 0;
}

}  // extern "C"
