// Trainer_Escort: the escort lesson. An allied aircraft takes off, flies out
// and comes back; every 45 s the lesson checks that the player is within
// 150000 of it, and when not, tells where it is as a clock bearing and
// whether it is above or below. Its landing grades the share of checks in
// range; its loss fails the lesson. An ambush is held back until the escort
// begins. The lesson is the mission's system object.
#include <cmath>

#include "engine/objects/message_table.h"
#include "pel/scene/maths.h"
#include "theatres/script_classes.h"
#include "theatres/velt/lesson_frame.h"
#include "theatres/velt/lessons.h"

namespace {

TrainerEscortData& Me() { return *static_cast<TrainerEscortData*>(missionMyData()); }

constexpr int32_t kInRange = 150000;
constexpr int64_t kAirborneClimb = 70000;
constexpr int32_t kCheckPeriod = 45000;
constexpr int32_t kLevel = 500;  // height differences up to this are not told
// What the player hears when the player shot the escorted aircraft down:
// "Friendly plane destroyed".
constexpr int32_t kEscortShotDown = 306;

ObjectGroup* Groups(TrainerEscortData& me, int i) {
  ObjectGroup* groups[] = {&me.groupA, &me.groupB, &me.groupC, &me.groupD};
  return groups[i];
}

ObjectId Escorted(const TrainerEscortData& me) { return lessonEntryId(me.escortedEntry); }
ObjectId Player(const TrainerEscortData& me) { return lessonEntryId(me.playerEntry); }
ObjectId Ambush(const TrainerEscortData& me) { return lessonEntryId(me.ambushEntry); }

OM_Word Trainer_Escort_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  TrainerEscortData& me = Me();
  scriptResetHead();
  for (int i = 0; i < 4; ++i) groupClear(Groups(me, i));
  me.escortedEntry = me.playerEntry = me.ambushEntry = nullptr;
  return 1;
}

OM_Word Trainer_Escort_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  TrainerEscortData& me = Me();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  for (int i = 0; i < 4; ++i) scriptReadGroup(b, Groups(me, i));
  scriptReadOwner(b);
  OM_RegisterSystemObject_(missionMyId());
  // An empty group's entry is no entry: its id reads as 0xFFFF.
  me.escortedEntry = lessonFirstEntry(&me.groupA);
  me.playerEntry = lessonFirstEntry(&me.groupC);
  me.ambushEntry = lessonFirstEntry(&me.groupB);
  me.stepTimer = 0;
  me.step = 0;
  me.shown = 0;
  me.failed = 0;
  me.airborne = 0;
  me.startHeight = 0;
  me.inRange = 0;
  me.checks = 1;
  return 0;
}

OM_Word Trainer_Escort_PostCreate(OM_Word, OM_Word, OM_Word, OM_Word) {
  TrainerEscortData& me = Me();
  scriptNoteSender();
  int32_t at[3];
  lessonPosition(Escorted(me), at);
  me.startHeight = at[1];
  OM_MakeBenign_(Ambush(me));
  return 0;
}

OM_Word Trainer_Escort_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  TrainerEscortData& me = Me();
  scriptNoteSender();
  for (int i = 0; i < 4; ++i) groupFree(Groups(me, i));
  me.escortedEntry = me.playerEntry = me.ambushEntry = nullptr;
  OM_ReleaseSystemObject_(missionMyId());
  return 0;
}

OM_Word Trainer_Escort_TakeOffComplete(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  lessonBlock({LESSON_CLEAR, 563, 564});
  Me().airborne = 1;
  return 0;
}

OM_Word Trainer_Escort_RouteFinished(OM_Word, OM_Word, OM_Word, OM_Word) {
  TrainerEscortData& me = Me();
  scriptNoteSender();
  if (me.step != 1) return 0;
  me.shown = 0;
  me.step = 5;
  return 0;
}

OM_Word Trainer_Escort_LandingComplete(OM_Word, OM_Word, OM_Word, OM_Word) {
  TrainerEscortData& me = Me();
  scriptNoteSender();
  lessonBlock({LESSON_CLEAR, 584});
  me.step = 2;
  me.shown = 0;
  return 0;
}

OM_Word Trainer_Escort_DestroyedReport(OM_Word source, OM_Word, OM_Word, OM_Word) {
  TrainerEscortData& me = Me();
  scriptNoteSender();
  if (me.failed || me.head.lastSender != Escorted(me)) return 0;
  if (static_cast<ObjectId>(source) == Player(me)) lessonBlock({LESSON_CLEAR, kEscortShotDown});
  // The step timer and shown are left as they are.
  me.failed = 1;
  me.step = 2;
  return 0;
}

