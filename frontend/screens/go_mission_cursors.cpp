// Walking the mission lists: the campaign cursor moving with the pilot's
// CampaignIndex, the multiplayer and training cursors, the buttons that
// follow them, a mission's texts on a screen, the campaign's Start button and
// the host screens' pilot and squadron counts.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frontend/screens/go_loadout.h"
#include "frontend/screens/go_launch.h"
#include "frontend/missions/go_mission_info.h"
#include "frontend/pilots/go_pilot.h"
#include "frontend/common/go_program.h"
#include "frontend/shell/go_display.h"
#include "frontend/widgets/go_map.h"
#include "frontend/shell/go_memory.h"
#include "frontend/shell/go_neighbours.h"
#include "frontend/widgets/go_text_widgets.h"
#include "frontend/widgets/go_widget_support.h"
#include "frontend/widgets/go_transition.h"
#include "frontend/widgets/go_widgets.h"
#include "platform/cursor.h"

namespace {

// Highest index CampaignRecord accepts. The Next button is greyed here even when the mission has
// been won.
constexpr int32_t kLastCampaignIndex = GO_CAMPAIGN_RECORDS - 1;
// Tested with &, so a single one of these bits is enough to count the mission as not won.
constexpr uint32_t kLost = GO_MISSION_NOT_COMPLETED | GO_MISSION_KILLED | GO_MISSION_CAPTURED;

// Null widgets and widgets without a setText slot are skipped, so a screen can pass nullptr for a
// text it doesn't show.
void SetText(GoWidget* widget, const char* text) {
  if (widget && widget->setText) widget->setText(goWindow, widget, text);
}

// Taking the array by reference keeps its size, so sizeof is 256 here and not a pointer's size. At
// most 255 characters are copied. strncpy writes no terminator when the title fills that space,
// hence the explicit one on the last byte.
void CopyTitle(char (&out)[256], const char* title) {
  std::strncpy(out, title ? title : "", sizeof out - 1);
  out[sizeof out - 1] = '\0';
}

void Grey(GoWidget* widget, bool greyed) {
  if (!widget) return;
  if (greyed)
    widget->flags |= GO_WIDGET_GREYED;
  else
    widget->flags &= static_cast<uint8_t>(~GO_WIDGET_GREYED);
}

// Returns nullptr for an index outside the array as well as for a pilot without a campaign, so
// goCampaignMissionState can ask for index + 1 on the last mission without a test of its own.
const GoCampaignMission* CampaignRecord(int32_t index) {
  if (!goPilot.Campaign || index < 0 || index >= GO_CAMPAIGN_RECORDS) return nullptr;
  return &goPilot.Campaign[index];
}

// Expects field->text to have room for 256 characters. It redraws the field's area only; the
// caller must follow with goUpdate.
void WriteCount(GoEditField* field, int32_t value) {
  if (!field || !field->text) return;
  std::snprintf(field->text, 256, "%d", value);
  goRedrawArea(field, field->drawing);
}

// The squadron count follows the pilot count down.
bool LowerSquadrons(GoZoomView* pilots, GoZoomView* squadrons, GoEditField* squadronField) {
  // The result tells the caller whether something was redrawn. With 3 pilots, 4 squadrons become 3
  // and it returns true; 2 squadrons stay 2 and it returns false.
  if (!squadrons || !squadronField || !squadrons->value || !pilots || !pilots->value) return false;
  if (*squadrons->value <= *pilots->value) return false;
  *squadrons->value = *pilots->value;
  WriteCount(squadronField, *squadrons->value);
  return true;
}

}  // namespace

