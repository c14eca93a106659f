// The player aircraft's shared state and accessors: the table naming the jets
// of a game after the lobby's players, the game-message handler table through
// which the lockstep layer hands each jet its controls, the lookup from an
// object id to a jet's PlayerData, and read-only accessors over PlayerData.
#pragma once

#include <cstdint>

#include "engine/objects/om_services.h"
#include "engine/player/player_data.h"
#include "engine/view/followed_jet.h"
#include "engine/view/overlay/player_debug_values.h"
#include "pel/pel_api.h"

// One entry of the player table.
struct PlayerTableEntry {
  uint32_t objectId;  // 0xFFFF: no jet
  uint32_t lobbyId;   // 1 to 8; written only for a player the lobby lists
  char name[20];      // byte 19 always 0
};
constexpr int PLAYER_TABLE_SIZE = 8;
extern PlayerTableEntry playerTable[PLAYER_TABLE_SIZE];

extern "C" {

// Player table.
PEL_API void PlayerCommon_ClearPlayerTable_(void);
PEL_API void PlayerCommon_FillPlayerTable_(void);
PEL_API int32_t iPlayerCommon_LobbyPlayerId_(uint32_t id);
PEL_API void Network_SetGameMessageHandler_(int32_t unused, int32_t index, GameMessageHandler handler);

// Accessors; those taking a null record give the neutral result. The game
// view's share of them is declared in engine/view/followed_jet.h.
PEL_API int32_t bPlayerCommon_ToggleLandscapeCollisions_(PlayerData* d);
PEL_API void PlayerCommon_ToggleObjectCollisions_(PlayerData* d);
PEL_API uint32_t uiPlayerCommon_ObjectId_(const PlayerData* d);
PEL_API int32_t iPlayerCommon_Side_(const PlayerData* d);
PEL_API GameObject3D* p_PlayerCommon_Object3D_(const PlayerData* d);
PEL_API pelObject* p_PlayerCommon_ViewObject_(void* playerData);
PEL_API const int32_t* p_PlayerCommon_Position_(const PlayerData* d);
PEL_API float fPlayerCommon_AngleOfAttack_(const PlayerData* d);
PEL_API float fPlayerCommon_Sideslip_(const PlayerData* d);
PEL_API float fPlayerCommon_VerticalSpeed_(const PlayerData* d);
PEL_API float fPlayerCommon_VerticalSpeedPerMinute_(const PlayerData* d);
PEL_API float fPlayerCommon_Pitch_(const PlayerData* d);
PEL_API float fPlayerCommon_Roll_(const PlayerData* d);
PEL_API float fPlayerCommon_Heading_(const PlayerData* d);
PEL_API float fPlayerCommon_TotalFuel_(const PlayerData* d);
PEL_API float fPlayerCommon_Fuel_(const PlayerData* d);
PEL_API float fPlayerCommon_FuelFlow_(const PlayerData* d);
PEL_API float fPlayerCommon_EngineGauge_(const PlayerData* d, int32_t engine);
PEL_API float fPlayerCommon_EngineGaugeMfd_(const PlayerData* d, int32_t engine);
PEL_API uint32_t uiPlayerCommon_WheelBrakes_(const PlayerData* d);
PEL_API int32_t bPlayerCommon_NoseGearDown_(const PlayerData* d);
PEL_API int32_t bPlayerCommon_StoppedOnGround_(const PlayerData* d);
PEL_API int32_t bPlayerCommon_GearCollapsed_(const PlayerData* d);
PEL_API int32_t iPlayerCommon_HeightAboveGround_(const PlayerData* d);
PEL_API float fPlayerCommon_SpeedFeetPerSecond_(const PlayerData* d);
PEL_API float fPlayerCommon_TrueAirspeed_(const PlayerData* d);
PEL_API float fPlayerCommon_TrueAirspeedFps_(const PlayerData* d);
PEL_API uint32_t uiPlayerCommon_NearestBeacon_(const PlayerData* d);
PEL_API uint32_t uiPlayerCommon_ToggleByte_(const PlayerData* d);
PEL_API uint32_t uiPlayerCommon_IlsBeacon_(const PlayerData* d);

// Handlers the Player_Plane class installs.
PEL_API OM_Word PlayerCommon_RadioText_(OM_Word text, OM_Word, OM_Word, OM_Word);
PEL_API OM_Word PlayerCommon_RadioSpeech_(OM_Word name, OM_Word, OM_Word, OM_Word);
PEL_API OM_Word PlayerCommon_Order_(OM_Word code, OM_Word value, OM_Word, OM_Word);
PEL_API OM_Word bPlayerCommon_IsAlive_(OM_Word, OM_Word, OM_Word, OM_Word);

PEL_API void PlayerCommon_NotifyLocal_(const PlayerData* d, int32_t messageId);
PEL_API void PlayerCommon_WingmanOrder_(const PlayerData* d, int32_t command, uint32_t target);
PEL_API void PlayerCommon_ResetNearestBeacon_(PlayerData* d);
PEL_API void PlayerCommon_TrackNearestBeacon_(uint32_t playerId, uint32_t candidate);
// The beacon nearest to the jet across the ground, closer than the range,
// among the beacons as the mission placed them (0xFFFF for none): how the
// controls handler and the flight model judge the runways, since a jet may
// run ahead of the world's beacon search above on one machine and not on
// another.
uint32_t idPlayerCommon_PlacedBeaconNear_(const PlayerData* d, uint32_t range);
PEL_API uint32_t idPlayerCommon_BeaconApproachPoint_(const PlayerData* d, int32_t excludeEnemy, int32_t* outPosition,
                                                     uint16_t* outAngles);

// The id of the local player's jet, as the game view follows it.
PEL_API uint32_t GameView_LocalPlayerId_(void);

// Numbered notices.
PEL_API void UserNotify_AddEnumeratedMessage_(int32_t mode, int32_t messageId);

}  // extern "C"
