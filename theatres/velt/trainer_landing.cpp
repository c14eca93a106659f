// TrainerLanding: the landing lesson. A long briefing paced by its speech
// (each block waits for its spoken line), the flight to waypoint 1 and the
// gear, then the ILS approach with a comment every 20 s, the judgement at
// the threshold (cleared to land or a new approach), touchdown and halt.
// Sensors around waypoint 1 and at the threshold tell it where the player
// is. Not the system object; it stops for good when the player is killed.
#include <cmath>

#include "engine/player/player_jet.h"
#include "theatres/script_classes.h"
#include "theatres/velt/lesson_frame.h"
#include "theatres/velt/lessons.h"

namespace {

TrainerLandingData& Me() { return *static_cast<TrainerLandingData*>(missionMyData()); }

constexpr double kFarAway = 4294967295.0;  // the first comment never finds the distance grown
constexpr int32_t kReminderPeriod = 10000;
constexpr int32_t kCommentPeriod = 20000;

OM_Word TrainerLanding_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  TrainerLandingData& me = Me();
  scriptResetHead();
  groupClear(&me.groupA);
  groupClear(&me.groupB);
  groupClear(&me.groupC);
  return 1;
}

OM_Word TrainerLanding_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  TrainerLandingData& me = Me();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  scriptReadGroup(b, &me.groupA);
  scriptReadGroup(b, &me.groupB);
  scriptReadGroup(b, &me.groupC);
  scriptReadOwner(b);
  me.step = 0;
  me.stepTimer = 0;
  me.shown = 0;
  me.spoken = 0;
  me.atWaypoint1 = 0;
  me.atRunway = 0;
  me.lastDistance = kFarAway;
  me.brakesAdvised = 0;
  me.player = lessonLeader(&me.groupA);
  me.runway = lessonLeader(&me.groupC);
  return 0;
}

OM_Word TrainerLanding_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  TrainerLandingData& me = Me();
  scriptNoteSender();
  groupFree(&me.groupA);
  groupFree(&me.groupB);
  groupFree(&me.groupC);
  return 0;
}

OM_Word TrainerLanding_SoundEvent(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  Me().spoken = 1;
  return 0;
}

OM_Word TrainerLanding_AreaScanHit(OM_Word found, OM_Word, OM_Word, OM_Word) {
  TrainerLandingData& me = Me();
  scriptNoteSender();
  const auto* object = reinterpret_cast<const GameObject3D*>(found);
  const bool isPlayer = object && object->owner == me.player;
  if (me.head.lastSenderBit & me.groupC.mask) {
    if (isPlayer) me.atRunway = 1;
  } else if ((me.head.lastSenderBit & me.groupB.mask) && isPlayer) {
    me.atWaypoint1 = 1;
  }
  return 0;
}

// A paced briefing step: its block while shown is 0; on when its line has
// been spoken and the step's own condition holds.
void PacedStep(TrainerLandingData& me, const LessonStep& s, bool condition, int32_t paced,
               std::initializer_list<int32_t> rest) {
  if (!me.shown) {
    lessonPacedBlock(&me.spoken, paced, rest);
    me.shown = 1;
    if (me.step == 3) me.stepTimer = 0;
  }
  if (me.spoken && condition) {
    me.spoken = 0;
    lessonAdvance(s, me.step + 1);
  }
}

// The advice on the ground, as the wheel brakes are: with them off, to set
// them (700); then, or with them already on (as the landing autopilot leaves
// them), to keep them on to the halt and switch the engine off there (701).
void BrakeAdvice(TrainerLandingData& me, const LessonPlayer& p) {
  const bool on = p.wheelBrakes == 1;
  lessonBlock({LESSON_CLEAR});
  if (!on) lessonBlock({700});
  lessonBlock({701});
  me.brakesAdvised = on ? 2 : 1;
}

void ApproachComment(TrainerLandingData& me) {
  me.stepTimer = 0;
  lessonBlock({LESSON_CLEAR});
  int32_t p[3], r[3];
  lessonPosition(me.player, p);
  lessonPosition(me.runway, r);
  const double dx = static_cast<double>(r[0]) - p[0], dz = static_cast<double>(r[2]) - p[2];
  const double d = std::sqrt(dx * dx + dz * dz);
  if (d > me.lastDistance) {
    lessonBlock({704});
    me.lastDistance = d;
    return;
  }
  me.lastDistance = d;
  if (bQorPlayer_InsideILSCone_(me.player)) {
    const int32_t knots = lessonKnots(me.player);
    lessonBlock({knots < 120 ? 689 : knots <= 160 ? 695 : 688});
    return;
  }
  lessonBlock({690, LESSON_BLANK});
  lessonBlock({dQorPlayer_GlidescopeDeviation_(me.player) > 0.0 ? 691 : 692});
  lessonBlock({dQorPlayer_LocaliserDeviation_(me.player) > 0.0 ? 693 : 694});
}

