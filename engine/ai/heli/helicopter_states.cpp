// The Helicopter's behaviour: the step of each of its fifteen states, run
// once per evaluation, which sets the goals the flight controllers fly
// toward (desired heading, yaw and vertical speed, target speed), may clear
// the gun to fire and may change the state; and the order a controller gives
// with SetSecondaryTarget.
#include <cstdlib>

#include "engine/ai/ai_neighbours.h"
#include "engine/ai/heli/helicopter.h"
#include "engine/ai/heli/helicopter_internal.h"
#include "engine/ai/heli/helicopter_terms.h"
#include "engine/objects/class_registry.h"
#include "engine/objects/vector_maths.h"
#include "pel/fill/terrain.h"
#include "pel/pel.h"

namespace {

using namespace heli;

// World y grows downward, so a negative vertical speed climbs. The steps may ask for more than a
// tick allows, because Evaluate clamps the request afterwards: at a 40 ms tick -841 becomes -32.
constexpr int32_t kClimb = -841;
constexpr int32_t kDescend = 841;

// Target speeds.
constexpr int32_t kTakeOffSpeed = 56100;
constexpr int32_t kCruiseSpeed = 40800;
constexpr int32_t kDashSpeed = 71110;
constexpr int32_t kDuelSpeed = 38250;
constexpr int32_t kApproachSpeed = 25500;
constexpr int32_t kRunInSpeed = 45900;
constexpr int32_t kRunOutSpeed = 70890;
constexpr int32_t kCreepSpeed = 15300;

// Heights above the reference.
constexpr int32_t kCruiseHeight = 1333;
constexpr int32_t kLowHeight = 500;
constexpr int32_t kRunHeight = 3333;
constexpr int32_t kLiftHeight = 667;
constexpr int32_t kLowOverTerrain = 2000;

// Ranges.
constexpr int32_t kLandingRange = 25000;
constexpr int32_t kCircleRange = 50000;
constexpr int32_t kEngageRange = 300000;
constexpr int32_t kStandOffFar = 800000;
constexpr int32_t kStandOffNear = 50000;
constexpr int32_t kGunRunRange = 60000;
// Shared by two steps: beyond it RunIn still approaches low and slowly, and RunOut goes back to
// the run-in, so a change moves both.
constexpr int32_t kRunInFar = 100000;
constexpr int32_t kRunInNear = 10000;
constexpr int32_t kCloseRange = 20000;
constexpr int32_t kFlareRange = 100000;
constexpr int32_t kFleeRange = 500000;
constexpr int32_t kSearchRange = 500000;

// The target speed stays untouched until the height passes 667, which keeps the first part of the
// climb vertical. At 700 forward speed is set and the state stays; at 1400 the route takes over as
// well.
void TakeOff(HelicopterData* h) {
  h->desiredVerticalSpeed = kClimb;
  const int32_t height = HeightOverTerrain(h);
  if (height > kLiftHeight) h->targetSpeed = kTakeOffSpeed;
  if (height > kCruiseHeight) h->state = HS_ROUTE;
}

void Land(HelicopterData* h) {
  pelObject& o = Body(h);
  int32_t g = HeightAt(o.x, o.z);
  int32_t wheel[3];
  // Moves the reference from the ground to the body height at which the wheel point touches it;
  // without that point the body's origin is used.
  if (PELGETPOINTPOSITION(&o, "M_WHEEL", wheel)) g = pel::Sub32(g, wheel[1]);
  int32_t point[3];
  DestinationPoint(h, point);
  HeadAndFace(h, point);
  if (HorizontalDistance(h, point) >= kLandingRange) {
    h->state = HS_TAKE_OFF;
    return;
  }
  h->targetSpeed = 0;
  const int64_t above = int64_t{g} - o.y;
  // The remaining height serves as the sink speed and is clamped later: 5000 above the ground with
  // the wheel 170 below the origin asks for 4830. From 1333 down to just above 0 it sinks by 1,
  // and at or below 0 it stops.
  h->desiredVerticalSpeed = above > kCruiseHeight ? pel::Sub32(g, o.y) : above > 0 ? 1 : 0;
}

// Each evaluation swings the course and the nose 22.5 degrees in opposite directions, wrapping at
// 16 bits. Evaluate skips the look-ahead and Helicopter_AI skips its descent floor for this state,
// so neither cancels the sinking.
void GoingDown(HelicopterData* h) {
  h->desiredHeading = static_cast<uint16_t>(h->desiredHeading + 4096);
  h->desiredYaw = static_cast<uint16_t>(h->desiredYaw - 4096);
  h->desiredVerticalSpeed = kDescend;
}

// Leaves every goal as it stands; the look-ahead after the step may still change them.
void Idle(HelicopterData*) {}

// The directions of the long-range search, by search step 1 to 10.
constexpr int8_t kSearchSigns[10][3] = {{1, -1, 1},  {1, -1, 1},  {1, -1, 1}, {-1, -1, 1}, {-1, -1, 1},
                                        {-1, -1, 1}, {1, 1, 1},   {-1, 1, 1}, {1, -1, -1}, {-1, -1, -1}};

void Search(HelicopterData* h) {
  pelObject& o = Body(h);
  // A step outside 1 to 10 reads the first row, so a zeroed or odd value never indexes past the
  // table.
  const int8_t* s = kSearchSigns[(h->searchStep >= 1 && h->searchStep <= 10 ? h->searchStep : 1) - 1];
  const int32_t* m = PELGETWORLDMATRIX(&o);
  const int32_t at[3] = {o.x, o.y, o.z};
  for (int i = 0; i < 3; ++i) {
    int64_t v = 0;
    // Without a world matrix the offset stays 0 and the search is centred on the helicopter
    // itself.
    if (m)
      for (int j = 0; j < 3; ++j) v += int64_t{m[3 * i + j]} * s[j];
    h->searchPoint[i] = pel::Low32(at[i] + 2 * v);
  }
  h->searchStep = static_cast<uint8_t>(h->searchStep >= 10 ? 1 : h->searchStep + 1);
  h->nearestEnemy = 0xFFFFFFFFu;
  // The smaller y is the higher one, so 0 gives way to any land above it when Helicopter_AI picks
  // its reference: with ground at -5000 the ground wins.
  h->obstacleTop = 0;
  lookInAreaForTypes_(h->searchPoint, &o, kSearchRange, 0xFFFF, nullptr);
  h->state = HS_ROUTE;
}

void Route(HelicopterData* h) {
  int32_t point[3];
  DestinationPoint(h, point);
  HeadAndFace(h, point);
  // Inside this range the report goes out at every route evaluation, not once. Adding a quarter
  // turn to the bearing makes it circle: with the point due north (0) it flies east (16384), nose
  // along the course.
  if (HorizontalDistance(h, point) < kCircleRange) {
    Report(h, OMSlot::RouteFinished);
    // CloseQuarters does not engage kinds 2 and 3 until this is set.
    h->groundAttack = 1;
    h->desiredHeading = static_cast<uint16_t>(h->desiredHeading + 16384);
    h->desiredYaw = h->desiredHeading;
  }
  HoldAboveReference(h, kCruiseHeight);
  h->targetSpeed = kCruiseSpeed;
  h->state = HS_SEARCH;
}

void FighterThreat(HelicopterData* h) {
  int32_t t[3];
  // The order matters: TargetPosition fills t before Distance reads it, and neither runs for a
  // dead target.
  if (!OM_IsLive(h->target) || !TargetPosition(h, t) || Distance(h, t) > kEngageRange) {
    LeaveToRoute(h);
    return;
  }
  pelObject& o = Body(h);
  HeadAndFace(h, t);
  h->targetSpeed = kDashSpeed;
  // The gun's axis: the body's heading, 22.5 degrees above its pitch.
  int32_t axis[3] = {0, 0, 0};
  const uint16_t raised[3] = {static_cast<uint16_t>(o.pitch - 4096), o.yaw, 0};
  PELPROJECTPOINT(axis, raised, 32767);
  int32_t r[3];
  ToPoint(h, t, r);
  GunCheck(h, axis, r, t[1], kAsking);
  HoldAboveReference(h, kLowHeight);
}

// The cones are tested in order and the first match decides: target behind, target ahead, both
// pointing the same way, then anything else. All four branches set course, speed and climb and
// then reach the gun check, which uses the body's own forward axis here.
void HeliDuel(HelicopterData* h) {
  int32_t t[3];
  if (!OM_IsLive(h->target) || !TargetPosition(h, t) || Distance(h, t) > kEngageRange) {
    LeaveToRoute(h);
    return;
  }
  pelObject& o = Body(h);
  int32_t r[3], f[3], b[3], tf[3], fromTarget[3];
  ToPoint(h, t, r);
  Forward(o, f);
  for (int i = 0; i < 3; ++i) b[i] = -f[i];
  TargetForward(h, tf);
  for (int i = 0; i < 3; ++i) fromTarget[i] = -r[i];
  const bool leftOfMe = SideDot(o.yaw, r) > 0;
  if (bVectorInCone45_(b, r)) {
    // Behind: break across its line when it aims at the helicopter.
    if (bVectorInCone30_(tf, fromTarget)) {
      const GameObject3D* target = MainObject3DOf(h->target);
      // Flies at right angles to the target's heading, on the side chosen by where it lies. The
      // desired yaw is not changed here.
      h->desiredHeading = static_cast<uint16_t>(target->object.yaw + (leftOfMe ? 16384 : -16384));
    } else {
      HeadAndFace(h, t);
    }
    h->targetSpeed = kDuelSpeed;
    h->desiredVerticalSpeed = kClimb;
  } else if (bVectorInCone45_(f, r)) {
    // Ahead: pass it offset when it comes head-on.
    if (bVectorInCone30_(b, tf)) {
      h->desiredHeading = static_cast<uint16_t>(HeadingTo(h, t) + (leftOfMe ? -4096 : 4096));
      h->desiredYaw = h->desiredHeading;
      // Evaluate has already loaded the normal period, so this replaces it and holds the passing
      // course for about two seconds, 52 ticks of 40 ms. No state step or look-ahead runs until it
      // is used up, and the fire flag stands as long.
      h->thinkTimer = 2048;
    } else {
      HeadAndFace(h, t);
    }
    h->targetSpeed = kDuelSpeed;
    // Settles 500 below the target: with the target at y -10000 and the helicopter at -9500 the
    // sum is 0.
    h->desiredVerticalSpeed = pel::Add32(pel::Sub32(t[1], o.y), 500);
  } else if (bVectorInCone45_(f, tf)) {
    // Both the same way: close on a point behind it.
    const int32_t behind[3] = {t[0] - (tf[0] >> 2), t[1], t[2] - (tf[2] >> 2)};
    HeadAndFace(h, behind);
    h->targetSpeed = kDuelSpeed;
    h->desiredVerticalSpeed = 0;
  } else {
    HeadAndFace(h, t);
    h->targetSpeed = kDuelSpeed;
    h->desiredVerticalSpeed = 0;
  }
  GunCheck(h, f, r, t[1], kAsking);
}

// The stored target's position, 10 above it: where the gun runs aim. False
// (and the helicopter back on its route) without a live target.
bool AimPoint(HelicopterData* h, int32_t* p) {
  if (!OM_IsLive(h->target) || !StoredTargetPosition(h, p)) {
    LeaveToRoute(h);
    return false;
  }
  p[1] = pel::Sub32(p[1], 10);
  return true;
}

// The line of sight from the target is blocked: climb when low, else step
// aside.
void Blocked(HelicopterData* h) {
  if (HeightOverTerrain(h) < kLowOverTerrain) h->desiredVerticalSpeed = kClimb;
  else Sidestep(h);
}

// The next state is stored first so that a lost target, handled in AimPoint, can still send the
// helicopter back to its route. The goals set below therefore last one evaluation before RunIn
// replaces them.
void StandOff(HelicopterData* h) {
  // Without missiles the stand-off becomes a run-in at once.
  h->state = HS_RUN_IN;
  int32_t p[3];
  if (!AimPoint(h, p)) return;
  HeadAndFace(h, p);
  const int32_t d = Distance(h, p);
  if (d > kStandOffFar) {
    HoldAboveReference(h, kLowHeight);
    h->targetSpeed = kApproachSpeed;
  } else if (d < kStandOffNear) {
    // Only the course is reversed, by half a turn; the desired yaw keeps the value it had.
    h->desiredHeading = static_cast<uint16_t>(h->desiredHeading + 32768);
    HoldAboveReference(h, kLowHeight);
    h->targetSpeed = kApproachSpeed;
  } else {
    h->targetSpeed = 0;
    h->desiredVerticalSpeed = 0;
    if (!LineOfSight(h, p)) Blocked(h);
  }
}

void GunRun(HelicopterData* h) {
  // With the gun disabled the rest of the step still sets its goals; Flee starts at the next
  // evaluation, unless AimPoint finds the target gone.
  if (h->gunEnable <= 0) h->state = HS_FLEE;
  int32_t p[3];
  if (!AimPoint(h, p)) return;
  HeadAndFace(h, p);
  if (Distance(h, p) > kGunRunRange) {
    HoldAboveReference(h, kLowHeight);
    h->targetSpeed = kApproachSpeed;
    return;
  }
  h->targetSpeed = 0;
  h->desiredVerticalSpeed = 0;
  if (LineOfSight(h, p)) {
    int32_t f[3], r[3];
    Forward(Body(h), f);
    ToPoint(h, p, r);
    if (!GunCheck(h, f, r, p[1], kNotAsking | kEnableNotTested))
      h->desiredVerticalSpeed = pel::Sub32(p[1], Body(h).y);
  } else {
    Blocked(h);
  }
}

// One evaluation long unless it ends in the run-out: nearer than 10000 RunOut follows, otherwise
// GunRun does.
void RunIn(HelicopterData* h) {
  // Without bombs the run-in hands over to the gun run.
  h->state = HS_GUN_RUN;
  int32_t p[3];
  if (!AimPoint(h, p)) return;
  HeadAndFace(h, p);
  const int32_t d = Distance(h, p);
  if (d > kRunInFar) {
    HoldAboveReference(h, kLowHeight);
    h->targetSpeed = kApproachSpeed;
  } else if (d < kRunInNear) {
    h->state = HS_RUN_OUT;
  } else {
    h->targetSpeed = kRunInSpeed;
    HoldAboveReference(h, kRunHeight);
    if (!LineOfSight(h, p)) {
      if (HeightOverTerrain(h) < kLowOverTerrain) {
        h->desiredVerticalSpeed = kClimb;
      } else {
        // A climb is cancelled before stepping aside, while a descent is kept.
        if (h->desiredVerticalSpeed < 0) h->desiredVerticalSpeed = 0;
        Sidestep(h);
      }
    }
  }
}

// Sets no heading, so the helicopter keeps the course the run-in left it on and carries on past
// the target.
void RunOut(HelicopterData* h) {
  h->state = HS_GUN_RUN;
  int32_t p[3];
  if (!OM_IsLive(h->target) || !StoredTargetPosition(h, p)) {
    LeaveToRoute(h);
    return;
  }
  if (Distance(h, p) > kRunInFar) {
    h->state = HS_RUN_IN;
    return;
  }
  HoldAboveReference(h, kRunHeight);
  h->targetSpeed = kRunOutSpeed;
}

void CloseQuarters(HelicopterData* h) {
  int32_t p[3];
  if (!OM_IsLive(h->target) || !StoredTargetPosition(h, p)) {
    LeaveToRoute(h);
    return;
  }
  pelObject& o = Body(h);
  // Read only after the liveness test above, since the pointer may outlast the object it was
  // stored for.
  const GameObject3D* t = h->target3D;
  int32_t r[3];
  ToPoint(h, p, r);
  // Drops the height difference, so the side and gun checks below work with a horizontal
  // direction.
  r[1] = 0;
  const uint8_t kind = t->kind & OBJ_KIND_MASK;
  const bool enemy = classIsObjectEnemy_(Game(h).side, t->side) != 0;
  if (Distance(h, p) < kCloseRange) {
    int32_t f[3];
    Forward(o, f);
    switch (kind) {
      case 2:
      case 3:
        // True once the body is higher than 333 below the top. With the top at -6000, a body at
        // -5700 passes (-6033) and one at -5600 does not (-5933).
        if (int64_t{o.y} - 333 < h->obstacleTop) {
          if (enemy) {
            h->state = HS_STAND_OFF;
          } else {
            h->state = HS_ROUTE;
            h->targetSpeed = kCruiseSpeed;
          }
        } else {
          // Below a building's top: rise over it, creeping while under it.
          const int64_t over = int64_t{h->obstacleTop} - 333 - (int64_t{o.y} + PELGETMAXEXTENT(&o));
          // Keeps a stronger climb if one is already wanted. With the top at -6000, the body at
          // -5000 and an extent of 400 this gives -1733, clamped later to the climb limit.
          if (over < h->desiredVerticalSpeed) h->desiredVerticalSpeed = static_cast<int32_t>(over);
          if (o.y > h->obstacleTop) h->targetSpeed = kCreepSpeed;
        }
        if (h->groundAttack && enemy) GunCheck(h, f, r, p[1], kAsking);
        break;
      case 4:
      case 5:
        // The two sides differ by 2 units round the exact reverse: for a bearing of 0 they give
        // 32767 and 32769.
        h->desiredHeading = static_cast<uint16_t>(HeadingTo(h, p) + (SideDot(o.yaw, r) > 0 ? 32767 : -32767));
        if (enemy) GunCheck(h, f, r, p[1], kAsking);
        break;
      case 7:
        h->state = HS_MISSILE_EVADE;
        break;
      case 8:
      case 10:
        h->desiredVerticalSpeed = kClimb;
        break;
      default:
        break;
    }
    // Close in, the state is kept unless a case changed it, so this step repeats; the choice of a
    // fighting state below is for targets farther off.
    return;
  }
  if (!enemy || t->hitPoints <= 0) {
    LeaveToRoute(h);
    return;
  }
  switch (kind) {
    case 2:
    case 3:
      // The controller is asked only when ground attack is allowed; a zero answer refuses the
      // target.
      if (h->groundAttack && Report(h, OMSlot::EnemySighted, h->target) != 0) h->state = HS_STAND_OFF;
      else LeaveToRoute(h);
      break;
    case 4:
      h->state = HS_FIGHTER_THREAT;
      break;
    case 5:
      h->state = HS_HELI_DUEL;
      break;
    case 7:
      h->state = HS_MISSILE_EVADE;
      break;
    default:
      LeaveToRoute(h);
      break;
  }
}

void MissileEvade(HelicopterData* h) {
  int32_t m[3];
  if (!OM_IsLive(h->target) || !TargetPosition(h, m)) {
    LeaveToRoute(h);
    return;
  }
  pelObject& o = Body(h);
  const int32_t at[3] = {o.x, o.y, o.z};
  if (bVectorWithinRange_(m, at, kFlareRange)) Helicopter_ReleaseFlares(h);
  // Flies across the line to the missile while climbing; speed and yaw goals stay as they were.
  // The state lasts until the target is gone.
  h->desiredHeading = static_cast<uint16_t>(HeadingTo(h, m) + 16384);
  h->desiredVerticalSpeed = kClimb;
}

void Flee(HelicopterData* h) {
  int32_t t[3];
  if (!OM_IsLive(h->target) || !TargetPosition(h, t)) {
    h->state = HS_ROUTE;
    return;
  }
  if (Distance(h, t) > kFleeRange) {
    h->state = HS_ROUTE;
    // Home becomes the destination only after getting away; if the target is lost first, the old
    // destination stands.
    h->destination = h->home;
  }
  h->desiredHeading = h->desiredYaw = static_cast<uint16_t>(HeadingTo(h, t) + 32767);
  HoldAboveReference(h, kCruiseHeight);
  h->targetSpeed = kDashSpeed;
}

}  // namespace

