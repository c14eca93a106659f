// The end of a flight: the display, window and sound go back to the front
// end, the outcome is written into the result record of the kind of game
// flown and the debriefing opens; and the two ways out of a flight that do
// not end it: the refuel-and-rearm stop and the restart in place.
#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "engine/net/network.h"
#include "engine/net/recording.h"
#include "engine/objects/message_table.h"
#include "engine/player/player_common.h"
#include "engine/sound/sound.h"
#include "engine/view/input/input_handler.h"
#include "frontend/common/go_program_neighbours.h"
#include "frontend/flight/go_flight_neighbours.h"
#include "frontend/flight/go_instant_start.h"
#include "frontend/flight/go_flight.h"
#include "frontend/common/go_program.h"
#include "frontend/widgets/go_boxes.h"
#include "frontend/shell/go_cd.h"
#include "frontend/shell/go_neighbours.h"
#include "frontend/widgets/go_transition.h"
#include "platform/clock.h"
#include "platform/cursor.h"
#include "platform/dynlib.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "theatres/mission_objectives.h"

namespace {

// These are screen numbers, except kLastCampaignRecord, which is an index: campaign records run
// from 0 to 39.
constexpr int32_t kDebriefing = 38;
constexpr int32_t kLastCampaignRecord = 39;
constexpr int32_t kInstantDebriefing = 51;
constexpr int32_t kNetMissionDebriefing = 92;
constexpr int32_t kNetInstantDebriefing = 93;
constexpr int32_t kJoinGame = 87;
constexpr int64_t kRecoveryCost = 150000;

// The kind of game decides which result record a flight writes and whether it can be suspended or
// restarted. It is not stored, but worked out from goReturnScreen each time.
enum class Kind { Campaign, Instant, HostMission, HostInstant, Joining, ClientMission, ClientInstant, Other };

// Numbers outside the listed ranges, such as the training screen 97, fall to Other. The debriefing
// 38 still counts as Campaign, so the kind holds after goEndFlight makes it the return screen.
Kind KindOf(int32_t screen) {
  if (screen >= 33 && screen <= 38) return Kind::Campaign;
  if (screen >= 49 && screen <= 51) return Kind::Instant;
  if (screen == 81 || screen == 82 || screen == 85) return Kind::HostMission;
  if (screen == 83 || screen == 84 || screen == 86) return Kind::HostInstant;
  if (screen == kJoinGame) return Kind::Joining;
  if (screen == 89) return Kind::ClientMission;
  if (screen == 90) return Kind::ClientInstant;
  return Kind::Other;
}

// ShowCursor changes a counter and returns its new value; the cursor shows from 0 upwards. Hiding
// it several times takes as many calls to undo, hence the loop.
void ShowCursorAgain() {
  while (ShowCursor(TRUE) < 0) {
  }
}

// The pilot's settings are scaled to fractions: a setting of 100 gives 0.05 for the CD and 1.0 for
// the effects.
void PilotVolumes(HWND window) {
  goSetCDVolume(window, static_cast<float>(goPilot.CDVolume * 0.0005), 0);
  smSetVolume_(static_cast<float>(goPilot.FXVolume * 0.01));
}

// The front end's CD track again.
void FrontEndMusic(HWND window) {
  // A device that is already open is stopped and used again; a new one is opened only when there
  // is none.
  if (goCDDevice)
    goCDStop(window, goCDDevice);
  else
    goCDDevice = static_cast<uint32_t>(goCDOpen(window));
  goSetCDTrack(window, goOptions.cdTrack);
  goCDPlay(window, goCDDevice);
}

// The flight lets go of the window: no idle tick, no end timer, no view.
void LeaveFlightWindow(HWND window) {
  // goEndTimerStarted is only read here; goResumeFlight and goReloadMission set it back to 0. The
  // window's user data holds the GameView pointer during a flight, so it is cleared along with the
  // active view.
  goSetIdleTick(0);
  if (goEndTimerStarted) KillTimer(window, GO_END_TIMER);
  SetWindowLongPtrA(window, GWL_USERDATA, 0);
  _p_GVInputHandler_ActivateGameView(nullptr);
}

// The window procedure changes last, when the mouse state is blank and the music has been started.
void BackToFrontEndWindow(HWND window) {
  goMouse = GoMouse{};
  FrontEndMusic(window);
  SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(goWindowProc));
}