OM_Word TrainerLanding_AI(OM_Word, OM_Word, OM_Word, OM_Word) {
  TrainerLandingData& me = Me();
  scriptNoteSender();
  lessonCountTime(&me.stepTimer);
  if (!lessonIsAlive(me.player)) {
    // Benign from the next tick on: said once.
    lessonBlock({LESSON_CLEAR, 703});
    OM_MakeBenign_(missionMyId());
    return 0;
  }
  LessonPlayer p;
  if (!lessonReadPlayer(me.player, &p)) return 0;  // no jet to read: wait
  const LessonStep s{&me.step, &me.stepTimer, &me.shown};
  const int32_t B = LESSON_BLANK;
  switch (me.step) {
    case 0: PacedStep(me, s, true, 639, {640, 641, B, 642, 643, 644, B}); break;
    case 1: PacedStep(me, s, p.hudMode == LESSON_HUD_LANDING, 645, {646, B, 647, 648, 649, 650, B, 651, B}); break;
    case 2: PacedStep(me, s, true, 652, {653, 654, 655, 656, B, 657, 658, B}); break;
    case 3: PacedStep(me, s, true, 659, {660, 661, 662, 663, 664, B, 665, 666}); break;
    case 4:
      if (me.atWaypoint1) {
        me.spoken = 0;
        lessonAdvance(s, 5);
      } else if (me.stepTimer > kReminderPeriod) {
        me.stepTimer = 0;
        lessonBlock({LESSON_CLEAR, 705});
      }
      break;
    case 5: PacedStep(me, s, p.gear == 1, 667, {668, B, 669, 670, 671, B}); break;
    case 6: PacedStep(me, s, true, 672, {673, 674, B, 675, 676, 677, B}); break;
    case 7: PacedStep(me, s, true, 678, {B, 679, 680, B, 681, 682, 683, 684, B, 685}); break;
    case 8:
      if (me.atRunway) {
        me.stepTimer = 0;
        me.step = 9;
      } else if (me.stepTimer > kCommentPeriod) {
        ApproachComment(me);
      }
      break;
    case 9: {
      if (me.shown) break;
      int32_t at[3], runway[3];
      lessonPosition(me.player, at);
      lessonPosition(me.runway, runway);
      const int64_t dy = int64_t{at[1]} - runway[1];
      const int32_t knots = lessonKnots(me.player);
      if (knots > 80 && knots < 220 && dy < 25000 && dy > -25000) {
        lessonBlock({LESSON_CLEAR, 698, 699});
        lessonAdvance(s, 11);
      } else {
        lessonBlock({LESSON_CLEAR, 696, 697});
        lessonAdvance(s, 10);
        me.atWaypoint1 = 0;
        me.atRunway = 0;
      }
      break;
    }
    case 10:
      // A landing without the new approach still reaches touchdown; last
      // distance keeps its value for the new approach.
      if (p.status & LESSON_ON_GROUND) lessonAdvance(s, 11);
      else if (me.atWaypoint1) lessonAdvance(s, 8);
      break;
    case 11:
      if (p.status & LESSON_ON_GROUND) {
        BrakeAdvice(me, p);
        lessonAdvance(s, 12);
      }
      break;
    case 12:
      if (me.shown) break;
      if (p.status & LESSON_HALTED) {
        lessonBlock({702});
        me.shown = 1;
      } else if (me.brakesAdvised != (p.wheelBrakes == 1 ? 2 : 1)) {
        // The brakes were set or let go since the advice: it is given anew.
        BrakeAdvice(me, p);
      }
      break;
    default:
      break;
  }
  return 0;
}

void LandingInit() {
  OM_InitFunctionTable_(&TrainerLandingClass);
  OM_Handler* h = TrainerLandingClass.handlers;
  h[OMSlot::Create] = TrainerLanding_Create;
  h[OMSlot::Setup] = TrainerLanding_Setup;
  h[OMSlot::Kill] = TrainerLanding_Kill;
  h[OMSlot::SoundEvent] = TrainerLanding_SoundEvent;
  h[OMSlot::AreaScanHit] = TrainerLanding_AreaScanHit;
  h[OMSlot::AI] = TrainerLanding_AI;
}

}  // namespace

ObjectClass TrainerLandingClass = {
    .name = "TrainerLanding", .size = sizeof(TrainerLandingData), .flags = 0, .init = LandingInit};
