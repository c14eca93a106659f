// The Sub class: set-up, the tick, navigation, the state steps, the scan,
// firing and damage; the class record and initialiser last.
#include "engine/units/ships/sub.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/objects/class_registry.h"
#include "engine/objects/object_refs.h"
#include "engine/objects/spatial_grid.h"
#include "engine/objects/vector_maths.h"
#include "engine/units/effects/explosion.h"
#include "engine/units/spawn.h"
#include "engine/units/weapons/torpedo.h"
#include "pel/fill/terrain.h"
#include "pel/scene/maths.h"
#include "pel/scene/object.h"

namespace {

// Drives a submarine that hunts with torpedoes, follows a waypoint and hides under water. Each
// tick subAI_ runs the current state's step when stateTimer has run out, then always adjusts speed
// and heading and moves the hull. The steps only set targetSpeed, desiredHeading, state and timer;
// subNavigate_ supplies the direction, preferring the target to the waypoint. Scans started by the
// steps report to subAreaScanHit_, which picks targets or breaks off into a dive. While the state
// is SUB_SUBMERGED, damage and scan hits are ignored.
SubData* Me() { return static_cast<SubData*>(OM_MyData); }
pelObject& Hull(SubData* s) { return s->object->game.object; }

using StateStep = void (*)(SubData*);
// Indexed by state and called without a null check, so a new state needs its entry in
// InitSubClass.
StateStep stateSteps[SUB_STATES];

// The 3D object a live id answers with on a slot, or null.
GameObject3D* ObjectOf(ObjectId id, int slot) {
  if (!OM_IsLive(id)) return nullptr;
  return reinterpret_cast<GameObject3D*>(OM_Send(id, slot));
}

// The height is ignored, and x comes first, so a vector along positive z gives heading 0.
uint16_t Bearing(const int32_t* v) { return static_cast<uint16_t>(PELATAN(v[0], v[2])); }

// The box scan of a state: the submarine's own position, hits to
// subAreaScanHit_.
void Scan(SubData* s, int32_t halfXZ) {
  const int32_t halves[3] = {halfXZ, 150000, halfXZ};
  lookInAreaForTypes_(nullptr, &Hull(s), -1, SUB_SCAN_KINDS, halves);
}

void SpeedStep(SubData* s, int32_t t) {
  // In a 40 ms tick the speed gains 15 or loses 31; min and max stop it from passing the target
  // speed.
  if (s->speed < s->targetSpeed) s->speed = std::min(s->speed + 400 * t / 1024, s->targetSpeed);
  else if (s->speed > s->targetSpeed) s->speed = std::max(s->speed - 800 * t / 1024, s->targetSpeed);
}

// No turn-rate smoothing: the heading moves by up to 256 per 1024 ms.
void HeadingStep(SubData* s, int32_t t) {
  pelObject& o = Hull(s);
  const int32_t err = static_cast<int16_t>(s->desiredHeading - o.yaw);
  // A small error is closed at once, so the hull does not swing about its course.
  if (std::abs(err) < 21) {
    o.yaw = s->desiredHeading;
    return;
  }
  // At 40 ms an error of 1000 turns 10 units and one of 100 turns 3. The floor of 1 keeps an error
  // of 21, which would round to 0, from stalling.
  const int32_t step = std::max(std::min(std::abs(err), 256) * t / 1024, 1);
  o.yaw = static_cast<uint16_t>(err <= 0 ? o.yaw - step : o.yaw + step);
}

void Move(SubData* s, int32_t t) {
  pelObject& o = Hull(s);
  // Saved before the move, so that the two positions span this tick's path.
  std::memcpy(s->object->previousPosition, &o.x, sizeof s->object->previousPosition);
  const uint16_t angles[3] = {o.pitch, o.yaw, o.roll};
  // Speed is in units per 10240 ms: 10240 moves 40 units in a 40 ms tick. The product is formed in
  // 64 bits so that it cannot overflow.
  PELPROJECTPOINT(&o.x, angles, static_cast<int32_t>(int64_t{s->speed} * t / 10240));
}

void Evade(SubData* s) {
  s->desiredHeading = Hull(s).yaw;
  Hull(s).data |= SUB_DATA_EVADING;
  s->targetSpeed = SUB_SLOW_SPEED;
  s->stateTimer = SUB_SUBMERGED_MS;
  // A surfacing submarine keeps its state and only has its timer set anew, after which it goes on
  // to hunt; a hunting one goes under.
  if (s->state != SUB_SURFACING) s->state = SUB_DIVING;
}

void InitSubClass() {
  stateSteps[SUB_HUNTING] = subHuntStep_;
  stateSteps[SUB_DIVING] = subDiveStep_;
  // Diving and surfacing share one step, which tells them apart by the state.
  stateSteps[SUB_SURFACING] = subDiveStep_;
  stateSteps[SUB_SUBMERGED] = subSubmergedStep_;
  OM_InitFunctionTable_(&subClass);
  OM_Handler* h = subClass.handlers;
  h[OMSlot::Setup] = subSetup_;
  h[OMSlot::AI] = subAI_;
  h[OMSlot::Damage] = subDamage_;
  h[OMSlot::SetTarget] = subSetTarget_;
  h[OMSlot::Get3DObject] = classGetObject3D_;
  h[OMSlot::MySpeed] = subMySpeed_;
  h[OMSlot::MyAIMode] = subMyAIMode_;
  h[OMSlot::GetMain3DObject] = classGetMainObject_;
  h[OMSlot::Collision] = OM_DefaultNothing_;  // collisions have no effect on a submarine
  h[OMSlot::AreaScanHit] = subAreaScanHit_;
}

}  // namespace