extern "C" {

// Indexed by the state byte, so the order must match the HS_ values, and a new state needs its
// entry at the same position.
const HelicopterStep Helicopter_States[HELICOPTER_STATE_COUNT] = {
    TakeOff, Land,   GoingDown, Idle,  Search,        Route,        FighterThreat, HeliDuel,
    StandOff, GunRun, RunIn,     RunOut, CloseQuarters, MissileEvade, Flee,
};

void Helicopter_RunState(HelicopterData* h) {
  // A state byte from a mission file may lie beyond the table: such a
  // helicopter does nothing until an order or a scan gives it a state.
  if (h->state < HELICOPTER_STATE_COUNT) Helicopter_States[h->state](h);
}

OM_Word Helicopter_SetSecondaryTarget(OM_Word idWord, OM_Word, OM_Word, OM_Word) {
  HelicopterData* h = heli::Me();
  const auto id = static_cast<ObjectId>(idWord);
  // Stored even when the id is dead: target3D then still belongs to the former target, and the
  // steps drop the dead one through their liveness tests.
  h->target = id;
  // An id that is not live names no 3D object to look at.
  if (!OM_IsLive(id)) return 0;
  GameObject3D* t = MainObject3DOf(id);
  h->target3D = t;
  if (!classIsObjectEnemy_(Game(h).side, t->side) || t->hitPoints <= 0) return 0;
  switch (t->kind & OBJ_KIND_MASK) {
    case 2:
    case 3:
      // Unlike CloseQuarters this asks without looking at groundAttack, so an order can start a
      // ground attack before the destination is reached. The think timer is not reset, so the new
      // state first runs at the next evaluation.
      h->state = Report(h, OMSlot::EnemySighted, id) != 0 ? HS_STAND_OFF : HS_ROUTE;
      break;
    case 4:
      h->state = HS_FIGHTER_THREAT;
      break;
    case 5:
      h->state = HS_HELI_DUEL;
      break;
    case 7:
      h->state = HS_MISSILE_EVADE;
      break;
    default:
      break;
  }
  return 0;
}

}  // extern "C"
