// The pilot record: its setting codes, defaults and the machine's own volumes.
#include "frontend/pilots/go_pilot.h"

#include <cstring>
#include <memory>

#include "engine/sound/sound.h"
#include "frontend/common/go_program.h"
#include "frontend/shell/go_cd.h"
#include "frontend/shell/go_memory.h"
#include "frontend/shell/go_neighbours.h"

// Starts zeroed, so it has no campaign block until goDefaultPilot gives it one; goNewPilotRecord
// refuses it before that.
GoPilot goPilot{};

namespace {

// The long keys of the older files, by code; codes 57 to 64 and 66 to 73
// had none.
const char* const kKeys[GO_SETTING_LAST + 1] = {
    nullptr,
    "Resolution",
    "Clouds",
    "PerspectiveCorrection",
    "SpriteSmoothing",
    "LensFlare",
    "GroundShadows",
    "Lights",
    "Roads",
    "DitheringIn8Bit",
    "Attenuation",
    "DetailLevel",
    "FXVolume",
    "CDVolume",
    "ProtocolSelected",
    "IPXPort",
    "UDPPort",
    "UDPAddresses1",
    "UDPAddresses2",
    "UDPAddresses3",
    "UDPAddresses4",
    "UDPAddresses5",
    "Area",
    "TimeOfDay",
    "WeatherConditions",
    "NoCroundCollision",
    "NoHits",
    "StartPosition",
    "WeaponsAndFuel",
    "NumberOfPlanes",
    "NumberOfHelicopters",
    "NumberOfTransports",
    "NumberOfGroundVehicles",
    "NumberOfShips",
    "CurrentMission",
    "PlayerName",
    "MissionInfo",
    "Version",
    "InstantWeapons",
    "MultiplayerWeapons",
    "CurrentGame",
    "COMPort",
    "TimeLimit",
    "Time",
    "FragLimit",
    "Frags",
    "NumberOfTanks",
    "NumberOfPlayers",
    "BaudRate",
    "3DSound",
    "SoundQuality",
    "NumberOfSquadrons",
    "NumberOfAlliances",
    "Password",
    "UsePassword",
    "LocalGameName",
    "Skill",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    "Driver",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// Lower-case letters are refused, which is why "2f" names no setting while "2F" does.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Taking the array by reference keeps sizeof at the real 256 bytes and rejects a plain pointer at
// compile time. strncpy cuts the text at 255 characters and fills the rest with zeros, so nothing
// of a longer earlier text stays behind the terminator; the last byte is set by hand because
// strncpy writes no terminator when it cuts. A null text counts as empty.
void SetText(char (&field)[256], const char* text) {
  std::strncpy(field, text ? text : "", sizeof field - 1);
  field[sizeof field - 1] = '\0';
}

// A text of the data library's string table, or "" without one.
const char* String(int32_t id) {
  const char* text = goGetString(goDataModule(), id);
  return text ? text : "";
}

}  // namespace

// The one place that ties a code to its field, so readers and writers can work from the kind
// alone. The returned pointer leads into the given record and is valid only as long as that
// record; p must not be null. The kind tells how wide the field is, so a new entry has to match
// the type of its field exactly.
GoSetting goSettingOf(GoPilot* p, int32_t code) {
  using K = GoSettingKind;
  InstantActionBlock& ia = p->InstantAction;
  switch (code) {
    case GO_SETTING_RESOLUTION: return {K::Text, p->Resolution};
    case GO_SETTING_CLOUDS: return {K::Int, &p->Clouds};
    case GO_SETTING_PERSPECTIVE_CORRECTION: return {K::Int, &p->PerspectiveCorrection};
    case GO_SETTING_SPRITE_SMOOTHING: return {K::Int, &p->SpriteSmoothing};
    case GO_SETTING_LENS_FLARE: return {K::Int, &p->LensFlare};
    case GO_SETTING_GROUND_SHADOWS: return {K::Int, &p->GroundShadows};
    case GO_SETTING_LIGHTS: return {K::Int, &p->Lights};
    case GO_SETTING_ROADS: return {K::Int, &p->Roads};
    case GO_SETTING_DITHERING_IN_8BIT: return {K::Int, &p->DitheringIn8Bit};
    case GO_SETTING_ATTENUATION: return {K::Int, &p->Attenuation};
    case GO_SETTING_DETAIL_LEVEL: return {K::Int, &p->DetailLevel};
    case GO_SETTING_FX_VOLUME: return {K::Int, &p->FXVolume};
    case GO_SETTING_CD_VOLUME: return {K::Int, &p->CDVolume};
    case GO_SETTING_PROTOCOL_SELECTED: return {K::Int, &p->ProtocolSelected};
    case GO_SETTING_IPX_PORT: return {K::Text, p->IPXPort};
    case GO_SETTING_UDP_PORT: return {K::Text, p->UDPPort};
    // Only the first address has a named code; 17 to 21 run on in the order of the five fields.
    case 17: return {K::Text, p->UDPAddresses1};
    case 18: return {K::Text, p->UDPAddresses2};
    case 19: return {K::Text, p->UDPAddresses3};
    case 20: return {K::Text, p->UDPAddresses4};
    case 21: return {K::Text, p->UDPAddresses5};
    case GO_SETTING_AREA: return {K::Text, ia.Area};
    case GO_SETTING_TIME_OF_DAY: return {K::Text, ia.TimeOfDay};
    case GO_SETTING_WEATHER_CONDITIONS: return {K::Text, ia.WeatherConditions};
    case GO_SETTING_NO_GROUND_COLLISION: return {K::Int, &ia.NoCroundCollision};
    case GO_SETTING_NO_HITS: return {K::Int, &ia.NoHits};
    case GO_SETTING_START_POSITION: return {K::Int, &ia.StartPosition};
    case GO_SETTING_WEAPONS_AND_FUEL: return {K::Int, &ia.WeaponsAndFuel};
    case GO_SETTING_NUMBER_OF_PLANES: return {K::Int, &ia.NumberOfPlanes};
    case GO_SETTING_NUMBER_OF_HELICOPTERS: return {K::Int, &ia.NumberOfHelicopters};
    case GO_SETTING_NUMBER_OF_TRANSPORTS: return {K::Int, &ia.NumberOfTransports};
    case GO_SETTING_NUMBER_OF_GROUND_VEHICLES: return {K::Int, &ia.NumberOfGroundVehicles};
    case GO_SETTING_NUMBER_OF_SHIPS: return {K::Int, &ia.NumberOfShips};
    case GO_SETTING_CURRENT_MISSION: return {K::Text, p->CurrentMission};
    case GO_SETTING_PLAYER_NAME: return {K::Text, p->PlayerName};
    // This is the block's own address and not the address of the member, so it is null for a
    // record without a campaign block.
    case GO_SETTING_MISSION_INFO: return {K::Campaign, p->Campaign};
    // The version belongs to the file and has no place in the record, hence no field to read or
    // write through.
    case GO_SETTING_VERSION: return {K::Version, nullptr};
    case GO_SETTING_INSTANT_WEAPONS: return {K::Armament, ia.InstantRecord.Armament};
    case GO_SETTING_MULTIPLAYER_WEAPONS: return {K::Armament, p->MultiplayerRecord.Armament};
    case GO_SETTING_CURRENT_GAME: return {K::Text, p->CurrentGame};
    case GO_SETTING_COM_PORT: return {K::Text, p->COMPort};
    case GO_SETTING_TIME_LIMIT: return {K::Int, &ia.TimeLimit};
    case GO_SETTING_TIME: return {K::Int, &ia.Time};
    case GO_SETTING_FRAG_LIMIT: return {K::Int, &ia.FragLimit};
    case GO_SETTING_FRAGS: return {K::Int, &ia.Frags};
    case GO_SETTING_NUMBER_OF_TANKS: return {K::Int, &ia.NumberOfTanks};
    case GO_SETTING_NUMBER_OF_PLAYERS: return {K::Int, &p->NumberOfPlayers};
    case GO_SETTING_BAUD_RATE: return {K::Text, p->BaudRate};
    case GO_SETTING_3D_SOUND: return {K::Int, &p->Sound3D};
    case GO_SETTING_SOUND_QUALITY: return {K::Int, &p->SoundQuality};
    case GO_SETTING_NUMBER_OF_SQUADRONS: return {K::Int, &p->NumberOfSquadrons};
    case GO_SETTING_NUMBER_OF_ALLIANCES: return {K::Int, &p->NumberOfAlliances};
    case GO_SETTING_PASSWORD: return {K::Text, p->Password};
    case GO_SETTING_USE_PASSWORD: return {K::Int, &p->UsePassword};
    case GO_SETTING_LOCAL_GAME_NAME: return {K::Text, p->LocalGameName};
    case GO_SETTING_SKILL: return {K::Int, &p->Skill};
    // The three colours are unsigned but share the Int kind. A value such as 0xFF32FF32 is above
    // the signed range, so through an int32_t it would appear negative with the same bits.
    case GO_SETTING_HUD_COLOUR: return {K::Int, &p->HUDColour};
    case GO_SETTING_MFD_COLOUR: return {K::Int, &p->MFDColour};
    case GO_SETTING_TEXT_COLOUR: return {K::Int, &p->TextColour};
    // The cockpit settings are single bytes lying side by side. Treated as Int, a store to this
    // one would also overwrite the three that follow it.
    case GO_SETTING_COCKPIT_LEVEL: return {K::Byte, &p->CockpitLevel};
    case GO_SETTING_COCKPIT_FLAG: return {K::Byte, &p->CockpitFlag};
    case GO_SETTING_COCKPIT_SPARE: return {K::Byte, &p->CockpitSpare};
    case GO_SETTING_MIP_MAPPING: return {K::Int, &p->MipMapping};
    case GO_SETTING_BILINEAR_FILTERING: return {K::Int, &p->BilinearFiltering};
    case GO_SETTING_DRIVER: return {K::Text, p->Driver};
    // A known code with a number kind but no field: code that uses the result must check the field
    // as well as the kind.
    case GO_SETTING_EARNINGS: return {K::Int, nullptr};
    case GO_SETTING_TOTAL_PLANES: return {K::Int, &ia.TotalPlanes};
    case GO_SETTING_TOTAL_HELICOPTERS: return {K::Int, &ia.TotalHelicopters};
    case GO_SETTING_TOTAL_TANKS: return {K::Int, &ia.TotalTanks};
    case GO_SETTING_TOTAL_TRANSPORTS: return {K::Int, &ia.TotalTransports};
    case GO_SETTING_TOTAL_GROUND_VEHICLES: return {K::Int, &ia.TotalGroundVehicles};
    case GO_SETTING_TOTAL_SHIPS: return {K::Int, &ia.TotalShips};
    case GO_SETTING_COCKPIT_SHOWN: return {K::Byte, &p->CockpitShown};
    default: return {K::None, nullptr};
  }
}

// The range check keeps the index inside the table. The result is also null for codes within the
// range that have no long key, such as 57.
const char* goSettingKey(int32_t code) { return code >= 0 && code <= GO_SETTING_LAST ? kKeys[code] : nullptr; }

// Tries the long names first and then the two-digit form. "Clouds" is found in the table and gives
// 2; "2F" is not, and gives 2 * 16 + 15 = 47, the number of players.
int32_t goSettingCodeOfKey(const char* key) {
  if (!key) return -1;
  // The table is compared letter by letter, so its spellings are part of the older file format:
  // "NoCroundCollision" has to stay as it is or files with that key lose the setting. Entries
  // without a key are skipped because strcmp must not be given a null pointer.
  for (int32_t code = 1; code <= GO_SETTING_LAST; ++code)
    if (kKeys[code] && std::strcmp(kKeys[code], key) == 0) return code;
  // Rules out every other length before the two characters are read, so "2" or "02x" never passes
  // as a code.
  if (std::strlen(key) != 2) return -1;
  const int high = HexDigit(key[0]), low = HexDigit(key[1]);
  if (high < 0 || low < 0) return -1;
  const int32_t code = high * 16 + low;
  // The driver was "00"; the codes from 65 on came with the current files.
  if (code == 0) return GO_SETTING_DRIVER;
  // The last code accepted here is "40", which is 64. "41" would be 65 and gives -1, since the
  // driver is reached only through "00" or its long name.
  return code < GO_SETTING_DRIVER ? code : -1;
}

// Each call takes a new block of 40 * 480 = 19200 bytes and drops the record's pointer to any
// earlier one. A record that already has a block keeps it by going through goDefaultPilotWith, as
// goNewPilotRecord does. If the allocation yields null, the result is 0 and the record stays
// unchanged.
int32_t goDefaultPilot(GoPilot* pilot) {
  if (!pilot) return 0;
  return goDefaultPilotWith(pilot, static_cast<GoCampaignMission*>(
                                       goAlloc(GO_CAMPAIGN_RECORDS * sizeof(GoCampaignMission))));
}

// The record only points to the block afterwards, so the block must outlive the record's use of
// it. SystemFXVolume and SystemCDVolume are not touched: they hold what goSaveSystemVolumes found,
// and goRestoreSystemVolumes still needs them after a pilot is reset.
int32_t goDefaultPilotWith(GoPilot* pilot, GoCampaignMission* campaign) {
  if (!pilot || !campaign) return 0;
  GoPilot& p = *pilot;
  InstantActionBlock& ia = p.InstantAction;
  // Default texts given by number come from the data library; one that is not there leaves the
  // field empty and does not stop the defaults.
  SetText(p.PlayerName, String(74));
  SetText(p.Driver, "");
  SetText(p.Resolution, "");
  p.Clouds = 0;
  p.PerspectiveCorrection = 1;
  p.SpriteSmoothing = 0;
  p.LensFlare = 1;
  p.GroundShadows = 0;
  p.Lights = 0;
  p.Roads = 1;
  p.DitheringIn8Bit = 1;
  p.MipMapping = 0;
  p.BilinearFiltering = 0;
  p.Attenuation = 1;
  p.DetailLevel = 10;
  p.FXVolume = 50;
  p.CDVolume = 1000;
  p.Sound3D = 1;
  p.SoundQuality = 1;
  SetText(p.LocalGameName, "");
  p.Skill = 1;
  p.NumberOfPlayers = 4;
  p.NumberOfSquadrons = 2;
  p.NumberOfAlliances = 2;
  SetText(p.Password, "");
  p.UsePassword = 0;
  p.ProtocolSelected = 0;
  SetText(p.IPXPort, "26000");
  SetText(p.UDPPort, "27000");
  // In this list the arrays become plain pointers, which SetText does not take. Clearing the first
  // byte is enough to make each address an empty text.
  for (char* address : {p.UDPAddresses1, p.UDPAddresses2, p.UDPAddresses3, p.UDPAddresses4, p.UDPAddresses5})
    address[0] = '\0';
  SetText(p.COMPort, "COM 1");
  SetText(p.BaudRate, "9600");
  SetText(ia.Area, String(177));
  SetText(ia.TimeOfDay, String(192));
  SetText(ia.WeatherConditions, String(50));
  ia.NoCroundCollision = 0;
  ia.NoHits = 0;
  ia.StartPosition = 1;
  ia.WeaponsAndFuel = 1;
  ia.NumberOfPlanes = 4;
  ia.NumberOfHelicopters = 4;
  ia.NumberOfTransports = 1;
  ia.NumberOfTanks = 4;
  ia.NumberOfGroundVehicles = 4;
  ia.NumberOfShips = 2;
  // The totals start equal to the numbers chosen above, kind by kind: 4 planes, 4 helicopters, 1
  // transport, 4 tanks, 4 ground vehicles and 2 ships.
  ia.TotalPlanes = 4;
  ia.TotalHelicopters = 4;
  ia.TotalTransports = 1;
  ia.TotalTanks = 4;
  ia.TotalGroundVehicles = 4;
  ia.TotalShips = 2;
  ia.TimeLimit = 0;
  ia.Time = 5;
  ia.FragLimit = 0;
  ia.Frags = 50;
  ia.MissionFileName = nullptr;
  ia.MissionNumber = 0;
  p.HUDColour = 0xFF32FF32u;
  p.MFDColour = 0xFF32FF32u;
  p.TextColour = 0xFFFF0000u;
  p.CockpitLevel = 0;
  p.CockpitFlag = 0;
  p.CockpitSpare = 0;
  p.CockpitShown = 1;
  SetText(p.CurrentGame, String(210));
  SetText(p.CurrentMission, "");
  // These three records belong to flights outside the campaign, so they are reset without a
  // mission description.
  goResetCampaignMission(nullptr, &p.MultiplayerRecord);
  goResetCampaignMission(nullptr, &p.MultiplayerInstantRecord);
  goResetCampaignMission(nullptr, &ia.InstantRecord);
  // The block has to be attached and cleared before goNewCampaign, which gets nothing but the
  // record and finds its campaign there. The zeros also make sure that nothing of an earlier
  // pilot's missions remains in a block that is used again.
  p.Campaign = campaign;
  std::memset(p.Campaign, 0, GO_CAMPAIGN_RECORDS * sizeof(GoCampaignMission));
  p.CampaignIndex = 0;
  goNewCampaign(&p);
  return 1;
}

// Works by taking a copy, resetting the whole record and putting the machine's settings back from
// the copy. A field added to GoPilot therefore falls back to its default for a new pilot only if
// goDefaultPilotWith sets it, and is kept on purpose only if it is copied below.
int32_t goNewPilotRecord(GoPilot* pilot) {
  if (!pilot || !pilot->Campaign) return 0;
  // The copy must be taken before the reset. It lies on the heap because the record is over 6
  // kilobytes, and the pointer frees it on return. It copies the Campaign pointer but not the
  // records, so after the next line it can no longer supply the old campaign.
  const auto machine = std::make_unique<GoPilot>(*pilot);
  // Passing the record's own block avoids taking another from the allocator. The result needs no
  // check, as both pointers were tested above.
  goDefaultPilotWith(pilot, pilot->Campaign);
  GoPilot& p = *pilot;
  const GoPilot& m = *machine;
  // Whole 256-byte buffers are copied, terminator included, so the length of the text does not
  // matter.
  std::memcpy(p.Driver, m.Driver, sizeof p.Driver);
  std::memcpy(p.Resolution, m.Resolution, sizeof p.Resolution);
  p.Clouds = m.Clouds;
  p.PerspectiveCorrection = m.PerspectiveCorrection;
  p.SpriteSmoothing = m.SpriteSmoothing;
  p.LensFlare = m.LensFlare;
  p.GroundShadows = m.GroundShadows;
  p.Lights = m.Lights;
  p.Roads = m.Roads;
  p.DitheringIn8Bit = m.DitheringIn8Bit;
  p.MipMapping = m.MipMapping;
  p.BilinearFiltering = m.BilinearFiltering;
  p.Attenuation = m.Attenuation;
  p.DetailLevel = m.DetailLevel;
  p.FXVolume = m.FXVolume;
  p.CDVolume = m.CDVolume;
  p.Sound3D = m.Sound3D;
  p.SoundQuality = m.SoundQuality;
  // The protocol and the ports and addresses below go together: carrying over only some of them
  // would pair the chosen connection with default values such as port "26000".
  p.ProtocolSelected = m.ProtocolSelected;
  std::memcpy(p.IPXPort, m.IPXPort, sizeof p.IPXPort);
  std::memcpy(p.UDPPort, m.UDPPort, sizeof p.UDPPort);
  std::memcpy(p.UDPAddresses1, m.UDPAddresses1, sizeof p.UDPAddresses1);
  std::memcpy(p.UDPAddresses2, m.UDPAddresses2, sizeof p.UDPAddresses2);
  std::memcpy(p.UDPAddresses3, m.UDPAddresses3, sizeof p.UDPAddresses3);
  std::memcpy(p.UDPAddresses4, m.UDPAddresses4, sizeof p.UDPAddresses4);
  std::memcpy(p.UDPAddresses5, m.UDPAddresses5, sizeof p.UDPAddresses5);
  std::memcpy(p.COMPort, m.COMPort, sizeof p.COMPort);
  std::memcpy(p.BaudRate, m.BaudRate, sizeof p.BaudRate);
  return 1;
}

// Has to run before the program changes either volume, because what it reads here is what
// goRestoreSystemVolumes sets later. The two values use different scales, hundredths of a decibel
// for the effects and a float for the CD, so they cannot be exchanged.
int32_t goSaveSystemVolumes(GoPilot* pilot) {
  if (!pilot) return 0;
  pilot->SystemFXVolume = smGetDecibelVolume_();
  goGetCDVolume(goWindow, &pilot->SystemCDVolume);
  return 1;
}

// Needs an earlier goSaveSystemVolumes on the same record; without it a zeroed record would set
// both volumes from 0. The result is 0 only for a null record and says nothing about whether the
// volumes were really set.
int32_t goRestoreSystemVolumes(GoPilot* pilot) {
  if (!pilot) return 0;
  smSetDecibelVolume_(pilot->SystemFXVolume);
  goSetCDVolume(goWindow, pilot->SystemCDVolume, 0);
  return 1;
}
