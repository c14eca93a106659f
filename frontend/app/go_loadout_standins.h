// What the menus call of the loadout helpers and the debriefing builder
// (standin_loadout.cpp until they are built).
#pragma once

#include <cstdint>

#include "frontend/app/go_mission_info.h"
#include "frontend/app/go_pilot.h"
#include "platform/win32_types.h"

struct GoWidget;

// 1 when the 72-byte configuration holds no stores.
int32_t goConfigurationIsEmpty(const uint8_t* configuration);
// Whether a store's short label passes a mission's allowed-stores text.
int32_t goStoreAllowed(const char* label, const char* weaponsAllowed);
// Adds the stores a preset text asks for; 0 without text or configuration.
int32_t goLoadPresetStores(const char* text, uint8_t* configuration, const char* weaponsAllowed);
// Milliseconds as "hh:mm:ss" into out (at least 32 bytes).
void goFormatFlightTime(uint32_t ms, char* out);
// The kills text of a result record into the kills panel.
int32_t goFillDebriefing(HWND window, const GoMissionInfo* description, const GoCampaignMission* record,
                         GoWidget* kills);
