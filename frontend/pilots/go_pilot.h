// The pilot record: everything that belongs to the person at the keyboard
// (name, display and sound settings, network and hosting settings, the
// instant-action settings, in-flight display preferences, the current saved
// game and its 40 campaign records), the one-byte setting codes under which
// the pilot and saved-game files store it, the record files themselves, the
// older text-keyed pilot files and their upgrade, and the campaign records.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win32_types.h"

struct GoMissionInfo;

// A 480-byte record of one flown mission: the campaign's 40, and the three
// records of the flights outside the campaign. The saved-game file holds it
// byte for byte in this layout (goPackCampaignMission).
struct GoCampaignMission {
  char Title[64];  // NUL-padded; not terminated when 64 characters long
  uint32_t Results[50];
  uint8_t Armament[72];  // an ArmamentConfiguration, as it lies in memory
  uint8_t Waypoints[10][12];
  uint32_t WaypointCount;
  int32_t Money;
  uint32_t FlightTime;
  int32_t Kills;
  uint32_t PlanesLost;
  uint32_t Flags;
};
static_assert(sizeof(GoCampaignMission) == 480, "the campaign record is 480 bytes");

// GoCampaignMission Flags bits.
enum : uint32_t {
  GO_MISSION_KILLED = 0x01,
  GO_MISSION_CAPTURED = 0x02,
  GO_MISSION_AIRCRAFT_LOST = 0x04,
  GO_MISSION_NOT_COMPLETED = 0x08,
  GO_MISSION_PRIMARY_COMPLETE = 0x10,
  GO_MISSION_SECONDARY_COMPLETE = 0x20,
  GO_MISSION_BONUS_COMPLETE = 0x40,
};

constexpr int32_t GO_CAMPAIGN_RECORDS = 40;
constexpr int32_t GO_CAMPAIGN_RECORD_BYTES = 480;
constexpr int32_t GO_CAMPAIGN_BYTES = GO_CAMPAIGN_RECORDS * GO_CAMPAIGN_RECORD_BYTES;
constexpr int32_t GO_CAMPAIGN_START_MONEY = 100000000;
constexpr uint32_t GO_MAX_WAYPOINTS = 10;

// The instant-action settings as one block: what an instant-action start
// takes, the pilot's own or one a client builds from a game record. The
// trailing mission file name and number are 0 in the pilot record.
struct InstantActionBlock {
  GoCampaignMission InstantRecord;
  char Area[256];
  char TimeOfDay[256];
  char WeatherConditions[256];
  int32_t NoCroundCollision;
  int32_t NoHits;
  int32_t StartPosition;
  int32_t WeaponsAndFuel;
  int32_t NumberOfPlanes;
  int32_t NumberOfHelicopters;
  int32_t NumberOfTransports;
  int32_t NumberOfTanks;
  int32_t NumberOfGroundVehicles;
  int32_t NumberOfShips;
  int32_t TotalPlanes;
  int32_t TotalHelicopters;
  int32_t TotalTransports;
  int32_t TotalTanks;
  int32_t TotalGroundVehicles;
  int32_t TotalShips;
  int32_t TimeLimit;
  int32_t Time;
  int32_t FragLimit;
  int32_t Frags;
  const char* MissionFileName;
  int32_t MissionNumber;
};

// The pilot record, fields in their fixed order. Texts are 256-byte buffers
// holding at most 255 characters and their terminator.
struct GoPilot {
  char PlayerName[256];
  char Driver[256];
  char Resolution[256];
  int32_t Clouds;
  int32_t PerspectiveCorrection;
  int32_t SpriteSmoothing;
  int32_t LensFlare;
  int32_t GroundShadows;
  int32_t Lights;
  int32_t Roads;
  int32_t DitheringIn8Bit;
  int32_t MipMapping;
  int32_t BilinearFiltering;
  int32_t Attenuation;
  int32_t DetailLevel;
  float SystemCDVolume;    // the mixer's CD volume found at start
  int32_t SystemFXVolume;  // the sound system's volume found at start, 1/100 dB
  int32_t FXVolume;        // 0..100
  int32_t CDVolume;        // 0..2000
  int32_t Sound3D;         // the "3DSound" setting
  int32_t SoundQuality;
  GoCampaignMission MultiplayerRecord;
  GoCampaignMission MultiplayerInstantRecord;
  char LocalGameName[256];
  int32_t Skill;
  int32_t NumberOfPlayers;
  int32_t NumberOfSquadrons;
  int32_t NumberOfAlliances;
  char Password[256];
  int32_t UsePassword;
  char MultiplayerMissionTitle[256];
  int32_t MultiplayerMissionIndex;
  int32_t ProtocolSelected;  // 0 IPX, 1 UDP, 2 serial
  char IPXPort[256];
  char UDPPort[256];
  char UDPAddresses1[256];
  char UDPAddresses2[256];
  char UDPAddresses3[256];
  char UDPAddresses4[256];
  char UDPAddresses5[256];
  char COMPort[256];
  char BaudRate[256];
  InstantActionBlock InstantAction;
  uint32_t HUDColour;
  uint32_t MFDColour;
  uint32_t TextColour;
  uint8_t CockpitLevel;
  uint8_t CockpitFlag;
  uint8_t CockpitSpare;
  uint8_t CockpitShown;
  char CurrentGame[256];
  char CurrentMission[256];
  int32_t CampaignIndex;
  GoCampaignMission* Campaign;  // 40 records from the interface allocator, or none
};
extern GoPilot goPilot;

