// instantPlayerManager: places the player aircraft of an instant-action
// scenario at their start positions, member i at entry i.
#include "theatres/instant_action.h"
#include "theatres/instant_support.h"
#include "theatres/script_classes.h"

namespace {

InstantManagerData& Me() { return *static_cast<InstantManagerData*>(missionMyData()); }

OM_Word instantPlayerManager_Create(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptResetHead();
  groupClear(&Me().group);
  return 1;
}

OM_Word instantPlayerManager_Setup(OM_Word block, OM_Word fromMission, OM_Word, OM_Word) {
  scriptNoteSender();
  ScriptBlock b(reinterpret_cast<const void*>(block), static_cast<int32_t>(fromMission));
  scriptReadMembers(b);
  groupFree(&Me().group);
  scriptReadGroup(b, &Me().group);
  scriptReadOwner(b);
  return 0;
}

OM_Word instantPlayerManager_Command(OM_Word code, OM_Word out, OM_Word, OM_Word) {
  InstantManagerData& me = Me();
  scriptNoteSender();
  if (code != INSTANT_PLACE_PLAYERS || !out) return 0;
  const auto& table = *reinterpret_cast<const InstantStartTable*>(out);
  const uint32_t count = table.count > INSTANT_START_ENTRIES ? INSTANT_START_ENTRIES : table.count;
  for (uint32_t i = 0; i < me.group.count && i < count; ++i) {
    const ObjectId player = me.group.members[i].id;
    // A player who has left the game, or an entry that keeps the mission's
    // own start, is skipped; the next player still takes the next entry.
    if (!instantIsLiving(player) || (table.noStartMask >> i & 1u)) continue;
    const InstantStartRecord& r = table.records[i];
    PlayerPlacement p{};
    p.x = r.x;
    p.y = r.y;
    p.z = r.z;
    for (int a = 0; a < 3; ++a) p.angles[a] = static_cast<int16_t>(r.angles[a]);
    p.speed = r.airborne ? 300 : 0;
    missionSend(player, OMSlot::Command, INSTANT_REPOSITION, reinterpret_cast<OM_Word>(&p));
  }
  return 1;
}

OM_Word instantPlayerManager_Kill(OM_Word, OM_Word, OM_Word, OM_Word) {
  scriptNoteSender();
  groupFree(&Me().group);
  return 0;
}

void Init() {
  OM_InitFunctionTable_(&instantPlayerManagerClass);
  OM_Handler* h = instantPlayerManagerClass.handlers;
  h[OMSlot::Create] = instantPlayerManager_Create;
  h[OMSlot::Setup] = instantPlayerManager_Setup;
  h[OMSlot::Command] = instantPlayerManager_Command;
  h[OMSlot::Kill] = instantPlayerManager_Kill;
}

}  // namespace

ObjectClass instantPlayerManagerClass = {
    .name = "instantPlayerManager", .size = sizeof(InstantManagerData), .flags = 0, .init = Init};
