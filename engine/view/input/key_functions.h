// The key and mouse functions of the input handler's tables, and the
// callbacks and the view-hat handler that go with them.
#pragma once

#include <cstdint>

#include "engine/view/game_view.h"
#include "engine/view/input/input_handler.h"
#include "engine/view/overlay/menus.h"
#include "pel/pel_api.h"

extern "C" {

// The chat box's answer: sends the line to the other players.
void GVKey_SendChat(char* text);
// The mission-status menu's selection.
void GVKey_StatusMenuSelect(MenuItem* item, void* view);
// The joystick's view hat, once per frame: the angle in hundredths of a
// degree (outside 0..36000: centred) and the frame's simulation step in ms.
PEL_API void QorMouseFunctions_POVHandler_(int32_t angle, int32_t milliseconds);

}  // extern "C"

namespace gvkeys {

// Fill the view, game-state and debug slots and the mouse slots, and the
// flight slots, of the tables.
void FillViewKeyFunctions(GVKeyFunction* keys, GVMouseFunction* mouse);
void FillFlightKeyFunctions(GVKeyFunction* keys);
void FillMouseFunctions(GVMouseFunction* mouse);

// What the key functions share.
inline bool FollowsLocalPlayer(const GameView* view) { return view->followedId == GameView_LocalPlayerId; }
inline PlayerData* FollowedPlayer(const GameView* view) { return p_PlayerCommon_PlayerData_(view->followedId); }
inline CockpitRecord* FollowedCockpit(const GameView* view) {
  return static_cast<CockpitRecord*>(p_PlayerCommon_NavRecordOfObject_(view->followedId));
}
// The flight layer in, the reduced one out.
void CockpitLayers(GameView* view);
// The reduced flight layer while the view follows the local player's jet,
// no flight layer otherwise.
void OutsideLayers(GameView* view);
void NoFlightLayers(GameView* view);
// The text the system object gives for an object, asked in the local
// player's name; null when there is no system object.
const char* DescribeObject(ObjectId id);

// The view hat's module state, back to its start.
void ResetViewHat();

}  // namespace gvkeys
