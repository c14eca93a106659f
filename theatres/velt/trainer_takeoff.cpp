// Trainer_Takeoff: the take-off lesson. From the runway: full thrust with
// the brakes off, rotation, the gear up, the climb to 5000 ft and levelling
// off at cruise thrust. Frozen, timer included, while the player is dead.
// It is the mission's system object but answers reports with the defaults.
#include "theatres/script_classes.h"
#include "theatres/velt/lesson_frame.h"
#include "theatres/velt/lessons.h"

namespace {

TrainerTakeoffData& Me() { return *static_cast<TrainerTakeoffData*>(missionMyData()); }

// 5000 ft and the climb after which the aircraft counts as airborne.
constexpr int64_t kCruiseClimb = 152500;
constexpr int64_t kAirborneClimb = 1000;
constexpr float kFullThrottle = 90.0f;

OM_Word Trainer_Takeoff_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptResetHead();
  groupClear(&Me().groupA);
  Me().playerEntry = nullptr;
  return 1;
}

OM_Word Trainer_Takeoff_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  TrainerTakeoffData& me = Me();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  scriptReadGroup(b, &me.groupA);
  scriptReadOwner(b);
  OM_RegisterSystemObject_(missionMyId());
  me.step = 0;
  me.shown = 0;
  me.stepTimer = 0;
  me.playerEntry = nullptr;
  me.startHeight = 0;
  me.position[0] = me.position[1] = me.position[2] = 0;
  return 0;
}

ObjectId Player(const TrainerTakeoffData& me) { return lessonEntryId(me.playerEntry); }

OM_Word Trainer_Takeoff_PostCreate(OM_Word, OM_Word, OM_Word, OM_Word) {
  TrainerTakeoffData& me = Me();
  scriptNoteSender();
  me.playerEntry = lessonFirstEntry(&me.groupA);
  lessonPosition(Player(me), me.position);
  me.startHeight = me.position[1];
  return 0;
}

OM_Word Trainer_Takeoff_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  groupFree(&Me().groupA);
  Me().playerEntry = nullptr;
  OM_ReleaseSystemObject_(missionMyId());
  return 0;
}

// Reads the player's position; how far it has climbed since the start.
int64_t Climbed(TrainerTakeoffData& me) {
  lessonPosition(Player(me), me.position);
  return int64_t{me.startHeight} - me.position[1];
}

OM_Word Trainer_Takeoff_AI(OM_Word, OM_Word, OM_Word, OM_Word) {
  TrainerTakeoffData& me = Me();
  scriptNoteSender();
  LessonPlayer p;
  if (!lessonReadPlayer(Player(me), &p)) return 0;  // frozen: the timer stands still
  lessonCountTime(&me.stepTimer);
  const LessonStep s{&me.step, &me.stepTimer, &me.shown};
  switch (me.step) {
    case 0:
      lessonShowOnce(s, {LESSON_CLEAR, 477, 478, 507, 508, 509, 510, 511, 512, 513});
      if (me.stepTimer > 20000) lessonAdvance(s, 1);
      break;
    case 1:
      lessonShowOnce(s, {LESSON_CLEAR, 479, 160, 480, 481});
      // With the brakes on the test repeats every tick; a low throttle
      // waits another 10 s.
      if (me.stepTimer <= 10000 || p.wheelBrakes) break;
      if (p.throttle >= kFullThrottle) lessonAdvance(s, 2);
      else me.stepTimer = 0;
      break;
    case 2:
      lessonShowOnce(s, {LESSON_CLEAR, 486, 487, 488});
      if (me.stepTimer > 10000) lessonAdvance(s, 4);  // there is no step 3
      break;
    case 4:
      if (!me.shown && Climbed(me) > kAirborneClimb) lessonShowOnce(s, {LESSON_CLEAR, 491, 492});
      if (me.stepTimer > 8000) lessonAdvance(s, 5);
      break;
    case 5:
      if (p.gear != 0) {
        if (me.stepTimer > 5000) {
          lessonBlock({LESSON_CLEAR, LESSON_BLANK, 493});
          me.stepTimer = 0;
        }
      } else {
        lessonBlock({506});
        lessonAdvance(s, 6);
      }
      break;
    case 6:
      lessonShowOnce(s, {LESSON_BLANK, 494, 503, 504, 505});
      if (me.stepTimer > 10000) lessonAdvance(s, 7);
      break;
    case 7:
      if (Climbed(me) <= kCruiseClimb) break;
      lessonShowOnce(s, {LESSON_CLEAR, 495, 496, 497});
      if (me.stepTimer > 10000) lessonAdvance(s, 8);
      break;
    case 8:
      if (me.stepTimer <= 10000) break;
      if (p.afterburner > 0) {
        lessonBlock({LESSON_CLEAR, 498, 499, 497});
        me.stepTimer = 0;
      } else {
        lessonBlock({LESSON_CLEAR, 500, 501});
        lessonAdvance(s, 9);
      }
      break;
    default:
      break;  // 9: the lesson is over
  }
  return 0;
}

void TakeoffInit() {
  OM_InitFunctionTable_(&Trainer_TakeoffClass);
  OM_Handler* h = Trainer_TakeoffClass.handlers;
  h[OMSlot::Create] = Trainer_Takeoff_Create;
  h[OMSlot::Setup] = Trainer_Takeoff_Setup;
  h[OMSlot::PostCreate] = Trainer_Takeoff_PostCreate;
  h[OMSlot::Kill] = Trainer_Takeoff_Kill;
  h[OMSlot::AI] = Trainer_Takeoff_AI;
}

}  // namespace

ObjectClass Trainer_TakeoffClass = {
    .name = "Trainer_Takeoff", .size = sizeof(TrainerTakeoffData), .flags = 0, .init = TakeoffInit};