// Null without a campaign or for an index outside 0 to 39. Callers may pass the result on
// unchecked, since goStoreMissionResult answers a null record with 0.
GoCampaignMission* CampaignRecord(int32_t index) {
  if (!goPilot.Campaign || index < 0 || index > kLastCampaignRecord) return nullptr;
  return &goPilot.Campaign[index];
}

// Adds in 64 bits and clamps, so money stops at the 32-bit limits instead of wrapping: 2147483000
// plus 1000 gives 2147483647.
int32_t AddMoney(int32_t money, int64_t amount) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{money} + amount, INT32_MIN, INT32_MAX));
}

// The value of a reward text that begins with a decimal digit.
bool RewardValue(const char* text, int64_t* value) {
  // Text that starts with anything but a digit carries no money and leaves the value untouched.
  // Reading stops at the first other character, so "500 points" gives 500.
  if (!text || *text < '0' || *text > '9') return false;
  int64_t v = 0;
  // The cap of INT64_MAX / 100 leaves room for the next digit's v * 10 + 9, however long the
  // number is.
  for (; *text >= '0' && *text <= '9'; ++text) v = std::min<int64_t>(v * 10 + (*text - '0'), INT64_MAX / 100);
  *value = v;
  return true;
}

// The player aircraft of every entry takes its loadout up again.
void RearmAll() {
  // goReloadMission calls this once the new objects exist and entry 0 holds the record's armament.
  for (const GoArmamentEntry& entry : goArmamentTable)
    if (entry.id != GO_NO_ENTRY) OM_Send(entry.id, OMSlot::Refuel, 1);
}

}  // namespace

// Writes one flight's outcome into its record and, in a campaign, carries armament and money into
// the next one. Returns 0 only for a null record; both descriptions and nextRecord may be null,
// which leaves out the carry-over and the rewards. The outcome comes from the exit status and the
// global goGameView, not from the first two parameters.
int32_t goStoreMissionResult(GameView*, ObjectId, const GoMissionInfo* description,
                             const GoMissionInfo* nextDescription, GoCampaignMission* record,
                             GoCampaignMission* nextRecord) {
  if (!record) return 0;
  const LocalPlayerExitStatus* status = p_GameView_LocalPlayerExitStatus_();
  // Without an exit status an all-zero one is used: the mission counts as not completed, with no
  // losses and no kills.
  LocalPlayerExitStatus none{};
  if (!status) status = &none;
  const bool killed = status->jetLost, ejected = status->outcomeFlagA, down = status->down,
             lost = status->outcomeFlagB, captured = status->outcomeFlagC;

  // A completed primary objective is not enough if the mission also failed. The primary flag is
  // still set on its own below, so a record can hold it together with GO_MISSION_NOT_COMPLETED.
  const bool passed = status->primaryComplete && !status->missionFailed;
  if (!passed) {
    record->Flags |= GO_MISSION_NOT_COMPLETED;
  } else {
    record->Flags &= ~GO_MISSION_NOT_COMPLETED;
    // The reset comes first, so that the armament and money written after it stand.
    if (nextDescription && nextRecord) {
      goResetCampaignMission(nextDescription, nextRecord);
      std::memcpy(nextRecord->Armament, &goArmamentTable[0].configuration, sizeof nextRecord->Armament);
      // The old armament's value is taken off and the carried armament's value added. With 1000000
      // in money, 200000 of armament before and 50000 now, 850000 goes on, or 700000 after a
      // recovery.
      int64_t money = int64_t{record->Money} - goConfigurationValue(record->Armament) +
                      goConfigurationValue(nextRecord->Armament);
      if (goGameView.state == FlightEjectRecovered) money -= kRecoveryCost;
      // Adding to 0 serves only to clamp the 64-bit sum to the field's range.
      nextRecord->Money = AddMoney(0, money);
    }
  }
  // Clears as well as sets, so a mission flown again keeps no flag from the earlier attempt.
  auto setFlag = [record](uint32_t flag, bool on) { record->Flags = on ? record->Flags | flag : record->Flags & ~flag; };
  setFlag(GO_MISSION_PRIMARY_COMPLETE, status->primaryComplete);
  setFlag(GO_MISSION_SECONDARY_COMPLETE, status->secondaryComplete);
  setFlag(GO_MISSION_BONUS_COMPLETE, status->bonusComplete);

  // An ejection rewrites the low three bits as one code: 5 when killed, else 6 when captured, else
  // 4. It costs a plane in each case. Without an ejection, being killed costs one only if the
  // aircraft is also down or outcomeFlagB is set.
  if (ejected) {
    record->Flags &= ~7u;
    record->Flags |= killed ? 5u : captured ? 6u : 4u;
    ++record->PlanesLost;
  } else {
    setFlag(GO_MISSION_KILLED, killed);
    setFlag(GO_MISSION_CAPTURED, captured);
    const bool aircraftLost = (down && killed) || lost;
    setFlag(GO_MISSION_AIRCRAFT_LOST, aircraftLost);
    if (aircraftLost) ++record->PlanesLost;
  }

  // The rewards must follow the carry-over above, which assigns the next record's money and would
  // overwrite them.
  if (description && nextRecord) {
    const struct {
      uint8_t done;
      const char* reward;
    } rewards[] = {{status->primaryComplete, description->PrimaryReward},
                   {status->secondaryComplete, description->SecondaryReward},
                   {status->bonusComplete, description->BonusReward}};
    for (const auto& r : rewards) {
      int64_t value = 0;
      if (r.done && RewardValue(r.reward, &value)) nextRecord->Money = AddMoney(nextRecord->Money, value);
    }
  }

  // Results and kills are counted afresh for each flight, while PlanesLost keeps adding up.
  std::memset(record->Results, 0, sizeof record->Results);
  record->Kills = 0;
  if (const auto* lists = static_cast<KillShapeRecord* const*>(status->killLists)) {
    for (int k = 0; k < KILL_KINDS; ++k)
      for (const KillShapeRecord* e = lists[k]; e; e = e->next) {
        // A type outside 0 to 49 has no place in the results. Its entry is skipped whole, so it
        // adds nothing to Kills either.
        const int32_t type = stGetDescriptionType_(e->description);
        if (type < 0 || type >= 50) continue;
        record->Results[type] += static_cast<uint32_t>(e->count);
        // Results takes the entry's full count; Kills takes only the share of the local squadron's
        // side.
        for (const KillSideRecord* s = e->sides; s; s = s->next)
          if (s->side == goLocalSquadron) record->Kills += s->count;
      }
  }
  return 1;
}

