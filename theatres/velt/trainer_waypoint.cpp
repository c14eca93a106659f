// Trainer_Waypoint: the waypoint navigation lesson. Two timed briefing
// blocks about the navigation HUD, then the player flies the route: each
// change the navigation computer makes to the expected next waypoint
// confirms the one just reached; a sensor at the sixth reports the player's
// arrival there. Frozen while the player is dead. The lesson is the
// mission's system object.
#include "engine/player/player_jet.h"
#include "theatres/script_classes.h"
#include "theatres/velt/lesson_frame.h"
#include "theatres/velt/lessons.h"

namespace {

TrainerWaypointData& Me() { return *static_cast<TrainerWaypointData*>(missionMyData()); }

constexpr int32_t kBriefing = 35000;

ObjectId Player(const TrainerWaypointData& me) { return lessonEntryId(me.playerEntry); }
ObjectId Sensor(const TrainerWaypointData& me) { return lessonEntryId(me.sensorEntry); }

OM_Word Trainer_Waypoint_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  TrainerWaypointData& me = Me();
  scriptResetHead();
  groupClear(&me.groupA);
  groupClear(&me.groupB);
  me.playerEntry = me.sensorEntry = nullptr;
  return 1;
}

OM_Word Trainer_Waypoint_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  TrainerWaypointData& me = Me();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  scriptReadGroup(b, &me.groupA);
  scriptReadGroup(b, &me.groupB);
  scriptReadOwner(b);
  OM_RegisterSystemObject_(missionMyId());
  me.shown = 0;
  me.stepTimer = 0;
  me.step = 10;
  me.expectedWaypoint = 0;
  me.detected = 0;
  me.playerEntry = me.sensorEntry = nullptr;
  return 0;
}

OM_Word Trainer_Waypoint_PostCreate(OM_Word, OM_Word, OM_Word, OM_Word) {
  TrainerWaypointData& me = Me();
  scriptNoteSender();
  me.playerEntry = lessonFirstEntry(&me.groupB);
  me.sensorEntry = lessonFirstEntry(&me.groupA);
  me.detected = 0;
  me.shown = 0;
  return 0;
}

OM_Word Trainer_Waypoint_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  TrainerWaypointData& me = Me();
  scriptNoteSender();
  groupFree(&me.groupA);
  groupFree(&me.groupB);
  me.playerEntry = me.sensorEntry = nullptr;
  OM_ReleaseSystemObject_(missionMyId());
  return 0;
}

OM_Word Trainer_Waypoint_AreaScanHit(OM_Word found, OM_Word, OM_Word, OM_Word) {
  TrainerWaypointData& me = Me();
  scriptNoteSender();
  const auto* object = reinterpret_cast<const GameObject3D*>(found);
  if (me.step != 6 || !object || me.head.lastSender != Sensor(me)) return 0;
  if (object->owner == Player(me)) me.detected = 1;
  return 0;
}

// The navigation computer (not the player cycling) selected the waypoint.
bool Reached(const LessonPlayer& p, int32_t expected) {
  return uiQorPlayer_WaypointChange_(p.data) == static_cast<uint32_t>(expected) && !bQorPlayer_UserWaypointChange_(p.data);
}

OM_Word Trainer_Waypoint_AI(OM_Word, OM_Word, OM_Word, OM_Word) {
  TrainerWaypointData& me = Me();
  scriptNoteSender();
  LessonPlayer p;
  if (!lessonReadPlayer(Player(me), &p)) return 0;  // frozen, timer included
  lessonCountTime(&me.stepTimer);
  const LessonStep s{&me.step, &me.stepTimer, &me.shown};
  switch (me.step) {
    case 10:
      lessonShowOnce(s, {LESSON_CLEAR, 516, 517, 518, 519, 520, 521, 522});
      if (me.stepTimer > kBriefing) lessonAdvance(s, 11);
      break;
    case 11:
      lessonShowOnce(s, {LESSON_CLEAR, 524, 525, 526, 527, 528, 529, 530, 531, 532, 533});
      if (me.stepTimer > kBriefing) lessonAdvance(s, 0);
      break;
    case 0:
      lessonShowOnce(s, {LESSON_CLEAR, 534});
      lessonAdvance(s, 1);  // shown stays 0
      me.expectedWaypoint = 2;
      break;
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
      // Shown and the step timer are left as they are.
      if (Reached(p, me.expectedWaypoint)) {
        lessonBlock({LESSON_CLEAR, 534 + me.step, 541});
        ++me.step;
        ++me.expectedWaypoint;
      }
      break;
    case 6:
      if (me.detected) {
        lessonBlock({LESSON_CLEAR, 540});
        lessonAdvance(s, 7);
      }
      break;
    case 7:
      lessonShowOnce(s, {LESSON_BLANK, 543, 544});
      break;
    default:
      break;
  }
  return 0;
}

void WaypointInit() {
  OM_InitFunctionTable_(&Trainer_WaypointClass);
  OM_Handler* h = Trainer_WaypointClass.handlers;
  h[OMSlot::Create] = Trainer_Waypoint_Create;
  h[OMSlot::Setup] = Trainer_Waypoint_Setup;
  h[OMSlot::PostCreate] = Trainer_Waypoint_PostCreate;
  h[OMSlot::Kill] = Trainer_Waypoint_Kill;
  h[OMSlot::AreaScanHit] = Trainer_Waypoint_AreaScanHit;
  h[OMSlot::AI] = Trainer_Waypoint_AI;
}

}  // namespace

ObjectClass Trainer_WaypointClass = {
    .name = "Trainer_Waypoint", .size = sizeof(TrainerWaypointData), .flags = 0, .init = WaypointInit};