// The one-byte record names of the pilot (.CFG) and saved-game (.SAV) files.
// Code 0 is never used: a one-byte name of 0 would read as an empty name.
enum GoSettingCode : uint8_t {
  GO_SETTING_RESOLUTION = 1,
  GO_SETTING_CLOUDS = 2,
  GO_SETTING_PERSPECTIVE_CORRECTION = 3,
  GO_SETTING_SPRITE_SMOOTHING = 4,
  GO_SETTING_LENS_FLARE = 5,
  GO_SETTING_GROUND_SHADOWS = 6,
  GO_SETTING_LIGHTS = 7,
  GO_SETTING_ROADS = 8,
  GO_SETTING_DITHERING_IN_8BIT = 9,
  GO_SETTING_ATTENUATION = 10,
  GO_SETTING_DETAIL_LEVEL = 11,
  GO_SETTING_FX_VOLUME = 12,
  GO_SETTING_CD_VOLUME = 13,
  GO_SETTING_PROTOCOL_SELECTED = 14,
  GO_SETTING_IPX_PORT = 15,
  GO_SETTING_UDP_PORT = 16,
  GO_SETTING_UDP_ADDRESSES1 = 17,  // .. 21
  GO_SETTING_AREA = 22,
  GO_SETTING_TIME_OF_DAY = 23,
  GO_SETTING_WEATHER_CONDITIONS = 24,
  GO_SETTING_NO_GROUND_COLLISION = 25,
  GO_SETTING_NO_HITS = 26,
  GO_SETTING_START_POSITION = 27,
  GO_SETTING_WEAPONS_AND_FUEL = 28,
  GO_SETTING_NUMBER_OF_PLANES = 29,
  GO_SETTING_NUMBER_OF_HELICOPTERS = 30,
  GO_SETTING_NUMBER_OF_TRANSPORTS = 31,
  GO_SETTING_NUMBER_OF_GROUND_VEHICLES = 32,
  GO_SETTING_NUMBER_OF_SHIPS = 33,
  GO_SETTING_CURRENT_MISSION = 34,  // saved game only
  GO_SETTING_PLAYER_NAME = 35,
  GO_SETTING_MISSION_INFO = 36,  // saved game only: the campaign records
  GO_SETTING_VERSION = 37,
  GO_SETTING_INSTANT_WEAPONS = 38,
  GO_SETTING_MULTIPLAYER_WEAPONS = 39,
  GO_SETTING_CURRENT_GAME = 40,
  GO_SETTING_COM_PORT = 41,
  GO_SETTING_TIME_LIMIT = 42,
  GO_SETTING_TIME = 43,
  GO_SETTING_FRAG_LIMIT = 44,
  GO_SETTING_FRAGS = 45,
  GO_SETTING_NUMBER_OF_TANKS = 46,
  GO_SETTING_NUMBER_OF_PLAYERS = 47,
  GO_SETTING_BAUD_RATE = 48,
  GO_SETTING_3D_SOUND = 49,
  GO_SETTING_SOUND_QUALITY = 50,
  GO_SETTING_NUMBER_OF_SQUADRONS = 51,
  GO_SETTING_NUMBER_OF_ALLIANCES = 52,
  GO_SETTING_PASSWORD = 53,
  GO_SETTING_USE_PASSWORD = 54,
  GO_SETTING_LOCAL_GAME_NAME = 55,
  GO_SETTING_SKILL = 56,
  GO_SETTING_HUD_COLOUR = 57,
  GO_SETTING_MFD_COLOUR = 58,
  GO_SETTING_TEXT_COLOUR = 59,
  GO_SETTING_COCKPIT_LEVEL = 60,
  GO_SETTING_COCKPIT_FLAG = 61,
  GO_SETTING_COCKPIT_SPARE = 62,
  GO_SETTING_MIP_MAPPING = 63,
  GO_SETTING_BILINEAR_FILTERING = 64,
  GO_SETTING_DRIVER = 65,
  GO_SETTING_EARNINGS = 66,  // saved game only
  GO_SETTING_TOTAL_PLANES = 67,
  GO_SETTING_TOTAL_HELICOPTERS = 68,
  GO_SETTING_TOTAL_TANKS = 69,
  GO_SETTING_TOTAL_TRANSPORTS = 70,
  GO_SETTING_TOTAL_GROUND_VEHICLES = 71,
  GO_SETTING_TOTAL_SHIPS = 72,
  GO_SETTING_COCKPIT_SHOWN = 73,
};
constexpr int32_t GO_SETTING_LAST = 73;

