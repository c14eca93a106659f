// The campaign and training launchers, the cheat that marks the current
// campaign mission complete with invented results, the pilot-status sums and
// the numeric entry helpers of the set-up screens.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/net/recording.h"
#include "engine/player/stores/armament.h"
#include "frontend/setup/go_pc_setup.h"
#include "frontend/flight/go_flight.h"
#include "frontend/screens/go_launch.h"
#include "frontend/screens/go_loadout.h"
#include "frontend/common/go_program.h"
#include "frontend/shell/go_display.h"
#include "frontend/widgets/go_map.h"
#include "frontend/shell/go_neighbours.h"
#include "frontend/widgets/go_screens.h"
#include "frontend/widgets/go_text_widgets.h"
#include "frontend/widgets/go_widget_support.h"
#include "frontend/widgets/go_widgets.h"
#include "platform/clock.h"
#include "platform/window.h"

// Starts campaign and training flights and works on the campaign records held in goPilot. Both
// launchers set the stores, the flight-time counter and a display before goStartGame, and only
// when that succeeds go on to goBeginFlight and TakeOff, which hands the window to the flight. The
// cheat fills the current record with results partly invented by goRandom, and
// goComputePilotStatus adds the records up for goFillPilotStatus to show. The two number helpers
// keep a control and its text field in step.
int32_t goTrainingIndex = 0;

namespace {

// Points into the pilot's own array, so writes through it change the campaign itself. Null means
// no campaign or an index outside the records, which lets callers ask for index + 1 and test the
// result.
GoCampaignMission* Record(int32_t index) {
  if (!goPilot.Campaign || index < 0 || index >= GO_CAMPAIGN_RECORDS) return nullptr;
  return &goPilot.Campaign[index];
}

// The steps every launcher ends with once the mission is up.
void TakeOff(HWND window) {
  goEndTimerStarted = 0;
  goFrameClock = GetTickCount() - static_cast<uint32_t>(_iNetwork_InitialiseLocalPlayer());
  SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(goFlightWindowProc));
}

uint32_t randomState = 1;

// Counts only a reward that begins with a digit and stops at the end of the number: "5000 points"
// gives 5000, while "Medal" and null give 0.
int32_t RewardValue(const char* reward) {
  if (!reward || *reward < '0' || *reward > '9') return 0;
  return static_cast<int32_t>(std::strtol(reward, nullptr, 10));
}

}  // namespace

void goSeedRandom(uint32_t seed) { randomState = seed; }

// The state advances before it is read, so from the initial state of 1 the first result is 16838.
// The unsigned product wraps at 32 bits by definition.
int32_t goRandom() {
  // A linear congruential generator with the 0..32767 range the invented
  // results are scaled from.
  randomState = randomState * 1103515245u + 12345u;
  return static_cast<int32_t>((randomState >> 16) & 0x7FFF);
}

int32_t goStartCampaignMission(HWND window, int32_t players, int32_t slot) {
  GoCampaignMission* record = Record(goPilot.CampaignIndex);
  if (!record || !goCurrentCampaignMission) return 0;
  // The stores the weapons page shows, none when the pilot chose none.
  goSetFlightLoadout(reinterpret_cast<const ArmamentConfiguration*>(record->Armament));
  goSetFlightTimeCounter(&record->FlightTime);
  goChooseDisplayIfNone();
  if (!goStartGame(window, goCurrentCampaignMission, 0, 0, 0, 0, players, slot)) return 0;
  goBeginFlight(window, players, record->WaypointCount > GO_MAX_WAYPOINTS ? GO_MAX_WAYPOINTS : record->WaypointCount,
                reinterpret_cast<int32_t(*)[3]>(record->Waypoints), nullptr, goCurrentCampaignMission->CDTrack);
  // Cleared only after the start has succeeded, so a failed start leaves the time of an earlier
  // flight in the record.
  record->FlightTime = 0;
  TakeOff(window);
  return 1;
}

