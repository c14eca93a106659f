// MM3FollowMe: steers a neutral aircraft toward the side with more aircraft
// near it. Every 10240 ms it counts each side's aircraft within 300000 of
// the led aircraft and sends it (and those flying with it) to the stronger
// side's destination, or home on a tie; each side reads where it is heading
// when that changes, and again at most every 40960 ms.
#include <initializer_list>

#include "engine/objects/class_registry.h"
#include "engine/objects/message_table.h"
#include "theatres/object_groups.h"
#include "theatres/script_classes.h"
#include "theatres/script_positions.h"

namespace {

constexpr int32_t kEvaluationPeriod = 10240;  // ms
constexpr int32_t kMessagePeriod = 40960;     // ms
constexpr int32_t kNear = 300000;
constexpr int32_t kTextYourBase = 151, kTextTheirBase = 152, kTextHomeBase = 153;
// What was announced last.
enum : int16_t { kNone = 0, kTie = 1, kSecondSide = 2, kFirstSide = 3 };

struct MM3FollowMeData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup led;           // A: the led aircraft first
  ObjectGroup firstSide;     // B
  ObjectGroup secondSide;    // C
  ObjectGroup destinations[3];  // D, E, F: each one's first member
  ObjectGroup followers;     // G: get the led aircraft's orders too
  ObjectGroup reportees;     // H: receive relayed destroyed reports
  uint32_t word;             // from the block, used by no handler
  int32_t cursors[7];        // into groups A to G
  int32_t evaluation;        // ms
  int32_t message;           // ms
  int16_t announced;
};

MM3FollowMeData& Me() { return scriptMy<MM3FollowMeData>(); }

ObjectGroup* Group(MM3FollowMeData& me, int i) {
  ObjectGroup* groups[] = {&me.led,           &me.firstSide,       &me.secondSide, &me.destinations[0],
                           &me.destinations[1], &me.destinations[2], &me.followers, &me.reportees};
  return groups[i];
}

OM_Word MM3FollowMe_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptResetHead();
  for (int i = 0; i < 8; ++i) groupClear(Group(Me(), i));
  return 1;
}

OM_Word MM3FollowMe_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  auto& me = Me();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  me.word = b.Word();
  for (int i = 0; i < 8; ++i) scriptReadGroup(b, Group(me, i));
  scriptReadOwner(b);
  return 0;
}

OM_Word MM3FollowMe_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  for (int i = 0; i < 8; ++i) groupFree(Group(Me(), i));
  return 0;
}

OM_Word MM3FollowMe_PostCreate(OM_Word, OM_Word, OM_Word, OM_Word) {
  auto& me = Me();
  scriptNoteSender();
  me.evaluation = kEvaluationPeriod;
  me.message = kMessagePeriod;
  for (int32_t& c : me.cursors) c = 0;
  // The led aircraft's side turns friend of both others.
  classTeamAlliedTwoWay_(1, 2);
  classTeamAlliedTwoWay_(0, 2);
  me.announced = kNone;
  return 0;
}

// Members of a group that still exist within 300000 of a position.
int32_t CountNear(const ObjectGroup& g, const ScriptPosition& at) {
  int32_t n = 0;
  for (int32_t i = 0; i < g.count; ++i) {
    const ObjectId id = g.members[i].id;
    if (scriptObjectExists(id) && scriptDistance3D(scriptPositionOf(id), at) < kNear) ++n;
  }
  return n;
}

void Show(const ObjectGroup& g, int32_t text) {
  const OM_Word line = reinterpret_cast<OM_Word>(stGetMessageString_(text));
  for (int32_t i = 0; i < g.count; ++i)
    if (scriptObjectExists(g.members[i].id)) missionSend(g.members[i].id, OMSlot::ShowMessage, line);
}

OM_Word MM3FollowMe_AI(OM_Word, OM_Word, OM_Word, OM_Word) {
  auto& me = Me();
  scriptNoteSender();
  // An empty group A has no leader (0xFFFF), which names no object.
  const ObjectId leader = groupFirstMember(&me.led);
  if (!scriptObjectExists(leader)) return 0;
  if (scriptTimerRunOut(&me.message)) {
    me.message = kMessagePeriod;
    me.announced = kNone;
  }
  if (!scriptTimerRunOut(&me.evaluation)) return 0;
  const ScriptPosition at = scriptPositionOf(leader);
  const int32_t nearC = CountNear(me.secondSide, at), nearB = CountNear(me.firstSide, at);
  int destination;
  int16_t announcement;
  const ObjectGroup *first, *second;
  int32_t firstText, secondText;
  if (nearC < nearB) {
    destination = 1, announcement = kFirstSide;
    first = &me.firstSide, firstText = kTextYourBase, second = &me.secondSide, secondText = kTextTheirBase;
  } else if (nearB < nearC) {
    destination = 0, announcement = kSecondSide;
    first = &me.secondSide, firstText = kTextYourBase, second = &me.firstSide, secondText = kTextTheirBase;
  } else {
    destination = 2, announcement = kTie;
    first = &me.secondSide, firstText = kTextHomeBase, second = &me.firstSide, secondText = kTextHomeBase;
  }
  const ObjectId target = groupFirstMember(&me.destinations[destination]);
  missionSend(leader, OMSlot::SetTarget, target);
  for (int32_t i = 0; i < me.followers.count; ++i) missionSend(me.followers.members[i].id, OMSlot::SetTarget, target);
  if (me.announced != announcement) {
    Show(*first, firstText);
    Show(*second, secondText);
    me.announced = announcement;
  }
  me.evaluation = kEvaluationPeriod;
  return 0;
}

OM_Word MM3FollowMe_LandingComplete(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  OM_MakeBenign_(missionMyId());
  return 0;
}

OM_Word MM3FollowMe_DestroyedReport(OM_Word killer, OM_Word, OM_Word, OM_Word) {
  const ObjectGroup& reportees = Me().reportees;
  scriptNoteSender();
  for (int32_t i = 0; i < reportees.count; ++i) missionRelay(reportees.members[i].id, OMSlot::DestroyedReport, killer);
  return 0;
}

void MM3FollowMeInit() {
  OM_InitFunctionTable_(&MM3FollowMeClass);
  OM_Handler* h = MM3FollowMeClass.handlers;
  h[OMSlot::Create] = MM3FollowMe_Create;
  h[OMSlot::Setup] = MM3FollowMe_Setup;
  h[OMSlot::Kill] = MM3FollowMe_Kill;
  h[OMSlot::PostCreate] = MM3FollowMe_PostCreate;
  h[OMSlot::AI] = MM3FollowMe_AI;
  h[OMSlot::LandingComplete] = MM3FollowMe_LandingComplete;
  h[OMSlot::DestroyedReport] = MM3FollowMe_DestroyedReport;
}

}  // namespace

ObjectClass MM3FollowMeClass = {.name = "MM3FollowMe", .size = sizeof(MM3FollowMeData), .flags = 0,
                                .init = MM3FollowMeInit};
