// The instant-action start: the set-up record the mission's system object
// takes (start slots, unit budgets, time and frag limits), the area and
// time of day that choose the mission, and the launch itself, for a single
// player from the set-up screen and for the network lobby.
#include <cstring>

#include "engine/controls/controls.h"
#include "engine/net/recording.h"
#include "frontend/flight/go_instant_start.h"
#include "frontend/setup/go_pc_setup.h"
#include "frontend/flight/go_flight.h"
#include "frontend/flight/go_flight_neighbours.h"
#include "frontend/common/go_program.h"
#include "frontend/shell/go_neighbours.h"
#include "frontend/shell/go_pictures.h"
#include "frontend/widgets/go_screens.h"
#include "frontend/widgets/go_transition.h"
#include "platform/clock.h"
#include "platform/cursor.h"
#include "platform/window.h"

namespace {

// Turns an instant-action block into a running flight. goFlyInstantAction saves the pilot, shows
// the loading screen and enters goStartInstantAction, which fills a set-up record, resolves area
// and time of day to one mission, and hands over to goStartGame and goBeginFlight. A block that
// resolves to no mission leaves through Abandon before the game is touched. The finished record is
// copied here, because goInstantSetup must stay valid for restarts after the local one is gone.
InstantActionSetup instantSetupCopy{};

void FillGroup(InstantSpawnBlock* group, int32_t total, int32_t maxOnMap) {
  group->total = static_cast<uint32_t>(total);
  group->maxAlive = static_cast<uint32_t>(maxOnMap);
  for (InstantSpawnEntry& e : group->entries) e = InstantSpawnEntry{static_cast<uint32_t>(maxOnMap), 15};
}

void HideCursor() {
  // ShowCursor changes a counter and returns it, and the pointer hides only below zero: from 1
  // this takes two calls.
  while (ShowCursor(FALSE) >= 0) {
  }
}

void ShowLoadingScreen() {
  HideCursor();
  // Noted before the switch, since Abandon needs the launching screen and not the loading one.
  goReturnScreen = goCurrentScreen;
  goSetScreen(GO_SCREEN_LOADING);
  goScreenTransition(GO_SCREEN_LOADING);
}

// A start that found nothing to fly goes back to the screen that launched
// it, with the pointer shown, rather than leaving the loading screen up.
int32_t Abandon() {
  const int32_t back = goReturnScreen;
  if (goCurrentScreen == GO_SCREEN_LOADING && back > 0) {
    goSetScreen(back);
    goScreenTransition(back);
  }
  while (ShowCursor(TRUE) < 0) {
  }
  return 0;
}

}  // namespace

void* goInstantSetup = nullptr;
GoInstantStartRequest goInstantStartRequest;

int32_t goTimeOfDayOffset(const char* text) {
  // The position in this table is the result: text equal to string 184 gives 2, which
  // goStartInstantAction adds to the area's mission number.
  static const int32_t strings[6] = {291, 192, 184, 6, 86, 100};
  if (!text) return -1;
  for (int32_t i = 0; i < 6; ++i) {
    const char* s = goGetString(goDataModule(), strings[i]);
    if (s && std::strcmp(s, text) == 0) return i;
  }
  return -1;
}

void goBuildInstantSetup(const InstantActionBlock* b, InstantActionSetup* setup) {
  *setup = InstantActionSetup{};
  setup->entryCount = INSTANT_START_ENTRIES;
  for (uint32_t i = 0; i < INSTANT_START_ENTRIES; ++i) {
    InstantStartEntry& e = setup->entries[i];
    // Position 0 gives every entry kind 1 and value 0. Otherwise the kind is 0 and the value
    // counts the entries, from one for position 1 and from zero for the rest: the third entry gets
    // 3 or 2.
    if (b->StartPosition == 0) {
      e.kind = 1;
      e.value = 0;
    } else {
      e.kind = 0;
      e.value = b->StartPosition == 1 ? i + 1 : i;
    }
  }
  FillGroup(&setup->spawn[0], b->TotalPlanes, b->NumberOfPlanes);
  FillGroup(&setup->spawn[1], b->TotalHelicopters, b->NumberOfHelicopters);
  FillGroup(&setup->spawn[2], b->TotalTransports, b->NumberOfTransports);
  FillGroup(&setup->spawn[3], b->TotalShips, b->NumberOfShips);
  FillGroup(&setup->spawn[4], b->TotalGroundVehicles, b->NumberOfGroundVehicles);
  FillGroup(&setup->spawn[5], b->TotalTanks, b->NumberOfTanks);
  // A limit of 5 is stored as 300000. Without a limit the value is -1 and the callback null, and
  // the frag limit below follows the same pattern.
  setup->timeLimit = b->TimeLimit ? b->Time * 60000 : -1;
  setup->timeUp = b->TimeLimit ? goTimeLimitReached : nullptr;
  setup->killLimit.limit = static_cast<OM_Word>(b->FragLimit ? b->Frags : -1);
  setup->killLimit.callback = b->FragLimit ? goFragLimitReached : nullptr;
}

