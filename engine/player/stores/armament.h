// The player jet's armament: the stores database and the pylon rules (what
// each of the nine pylons may carry and how many), the operations that build
// and inspect loadouts for the front end, the theatre libraries and the jet,
// the stores hung on the airframe and let go from it, and the jet's weapons
// release.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/player/player_data.h"
#include "engine/units/weapons/released_stores.h"
#include "pel/pel_api.h"

// Store enumeration (a signed byte): 0 to 16 the guided missiles, 17 the
// rocket pod, 18 a second "None" no rule allows, 19 to 27 the bombs, 28 and 29
// the fuel pods, 30 an empty pylon.
enum PylonUnitType : int8_t {
  PUT_AIM7D = 0,
  PUT_AIM9B = 4,
  PUT_AIM9M = 8,
  PUT_AIM120 = 9,
  PUT_AGM45 = 10,
  PUT_AGM88 = 11,
  PUT_AGM65D = 12,
  PUT_AGM84 = 15,
  PUT_AGM119A = 16,
  PUT_LAU3A = 17,
  PUT_CANNON = 18,  // the weapons release names the cannon by the second "None"
  PUT_NONE2 = 18,
  PUT_MK82 = 19,
  PUT_MK84 = 21,
  PUT_CBU72 = 22,
  PUT_BLU107 = 24,
  PUT_GBU10 = 25,
  PUT_GBU16 = 27,
  PUT_FUEL_WING = 28,
  PUT_FUEL_FUSELAGE = 29,
  PUT_NONE = 30,
};

constexpr int PYLON_COUNT = 9;
constexpr int PYLON_UNIT_TYPES = 31;
constexpr int PYLON_RULES = 27;

// One store of the database; the texts are filled from the message table.
struct PylonUnitDBE {
  uint32_t group;  // 0 air-to-air, 1 air-to-ground, 2 anti-ship, 3 bomb, 4 other
  uint32_t nameId;
  const char* name;
  uint32_t shortLabelId;
  const char* shortLabel;
  uint8_t enumeration;
  uint8_t spare[3];
  uint32_t value;
  uint32_t weight;  // grams
  uint32_t descriptionId;
  const char* description;
  const char* shape;
  const char* picture;
  const uint32_t* pictureCache;  // the front end's loaded picture and mask, or none
  const uint32_t* maskCache;
};

// What a pylon allows: a store and its most units. A list ends with the rule
// of store 30.
struct PylonRule {
  const PylonUnitDBE* unit;
  uint32_t maxUnits;
};

// One jet's loadout in the front end's table, kept in its byte layout: the
// jet's object id (0xFFFF an empty entry) and its configuration.
struct PlayerArmamentTableEntry {
  uint32_t objectId;
  ArmamentConfiguration configuration;
};
static_assert(sizeof(ArmamentPylon) == 8 && offsetof(ArmamentPylon, store) == 4);
static_assert(offsetof(PlayerArmamentTableEntry, configuration) == 4);
static_assert(sizeof(PlayerArmamentTableEntry) == 76, "entries are exchanged with the front end");

