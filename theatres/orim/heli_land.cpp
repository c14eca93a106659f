// HeliLand: leads a group of helicopters through a list of points. All are
// sent to a point; once every helicopter still flying has reported its
// arrival they wait there for the point's stop time, landing first at the
// points marked for it, and go on to the next. After the last point's stop
// the object deletes itself.
#include <cstdlib>
#include <limits>

#include "theatres/mission.h"
#include "theatres/object_groups.h"
#include "theatres/script_classes.h"

namespace {

constexpr OM_Word kLandHere = 0xFFFF;  // SetAttacker(0xFFFF): land at the destination

struct HeliLandData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup points;       // A, in visiting order
  ObjectGroup landings;     // B: points to land at
  ObjectGroup helicopters;  // C
  int32_t current;          // the point of A last sent to; A's count once past the last
  int32_t* stopTimes;       // seconds, one per point of A
  int32_t stopCount;
  int32_t stopCursor;       // the next stop time; stopCount once all are used
  int32_t countdown;        // ms
  int32_t busy;             // waiting at a point
  uint32_t lost;            // group bits of helicopters destroyed
  uint32_t arrived;         // group bits of helicopters arrived since the last departure
};

HeliLandData& Me() { return scriptMy<HeliLandData>(); }

OM_Word HeliLand_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  auto& me = Me();
  scriptResetHead();
  groupClear(&me.points);
  groupClear(&me.landings);
  groupClear(&me.helicopters);
  me.stopTimes = nullptr;
  me.stopCount = 0;
  me.lost = 0;
  me.arrived = 0;
  return 1;
}

OM_Word HeliLand_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  auto& me = Me();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  scriptReadGroup(b, &me.points);
  scriptReadGroup(b, &me.landings);
  scriptReadGroup(b, &me.helicopters);
  scriptReadOwner(b);
  me.current = 0;
  me.countdown = 0;
  me.busy = 0;
  // One stop time per point; words past the block read as 0.
  std::free(me.stopTimes);
  me.stopTimes = nullptr;
  me.stopCount = 0;
  me.stopCursor = 0;
  if (me.points.count > 0) {
    me.stopTimes = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * static_cast<size_t>(me.points.count)));
    if (me.stopTimes) {
      me.stopCount = me.points.count;
      for (int32_t i = 0; i < me.stopCount; ++i) me.stopTimes[i] = b.Int();
    }
  }
  return 0;
}

OM_Word HeliLand_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  auto& me = Me();
  scriptNoteSender();
  groupFree(&me.points);
  groupFree(&me.landings);
  groupFree(&me.helicopters);
  std::free(me.stopTimes);
  me.stopTimes = nullptr;
  me.stopCount = 0;
  return 0;
}

void HeliLand_NextLeg() {
  auto& me = Me();
  if (me.current >= me.points.count) {
    OM_DelayKillMe_(missionMyId(), 0);
    return;
  }
  const ObjectId point = me.points.members[me.current].id;
  for (int32_t i = 0; i < me.helicopters.count; ++i) missionSend(me.helicopters.members[i].id, OMSlot::SetTarget, point);
  me.busy = 0;
}

OM_Word HeliLand_AI(OM_Word, OM_Word, OM_Word, OM_Word) {
  auto& me = Me();
  scriptNoteSender();
  if (me.countdown > 0) {
    me.countdown -= *missionGameLink[0];
    return 0;
  }
  HeliLand_NextLeg();
  OM_MakeBenign_(missionMyId());
  return 0;
}

// A stop time in milliseconds, held within the 32-bit range.
int32_t StopMilliseconds(int32_t seconds) {
  const int64_t ms = int64_t{seconds} * 1000;
  if (ms > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (ms < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(ms);
}

OM_Word HeliLand_RouteFinished(OM_Word, OM_Word, OM_Word, OM_Word) {
  auto& me = Me();
  scriptNoteSender();
  if (me.busy) return 0;
  me.arrived |= me.head.lastSenderBit;
  const uint32_t living = me.helicopters.mask & ~me.lost;
  if ((me.arrived & living) != living) return 0;
  me.arrived = 0;
  me.busy = 1;
  me.countdown = me.stopCursor < me.stopCount ? StopMilliseconds(me.stopTimes[me.stopCursor++]) : 0;
  if (me.current < me.points.count) {
    if (me.points.members[me.current].bit & me.landings.mask)
      for (int32_t i = 0; i < me.helicopters.count; ++i)
        missionSend(me.helicopters.members[i].id, OMSlot::SetAttacker, kLandHere);
    ++me.current;
  }
  _OM_MakeActive(missionMyId());
  return 0;
}

OM_Word HeliLand_DestroyedReport(OM_Word, OM_Word, OM_Word, OM_Word) {
  auto& me = Me();
  scriptNoteSender();
  me.lost |= me.head.lastSenderBit;
  return 0;
}

void HeliLandInit() {
  OM_InitFunctionTable_(&HeliLandClass);
  OM_Handler* h = HeliLandClass.handlers;
  h[OMSlot::Create] = HeliLand_Create;
  h[OMSlot::Setup] = HeliLand_Setup;
  h[OMSlot::Kill] = HeliLand_Kill;
  h[OMSlot::AI] = HeliLand_AI;
  h[OMSlot::RouteFinished] = HeliLand_RouteFinished;
  h[OMSlot::DestroyedReport] = HeliLand_DestroyedReport;
}

}  // namespace

ObjectClass HeliLandClass = {.name = "HeliLand", .size = sizeof(HeliLandData), .flags = 0, .init = HeliLandInit};
