// trainController: holds a train together. A lost car halts and wrecks the
// cars behind it, a lost engine the whole train; once the train counts as
// stopped, every loss is reported on to the owner and the system object.
#include "theatres/mission.h"
#include "theatres/script_classes.h"
#include "theatres/unit_controllers.h"

namespace {

TrainControllerData& Me() { return *static_cast<TrainControllerData*>(missionMyData()); }

constexpr int32_t kWreckedRanks = 5;

// The wreck value of the k-th car a reaction reaches (k = 1 to 5): 12, 10,
// 8, 6, 4, from (7 - k) x 12 / 6. The division is done last so that the
// values come out whole, not a hair below.
int32_t WreckValue(int32_t k) { return static_cast<int32_t>(static_cast<double>(7 - k) * 12.0 / 6.0); }

OM_Word trainController_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  TrainControllerData& me = Me();
  scriptResetHead();
  groupClear(&me.cars);
  groupClear(&me.engines);
  me.wrecked = me.carCount = me.stopped = 0;
  return 1;
}

OM_Word trainController_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  TrainControllerData& me = Me();
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  groupFree(&me.cars);
  groupFree(&me.engines);
  scriptReadGroup(b, &me.cars);
  scriptReadGroup(b, &me.engines);
  scriptReadOwner(b);
  me.wrecked = 0;
  me.carCount = me.cars.count;
  me.stopped = 0;
  return 0;
}

OM_Word trainController_DestroyedReport(OM_Word source, OM_Word, OM_Word, OM_Word) {
  TrainControllerData& me = Me();
  scriptNoteSender();
  const ObjectId sender = me.head.lastSender;
  const uint32_t bit = me.head.lastSenderBit;
  if (bit & me.engines.mask) {
    for (uint16_t i = 0; i < me.cars.count; ++i) {
      missionSend(me.cars.members[i].id, OMSlot::Command, TRAIN_HALT_ALL, 0);
      if (i < kWreckedRanks) missionSend(me.cars.members[i].id, OMSlot::Command, TRAIN_WRECK, WreckValue(i + 1));
    }
    me.stopped = 1;
  } else if (bit & me.cars.mask) {
    ++me.wrecked;
    uint16_t i = 0;
    while (i < me.cars.count && me.cars.members[i].id != sender) ++i;
    int32_t rank = 0;
    for (++i; i < me.cars.count; ++i) {
      missionSend(me.cars.members[i].id, OMSlot::Command, TRAIN_HALT_BEHIND, 0);
      if (rank < kWreckedRanks) {
        ++rank;
        ++me.wrecked;
        missionSend(me.cars.members[i].id, OMSlot::Command, TRAIN_WRECK, WreckValue(rank));
      }
    }
    if (me.wrecked >= me.carCount >> 1) me.stopped = 1;
  }
  if (me.stopped) {
    missionSend(me.head.owner, OMSlot::DestroyedReport, source);
    missionSend(*missionOMLinks.systemObject, OMSlot::DestroyedReport, source);
  }
  return 0;
}

OM_Word trainController_RouteFinished(OM_Word, OM_Word, OM_Word, OM_Word) {
  TrainControllerData& me = Me();
  scriptNoteSender();
  if (!(me.head.lastSenderBit & me.engines.mask)) return 0;
  for (uint16_t i = 0; i < me.cars.count; ++i)
    missionSend(me.cars.members[i].id, OMSlot::Command, TRAIN_ROUTE_END, 0);
  return 0;
}

OM_Word trainController_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  groupFree(&Me().cars);
  groupFree(&Me().engines);
  return 0;
}

void Init() {
  OM_InitFunctionTable_(&trainControllerClass);
  OM_Handler* h = trainControllerClass.handlers;
  h[OMSlot::Create] = trainController_Create;
  h[OMSlot::Setup] = trainController_Setup;
  h[OMSlot::DestroyedReport] = trainController_DestroyedReport;
  h[OMSlot::RouteFinished] = trainController_RouteFinished;
  h[OMSlot::Kill] = trainController_Kill;
}

}  // namespace

ObjectClass trainControllerClass = {
    .name = "trainController", .size = sizeof(TrainControllerData), .flags = 0, .init = Init};