extern "C" {

// The database and the rules.
PEL_API void PlayerArmament_InitialisePylonDatabase_(void);
PEL_API void _PlayerArmament_Initialise(PlayerArmament* armament);
PEL_API void _PlayerArmament_InitialiseConfiguration(ArmamentConfiguration* configuration);
PEL_API void _PlayerArmament_SetParentObject(PlayerArmament* armament, pelObject* parent);
PEL_API int32_t _iPlayerArmament_NumberOfUnits(const ArmamentConfiguration* configuration, int32_t pylon);
PEL_API int32_t _ePlayerArmament_TypeOfUnit(const ArmamentConfiguration* configuration, int32_t pylon);
PEL_API const char* _p_cPlayerArmament_TypeOfUnit(const ArmamentConfiguration* configuration, int32_t pylon);
PEL_API const char* p_cPlayerArmament_UnitShortLabel_(int32_t store);
PEL_API const PylonUnitDBE* _p_PlayerArmament_PylonUnitDBEFromEnumeration(int32_t store);
PEL_API const PylonUnitDBE* _p_PlayerArmament_PylonUnitDBEFromShortLabel(const char* label);
PEL_API uint32_t _uiPlayerArmament_PylonUnitCount(const ArmamentConfiguration* configuration, uint32_t store);
PEL_API uint32_t uiPlayerArmament_PylonMaxUnits_(int32_t pylon, int32_t store);
PEL_API int32_t _iPlayerArmament_AllocatePylonUnit(ArmamentConfiguration* configuration, uint8_t store);
PEL_API int32_t _bPlayerArmament_FreePylonUnit(ArmamentConfiguration* configuration, uint8_t store);
PEL_API int32_t _bPlayerArmament_AddPylonUnit(ArmamentConfiguration* configuration, int32_t pylon, uint8_t store);
// out must hold PYLON_RULES rules.
PEL_API int32_t _iPlayerArmament_AvailablePylonUnits(const ArmamentConfiguration* configuration, int32_t pylon,
                                                     PylonRule* out);
PEL_API void PlayerArmament_PrintConfiguration_(const ArmamentConfiguration* configuration);

// Stores on the airframe.
PEL_API void PlayerArmament_Reload_(PlayerData* data, PlayerArmament* armament, const ArmamentConfiguration* loadout,
                                    int32_t refuel);
PEL_API void PlayerArmament_ClearStores_(PlayerArmament* armament);
PEL_API ReleasedStore* p_PlayerArmament_ReleaseMissile_(PlayerData* data);
PEL_API ReleasedBomb* p_PlayerArmament_ReleaseBomb_(PlayerData* data);
PEL_API void PlayerArmament_UpdateReleasedMissiles_(PlayerData* data);
PEL_API void PlayerArmament_UpdateReleasedBombs_(PlayerData* data);
PEL_API void PlayerArmament_GridUpdateReleased_(PlayerData* data);

// Weapons release.
PEL_API void QorPlayer_Weapons_(PlayerData* data, const PlayerTickBlock* block);
PEL_API int8_t eQorPlayer_CycleStore_(PlayerData* data, int32_t direction);
PEL_API void QorPlayer_LaunchMissile_(PlayerData* data, const PlayerTickBlock* block);
PEL_API void QorPlayer_ReleaseBomb_(PlayerData* data, const PlayerTickBlock* block);
PEL_API void QorPlayer_CcipUpdate_(PlayerData* data);
PEL_API void QorPlayer_DispenseCountermeasure_(PlayerData* data, const PlayerTickBlock* block, int32_t kind);
PEL_API int32_t QorPlayer_MissileTypeOfStore_(int32_t store);
PEL_API int32_t QorPlayer_BombTypeOfStore_(int32_t store);

}  // extern "C"

// Used inside the library only.
// 1 when the pylon's rule list holds the store before its closing rule.
int32_t bPlayerArmament_PylonAllows_(int32_t pylon, int32_t store);
// The lowest pylon holding the store with units above 0, or -1.
int32_t iPlayerArmament_FirstPylonOf_(const ArmamentConfiguration* configuration, int32_t store);

// Bits of the jet's words the weapons release reads and writes.
enum : uint32_t {
  PCW_CANNON_FIRING = 1u << 0,
  PCW_COUNTERMEASURE_RELEASED = 1u << 20,
  PCW_DISPENSER_EMPTY = 1u << 21,
  PCW_BOMB_CUE = 1u << 24,
};
enum : uint32_t {
  PTS_CANNON = 1u << 0,
  PTS_RELEASE = 1u << 1,
  PTS_STEP_NEXT = 1u << 13,
  PTS_STEP_PREVIOUS = 1u << 14,
};
// The tick block's state flag of a jet on its wheels.
constexpr uint32_t PTF_ON_GROUND = 1u << 1;
// The view object's caller-data bit of the muzzle flash.
constexpr uint32_t PVIEW_MUZZLE_FLASH = 1u << 9;
// Countermeasure kinds.
constexpr int32_t COUNTERMEASURE_CHAFF = 11;
constexpr int32_t COUNTERMEASURE_FLARES = 12;
// Slots of the weapon times.
enum : int { WEAPON_TIME_LAUNCH = 0, WEAPON_TIME_RELEASE = 1, WEAPON_TIME_FLARE = 2, WEAPON_TIME_CHAFF = 3 };