int32_t goStartTraining(HWND window, int32_t players, int32_t slot) {
  if (!goCurrentTrainingMission) return 0;
  goSetFlightTimeCounter(nullptr);
  const ArmamentConfiguration loadout = goStandardLoadout();
  goSetFlightLoadout(&loadout);
  goChooseDisplayIfNone();
  if (!goStartGame(window, goCurrentTrainingMission, 0, 0, 0, 0, players, slot)) return 0;
  goBeginFlight(window, players, 0, nullptr, nullptr, 0);
  TakeOff(window);
  return 1;
}

int32_t goMarkMissionComplete(HWND, int32_t failed, int32_t primary, int32_t secondary, int32_t bonus,
                              int32_t killed, int32_t captured, int32_t aircraftLost) {
  if (!goCheatMode) return 0;
  const int32_t index = goPilot.CampaignIndex;
  GoCampaignMission* record = Record(index);
  if (!record) return 0;
  GoCampaignMission* next = index < GO_CAMPAIGN_RECORDS - 1 ? Record(index + 1) : nullptr;
  const GoMissionInfo* description = goCurrentCampaignMission;

  if (primary && !failed) {
    record->Flags &= ~GO_MISSION_NOT_COMPLETED;
    if (next) {
      // The reset comes before the two copies, so that it cannot undo the stores and money carried
      // over from this record.
      goResetCampaignMission(description ? description->Next : nullptr, next);
      std::memcpy(next->Armament, record->Armament, sizeof next->Armament);
      next->Money = record->Money;
    }
  } else {
    record->Flags |= GO_MISSION_NOT_COMPLETED;
  }
  const struct {
    int32_t value;
    uint32_t bit;
  } bits[6] = {{primary, GO_MISSION_PRIMARY_COMPLETE}, {secondary, GO_MISSION_SECONDARY_COMPLETE},
               {bonus, GO_MISSION_BONUS_COMPLETE},     {killed, GO_MISSION_KILLED},
               {captured, GO_MISSION_CAPTURED},        {aircraftLost, GO_MISSION_AIRCRAFT_LOST}};
  // Only the lowest bit of each value counts: 1 sets the flag, 0 or 2 clears it, so no earlier
  // result remains.
  for (const auto& b : bits) record->Flags = (b.value & 1) ? record->Flags | b.bit : record->Flags & ~b.bit;

  // Rewards go on the next record's money, after the copy above that would overwrite them. With
  // 10000 on this record and a primary reward of "2000", a completed mission leaves 12000 on the
  // next.
  if (next && description) {
    if (primary & 1) next->Money += RewardValue(description->PrimaryReward);
    if (secondary & 1) next->Money += RewardValue(description->SecondaryReward);
    if (bonus & 1) next->Money += RewardValue(description->BonusReward);
  }

  goSeedRandom(GetTickCount());
  record->PlanesLost = static_cast<uint32_t>(goRandom() * 5 / 32767);
  // The 1 added before the change to milliseconds keeps the time above zero, since zero counts as
  // not flown. The range is 1 to 3601 seconds.
  record->FlightTime = static_cast<uint32_t>((goRandom() * 3600 / 32767 + 1) * 1000);
  for (uint32_t& r : record->Results) r = static_cast<uint32_t>(goRandom() * 10 / 32767);
  return 1;
}