// How a setting is stored.
enum class GoSettingKind : uint8_t { None, Text, Int, Byte, Armament, Campaign, Version };
struct GoSetting {
  GoSettingKind kind;
  void* field;  // in the pilot record; none for the file-only codes
};
// The kind and field of a code for that record (kind None for unknown codes).
GoSetting goSettingOf(GoPilot* pilot, int32_t code);
// The long key of a code in the older text-keyed files, or none.
const char* goSettingKey(int32_t code);
// The code a key of the older files names: its long name or its two
// upper-case hexadecimal digits ("00" is the driver), whole keys only; -1
// for any other key.
int32_t goSettingCodeOfKey(const char* key);

int32_t goDefaultPilot(GoPilot* pilot);
// The defaults with a campaign block of the caller's (40 records), which is
// cleared and filled; for scratch records that must not keep a block of the
// interface allocator, which never gives one back before exit.
int32_t goDefaultPilotWith(GoPilot* pilot, GoCampaignMission* campaign);
// A new pilot's record: the defaults (in the record's own campaign block),
// with the settings that belong to the machine rather than to a pilot
// carried over from the record as it stood: the device and display, sound
// and volumes, and the network's protocol, ports and addresses. Nothing else
// of the pilot shown before (its hosted game's name and password, stores,
// results, instant-action choices, cockpit colours) carries over.
int32_t goNewPilotRecord(GoPilot* pilot);
int32_t goSaveSystemVolumes(GoPilot* pilot);
int32_t goRestoreSystemVolumes(GoPilot* pilot);

// Campaign records.
int32_t goResetCampaignMission(const GoMissionInfo* description, GoCampaignMission* record);
int32_t goNewCampaign(GoPilot* pilot);
// The index of the first campaign record still not completed, 39 when all are.
int32_t goCampaignSavedIndex(const GoCampaignMission* campaign);
// The record in its byte-exact file layout, and back.
void goPackCampaignMission(const GoCampaignMission& record, uint8_t out[480]);
void goUnpackCampaignMission(const uint8_t in[480], GoCampaignMission* record);
// Lays length bytes of that layout over the start of the block of count
// records (at most count records; a partial last record keeps the rest of
// its bytes) and cuts every touched WaypointCount to 10. True when the
// bytes fitted and no count had to be cut.
bool goOverlayCampaign(GoCampaignMission* block, int32_t count, const uint8_t* bytes, uint32_t length);
// An empty configuration (every pylon {0 units, store 30}) in a record's bytes.
void goEmptyArmament(uint8_t armament[72]);

// One record of a record file: a name and a value, each in an allocation of
// the interface allocator of its stored length.
struct GoRecord {
  int32_t nameLength;
  uint8_t* name;
  int32_t dataLength;
  uint8_t* data;
  GoRecord* next;
};
// What a read found.
enum : int32_t {
  GO_RECORDS_MISSING = 0,  // the file could not be opened
  GO_RECORDS_READ = 1,     // read to its end
  GO_RECORDS_DAMAGED = 2,  // a nameless record, a negative length or one past the end stopped it
};