// The escorted aircraft's clock bearing from the player: 12 is straight
// ahead, 3 square to the right.
int32_t ClockOf(const int32_t* player, const int32_t* escorted, float heading) {
  // Differences wrap as the world's 32-bit coordinates do.
  const auto dx = static_cast<int32_t>(static_cast<uint32_t>(escorted[0]) - static_cast<uint32_t>(player[0]));
  const auto dz = static_cast<int32_t>(static_cast<uint32_t>(escorted[2]) - static_cast<uint32_t>(player[2]));
  int32_t bearing = static_cast<int16_t>(_pelAtan(dx, dz));
  if (bearing < 0) bearing += 65536;
  const double pi = 3.14159265358979323846;
  double hours = (bearing * 2.0 * pi / 65535.0 - static_cast<double>(heading)) * 6.0 / pi;
  if (hours < 0.0) hours += 12.0;
  double whole = 0.0;
  const double fraction = std::modf(hours, &whole);
  const int64_t clock = static_cast<int64_t>(whole) + (fraction >= 0.5 ? 1 : 0);
  return static_cast<int32_t>(clock < 0 ? -clock : clock);
}

void EscortCheck(TrainerEscortData& me) {
  int32_t p[3], q[3];
  lessonPosition(Player(me), p);
  lessonPosition(Escorted(me), q);
  if (Trainer_Escort_Distance(p, q) <= kInRange) {
    lessonBlock({LESSON_CLEAR, 566});
    ++me.inRange;
  } else {
    LessonPlayer player{};
    lessonReadPlayer(Player(me), &player);  // an absent player faces north
    const int32_t clock = ClockOf(p, q, player.heading);
    lessonBlock({LESSON_CLEAR, 567, 568});
    if (clock == 0 || clock == 12) lessonBlock({580});
    else if (clock >= 1 && clock <= 11) lessonBlock({568 + clock});
    if (std::abs(int64_t{p[1]} - q[1]) > kLevel) lessonBlock({p[1] > q[1] ? 581 : 582});
  }
  ++me.checks;
  me.stepTimer = 0;
}

void Grade(TrainerEscortData& me) {
  const float ratio = static_cast<float>(me.inRange) / static_cast<float>(me.checks);
  if (!me.failed) {
    if (ratio > 0.8f) {
      lessonBlock({587});
    } else if (ratio > 0.7f) {
      lessonBlock({588});
    } else if (ratio > 0.6f) {
      lessonBlock({589});
    } else if (ratio > 0.4f) {
      lessonBlock({590});
      me.failed = 1;
    } else {
      lessonBlock({591});
      me.failed = 1;
    }
  }
  lessonBlock({LESSON_BLANK, me.failed ? 586 : 592});
  me.shown = 1;
}

OM_Word Trainer_Escort_AI(OM_Word, OM_Word, OM_Word, OM_Word) {
  TrainerEscortData& me = Me();
  scriptNoteSender();
  lessonCountTime(&me.stepTimer);
  const LessonStep s{&me.step, &me.stepTimer, &me.shown};
  switch (me.step) {
    case 0:
      lessonShowOnce(s, {LESSON_CLEAR, 555, 556, 557, 558, 559, 160, 560, 561, 562});
      if (me.stepTimer > 10000) lessonAdvance(s, 4);
      break;
    case 4: {
      int32_t at[3];
      lessonPosition(Escorted(me), at);
      const int64_t climbed = int64_t{me.startHeight} - at[1];
      if (me.airborne && (climbed > kAirborneClimb || climbed < -kAirborneClimb)) {
        lessonAdvance(s, 1);
        // The first check comes 15 s into the escort.
        me.stepTimer = kCheckPeriod - 15000;
        _OM_MakeActive(Ambush(me));
      }
      break;
    }
    case 1:
      if (me.stepTimer > kCheckPeriod) EscortCheck(me);
      break;
    case 5:
      lessonShowOnce(s, {LESSON_CLEAR, 583});
      if (me.stepTimer > 8000) lessonAdvance(s, 1);
      break;
    case 2:
      if (!me.shown) Grade(me);
      if (me.stepTimer > 10000) lessonAdvance(s, 3);
      break;
    case 3:
      lessonShowOnce(s, {LESSON_BLANK, 585});
      break;
    default:
      break;
  }
  return 0;
}

void EscortInit() {
  OM_InitFunctionTable_(&Trainer_EscortClass);
  OM_Handler* h = Trainer_EscortClass.handlers;
  h[OMSlot::Create] = Trainer_Escort_Create;
  h[OMSlot::Setup] = Trainer_Escort_Setup;
  h[OMSlot::PostCreate] = Trainer_Escort_PostCreate;
  h[OMSlot::Kill] = Trainer_Escort_Kill;
  h[OMSlot::AI] = Trainer_Escort_AI;
  h[OMSlot::TakeOffComplete] = Trainer_Escort_TakeOffComplete;
  h[OMSlot::RouteFinished] = Trainer_Escort_RouteFinished;
  h[OMSlot::LandingComplete] = Trainer_Escort_LandingComplete;
  h[OMSlot::DestroyedReport] = Trainer_Escort_DestroyedReport;
}

}  // namespace

int32_t Trainer_Escort_Distance(const int32_t* a, const int32_t* b) {
  const double dx = static_cast<double>(b[0]) - a[0], dy = static_cast<double>(b[1]) - a[1],
               dz = static_cast<double>(b[2]) - a[2];
  const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
  return d >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(d);
}

ObjectClass Trainer_EscortClass = {
    .name = "Trainer_Escort", .size = sizeof(TrainerEscortData), .flags = 0, .init = EscortInit};