// A title match anywhere in the list wins over a file-name match, even one that stands earlier.
const GoMissionInfo* goFindInstantArea(const char* area, const char* missionFileName) {
  for (const GoMissionInfo* r = goInstantActionList; r; r = r->Next)
    if (area && r->Title && std::strcmp(r->Title, area) == 0) return r;
  if (!missionFileName) return nullptr;
  for (const GoMissionInfo* r = goInstantActionList; r; r = r->Next) {
    if (!r->MISFile) continue;
    char name[GO_FILE_NAME_BYTES] = {};
    goGetFileName(r->MISFile, name);
    if (std::strcmp(name, missionFileName) == 0) return r;
  }
  return nullptr;
}

// Neither limit stops the flight itself: each requests action 31 from the view's controls, or from
// goControls while the view has none.
void goTimeLimitReached() { Controls_RequestAction_(goGameView.controls ? goGameView.controls : &goControls, 31); }

int32_t goFragLimitReached(ObjectId) {
  Controls_RequestAction_(goGameView.controls ? goGameView.controls : &goControls, 31);
  return 1;
}

int32_t goStartInstantAction(HWND window, int32_t players, int32_t slot, int32_t networkGame, uint32_t gameId,
                             InstantActionBlock* block) {
  if (!block) return Abandon();
  // Kept before the area is looked up, so the request stays on record even if the start is
  // abandoned.
  goInstantStartRequest = {1, players, slot, networkGame, gameId, *block};
  InstantActionSetup setup;
  goBuildInstantSetup(block, &setup);

  const GoMissionInfo* area = goFindInstantArea(block->Area, networkGame ? block->MissionFileName : nullptr);
  if (!area) return Abandon();
  // Works on a copy, because the number changed below would otherwise stick to the shared list
  // entry.
  GoMissionInfo mission = *area;
  // An area numbered 6 with offset 2 flies mission 8. Text that matches none of the six ends a
  // single player's start, while a network game takes the block's own number unchanged.
  const int32_t offset = goTimeOfDayOffset(block->TimeOfDay);
  if (offset >= 0)
    mission.MissionNumber += offset;
  else if (networkGame)
    mission.MissionNumber = block->MissionNumber;
  else
    return Abandon();

  GoCampaignMission* record =
      networkGame ? &goPilot.MultiplayerInstantRecord : &goPilot.InstantAction.InstantRecord;
  // The stores the weapons screen shows, none when the pilot chose none.
  const uint8_t* loadout = networkGame ? goPilot.MultiplayerRecord.Armament : record->Armament;
  // Must precede goStartGame, whose load copies this loadout into the armament table.
  goSetFlightLoadout(reinterpret_cast<const ArmamentConfiguration*>(loadout));
  goSetFlightTimeCounter(&record->FlightTime);
  record->FlightTime = 0;

  goChooseDisplayIfNone();
  // No Abandon here: on failure goStartGame has already made the launching screen current and
  // shown the pointer.
  if (!goStartGame(window, &mission, networkGame, gameId, block->NoCroundCollision, block->NoHits, players, slot))
    return 0;
  // Bit 16 has to be set after goStartGame, which clears it while rebuilding the options.
  goGameView.options = (goGameView.options & ~(1u << 16)) | (static_cast<uint32_t>(block->WeaponsAndFuel) & 1u) << 16;
  goBeginFlight(window, players, 0, nullptr, &setup, mission.CDTrack);
  instantSetupCopy = setup;
  goInstantSetup = &instantSetupCopy;
  goEndTimerStarted = 0;
  // Set back so that the tick count less goFrameClock starts at the value the network call
  // returned.
  goFrameClock = GetTickCount() - static_cast<uint32_t>(_iNetwork_InitialiseLocalPlayer());
  SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(goFlightWindowProc));
  return 1;
}

int32_t goFlyInstantAction(HWND window) {
  goSavePilot(&goPilot);
  ShowLoadingScreen();
  return goStartInstantAction(window, 1, 0, 0, 0, &goPilot.InstantAction) ? 1 : 0;
}