// A null record returns 0 and leaves the widgets showing what they had. Otherwise each widget
// given gets either the record's text or string 89 as the fallback.
int32_t goShowMissionTexts(GoScreen*, const GoMissionInfo* record, GoWidget* description, GoWidget* objectives,
                           GoWidget* title) {
  if (!record) return 0;
  const HMODULE strings = goDataModule();
  const char* empty = goGetString(strings, 89);
  SetText(description, record->MissionDescription ? record->MissionDescription : empty);
  if (objectives) {
    // Both objectives are needed for the combined text. If either is missing, the fallback is
    // shown and the other objective is not.
    if (record->PrimaryObjective && record->SecondaryObjective) {
      const char* format = goGetString(strings, 223);
      // The two objectives in the string's two places, in a scratch text.
      std::string text;
      // Places are filled by hand in order, the first %s with the primary objective and the second
      // with the secondary. A third %s or another % sequence is copied as it stands, and percent
      // signs inside an objective are not expanded, because only the format is scanned.
      int filled = 0;
      for (const char* p = format ? format : ""; *p; ++p) {
        if (p[0] == '%' && p[1] == 's' && filled < 2) {
          text += filled++ == 0 ? record->PrimaryObjective : record->SecondaryObjective;
          // Steps over the 's'; the loop's own increment then moves on to the character after it.
          ++p;
        } else {
          text += *p;
        }
      }
      SetText(objectives, text.c_str());
    } else {
      SetText(objectives, empty);
    }
  }
  SetText(title, record->Title ? record->Title : empty);
  return 1;
}

// The list node and CampaignIndex must move together: texts come from the node, while flags,
// armament and waypoints come from the pilot's record at the index. At the head of the list
// nothing changes and the result is 0.
int32_t goPreviousCampaignMission() {
  if (!goCurrentCampaignMission || !goCurrentCampaignMission->Previous) return 0;
  goCurrentCampaignMission = goCurrentCampaignMission->Previous;
  --goPilot.CampaignIndex;
  CopyTitle(goPilot.CurrentMission, goCurrentCampaignMission->Title);
  return 1;
}

int32_t goNextCampaignMission() {
  if (!goCurrentCampaignMission || !goCurrentCampaignMission->Next) return 0;
  const GoCampaignMission* record = CampaignRecord(goPilot.CampaignIndex);
  // A mission not completed holds the cursor where it is, yet the result is still 1, so 1 does not
  // prove a move. Only this one flag is tested here; killed or captured is handled by greying the
  // button in goUpdateCampaignButtons.
  if (record && (record->Flags & GO_MISSION_NOT_COMPLETED)) return 1;
  goCurrentCampaignMission = goCurrentCampaignMission->Next;
  ++goPilot.CampaignIndex;
  CopyTitle(goPilot.CurrentMission, goCurrentCampaignMission->Title);
  return 1;
}

// Sums up the current record in one number: 0 not won and never flown, 1 not won but flown, 2 won,
// 3 won with the next record also free of the kLost bits. The last mission cannot reach 3. A
// missing record counts as flags 0 and gives 2.
int32_t goCampaignMissionState() {
  const GoCampaignMission* record = CampaignRecord(goPilot.CampaignIndex);
  const uint32_t flags = record ? record->Flags : 0;
  // record needs no null test here: flags can be nonzero only if it was found.
  if (flags & kLost) return record->FlightTime ? 1 : 0;
  const GoCampaignMission* next = CampaignRecord(goPilot.CampaignIndex + 1);
  return goPilot.CampaignIndex < kLastCampaignIndex && next && !(next->Flags & kLost) ? 3 : 2;
}

void goUpdateCampaignButtons(GoWidget* previous, GoWidget* next, GoWidget* status0, GoWidget* status1,
                             GoWidget* status2) {
  const int32_t state = goCampaignMissionState();
  Grey(previous, goPilot.CampaignIndex <= 0);
  // Next opens only from a won mission (state 2 or 3) that isn't the last, which is stricter than
  // the test inside goNextCampaignMission.
  Grey(next, !(goPilot.CampaignIndex < kLastCampaignIndex && (state == 2 || state == 3)));
  if (status0 && status1 && status2) {
    // State 0 shows status0, state 3 shows status2, and both 1 and 2 show status1. The campaign
    // pages pass start, retry and new game in that order and place all three on the same spot, so
    // exactly one may remain shown.
    GoWidget* shown = state == 0 ? status0 : state == 3 ? status2 : status1;
    for (GoWidget* w : {status0, status1, status2})
      if (w != shown) goHideWidget(w);
    goShowWidget(shown);
  }
}

// Moves node, index and title together like the campaign cursor; at the head of the list it
// returns 0 and changes nothing.
int32_t goPreviousMultiplayerMission() {
  if (!goCurrentMultiplayerMission || !goCurrentMultiplayerMission->Previous) return 0;
  goCurrentMultiplayerMission = goCurrentMultiplayerMission->Previous;
  --goPilot.MultiplayerMissionIndex;
  CopyTitle(goPilot.MultiplayerMissionTitle, goCurrentMultiplayerMission->Title);
  return 1;
}