extern "C" {

OM_Word subSetup_(OM_Word blockWord, OM_Word fromMission, OM_Word, OM_Word) {
  SubData* s = Me();
  SubSetupBlock b{};
  if (blockWord) std::memcpy(&b, reinterpret_cast<const void*>(blockWord), sizeof b);
  GameObject3D& g = s->object->game;
  pelObject& o = g.object;
  if (const char* shape = OM_p_cGetStringFromRef_(static_cast<int32_t>(b.shape))) OM_bSetObjectShape_(&o, shape);
  // Words from a mission file are reference numbers to look up; otherwise they are object ids
  // already.
  auto id = [fromMission](uint32_t word) { return fromMission ? OM_idGetObjectFromRef_(word) : ObjectId{word}; };
  s->target = id(b.target);
  s->waypoint = id(b.waypoint);
  s->controller = id(b.controller);
  s->targetSpeed = s->speed = SUB_CRUISE_SPEED;
  s->torpedoes = SUB_TORPEDOES;
  // Ready means below zero, so the hunt step of the first tick cannot fire yet; that tick's
  // countdown makes the tube ready.
  s->reloadTimer = 0;
  s->state = SUB_HUNTING;
  // The first hunt step runs in the first tick.
  s->stateTimer = -1;
  g.kind = 1;
  g.side = static_cast<uint8_t>(b.side);
  g.hitPoints = SUB_HIT_POINTS;
  o.data = 0;
  _pelMoveTo(&o, b.x, HeightAt(b.x, b.z), b.z);
  _pelRotateTo(&o, 0, static_cast<uint16_t>(b.heading), 0);
  s->desiredHeading = o.yaw;
  std::memcpy(s->object->previousPosition, &o.x, sizeof s->object->previousPosition);
  gridUpdateObject_(&o);
  return 0;
}

OM_Word subAI_(OM_Word, OM_Word, OM_Word, OM_Word) {
  SubData* s = Me();
  const int32_t t = OM_TickLength;
  if (s->stateTimer < 0) {
    // Set before the step runs, so that a step can replace it with a longer wait of its own.
    s->stateTimer = SUB_STEP_MS;
    stateSteps[s->state](s);
  }
  s->stateTimer = static_cast<int16_t>(s->stateTimer - t);
  // The countdown stops once below zero, which keeps the 16-bit timer from wrapping round to a
  // positive value.
  if (s->reloadTimer >= 0) s->reloadTimer = static_cast<int16_t>(s->reloadTimer - t);
  SpeedStep(s, t);
  HeadingStep(s, t);
  Move(s, t);
  // A submerged submarine is not entered in the spatial grid.
  if (s->state != SUB_SUBMERGED) gridUpdateObject_(&Hull(s));
  return 0;
}

// Returns the distance to the target only; on the way to a waypoint, or with nowhere to go, it
// returns 0. hasVector tells the caller whether vector was filled. It also changes targetSpeed,
// waypoint and state, so callers set their own defaults first.
int32_t subNavigate_(SubData* s, int32_t* vector, int32_t* hasVector) {
  pelObject& o = Hull(s);
  *hasVector = 0;
  // Without torpedoes the target is passed over and the waypoint leads.
  if (s->torpedoes > 0) {
    if (GameObject3D* target = ObjectOf(s->target, OMSlot::Get3DObject)) {
      const int32_t d = vectorDeltaLengthXZ_(&target->object.x, &o.x, vector);
      *hasVector = 1;
      if (d < SUB_CLOSING_RANGE) s->targetSpeed = SUB_SLOW_SPEED;
      return d;
    }
  }
  if (GameObject3D* waypoint = ObjectOf(s->waypoint, OMSlot::Get3DObject)) {
    const int32_t d = vectorDeltaLengthXZ_(&waypoint->object.x, &o.x, vector);
    *hasVector = 1;
    if (d < SUB_ARRIVAL) {
      OM_Send(s->controller, OMSlot::RouteFinished);
      // Cleared so that the arrival is reported once; the vector of this step still points at the
      // old waypoint.
      s->waypoint = OM_NO_OBJECT;
    }
    return 0;
  }
  // Nowhere to go: stop and go under.
  s->targetSpeed = 0;
  s->state = SUB_DIVING;
  return 0;
}

int32_t subLead_(int32_t v, int32_t d) {
  // For v 2560 and d 19500 the lead is 22 * 19500 / 195 = 2200. The first division drops
  // fractions, so a v below 117 gives no lead.
  const int64_t lead = (int64_t{11} * v / 1280) * d / 195;
  return static_cast<int32_t>(std::clamp<int64_t>(lead, INT32_MIN, INT32_MAX));
}

void subHuntStep_(SubData* s) {
  pelObject& o = Hull(s);
  // Must come before subNavigate_, which may lower the speed again. Clearing the data word below
  // also ends the evading mark set by Evade.
  s->targetSpeed = SUB_CRUISE_SPEED;
  o.data = 0;
  int32_t vector[3] = {};
  int32_t hasVector = 0;
  const int32_t d = subNavigate_(s, vector, &hasVector);
  Scan(s, 300000);
  if (GameObject3D* target = ObjectOf(s->target, OMSlot::GetMain3DObject)) {
    const int32_t v = static_cast<int32_t>(OM_Send(s->target, OMSlot::MySpeed));
    int32_t p[3] = {target->object.x, target->object.y, target->object.z};
    const uint16_t angles[3] = {target->object.pitch, target->object.yaw, target->object.roll};
    // Moves the point ahead along the target's own angles, so heading and firing range are both
    // judged against where it is going.
    PELPROJECTPOINT(p, angles, subLead_(v, d));
    int32_t toPoint[3];
    const int32_t distance = vectorDeltaLengthXZ_(p, &o.x, toPoint);
    s->desiredHeading = Bearing(toPoint);
    if (distance < SUB_FIRING_RANGE && subFireSolution_(s, s->desiredHeading, distance)) subFireTorpedo_(s);
  } else if (hasVector) {
    s->desiredHeading = Bearing(vector);
  } else {
    // Neither target nor waypoint: hold the present course while stopping.
    s->desiredHeading = o.yaw;
  }
}

int32_t subFireSolution_(SubData* s, uint16_t headingToPoint, int32_t distance) {
  GameObject3D* target = ObjectOf(s->target, OMSlot::GetMain3DObject);
  if (!target) return 0;
  // The tolerance is the angle that the target's extent fills at this distance: 1000 at 10000
  // allows about 1040 units, nearly 6 degrees. The hull's present yaw is tested, not the heading
  // it is turning to.
  const int32_t a = PELATAN(PELGETMAXEXTENT(&target->object), distance);
  const int32_t err = static_cast<int16_t>(headingToPoint - Hull(s).yaw);
  return std::abs(err) < a ? 1 : 0;
}

void subFireTorpedo_(SubData* s) {
  // A reload timer of zero still counts as loading.
  if (s->torpedoes <= 0 || s->reloadTimer >= 0) return;
  s->reloadTimer = SUB_RELOAD_MS;
  --s->torpedoes;
  const pelObject& o = Hull(s);
  // The torpedo leaves on the present yaw, the one subFireSolution_ has just tested.
  const TorpedoSetupBlock block = {
      OM_MyId, o.x, o.y, o.z, 0, o.yaw, 0, s->object->game.side, SUB_WARHEAD};
  units::SpawnActive(torpedoClassId, block);
}

void subDiveStep_(SubData* s) {
  if (s->state == SUB_DIVING) {
    s->stateTimer = SUB_DIVE_MS;
    // The state changes at the start of the SUB_DIVE_MS wait, so damage is ignored from here on,
    // before subSubmergedStep_ first runs.
    s->state = SUB_SUBMERGED;
  } else {
    s->state = SUB_HUNTING;
  }
}

void subSubmergedStep_(SubData* s) {
  s->state = SUB_SUBMERGED;
  s->targetSpeed = SUB_SLOW_SPEED;
  s->stateTimer = SUB_SUBMERGED_MS;
  int32_t vector[3] = {};
  int32_t hasVector = 0;
  const int32_t d = subNavigate_(s, vector, &hasVector);
  // Only a live target with torpedoes left gives a distance above 0, so a submarine following a
  // waypoint stays under. This comes after subNavigate_, which may have set SUB_DIVING.
  if (d > SUB_EVASION_RANGE) s->state = SUB_SURFACING;
  if (hasVector) s->desiredHeading = Bearing(vector);
  // The hits matter only if this step has chosen to surface; in the other states it can leave,
  // subAreaScanHit_ drops them.
  Scan(s, 200000);
}

OM_Word subAreaScanHit_(OM_Word hitWord, OM_Word, OM_Word, OM_Word) {
  SubData* s = Me();
  auto* hit = reinterpret_cast<GameObject3D*>(hitWord);
  if (!hit || !classIsObjectEnemy_(s->object->game.side, hit->side)) return 0;
  if (s->state == SUB_DIVING || s->state == SUB_SUBMERGED) return 0;
  pelObject& o = Hull(s);
  const int32_t d = vectorDistance_(&o.x, &hit->object.x);
  // An enemy of kind 4 forces a dive at any distance within the scan, other kinds only when close.
  if ((hit->kind & OBJ_KIND_MASK) == 4 || d < SUB_EVASION_RANGE) {
    Evade(s);
    return 0;
  }
  if (s->torpedoes <= 0) return 0;
  GameObject3D* target = ObjectOf(s->target, OMSlot::Get3DObject);
  if (!target) {
    s->target = hit->owner;
  } else if (int64_t{vectorDistance_(&o.x, &target->object.x)} - d > SUB_SWITCH_MARGIN) {
    s->target = hit->owner;
  }
  return 0;
}

OM_Word subDamage_(OM_Word, OM_Word amount, OM_Word, OM_Word source) {
  SubData* s = Me();
  GameObject3D& g = s->object->game;
  // Nothing reaches a submerged submarine; a destroyed one reports and
  // bursts once.
  if (s->state == SUB_SUBMERGED || g.hitPoints < 0) return 0;
  const int32_t left = g.hitPoints - static_cast<int32_t>(amount);
  // A large hit must not wrap: 10 less 40000 is -39990, which would become 25546 in 16 bits, so it
  // is held at -32768. Exactly zero still floats.
  g.hitPoints = static_cast<int16_t>(std::clamp(left, -32768, 32767));
  if (g.hitPoints >= 0) return 0;
  OM_Send(s->controller, OMSlot::DestroyedReport, source);
  OM_Send(OM_SystemObject, OMSlot::DestroyedReport, source);
  pelObject& o = g.object;
  const ExplosionSpawnBlock blast = {{o.x, o.y, o.z},
                                     o.pitch,
                                     o.yaw,
                                     o.roll,
                                     s->speed,
                                     SUB_BLAST_STRENGTH,
                                     OM_MyId,
                                     PELGETMAXEXTENT(&o) / 2,
                                     SUB_BLAST_DAMAGE};
  // The blast spares its creator, the submarine.
  units::SpawnActive(explosionClassId, blast);
  OM_DelayKillMe_(OM_MyId, 0);
  return 0;
}

OM_Word subSetTarget_(OM_Word id, OM_Word, OM_Word, OM_Word) {
  // The id becomes the waypoint, not the torpedo target, which comes from set-up or a scan. A dead
  // id changes nothing.
  if (OM_IsLive(static_cast<ObjectId>(id))) Me()->waypoint = static_cast<ObjectId>(id);
  return 0;
}

OM_Word subMySpeed_(OM_Word, OM_Word, OM_Word, OM_Word) { return Me()->speed; }

OM_Word subMyAIMode_(OM_Word, OM_Word, OM_Word, OM_Word) { return Me()->state; }

ObjectClass subClass = {.name = "Sub", .size = sizeof(SubData), .flags = OCF_COLLIDABLE, .init = InitSubClass};
uint16_t subClassId = 0xFFFF;

}  // extern "C"