// Window, sound and display are handed back first, then the result is stored, and only then are
// the objects cleaned up. Returns 1 on every path.
int32_t goEndFlight(HWND window) {
  LeaveFlightWindow(window);
  goCDStop(window, goCDDevice);
  smClearFileQueue_();
  smDestroySounds_();
  PilotVolumes(window);
  goRestoreFrontEnd(window);

  // Settings changed in the cockpit go back to the pilot here, ahead of goSaveGame in the campaign
  // case, so the saved game includes them.
  goPilot.HUDColour = goGameView.hudColour;
  goPilot.MFDColour = goGameView.mfdColour;
  goPilot.TextColour = goGameView.messageColour;
  goPilot.CockpitLevel = goGameView.cockpitOffsetLevel;
  goPilot.CockpitFlag = goGameView.cockpitOption;
  goPilot.CockpitSpare = goGameView.pilotSetting;
  goPilot.CockpitShown = static_cast<uint8_t>((goGameView.options >> 5) & 1);
  BackToFrontEndWindow(window);

  int32_t stored = 1;  // kinds without a result record show no box
  const Kind kind = KindOf(goReturnScreen);
  switch (kind) {
    case Kind::Campaign: {
      const int32_t index = goPilot.CampaignIndex;
      GoCampaignMission* record = CampaignRecord(index);
      GoMissionInfo* description = goCurrentCampaignMission;
      // Index 39 has no successor: it is stored without a next record, so nothing is carried over.
      // Index 38 still hands on to 39.
      if (index < kLastCampaignRecord) {
        stored = goStoreMissionResult(&goGameView, goLocalPlayerId, description,
                                      description ? description->Next : nullptr, record, CampaignRecord(index + 1));
        goSetScreen(kDebriefing);
      } else {
        stored = goStoreMissionResult(&goGameView, goLocalPlayerId, description, nullptr, record, nullptr);
        if (record && !(record->Flags & GO_MISSION_NOT_COMPLETED) && (record->Flags & GO_MISSION_PRIMARY_COMPLETE)) {
          goSetScreen(GO_SCREEN_CREDITS);
          goReturnScreen = kDebriefing;
        } else {
          goSetScreen(kDebriefing);
        }
      }
      // Done before the save, so that goSayUnwrittenFile further down speaks of this save and not
      // an earlier one.
      goForgetUnwrittenFile();
      goSaveGame(&goPilot);
      break;
    }
    case Kind::Instant:
      stored = goStoreMissionResult(&goGameView, goLocalPlayerId, nullptr, nullptr,
                                    &goPilot.InstantAction.InstantRecord, nullptr);
      goSetScreen(kInstantDebriefing);
      break;
    case Kind::HostMission:
    case Kind::HostInstant:
    case Kind::Joining:
    case Kind::ClientMission:
    case Kind::ClientInstant: {
      _CancelGame();
      _CloseMultiPlayer();
      goNetClose(window);
      const bool mission = kind == Kind::HostMission || kind == Kind::ClientMission;
      const bool client = kind == Kind::ClientMission || kind == Kind::ClientInstant;
      // A player still joining has no result to store: the search for games starts again and
      // stored stays 1.
      if (kind == Kind::Joining) {
        goNetStartSearch(window);
        goSetScreen(kJoinGame);
        break;
      }
      stored = mission ? goStoreMissionResult(&goGameView, goLocalPlayerId, goCurrentMultiplayerMission, nullptr,
                                              &goPilot.MultiplayerRecord, nullptr)
                       : goStoreMissionResult(&goGameView, goLocalPlayerId, nullptr, nullptr,
                                              &goPilot.MultiplayerInstantRecord, nullptr);
      // goNetClose has ended the connection, so a client needs a new search for the join screen it
      // returns to. A host goes back to 81 or 83.
      if (client) goNetStartSearch(window);
      goReturnScreen = client ? kJoinGame : mission ? 81 : 83;
      goSetScreen(mission ? kNetMissionDebriefing : kNetInstantDebriefing);
      break;
    }
    case Kind::Other:
      goSetScreen(goReturnScreen);
      break;
  }
  _OM_CleanUp(1);
  ShowCursorAgain();
  // The box replaces the screen transition. It appears when the record was null, for example in a
  // campaign without records.
  if (stored != 1) {
    const HMODULE strings = goDataModule();
    goMessageBox(window, goGetString(strings, 41), goGetString(strings, 40));
    return 1;
  }
  // A campaign's game that could not be written says so over its debriefing.
  if (kind == Kind::Campaign && goSayUnwrittenFile(window)) return 1;
  goScreenTransition(goCurrentScreen);
  return 1;
}

