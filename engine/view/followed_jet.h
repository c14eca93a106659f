// What the game view reads of the player jet it follows and sets on that
// jet's cockpit. The jet's record (PlayerData) and its cockpit record belong
// to the player aircraft, which defines these routines; the view holds only
// pointers to them and never reads their fields.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pel/pel_api.h"

struct PlayerData;
struct CockpitRecord;
struct Camera;

// The bytes of a jet's loadout, as the front end's armament table holds it.
constexpr size_t PLAYER_LOADOUT_BYTES = 72;

extern "C" {

// The jet's data of an object id, or null for a stale id or an object that is
// not a player's jet.
PEL_API PlayerData* p_PlayerCommon_PlayerData_(uint32_t id);
PEL_API const char* p_cPlayerCommon_PlayerName_(uint32_t id);

// Accessors; those taking a null record give the neutral result.
PEL_API uint32_t uiPlayerCommon_State_(const PlayerData* d);
PEL_API uint32_t uiPlayerCommon_SubState_(const PlayerData* d);
PEL_API void PlayerCommon_SetViewBit_(PlayerData* d, int32_t flag);
PEL_API void* p_PlayerCommon_NavRecord_(const PlayerData* d);
PEL_API void* p_PlayerCommon_NavRecordOfObject_(uint32_t id);
PEL_API int32_t bPlayerCommon_GetPosition_(const PlayerData* d, int32_t* out);
PEL_API int32_t bPlayerCommon_IsDown_(const PlayerData* d);
PEL_API float fPlayerCommon_Altitude_(const PlayerData* d);
PEL_API float fPlayerCommon_Airspeed_(const PlayerData* d);

// The jet's flight model type (0 the full model), its control word, its
// master mode, and its autopilot mode.
PEL_API int32_t iPlayerCommon_FlightModelType_(const PlayerData* d);
PEL_API uint32_t uiPlayerCommon_ControlWord_(const PlayerData* d);
PEL_API void PlayerCommon_ToggleControlBits_(PlayerData* d, uint32_t bits);
PEL_API uint32_t uiPlayerCommon_MasterMode_(const PlayerData* d);
PEL_API uint32_t uiPlayerCommon_AutopilotMode_(const PlayerData* d);
// Whether the jet has crashed, and its death bits (bit 0 dead, bit 1 going
// down).
PEL_API int32_t bPlayerCommon_Crashed_(const PlayerData* d);
PEL_API uint32_t uiPlayerCommon_DeathBits_(const PlayerData* d);
// The targets of the air-to-air, air-to-ground and anti-radiation sensor
// units, in that order.
PEL_API void PlayerCommon_SensorTargets_(const PlayerData* d, uint32_t* out3);
// Copies the jet's loadout (PLAYER_LOADOUT_BYTES) to out.
PEL_API void PlayerCommon_CopyLoadout_(const PlayerData* d, void* out);

// The cockpit. cockpitInit_ is called once by the game view when it is
// created; it does nothing, deliberately: a cockpit keeps no state outside
// the record that cockpitCreate_ makes for each jet. cockpitDrawView_ draws
// the cockpit of the frame.
PEL_API void cockpitInit_(void);
PEL_API int32_t cockpitDrawView_(CockpitRecord* cockpit, PlayerData* data, Camera* camera);
// Sets or clears bits of the cockpit's display flag word and of its view
// state word.
PEL_API void cockpitSetFlagBits_(CockpitRecord* cockpit, uint32_t bits, int32_t on);
PEL_API void cockpitSetViewBits_(CockpitRecord* cockpit, uint32_t bits, int32_t on);
// The pixel values of the head-up display and of the two MFDs and the
// threat display, and the eye offset.
PEL_API void cockpitSetColours_(CockpitRecord* cockpit, uint32_t hud, uint32_t displays);
PEL_API void cockpitSetViewOffset_(CockpitRecord* cockpit, int32_t offset);
// The glance the cockpit shows (0 to 9, 0 straight ahead).
PEL_API void cockpitSetLookIndex_(CockpitRecord* cockpit, uint32_t index);
// Steps the display selector round its four positions; flips display
// switch 0 or 1.
PEL_API void cockpitStepDisplaySelector_(CockpitRecord* cockpit, int32_t step);
PEL_API void cockpitToggleDisplaySwitch_(CockpitRecord* cockpit, int32_t which);

}  // extern "C"
