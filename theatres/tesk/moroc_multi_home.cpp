// Moroc_multi_Home: counts the detectors of its group B that report a hit,
// each once, and signals its owner at the fourth and at every further one.
#include "theatres/object_groups.h"
#include "theatres/script_classes.h"

namespace {

struct HomeData {
  GameObject3D* object3D;
  ScriptObjectHead head;
  ObjectGroup unused;     // A: read from the block, used by no handler
  ObjectGroup reporters;  // B
  uint32_t remaining;     // members not yet counted
  int16_t count;
};

HomeData& Me() { return scriptMy<HomeData>(); }

OM_Word Moroc_multi_Home_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptResetHead();
  groupClear(&Me().unused);
  groupClear(&Me().reporters);
  return 1;
}

OM_Word Moroc_multi_Home_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  scriptReadGroup(b, &Me().unused);
  scriptReadGroup(b, &Me().reporters);
  scriptReadOwner(b);
  return 0;
}

OM_Word Moroc_multi_Home_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  groupFree(&Me().unused);
  groupFree(&Me().reporters);
  return 0;
}

OM_Word Moroc_multi_Home_PostCreate(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  Me().remaining = Me().reporters.mask;
  Me().count = 0;
  return 0;
}

OM_Word Moroc_multi_Home_AreaScanHit(OM_Word, OM_Word, OM_Word, OM_Word) {
  auto& me = Me();
  scriptNoteSender();
  const uint32_t bit = me.head.lastSenderBit & me.remaining;
  if (!bit) return 0;
  ++me.count;
  me.remaining &= ~bit;
  if (me.count > 3) missionSend(me.head.owner, OMSlot::Notify);
  return 0;
}

void Moroc_multi_HomeInit() {
  OM_InitFunctionTable_(&Moroc_multi_HomeClass);
  OM_Handler* h = Moroc_multi_HomeClass.handlers;
  h[OMSlot::Create] = Moroc_multi_Home_Create;
  h[OMSlot::Setup] = Moroc_multi_Home_Setup;
  h[OMSlot::Kill] = Moroc_multi_Home_Kill;
  h[OMSlot::PostCreate] = Moroc_multi_Home_PostCreate;
  h[OMSlot::AreaScanHit] = Moroc_multi_Home_AreaScanHit;
}

}  // namespace

ObjectClass Moroc_multi_HomeClass = {.name = "Moroc_multi_Home", .size = sizeof(HomeData), .flags = 0,
                                     .init = Moroc_multi_HomeInit};