// Returns 0 before touching anything for other kinds of game. Unlike goEndFlight it neither cleans
// up the objects nor destroys the sounds, and stores no result, so goResumeFlight can carry on
// with the same world.
int32_t goSuspendForReload(HWND window) {
  const Kind kind = KindOf(goReturnScreen);
  if (kind != Kind::Campaign && kind != Kind::Instant) return 0;
  goFlightSuspended = 1;
  LeaveFlightWindow(window);
  goCDStop(window, goCDDevice);
  smClearFileQueue_();
  PilotVolumes(window);
  goRestoreFrontEnd(window);
  BackToFrontEndWindow(window);
  goSetScreen(GO_SCREEN_LOADOUT);
  goScreenTransition(GO_SCREEN_LOADOUT);
  ShowCursorAgain();
  return 1;
}

// Undoes goSuspendForReload: device, music, input and view are set up again, and the flight's
// window procedure and idle tick come last, when the view is ready for them.
int32_t goResumeFlight(HWND window) {
  while (ShowCursor(FALSE) >= 0) {
  }
  goOpenRenderDevice(window, goPilot.Driver, goPilot.Resolution);
  if (goCDDevice)
    goCDFadeOut(window, goCDDevice, 0);
  else
    goCDDevice = static_cast<uint32_t>(goCDOpen(window));
  goSetCDTrack(window, goFlightCDTrack);
  goCDPlay(window, goCDDevice);
  // Keys and clicks left over from the loadout screen must not reach the flight.
  goDropInputMessages();
  _bGVInputHandler_CallKeyFunction(41, nullptr, &goGameView);
  smAttachMike_(goGameView.camera);
  goGameView.controls = &goControls;
  SetWindowLongPtrA(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(&goGameView));
  _GAMEVIEWSelectID(&goGameView, goLocalPlayerId);
  goEndTimerStarted = 0;
  // The clock starts from the present, leaving out the time spent on the loadout screen.
  goFrameClock = GetTickCount();
  // The surface is fetched again from the reopened device.
  if (goGameView.camera) goGameView.camera->surface = nullptr;
  _GAMEVIEW_ImplementGameState(&goGameView);
  _p_GVInputHandler_ActivateGameView(&goGameView);
  goGameView.state = FlightFlying;
  SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(goFlightWindowProc));
  goSetIdleTick(1);
  return 1;
}