// Writes the records in list order; 1 when every byte was written and the
// file closed. A record of name length 0 is written with the length of its
// name as text, one of data length 0 with the length of its data as text.
int32_t goWriteRecordFile(const char* path, GoRecord* first);
// The records of the file, or none (status, when asked, tells missing, read
// or damaged; the records before a damaged one are returned).
GoRecord* goReadRecordFile(const char* path, int32_t* status = nullptr);
// The records of bytes in the file layout, as goReadRecordFile reads them.
GoRecord* goParseRecordFile(const uint8_t* bytes, uint32_t size, int32_t* status);
int32_t goFreeRecords(GoRecord* list);
int32_t goMakeRecord(GoRecord* record, uint8_t code, int32_t length, const void* value, GoRecord* next);
int32_t goTerminateRecords(GoRecord* list);

// Pilot and saved-game files under SAVED in the current directory.
int32_t goCleanFileName(char* text);
// goSavePilot makes the pilot's folder, writes the pilot file, names the
// pilot as the last one saved (the settings file) once its file is written,
// and writes its saved game whatever became of the pilot file and the
// settings; 0 when it refuses (no valid pilot name) or any part failed, each
// failure noted for goSayUnwrittenFile. A pilot without a valid game writes
// no game and succeeds.
// goSaveGame: 1 when the saved game was written; a folder not made or a file
// not written is noted. A file not written keeps its previous contents whole.
int32_t goSavePilot(GoPilot* pilot);
int32_t goSaveGame(GoPilot* pilot);
int32_t goLoadPilot(const char* name, GoPilot* pilot);
int32_t goLoadGame(GoPilot* pilot);
// *loaded (when given) tells whether an existing pilot's files were read
// whole; a new pilot counts as loaded.
int32_t goSelectPilot(const char* name, GoPilot* pilot, bool* loaded = nullptr);
int32_t goSaveGameAs(const char* name, GoPilot* pilot);
int32_t goGameExists(const char* pilotName, const char* gameName);
// The pilot folders, or the saved games of a pilot, as '|'-ended items.
int32_t goListPilots(std::string* buffer);
int32_t goListGames(const char* pilotName, std::string* buffer);
int32_t goDeletePilot(const char* name);
int32_t goDeleteGame(const char* pilotName, const char* gameName);
// 1 when a pilot file of that name, current or older, can be opened: a pilot
// whose load failed with one of them present has a damaged file.
int32_t goPilotFilesPresent(const char* name);

// The pieces of the paths: the current directory with a closing "\", the
// pilot folder and the pilot's files. A name that is no plain file name
// ("", ".", "..", a leading ".", a separator) gives no path (false).
std::string goCurrentFolder();
bool goPlainFileName(const char* name);
bool goPilotFolder(const char* pilotName, std::string* path);
// Makes W + "SAVED", and the pilot folder when a name is given, each for its
// owner alone; false when a folder is missing afterwards (*unmade, when
// given, names the first such folder).
bool goMakePilotFolders(const char* pilotName, std::string* unmade = nullptr);
// One OK box saying the file was damaged ("Data error!").
void goDataError(const char* path);
// What goSavePilot or goSaveGame could not do (a folder not made, a pilot or
// game file not written, whose previous contents stand, the settings file
// not written) is noted until forgotten or said. The screens where a player
// saves say so: they forget the notes before their saves, and
// goSayUnwrittenFile then shows one OK box ("File Error!") naming every such
// folder and file, when there is one, and forgets them; 1 when a box was
// shown. A save before a flight says nothing, so that no box comes between a
// launch and its flight; the end of a campaign flight saves again and says
// so then.
void goForgetUnwrittenFile();
int32_t goSayUnwrittenFile(HWND window);
// The first start's mark (the intro played) not written to the settings
// file, noted as above: the box says the intro will play again.
void goNoteUnwrittenIntroMark();

// The older text-keyed files and their upgrade.
int32_t goReadOldPilot(const char* name, GoPilot* pilot);
int32_t goReadOldGame(GoPilot* pilot);
int32_t goWriteOldPilot(GoPilot* pilot);
int32_t goWriteOldGame(GoPilot* pilot);
int32_t goUpgradeAllPilots();
int32_t goUpgradePilotFolder(GoPilot* record, const char* folder);
int32_t goUpgradeGameFile(GoPilot* record, const char* folder);
// Applies the records of an older saved game (terminated) of that version;
// false when a value did not fit its field.
bool goApplyOldGame(GoRecord* list, GoPilot* pilot);
// The version text of a record list (the value of the first record of code
// 37, else of the first named "Version" or "25"), or "" without one; *current
// tells whether it came from a code-37 record.
std::string goRecordsVersion(GoRecord* list, bool* current = nullptr);
