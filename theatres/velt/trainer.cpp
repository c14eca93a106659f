// Trainer: the lesson of take-off, waypoint navigation and an air-to-air
// missile attack on a drone. It hangs a fixed training loadout on the
// player's jet on the first tick the jet lives, leads the player through
// steps 0 to 10, and tells the mission's objective keeper when the drone is
// down. As the mission's system object it passes dying objects' reports and
// the identify keys' questions on.
#include "engine/player/player_data.h"
#include "engine/player/stores/armament.h"
#include "theatres/mission_objectives.h"
#include "theatres/script_classes.h"
#include "theatres/flat_distance.h"
#include "theatres/velt/lesson_frame.h"
#include "theatres/velt/lessons.h"

namespace {

TrainerData& Me() { return *static_cast<TrainerData*>(missionMyData()); }

ObjectGroup* Groups(TrainerData& me, int i) {
  ObjectGroup* groups[] = {&me.groupA, &me.groupB, &me.groupC, &me.groupD, &me.groupE, &me.groupF};
  return groups[i];
}

// Drone ranges below this (about 8 nautical miles) allow the launch.
constexpr int32_t kLaunchRange = 1500000;

OM_Word Trainer_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  TrainerData& me = Me();
  scriptResetHead();
  for (int i = 0; i < 6; ++i) groupClear(Groups(me, i));
  return 1;
}

OM_Word Trainer_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  TrainerData& me = Me();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  for (int i = 0; i < 6; ++i) scriptReadGroup(b, Groups(me, i));
  scriptReadOwner(b);
  OM_RegisterSystemObject_(missionMyId());  // the first one registered stays
  me.step = 0;
  me.stepTimer = 0;
  me.shown = 0;
  me.armingPending = 1;
  me.recordedHeight = 0;
  me.targetRange = 0;
  // An empty group names no object: 0xFFFF.
  me.cLeader = lessonLeader(&me.groupC);
  me.dLeader = lessonLeader(&me.groupD);
  me.target = lessonLeader(&me.groupE);
  me.player = lessonLeader(&me.groupF);
  return 0;
}

OM_Word Trainer_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  TrainerData& me = Me();
  scriptNoteSender();
  for (int i = 0; i < 6; ++i) groupFree(Groups(me, i));
  OM_ReleaseSystemObject_(missionMyId());
  return 0;
}

OM_Word Trainer_DestroyedReport(OM_Word source, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  return missionRelay(Me().cLeader, OMSlot::DestroyedReport, source);
}

OM_Word Trainer_DescribeObject(OM_Word object, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  // B's leader as it is now.
  return missionRelay(lessonLeader(&Me().groupB), OMSlot::DescribeObject, object);
}

int64_t Climbed(int32_t from, ObjectId player) {
  int32_t at[3];
  lessonPosition(player, at);
  return int64_t{from} - at[1];
}