// Rebuilds the mission in place, without leaving the flight window. Returns 1 after a restart or a
// dropped request, and 0 when the library's reload or the instant action's setup fails; by then
// the old objects are already gone.
int32_t goReloadMission(HWND window) {
  // A multiplayer flight cannot be restarted for one player: the request is
  // dropped and the flight goes on, rather than emptying the shared world.
  const Kind requested = KindOf(goReturnScreen);
  if (goGameView.multiplayer || (requested != Kind::Campaign && requested != Kind::Instant &&
                                 requested != Kind::Other)) {
    goGameView.state = FlightFlying;
    return 1;
  }
  auto slots = std::make_unique<MissionSlotTable>();
  std::memset(slots.get(), 0, sizeof *slots);
  // The view is given the id -1 before the objects go; it takes the new player's id at
  // _GAMEVIEWSelectID below.
  _GAMEVIEWUpdate(&goGameView, -1, 1);
  _OM_CleanUp(1);
  _OM_InitObjectManager(nullptr);
  goSelectJoystick();

  const Kind kind = KindOf(goReturnScreen);
  // Training falls under Kind::Other, so it needs its own test to get the library's reload.
  const bool training = goReturnScreen == 97;
  if (kind == Kind::Campaign || kind == Kind::Instant || training) {
    const auto reload =
        goTheatreLibrary ? reinterpret_cast<decltype(&_missionReloadMission)>(
                               GetProcAddress(goTheatreLibrary, "_missionReloadMission"))
                         : nullptr;
    if (!reload) return 0;
    // The restart is for a single player, who takes slot 0; the zeroed table leaves the other
    // slots inactive.
    slots->localSlot = 0;
    slots->active[0] = 1;
    slots->parameter[0] = 0;
    goLocalPlayerId = reload(slots.get(), goGameView.progressCallback);
    if (!goIsLiveObject(goLocalPlayerId)) return 0;
    if (kind == Kind::Instant) {
      if (OM_Send(OM_SystemObject, OMSlot::Command, 30, reinterpret_cast<OM_Word>(goInstantSetup)) == 0) return 0;
      // The record's armament replaces the table's first entry, and RearmAll below has the
      // aircraft take it up.
      std::memcpy(&goArmamentTable[0].configuration, goPilot.InstantAction.InstantRecord.Armament,
                  sizeof(ArmamentConfiguration));
    } else if (const GoCampaignMission* record = CampaignRecord(goPilot.CampaignIndex)) {
      std::memcpy(&goArmamentTable[0].configuration, record->Armament, sizeof(ArmamentConfiguration));
    }
  }
  _GameView_SetLocalPlayerID(goLocalPlayerId);
  smAttachMike_(goGameView.camera);
  goGameView.controls = &goControls;
  _GAMEVIEWSelectID(&goGameView, goLocalPlayerId);
  _bGVInputHandler_CallKeyFunction(124, nullptr, &goGameView);
  goEndTimerStarted = 0;
  // The value returned is taken off the present tick: at tick 50000, a return of 2000 starts the
  // clock at 48000.
  goFrameClock = GetTickCount() - static_cast<uint32_t>(_iNetwork_InitialiseLocalPlayer());
  _GAMEVIEW_ImplementGameState(&goGameView);
  RearmAll();
  goGameView.state = FlightFlying;
  return 1;
}
