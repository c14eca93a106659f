// The Plane's behaviour table and the choice of its next task: what to do
// when a behaviour has nothing left to do (its target, destination or leader
// gone), which behaviour a destination calls for, how a target is attacked,
// and the behaviours of mode 0 (choose the attack) and mode 37 (dead).
#include "engine/ai/plane.h"
#include "engine/ai/plane_internal.h"
#include "engine/units/weapons/flight_helpers.h"

namespace {

constexpr int32_t kIlsKind = 14;
constexpr int32_t kBomberKind = 6;
constexpr int32_t kNextDestinationCommand = 8;
constexpr int32_t kDeadTurn = 8000;
constexpr int16_t kDeadDive = 12000;

}  // namespace

extern "C" {

PlaneBehaviour _planeModes[PLANE_MODE_COUNT];

// Modes without a behaviour (14, 17, 25 to 33, 36) do nothing at their
// decisions.
void planeFillModes_(void) {
  for (PlaneBehaviour& b : _planeModes) b = nullptr;
  _planeModes[PLANE_MODE_SELECT_ATTACK] = planeSelectAttack_;
  _planeModes[PLANE_MODE_RADAR_MISSILE] = planeAttackRadarMissile_;
  _planeModes[PLANE_MODE_HEAT_MISSILE] = planeAttackHeatMissile_;
  _planeModes[PLANE_MODE_GUNS] = planeAttackGuns_;
  _planeModes[PLANE_MODE_JINK] = planeDefensiveJink_;
  _planeModes[PLANE_MODE_EXTEND] = planeExtend_;
  _planeModes[PLANE_MODE_ILS_APPROACH] = planeIlsApproach_;
  _planeModes[PLANE_MODE_TRANSIT] = planeFlyToObject_;
  _planeModes[PLANE_MODE_LANDING] = planeLanding_;
  _planeModes[PLANE_MODE_TOUCHDOWN] = planeRollOut_;
  _planeModes[PLANE_MODE_TAKE_OFF] = planeTakeOff_;
  _planeModes[PLANE_MODE_BLACKED_OUT] = planeBlackout_;
  _planeModes[PLANE_MODE_SPLIT_S] = planeSplitS_;
  _planeModes[PLANE_MODE_BREAK_UP] = planeBreakUp_;
  _planeModes[PLANE_MODE_CLIMBING_SPLIT_S] = planeClimbingSplitS_;
  _planeModes[PLANE_MODE_LEAVE] = planeLeaveArea_;
  _planeModes[PLANE_MODE_ESCORT] = planeEscortBomber_;
  _planeModes[PLANE_MODE_ATTACK_RUN] = planeAttackRun_;
  _planeModes[PLANE_MODE_WEAPON_RELEASE] = planeWeaponRelease_;
  _planeModes[PLANE_MODE_RUN_OUT] = planeRunOut_;
  _planeModes[PLANE_MODE_TAXI] = planeTaxi_;
  _planeModes[PLANE_MODE_FORMATION_LEFT] = planeFormationFly_;
  _planeModes[PLANE_MODE_FORMATION_RIGHT] = planeFormationFly_;
  _planeModes[PLANE_MODE_ROLL_OUT] = planeRollOut_;
  _planeModes[PLANE_MODE_BREAK_DOWN] = planeBreakDown_;
  _planeModes[PLANE_MODE_DEAD] = planeDead_;
}

void planeNextTask_(void) {
  PlaneData* d = planeMe();
  d->gunsFiring = 0;
  bool attack = planeAlive(d->target);
  if (!attack) {
    // The formation and then the controller may hand over a target (a
    // SetSecondaryTarget of their own).
    if (planeValid(d->formation)) OM_Send(d->formation, OMSlot::FormationQuery);
    attack = planeAlive(d->target);
    if (!attack) {
      OM_Send(d->controller, OMSlot::FormationQuery);
      attack = planeAlive(d->target);
    }
  }
  if (!attack && planeAlive(d->firstTarget)) {
    d->target = d->firstTarget;
    attack = true;
  }
  if (attack) {
    const bool airborne = bObjectAirborne_(d->target) != 0;
    if ((airborne && planeHasAirWeapons_()) || (!airborne && planeHasGroundWeapons_())) {
      planeAttackTarget_();
      return;
    }
    planeGoHome_(0, 0, 0, 0);
  } else {
    d->target = d->firstTarget = OM_NO_OBJECT;
  }

  const ObjectId self = OM_MyId;
  if (planeValid(d->leader) && d->leader != self && planeAlive(d->leader)) {
    planeBecomeWingman_(d->leader, 0, 0, 0);
    if (planeValid(d->formation)) planeReport(PLANE_REPORT_REJOIN, 0);
    return;
  }
  if (planeAlive(d->destination)) {
    planeGoToDestination_();
    return;
  }
  if (planeValid(d->controller)) {
    OM_Send(d->controller, OMSlot::Command, kNextDestinationCommand, 0);
    if (planeAlive(d->destination)) return;
  }
  if (planeAlive(d->firstDestination)) {
    d->destination = d->firstDestination;
    planeGoToDestination_();
    return;
  }
  if (planeValid(d->homeRunway)) {
    d->destination = d->homeRunway;
    planeGoToDestination_();
    return;
  }
  d->mode = PLANE_MODE_LEAVE;
}

void planeGoToDestination_(void) {
  PlaneData* d = planeMe();
  if (!planeAlive(d->destination)) return;
  const GameObject3D* at = planeMainObject(d->destination);
  const int32_t kind = at ? at->kind & OBJ_KIND_MASK : 0;
  if (kind == kIlsKind) {
    d->mode = PLANE_MODE_ILS_APPROACH;
    d->homeRunway = d->destination;
  } else if (kind == kBomberKind) {
    d->mode = PLANE_MODE_ESCORT;
  } else {
    d->mode = PLANE_MODE_TRANSIT;
  }
}

void planeAttackTarget_(void) {
  PlaneData* d = planeMe();
  if (!planeValid(d->target) || (d->steerFlags & PLANE_STEER_COMMITTED)) return;
  d->mode = bObjectAirborne_(d->target) ? PLANE_MODE_SELECT_ATTACK : PLANE_MODE_ATTACK_RUN;
}

void planeSelectAttack_(void) {
  PlaneData* d = planeMe();
  d->mode = static_cast<int8_t>(planeChooseAttackMode_(d->target));
  planeScanAhead_();
}

// Re-run at every decision, so that the heading and roll goals keep moving
// on: the wreck spirals down at full speed.
void planeDead_(void) {
  PlaneData* d = planeMe();
  const pelObject& o = d->object3D->object;
  d->steerFlags = PLANE_STEER_NO_GROUND_CHECK;
  d->gunsFiring = 0;
  d->wantPitch = kDeadDive;
  d->wantHeading = static_cast<int16_t>(o.yaw + kDeadTurn);
  d->wantRoll = static_cast<int16_t>(o.roll + kDeadTurn);
  d->wantSpeed = d->planeType->maxSpeed;
  d->turnLimit = static_cast<int16_t>(planeTurnRate(d->airspeed, 80, 0, 0));
}

}  // extern "C"
