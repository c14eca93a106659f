// The ids of the front end's screens, by which the rooms name one another's
// screens (the message boxes' ids are the widgets' own, go_boxes.h).
#pragma once

#include <cstdint>

constexpr int32_t GO_SCREEN_MAIN_MENU = 17;
constexpr int32_t GO_SCREEN_PILOTS = 18;
constexpr int32_t GO_SCREEN_NEW_GAME = 20;
constexpr int32_t GO_SCREEN_MULTIPLAYER = 22;
constexpr int32_t GO_SCREEN_SINGLE_PLAYER = 23;
constexpr int32_t GO_SCREEN_LOADING = 24;
constexpr int32_t GO_SCREEN_CREDITS = 25;
constexpr int32_t GO_SCREEN_LOADOUT = 26;
constexpr int32_t GO_SCREEN_BRIEFING = 33;
constexpr int32_t GO_SCREEN_INSTANT_SETUP = 49;
constexpr int32_t GO_SCREEN_PC_SETUP = 65;
constexpr int32_t GO_SCREEN_SOUND_SETUP = 66;
constexpr int32_t GO_SCREEN_PROTOCOL_SETUP = 68;
constexpr int32_t GO_SCREEN_HOST_MISSION = 81;
constexpr int32_t GO_SCREEN_HOST_INSTANT = 83;
constexpr int32_t GO_SCREEN_HOST_LOBBY_MISSION = 85;
constexpr int32_t GO_SCREEN_HOST_LOBBY_INSTANT = 86;
constexpr int32_t GO_SCREEN_JOIN_GAME = 87;
constexpr int32_t GO_SCREEN_CLIENT_LOBBY_MISSION = 89;
constexpr int32_t GO_SCREEN_CLIENT_LOBBY_INSTANT = 90;
constexpr int32_t GO_SCREEN_PASSWORD = 91;
constexpr int32_t GO_SCREEN_TRAINING = 97;