OM_Word Trainer_AI(OM_Word, OM_Word, OM_Word, OM_Word) {
  TrainerData& me = Me();
  scriptNoteSender();
  // The timer runs on while the player is dead or absent.
  lessonCountTime(&me.stepTimer);
  LessonPlayer p;
  if (!lessonReadPlayer(me.player, &p)) return 0;
  if (me.armingPending) {
    me.armingPending = 0;
    Trainer_ArmPlayer(const_cast<PlayerData*>(p.data));
  }
  const LessonStep s{&me.step, &me.stepTimer, &me.shown};
  switch (me.step) {
    case 0:
      lessonShowOnce(s, {LESSON_CLEAR, 598, 599, LESSON_BLANK, 600});
      if (me.stepTimer > 14000) lessonAdvance(s, 1);
      break;
    case 1: {
      lessonShowOnce(s, {LESSON_CLEAR, 601, LESSON_BLANK, 602, 603, 604, 160});
      int32_t at[3];
      lessonPosition(me.player, at);
      me.recordedHeight = at[1];
      if (lessonKnots(me.player) > 150) lessonAdvance(s, 2);
      break;
    }
    case 2:
      lessonShowOnce(s, {LESSON_CLEAR, 605});
      if (Climbed(me.recordedHeight, me.player) > 2000) lessonAdvance(s, 3);
      break;
    case 3:
      lessonShowOnce(s, {LESSON_CLEAR, 606, 607, 608, LESSON_BLANK, 609, LESSON_BLANK, 625, 626});
      if (me.stepTimer > 25000) lessonAdvance(s, 4);
      break;
    case 4:
      lessonShowOnce(s, {LESSON_CLEAR, 610, LESSON_BLANK, 611, 612, 613, LESSON_BLANK, 614, LESSON_BLANK, 615});
      if (me.stepTimer > 30000) lessonAdvance(s, 5);
      break;
    case 5:
      lessonShowOnce(s, {LESSON_CLEAR, 616, 617, LESSON_BLANK, 618, 619, LESSON_BLANK, 620});
      if (me.stepTimer > 30000) lessonAdvance(s, 6);
      break;
    case 6:
      lessonShowOnce(s, {LESSON_CLEAR, 621, 622, LESSON_BLANK, 623, 624});
      if (me.stepTimer > 30000) lessonAdvance(s, 7);
      break;
    case 7:
      lessonShowOnce(s, {LESSON_CLEAR, 627, LESSON_BLANK, 628, 629, 630});
      if (p.selectedStore == LESSON_STORE_AIM120 && me.stepTimer > 10000) lessonAdvance(s, 8);
      break;
    case 8:
      lessonShowOnce(s, {LESSON_CLEAR, 631, 632, LESSON_BLANK, 633, 634, LESSON_BLANK, 635});
      Trainer_MeasureTargetRange();
      // A drone shot down before the launch instruction skips it.
      if (missionSend(me.target, OMSlot::IsAlive) == 0) lessonAdvance(s, 10);
      else if (p.airToAirLock && me.stepTimer > 20000 && me.targetRange < kLaunchRange) lessonAdvance(s, 9);
      break;
    case 9:
      lessonShowOnce(s, {LESSON_CLEAR, 636, 637});
      if (missionSend(me.target, OMSlot::IsAlive) == 0) lessonAdvance(s, 10);
      break;
    case 10:
      if (lessonShowOnce(s, {LESSON_CLEAR, 638})) missionSend(me.dLeader, OMSlot::Command, SCRIPT_PRIMARY_COMPLETE, 0);
      break;
    default:
      break;
  }
  return 0;
}

void TrainerInit() {
  OM_InitFunctionTable_(&TrainerClass);
  OM_Handler* h = TrainerClass.handlers;
  h[OMSlot::Create] = Trainer_Create;
  h[OMSlot::Setup] = Trainer_Setup;
  h[OMSlot::Kill] = Trainer_Kill;
  h[OMSlot::AI] = Trainer_AI;
  h[OMSlot::DestroyedReport] = Trainer_DestroyedReport;
  h[OMSlot::DescribeObject] = Trainer_DescribeObject;
}

}  // namespace

void Trainer_ArmPlayer(PlayerData* player) {
  // Two AIM-9M, two AIM-120, six AGM-65G and the fuselage fuel pod, placed
  // by the armament's own pylon order.
  static constexpr uint8_t kStores[] = {PUT_AIM9M, PUT_AIM120, 14, 14, 14, PUT_FUEL_FUSELAGE,
                                        14,        14,         14, PUT_AIM120, PUT_AIM9M};
  ArmamentConfiguration loadout;
  _PlayerArmament_InitialiseConfiguration(&loadout);
  for (uint8_t store : kStores) _iPlayerArmament_AllocatePylonUnit(&loadout, store);
  PlayerArmament_Reload_(player, &player->armament, &loadout, 0);
}

void Trainer_MeasureTargetRange(void) {
  TrainerData& me = Me();
  int32_t player[3], target[3];
  lessonPosition(me.player, player);
  lessonPosition(me.target, target);
  me.targetRange = Trainer_Escort_FlatDistance(player, target);
}

ObjectClass TrainerClass = {.name = "Trainer", .size = sizeof(TrainerData), .flags = 0, .init = TrainerInit};
