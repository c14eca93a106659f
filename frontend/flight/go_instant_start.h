// The instant action's start: the set-up handed to the mission, the flight
// itself, and the limits that end the game.
#pragma once

#include <cstdint>

#include "frontend/pilots/go_pilot.h"
#include "frontend/missions/go_mission_info.h"
#include "platform/win32_types.h"
#include "theatres/instant_action.h"

// Starts a flight; 1 when it has begun.
int32_t goStartInstantAction(HWND window, int32_t players, int32_t slot, int32_t networkGame, uint32_t gameId,
                             InstantActionBlock* block);
int32_t goFlyInstantAction(HWND window);

// The set-up a block asks for (start slots, the six unit groups, limits).
void goBuildInstantSetup(const InstantActionBlock* block, InstantActionSetup* setup);
// The time-of-day offset of a user's-language text, or -1 for none of the six.
int32_t goTimeOfDayOffset(const char* text);
// The instant-action description an area names: by title, else (when a file
// name is given) by the file-name part of its mission file; none: null.
const GoMissionInfo* goFindInstantArea(const char* area, const char* missionFileName);
// The set-up the last instant-action start handed over, for restarts; none
// before the first.
extern void* goInstantSetup;
// The limits: both end the game.
void goTimeLimitReached();
int32_t goFragLimitReached(ObjectId killer);

// The instant-action start keeps what it was last asked.
struct GoInstantStartRequest {
  int32_t made;
  int32_t players, index, networkGame;
  uint32_t gameId;
  InstantActionBlock block;
};
extern GoInstantStartRequest goInstantStartRequest;