void goComputePilotStatus(GoPilotStatus* status) {
  *status = GoPilotStatus{};
  const char* strings[3] = {goGetString(goDataModule(), 168), goGetString(goDataModule(), 243),
                            goGetString(goDataModule(), 1)};
  // An index past the end is held at the last record; a negative one makes Record return null and
  // leaves the status cleared.
  const int32_t last = goPilot.CampaignIndex < GO_CAMPAIGN_RECORDS ? goPilot.CampaignIndex : GO_CAMPAIGN_RECORDS - 1;
  const GoCampaignMission* current = Record(last);
  if (!current) return;
  int32_t flown = 0, outstanding = 0;
  uint32_t time = 0, lost = 0;
  int32_t kills = 0;
  constexpr uint32_t all = GO_MISSION_PRIMARY_COMPLETE | GO_MISSION_SECONDARY_COMPLETE | GO_MISSION_BONUS_COMPLETE;
  for (int32_t i = 0; i <= last; ++i) {
    const GoCampaignMission& r = goPilot.Campaign[i];
    if (r.FlightTime) ++flown;
    time += r.FlightTime;
    kills += r.Kills;
    lost += r.PlanesLost;
    if ((r.Flags & all) == all) ++outstanding;
    for (int k = 0; k < 50; ++k) status->totals.Results[k] += r.Results[k];
  }
  status->totals.Kills = kills;
  const GoCampaignMission* next = Record(goPilot.CampaignIndex + 1);
  // The next record holds the balance after this mission's rewards, so it is preferred. The
  // current one serves at the end of the campaign or when the next carries the not-completed flag.
  const int32_t money =
      (goPilot.CampaignIndex >= GO_CAMPAIGN_RECORDS - 1 || !next || (next->Flags & GO_MISSION_NOT_COMPLETED))
          ? current->Money
          : next->Money;

  char text[64];
  const char* state = (current->Flags & GO_MISSION_KILLED) ? strings[0]
                      : (current->Flags & GO_MISSION_CAPTURED) ? strings[1]
                                                               : strings[2];
  status->values[0] = state ? state : "";
  goFormatFlightTime(time, text, sizeof text);
  status->values[1] = text;
  status->values[2] = std::to_string(flown);
  status->values[3] = std::to_string(outstanding);
  status->values[4] = goCurrentCampaignMission && goCurrentCampaignMission->CampaignTitle
                          ? goCurrentCampaignMission->CampaignTitle
                          : "";
  status->values[5] = std::to_string(flown / 10);
  std::snprintf(text, sizeof text, "$%lld", static_cast<long long>(money) - GO_CAMPAIGN_START_MONEY);
  status->values[6] = text;
  status->values[7] = std::to_string(kills);
  // Each lost plane is priced at 150000, so 3 read "3 ($450000)" and none reads plain "0".
  if (lost)
    std::snprintf(text, sizeof text, "%u ($%llu)", lost, static_cast<unsigned long long>(lost) * 150000ull);
  else
    std::snprintf(text, sizeof text, "%u", lost);
  status->values[8] = text;
}

int32_t goFillPilotStatus(HWND window, GoLabel* const values[9], GoTextPanel* kills) {
  GoPilotStatus status;
  goComputePilotStatus(&status);
  for (int i = 0; i < 9; ++i)
    if (values && values[i]) goLabelSetText(window, values[i], status.values[i].c_str());
  if (kills) {
    std::string text(GO_KILLS_TEXT_LIMIT + 1, '\0');
    goKillsText(&status.totals, text.data(), text.size());
    goTextPanelSetText(window, kills, text.c_str());
  }
  return 1;
}

// A value within the range is printed into the field, whose buffer must hold 256 bytes. A value
// outside it is only clamped, 120 in 1 to 99 becoming 99, and this call leaves the text alone.
void goSyncNumberFromControl(GoZoomView* control, GoEditField* field, int32_t minimum, int32_t maximum) {
  if (!control || !control->value) return;
  int32_t& v = *control->value;
  if (v >= minimum && v <= maximum) {
    if (field && field->text) {
      std::snprintf(field->text, 256, "%d", v);
      goRedrawArea(field, field->drawing);
      goUpdate();
    }
    return;
  }
  v = v > maximum ? maximum : minimum;
}

void goSyncNumberFromEdit(GoEditField* field, GoZoomView* control, int32_t minimum, int32_t maximum) {
  if (!field || !field->text || !control || !control->value) return;
  // Text without a leading number reads as 0, and "12ab" as 12. The range is tested on the long,
  // before the narrowing to 32 bits.
  const long read = std::strtol(field->text, nullptr, 10);
  if (read >= minimum && read <= maximum) {
    *control->value = static_cast<int32_t>(read);
    return;
  }
  *control->value = read > maximum ? maximum : minimum;
  std::snprintf(field->text, 256, "%d", *control->value);
  goRedrawArea(field, field->drawing);
  goUpdate();
}
