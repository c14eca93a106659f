// The jet's per-tick handler and the pilot's requests it carries out, its
// damage, destruction and ejection, the in-flight status menu with rearming
// from the front end's loadout table, the exports the theatre libraries read,
// and the jet's sounds and voice warnings.
#pragma once

#include <cstdint>

#include "engine/objects/objects.h"
#include "engine/player/player_data.h"
#include "pel/pel_api.h"

struct Camera;
struct GameView;
struct MenuItem;

// Master modes of the jet's weapons and displays (NAV and LND in
// player_data.h).
enum : uint8_t {
  MASTER_MODE_CCIP = 2,
  MASTER_MODE_CCIP_GUIDED = 3,
  MASTER_MODE_EO = 4,
  MASTER_MODE_MSLS = 5,
  MASTER_MODE_LCOS = 6,
  MASTER_MODE_SNAP = 7,
  MASTER_MODE_STRF = 8,
  MASTER_MODE_ARM = 9,
  MASTER_MODE_DGFT = 10,
};

// Control-word bits of the tick, the damage and the sounds.
enum : uint32_t {
  PCW_NEW_SCAN = 1u << 1,
  PCW_EJECTED = 1u << 8,
  PCW_CAPTURED = 1u << 10,   // the pilot comes down among enemies
  PCW_RESCUED = 1u << 11,    // the pilot comes down among friends
  PCW_PULL_UP = 1u << 13,
  PCW_MENU_OFFERED = 1u << 14,
  PCW_GEAR_NOTICE = 1u << 17,
  PCW_VOICES_ON = 1u << 18,
  PCW_FUEL_LOW_GIVEN = 1u << 19,
  // 20 and 21 (decoys released, dispenser empty) are the weapons release's (armament.h).
  PCW_LOCK_GIVEN = 1u << 22,
};

// The jet's sound channels in PlayerData::sounds, in the order they are made
// (the eight launch channels have their own array).
enum : int {
  JET_SOUND_ENGINE = 0,
  JET_SOUND_GUN = 1,
  JET_SOUND_THREAT = 2,  // tones 1 to 3: 2 to 4
  JET_SOUND_AFTERBURNER = 5,
  JET_SOUND_HEAVY_BREATHING = 6,
  JET_SOUND_BREATHING = 7,
  JET_SOUND_COCKPIT_ENGINE = 8,
  JET_SOUND_STRAIN = 9,  // strain 1 and 2: 9 and 10
  JET_SOUND_ALARM = 11,
  JET_SOUND_VOICE = 12,  // voices 0 to 5: 12 to 17
};
constexpr int8_t JET_VOICE_IDLE = 6;

// One entry of the front end's loadout table.
struct PlayerArmamentEntry {
  uint32_t objectId;  // 0xFFFF: empty
  ArmamentConfiguration configuration;
};
static_assert(sizeof(PlayerArmamentEntry) == 76, "the front end builds the table");

// The sound operations the cockpit's sound logic uses; tests put a recorder
// in their place.
struct JetSoundOps {
  SoundChannel* (*create)(const SoundRequest* request);
  void (*play)(SoundChannel* channel);
  void (*stop)(SoundChannel* channel);
  uint32_t (*isPlaying)(const SoundChannel* channel);
  int32_t (*setFrequency)(SoundChannel* channel, const SoundParams* params);
};
extern JetSoundOps jetSoundOps;
extern const JetSoundOps jetSoundDefaultOps;

// The kept entry: the configuration of the local player's loadout-table
// entry, written back when the flight ends; null without one.
extern ArmamentConfiguration* QorPlayer_KeptEntry;

extern "C" {

// The tick and the pilot's requests.
OM_Word QorPlayer_AI_(OM_Word, OM_Word, OM_Word, OM_Word);
void QorPlayer_MasterModeRequest_(PlayerData* d, int32_t request);
int32_t bQorPlayer_SetMasterMode_(PlayerData* d, int32_t mode);
void QorPlayer_CycleTarget_(PlayerData* d, int32_t direction);
void QorPlayer_WingmanCommand_(PlayerData* d, int32_t command);
void QorPlayer_ToggleCursorMode_(PlayerData* d);
void QorPlayer_SlewCursorYPlus_(PlayerData* d);
void QorPlayer_SlewCursorYMinus_(PlayerData* d);
void QorPlayer_SlewCursorXMinus_(PlayerData* d);
void QorPlayer_SlewCursorXPlus_(PlayerData* d);
void QorPlayer_CursorDesignate_(PlayerData* d);

// Damage, destruction and ejection; the last three work on the handler's
// own object.
OM_Word QorPlayer_Damage_(OM_Word hit, OM_Word amount, OM_Word strength, OM_Word source);
OM_Word QorPlayer_Collision_(OM_Word other, OM_Word, OM_Word, OM_Word);
OM_Word QorPlayer_Kill_(OM_Word, OM_Word, OM_Word, OM_Word);
void QorPlayer_CrashEffects_(void);
void QorPlayer_RemoveWreck_(void);
void QorPlayer_DeathCamera_(void);
void QorPlayer_Eject_(void);

// Status menu, rearming and the loadout table.
void QorPlayer_StatusMenu_(PlayerData* d, GameView* view);
void QorPlayer_StatusMenuSelect_(MenuItem* item, void* view);
OM_Word QorPlayer_Rearm_(OM_Word kind, OM_Word, OM_Word, OM_Word);
ArmamentConfiguration* p_QorPlayer_LoadoutEntry_(uint32_t id);
int32_t QorPlayer_IlsFilter_(const OM_HeapEntry* entry);
// Copies the local jet's loadout over the kept entry.
void QorPlayer_CopyBackLoadout_(void);

// What the theatre libraries read of a jet.
PEL_API double dQorPlayer_GlidescopeDeviation_(uint32_t id);
PEL_API double dQorPlayer_LocaliserDeviation_(uint32_t id);
PEL_API uint32_t bQorPlayer_InsideILSCone_(uint32_t id);
PEL_API uint32_t bQorPlayer_UserWaypointChange_(const PlayerData* d);
PEL_API uint32_t uiQorPlayer_WaypointChange_(const PlayerData* d);

// Sounds.
void QorPlayer_InitSounds_(PlayerData* d);
void QorPlayer_ViewUpdate_(PlayerData* d, Camera* camera);
void QorPlayer_CockpitSounds_(PlayerData* d);
void QorPlayer_EngineSound_(PlayerData* d);

}  // extern "C"