// Unlike goNextCampaignMission, no flag holds the cursor back, so a result of 1 does mean it
// moved.
int32_t goNextMultiplayerMission() {
  if (!goCurrentMultiplayerMission || !goCurrentMultiplayerMission->Next) return 0;
  goCurrentMultiplayerMission = goCurrentMultiplayerMission->Next;
  ++goPilot.MultiplayerMissionIndex;
  CopyTitle(goPilot.MultiplayerMissionTitle, goCurrentMultiplayerMission->Title);
  return 1;
}

// Reads the list's links and not the index, so an empty list greys both buttons.
void goUpdateMultiplayerMissionButtons(GoWidget* previous, GoWidget* next) {
  Grey(previous, !goCurrentMultiplayerMission || !goCurrentMultiplayerMission->Previous);
  Grey(next, !goCurrentMultiplayerMission || !goCurrentMultiplayerMission->Next);
}

void goUpdateTrainingButtons(GoWidget* previous, GoWidget* next) {
  Grey(previous, !goCurrentTrainingMission || !goCurrentTrainingMission->Previous);
  Grey(next, !goCurrentTrainingMission || !goCurrentTrainingMission->Next);
}

// Cleans the armament, saves the pilot, then leaves for the loading screen and starts the flight.
// The stores are removed before goSavePilot so that the saved record matches what is flown. The
// const_cast only takes off what CampaignRecord added; goPilot itself is writable.
int32_t goFlyCampaignMission(HWND window) {
  if (GoCampaignMission* record = const_cast<GoCampaignMission*>(CampaignRecord(goPilot.CampaignIndex)))
    goRemoveDisallowedStores(record->Armament,
                             goCurrentCampaignMission ? goCurrentCampaignMission->WeaponsAllowed : nullptr);
  goSavePilot(&goPilot);
  // ShowCursor lowers a counter and returns its new value, and the cursor disappears only below
  // zero. From a counter of 1 the loop calls it twice, getting 0 and then -1.
  while (ShowCursor(FALSE) >= 0) {
  }
  // Taken before the switch, so it holds the page the launch came from and not the loading screen.
  goReturnScreen = goCurrentScreen;
  goSetScreen(GO_SCREEN_LOADING);
  goScreenTransition(GO_SCREEN_LOADING);
  return goStartCampaignMission(window, 1, 0) ? 1 : 0;
}

// For a press on the pilot control: the number it wrote leads and the field follows. Pilots are
// kept within 2 to 4.
void goSyncPilotCountFromControl(GoZoomView* pilotControl, GoEditField* pilotField, GoZoomView* squadronControl,
                                 GoEditField* squadronField) {
  if (!pilotControl || !pilotControl->value) return;
  int32_t& pilots = *pilotControl->value;
  bool redrawn = false;
  // A value past a limit is only put back, without writing the field: a step from 4 to 5 returns
  // to 4, which a field in step already shows.
  if (pilots > 4) {
    pilots = 4;
  } else if (pilots < 2) {
    pilots = 2;
  } else {
    WriteCount(pilotField, pilots);
    redrawn = pilotField != nullptr;
  }
  // Runs after the clamp, so squadrons are compared with the final pilot count.
  if (LowerSquadrons(pilotControl, squadronControl, squadronField)) redrawn = true;
  if (redrawn) goUpdate();
}

// For typed text: the field leads and the control's value follows. Text without a leading number
// reads as 0 and so becomes 2.
void goSyncPilotCountFromEdit(GoEditField* pilotField, GoZoomView* pilotControl, GoEditField* squadronField,
                              GoZoomView* squadronControl) {
  if (!pilotField || !pilotField->text || !pilotControl || !pilotControl->value) return;
  int32_t& pilots = *pilotControl->value;
  pilots = static_cast<int32_t>(std::strtol(pilotField->text, nullptr, 10));
  bool redrawn = false;
  // The field is rewritten only when its number was out of range: 7 becomes 4 in both places,
  // while a typed 3 is left as it is.
  if (pilots < 2 || pilots > 4) {
    pilots = pilots < 2 ? 2 : 4;
    WriteCount(pilotField, pilots);
    redrawn = true;
  }
  if (LowerSquadrons(pilotControl, squadronControl, squadronField)) redrawn = true;
  if (redrawn) goUpdate();
}
