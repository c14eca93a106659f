// Cycling the view through the objects of a category, and the local
// player's exit status at the end of a flight.
#include "engine/view/game_view.h"

namespace {

// Filters of the view-cycle categories, by the kind byte of the object's 3D
// object: player aircraft, other aircraft, and three kinds of ground object.
uint8_t KindOf(const OM_HeapEntry* entry) { return OM_Object3DOf(entry->data)->kind; }
int32_t PlayerFilter(const OM_HeapEntry* e) { return (KindOf(e) & OBJ_KIND_PLAYER) != 0; }
int32_t AircraftFilter(const OM_HeapEntry* e) {
  const uint8_t kind = KindOf(e) & (OBJ_KIND_PLAYER | OBJ_KIND_MASK);
  return kind == 4 || kind == 6;
}
int32_t Kind5Filter(const OM_HeapEntry* e) { return (KindOf(e) & OBJ_KIND_MASK) == 5; }
int32_t Kind2Filter(const OM_HeapEntry* e) { return (KindOf(e) & OBJ_KIND_MASK) == 2; }
int32_t Kind1Filter(const OM_HeapEntry* e) { return (KindOf(e) & OBJ_KIND_MASK) == 1; }

constexpr OM_ObjectFilter kFilters[GAMEVIEW_VIEW_CATEGORIES] = {PlayerFilter, AircraftFilter, Kind5Filter,
                                                                Kind2Filter, Kind1Filter};

bool Accepted(ObjectId id, OM_ObjectFilter filter) {
  const uint16_t index = OM_HeapIndexOf(id);
  return index < OM_BENIGN_BASE && index < OM_ActiveCount && filter(&_OM_HandlerHeap[index]);
}

constexpr uint32_t kControlNoLoss = 1u << 8;
constexpr uint32_t kControlCaptured = 1u << 10;
constexpr uint32_t kControlEjected = 1u << 11;
constexpr uint32_t kDeadBits = 0x3;
constexpr uint8_t kPhaseFour = 4;  // autopilot mode: no pilot aboard

uint8_t Bit(uint32_t word, uint32_t bit) { return (word & bit) ? 1 : 0; }

}  // namespace

extern "C" {

int32_t GameView_ViewNextObject_(void) {
  int32_t& category = GameView_ViewCycleCategory;
  if (category < 0) category = 0;
  if (category > GAMEVIEW_VIEW_CATEGORIES - 1) category = GAMEVIEW_VIEW_CATEGORIES - 1;
  const OM_ObjectFilter filter = kFilters[category];
  ObjectId& last = GameView_ViewCycleLastIds[category];

  // The walk gives its start back when nothing else is accepted; that is a
  // find only when the start itself still belongs to the category.
  ObjectId next = idGetNextObject_(last, filter);
  if (next == OM_NO_OBJECT || (next == last && !Accepted(last, filter))) {
    if (last == OM_NO_OBJECT) return 0;
    next = idGetNextObject_(OM_NO_OBJECT, filter);
  }
  last = next;
  if (OM_IsLive(next)) _GAMEVIEWSelectID(_p_GVInputHandler_GetActiveGameView(), next);
  return 1;
}

void GameView_ComputeLocalPlayerExitStatus_(void) {
  LocalPlayerExitStatus& status = GameView_ExitStatus;
  if (status.done) return;
  status = {};
  status.done = 1;

  // The asker goes with the query, so that a two-side mission answers with
  // the local player's side.
  ObjectiveQuery objectives{nullptr, GameView_LocalPlayerId};
  OM_Send(OM_SystemObject, OMSlot::Command, GAMEVIEW_COMMAND_OBJECTIVES, reinterpret_cast<OM_Word>(&objectives));
  const ObjectiveReport* report = objectives.record;
  if (report) {
    status.missionFailed = static_cast<uint8_t>(report->failed);
    status.primaryComplete = static_cast<uint8_t>(report->primary);
    status.secondaryComplete = static_cast<uint8_t>(report->secondary);
    status.bonusComplete = static_cast<uint8_t>(report->bonus);
  }

  PlayerData* jet = p_PlayerCommon_PlayerData_(GameView_LocalPlayerId);
  if (!jet) {
    status.jetLost = 1;
  } else {
    const uint32_t control = uiPlayerCommon_ControlWord_(jet);
    status.jetLost = bPlayerCommon_Crashed_(jet) || (uiPlayerCommon_DeathBits_(jet) & kDeadBits) ? 1 : 0;
    status.outcomeFlagA = Bit(control, kControlEjected);
    status.down = bPlayerCommon_IsDown_(jet) ? 1 : 0;
    status.outcomeFlagC = Bit(control, kControlCaptured);
    if (uiPlayerCommon_AutopilotMode_(jet) == kPhaseFour) {
      if (!status.jetLost) status.jetLost = status.outcomeFlagA ? 0 : 1;
      status.outcomeFlagB = 1;
    }
    if (control & kControlNoLoss) status.jetLost = 0;
  }

  KillListQuery query{GameView_LocalPlayerId, nullptr};
  OM_Send(OM_SystemObject, OMSlot::Command, GAMEVIEW_COMMAND_KILL_LISTS, reinterpret_cast<OM_Word>(&query));
  status.killLists = query.killLists;
}

}  // extern "C"
