// FollowMe: an interception in which an aircraft is talked down. While the
// leader (an intercepting aircraft) stays within 300000 of the follower, the
// follower is sent to the landing place; when the leader falls back, the
// follower resumes its own course. The owner hears when the interception
// starts and is broken off, when the follower nears the landing place, and
// how the story ends.
#include "engine/objects/class_registry.h"
#include "theatres/mission_objectives.h"
#include "theatres/object_groups.h"
#include "theatres/script_classes.h"
#include "theatres/script_positions.h"

namespace {

constexpr int32_t kPeriod = 10240;            // ms between evaluations
constexpr int32_t kInterceptRange = 300000;   // the leader within this talks the follower down
constexpr int32_t kDefaultArrival = 500000;   // when the block gives 0
constexpr int32_t kTextCallToLand = 82;
constexpr int32_t kTextFollowerCopies = 13;
constexpr OM_Word kInterceptionStarted = 26;
constexpr OM_Word kInterceptionBroken = 27;
constexpr OM_Word kFollowerArrived = 28;

struct FollowMeData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup follower;     // A: its first member
  ObjectGroup leader;       // B: its first member
  ObjectGroup landing;      // C: its first member is the landing place
  ObjectGroup destination;  // D: its first member is the follower's own destination
  int32_t arrivalDistance;
  int32_t cursorA, cursorB, cursorC, cursorD;
  int32_t landingX, landingY, landingZ;
  int32_t countdown;  // ms
  uint8_t close;
  uint8_t arrived;
};

FollowMeData& Me() { return scriptMy<FollowMeData>(); }

ObjectGroup* Groups(FollowMeData& me, int i) {
  ObjectGroup* groups[] = {&me.follower, &me.leader, &me.landing, &me.destination};
  return groups[i];
}

OM_Word FollowMe_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptResetHead();
  for (int i = 0; i < 4; ++i) groupClear(Groups(Me(), i));
  return 1;
}

OM_Word FollowMe_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  auto& me = Me();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  me.arrivalDistance = b.Int();
  for (int i = 0; i < 4; ++i) scriptReadGroup(b, Groups(me, i));
  scriptReadOwner(b);
  return 0;
}

OM_Word FollowMe_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  for (int i = 0; i < 4; ++i) groupFree(Groups(Me(), i));
  return 0;
}

ObjectId Follower(FollowMeData& me) { return groupMemberAt(&me.follower, me.cursorA); }
ObjectId Leader(FollowMeData& me) { return groupMemberAt(&me.leader, me.cursorB); }

OM_Word FollowMe_PostCreate(OM_Word, OM_Word, OM_Word, OM_Word) {
  auto& me = Me();
  scriptNoteSender();
  if (me.arrivalDistance == 0) me.arrivalDistance = kDefaultArrival;
  me.countdown = kPeriod;
  me.close = 0;
  me.arrived = 0;
  me.cursorA = me.cursorB = me.cursorC = me.cursorD = 0;
  const ScriptPosition landing = scriptPositionOf(groupMemberAt(&me.landing, me.cursorC));
  me.landingX = landing.x;
  me.landingY = landing.y;
  me.landingZ = landing.z;
  // The intercepted side turns friend of both others.
  classTeamAlliedTwoWay_(1, 2);
  classTeamAlliedTwoWay_(0, 2);
  return 0;
}

OM_Word FollowMe_AI(OM_Word, OM_Word, OM_Word, OM_Word) {
  auto& me = Me();
  scriptNoteSender();
  const ObjectId follower = Follower(me), leader = Leader(me);
  if (!scriptObjectExists(follower) || !scriptObjectExists(leader)) {
    OM_MakeBenign_(missionMyId());
    return 0;
  }
  if (!scriptTimerRunOut(&me.countdown)) return 0;
  const ScriptPosition at = scriptPositionOf(follower);
  if (!me.arrived) {
    const int32_t d = scriptDistance3D(scriptPositionOf(leader), at);
    if (d < kInterceptRange) {
      missionSend(follower, OMSlot::SetTarget, groupMemberAt(&me.landing, me.cursorC));
      if (!me.close) {
        scriptRadioMessage(leader, kTextCallToLand);
        scriptRadioMessage(leader, kTextFollowerCopies);
        missionSend(me.head.owner, OMSlot::Command, kInterceptionStarted, 0);
        me.close = 1;
      }
    } else {
      missionSend(follower, OMSlot::SetTarget, groupMemberAt(&me.destination, me.cursorD));
      if (me.close) missionSend(me.head.owner, OMSlot::Command, kInterceptionBroken, 0);
      me.close = 0;
      me.arrived = 0;
    }
  }
  if (me.close && !me.arrived &&
      scriptGroundDistance(at, {me.landingX, me.landingY, me.landingZ}) < me.arrivalDistance) {
    missionSend(me.head.owner, OMSlot::Command, kFollowerArrived, 0);
    me.arrived = 1;
  }
  me.countdown = kPeriod;
  return 0;
}

OM_Word FollowMe_DestroyedReport(OM_Word killer, OM_Word, OM_Word, OM_Word) {
  auto& me = Me();
  scriptNoteSender();
  const ObjectId leader = Leader(me);
  if (!scriptObjectExists(leader)) return 0;
  if (static_cast<ObjectId>(killer) == leader) missionSend(me.head.owner, OMSlot::Command, SCRIPT_MISSION_FAILED, 0);
  OM_MakeBenign_(missionMyId());
  return 0;
}

OM_Word FollowMe_LandingComplete(OM_Word, OM_Word, OM_Word, OM_Word) {
  auto& me = Me();
  scriptNoteSender();
  missionSend(me.head.owner, OMSlot::Command, me.arrived ? SCRIPT_PRIMARY_COMPLETE : SCRIPT_MISSION_FAILED, 0);
  OM_MakeBenign_(missionMyId());
  return 0;
}

void FollowMeInit() {
  OM_InitFunctionTable_(&FollowMeClass);
  OM_Handler* h = FollowMeClass.handlers;
  h[OMSlot::Create] = FollowMe_Create;
  h[OMSlot::Setup] = FollowMe_Setup;
  h[OMSlot::Kill] = FollowMe_Kill;
  h[OMSlot::PostCreate] = FollowMe_PostCreate;
  h[OMSlot::AI] = FollowMe_AI;
  h[OMSlot::DestroyedReport] = FollowMe_DestroyedReport;
  h[OMSlot::LandingComplete] = FollowMe_LandingComplete;
}

}  // namespace

ObjectClass FollowMeClass = {.name = "FollowMe", .size = sizeof(FollowMeData), .flags = 0, .init = FollowMeInit};
