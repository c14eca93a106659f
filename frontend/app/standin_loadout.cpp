// Stand-ins for the loadout helpers and the debriefing builder the menus
// call: an empty configuration is one whose pylons hold no units, every store
// is allowed unless the allowed-stores text lists it after "AllExcept" or
// names others only, presets add nothing, and the debriefing fills only the
// kills panel, one line per kind of kill.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/player/stores/armament.h"
#include "frontend/app/go_loadout_standins.h"
#include "frontend/shell/go_text_widgets.h"

int32_t goConfigurationIsEmpty(const uint8_t* configuration) {
  if (!configuration) return 1;
  const auto* c = reinterpret_cast<const ArmamentConfiguration*>(configuration);
  int32_t units = 0;
  for (int32_t pylon = 0; pylon < 9; ++pylon) units += _iPlayerArmament_NumberOfUnits(c, pylon);
  return units <= 0 ? 1 : 0;
}

int32_t goStoreAllowed(const char* label, const char* weaponsAllowed) {
  if (!label) return 0;
  if (!weaponsAllowed || !*weaponsAllowed) return 1;
  const bool except = std::strstr(weaponsAllowed, "AllExcept") != nullptr;
  const bool listed = std::strstr(weaponsAllowed, label) != nullptr;
  return except ? !listed : listed;
}

int32_t goLoadPresetStores(const char* text, uint8_t* configuration, const char*) {
  return text && configuration ? 1 : 0;
}

void goFormatFlightTime(uint32_t ms, char* out) {
  std::snprintf(out, 32, "%02u:%02u:%02u", ms / 3600000u, (ms % 3600000u) / 60000u, (ms % 60000u) / 1000u);
}

int32_t goFillDebriefing(HWND window, const GoMissionInfo*, const GoCampaignMission* record, GoWidget* kills) {
  if (!record || !kills) return 0;
  std::string text;
  for (int i = 0; i < 50; ++i) {
    if (!record->Results[i]) continue;
    char line[64];
    std::snprintf(line, sizeof line, "%u kill%s of type %d\n", record->Results[i], record->Results[i] == 1 ? "" : "s",
                  i);
    if (text.size() + std::strlen(line) > 2047) break;
    text += line;
  }
  goTextPanelSetText(window, kills, text.c_str());
  return 1;
}
