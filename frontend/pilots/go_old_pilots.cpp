// Older pilot files: record files whose names are text keys and whose values
// are text, in two layouts (the pilot's file in the current directory; the
// pilot's folder with its file and GAME*.SAV saved games), read and upgraded
// to the current pilot and saved-game files.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "frontend/pilots/go_pilot.h"
#include "frontend/common/go_program.h"
#include "frontend/pilots/go_record_list.h"
#include "platform/filesearch.h"
#include "platform/folders.h"

namespace {

uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// The code a record's whole name names, or -1.
int32_t CodeOf(const GoRecord* r) {
  if (!r->name || r->nameLength <= 0) return -1;
  const std::string key(reinterpret_cast<const char*>(r->name), static_cast<size_t>(r->nameLength));
  if (key.find('\0') != std::string::npos) return -1;
  return goSettingCodeOfKey(key.c_str());
}

// A decimal value: leading blanks, one sign, digits; held within 64 bits.
int64_t Decimal(const GoRecord* r) {
  const auto* p = reinterpret_cast<const char*>(r->data);
  const char* end = p + r->dataLength;
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  int64_t value = 0;
  for (; p < end && *p >= '0' && *p <= '9'; ++p) value = std::min<int64_t>(value * 10 + (*p - '0'), int64_t{1} << 40);
  return negative ? -value : value;
}

// A text value into its field, cut to 255 characters; false when cut.
bool CopyText(char* field, const GoRecord* r) {
  const size_t text = strnlen(reinterpret_cast<const char*>(r->data), static_cast<size_t>(r->dataLength));
  const size_t n = std::min<size_t>(text, 255);
  std::memcpy(field, r->data, n);
  field[n] = '\0';
  return text <= 255;
}

// Converts the campaign records of an older layout of that record size, as
// far as whole records were stored; false when more than 40 were.
bool Convert(GoCampaignMission* block, const GoRecord* r, uint32_t size,
             void (*convert)(const uint8_t* old, GoCampaignMission* record)) {
  const auto length = static_cast<uint32_t>(r->dataLength);
  for (uint32_t i = 0; i < GO_CAMPAIGN_RECORDS && (i + 1) * size <= length; ++i) convert(r->data + i * size, &block[i]);
  return length <= GO_CAMPAIGN_RECORDS * size;
}

// A "0.2" record of 144 bytes: armament, flags, money, 16 result counters.
void From02(const uint8_t* old, GoCampaignMission* record) {
  std::memcpy(record->Armament, old, 72);
  const uint32_t flags = U32(old + 72);
  record->Flags &= ~(GO_MISSION_KILLED | GO_MISSION_NOT_COMPLETED | GO_MISSION_PRIMARY_COMPLETE |
                     GO_MISSION_SECONDARY_COMPLETE | GO_MISSION_BONUS_COMPLETE);
  if (flags & 1) record->Flags |= GO_MISSION_NOT_COMPLETED;
  if (flags & 2) record->Flags |= GO_MISSION_PRIMARY_COMPLETE;
  if (flags & 4) record->Flags |= GO_MISSION_SECONDARY_COMPLETE;
  if (flags & 8) record->Flags |= GO_MISSION_BONUS_COMPLETE;
  record->Money = static_cast<int32_t>(U32(old + 76));
  record->FlightTime = 0;
  for (int i = 0; i < 16; ++i) record->Results[i] = U32(old + 80 + 4 * i);
}

// A "0.4" record of 408 bytes: armament, flags, money, flight time, waypoint
// count, the waypoints from 88 and the 50 result counters from 208.
void From04(const uint8_t* old, GoCampaignMission* record) {
  const uint32_t flags = U32(old + 72);
  record->Flags &= ~(GO_MISSION_KILLED | GO_MISSION_CAPTURED | GO_MISSION_AIRCRAFT_LOST | GO_MISSION_NOT_COMPLETED |
                     GO_MISSION_PRIMARY_COMPLETE | GO_MISSION_SECONDARY_COMPLETE | GO_MISSION_BONUS_COMPLETE);
  if (flags & 1) record->Flags |= GO_MISSION_KILLED;
  if (flags & 2) record->Flags |= GO_MISSION_NOT_COMPLETED;
  if (flags & 4) record->Flags |= GO_MISSION_PRIMARY_COMPLETE;
  if (flags & 8) record->Flags |= GO_MISSION_SECONDARY_COMPLETE;
  if (flags & 16) record->Flags |= GO_MISSION_BONUS_COMPLETE;
  record->Money = static_cast<int32_t>(U32(old + 76));
  record->FlightTime = U32(old + 80);
  record->WaypointCount = std::min(U32(old + 84), GO_MAX_WAYPOINTS);
  std::memcpy(record->Waypoints, old + 88, sizeof record->Waypoints);
  for (int i = 0; i < 50; ++i) record->Results[i] = U32(old + 208 + 4 * i);
  std::memcpy(record->Armament, old, 72);
  record->Kills = 0;
}

bool Overlay(GoPilot* pilot, const GoRecord* r) {
  return goOverlayCampaign(pilot->Campaign, GO_CAMPAIGN_RECORDS, r->data, static_cast<uint32_t>(r->dataLength));
}

// Applies an older pilot file's records of that version; false when a value
// did not fit its field.
bool ApplyOldPilot(GoRecord* list, const std::string& version, GoPilot* pilot) {
  bool fitted = true;
  for (GoRecord* r = list; r; r = r->next) {
    if (r->nameLength <= 0 || r->dataLength <= 0) continue;
    const int32_t code = CodeOf(r);
    // The older pilot files had no mission title, earnings or the six totals
    // and the cockpit switch; those keys are ignored.
    if (code < 0 || code == GO_SETTING_CURRENT_MISSION || code == GO_SETTING_VERSION || code >= GO_SETTING_EARNINGS)
      continue;
    if (code == GO_SETTING_MISSION_INFO) {
      if (!pilot->Campaign) continue;
      if (version == "0.3") fitted &= Overlay(pilot, r);
      if (version == "0.2") fitted &= Convert(pilot->Campaign, r, 144, From02);
      continue;
    }
    const GoSetting s = goSettingOf(pilot, code);
    switch (s.kind) {
      case GoSettingKind::Text: fitted &= CopyText(static_cast<char*>(s.field), r); break;
      case GoSettingKind::Int: {
        const int64_t value = Decimal(r);
        if (code >= GO_SETTING_HUD_COLOUR && code <= GO_SETTING_TEXT_COLOUR) {
          *static_cast<uint32_t*>(s.field) = static_cast<uint32_t>(value);
        } else {
          *static_cast<int32_t*>(s.field) = static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
        }
        if (code == GO_SETTING_NUMBER_OF_PLAYERS && pilot->NumberOfPlayers > 4) pilot->NumberOfPlayers = 4;
        break;
      }
      case GoSettingKind::Byte: *static_cast<uint8_t*>(s.field) = static_cast<uint8_t>(Decimal(r)); break;
      case GoSettingKind::Armament:
        // Only the last older layout stored loadouts this system can read.
        if (version == "0.6") {
          std::memcpy(s.field, r->data, std::min<size_t>(static_cast<size_t>(r->dataLength), 72));
          fitted &= r->dataLength <= 72;
        } else {
          goEmptyArmament(static_cast<uint8_t*>(s.field));
        }
        break;
      default: break;
    }
  }
  return fitted;
}

bool EndsInSav(const std::string& name) {
  if (name.size() < 4) return false;
  const std::string extension = name.substr(name.size() - 4);
  return extension == ".SAV" || extension == ".sav";
}

// The entries of a folder, in order.
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do names.emplace_back(found.cFileName);
  while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void SetText(char (&field)[256], const char* text) {
  std::strncpy(field, text, sizeof field - 1);
  field[sizeof field - 1] = '\0';
}

// Whether the file is readable and already a current record file (its
// version record is a code); damaged current files are not the upgrade's.
bool ReadableOld(const std::string& path) {
  int32_t status = GO_RECORDS_MISSING;
  GoRecord* list = goReadRecordFile(path.c_str(), &status);
  bool current = false;
  goRecordsVersion(list, &current);
  goFreeRecords(list);
  return status != GO_RECORDS_MISSING && !current;
}

}  // namespace

bool goApplyOldGame(GoRecord* list, GoPilot* pilot) {
  const std::string version = goRecordsVersion(list);
  bool fitted = true;
  for (GoRecord* r = list; r; r = r->next) {
    if (r->nameLength <= 0 || r->dataLength <= 0) continue;
    const int32_t code = CodeOf(r);
    if (code == GO_SETTING_CURRENT_MISSION) {
      fitted &= CopyText(pilot->CurrentMission, r);
    } else if (code == GO_SETTING_MISSION_INFO && pilot->Campaign) {
      // "0.8" is the layout the older writer itself stores (goWriteOldGame).
      if (version == "0.6" || version == "0.5" || version == "0.8") fitted &= Overlay(pilot, r);
      if (version == "0.5")
        for (int32_t i = 0; i < GO_CAMPAIGN_RECORDS; ++i) goEmptyArmament(pilot->Campaign[i].Armament);
      if (version == "0.4") fitted &= Convert(pilot->Campaign, r, 408, From04);
    }
  }
  return fitted;
}

int32_t goReadOldPilot(const char* name, GoPilot* pilot) {
  std::string folder;
  if (!pilot || !goPilotFolder(name, &folder)) return 0;
  std::string path = folder + "\\" + name + ".SAV";
  int32_t status = GO_RECORDS_MISSING;
  GoRecord* list = goReadRecordFile(path.c_str(), &status);
  const bool oldest = status == GO_RECORDS_MISSING;
  if (oldest) {
    path = goCurrentFolder() + name + ".SAV";
    list = goReadRecordFile(path.c_str(), &status);
    if (status == GO_RECORDS_MISSING) return 0;
  }
  goTerminateRecords(list);
  const bool fitted = ApplyOldPilot(list, goRecordsVersion(list), pilot);
  goFreeRecords(list);
  if (status != GO_RECORDS_READ || !fitted) {
    // What was read stands; a damaged file is neither carried on nor replaced.
    goDataError(path.c_str());
    return 0;
  }
  if (oldest) goWriteOldPilot(pilot);
  return 1;
}

int32_t goReadOldGame(GoPilot* pilot) {
  std::string folder;
  if (!pilot || !goPilotFolder(pilot->PlayerName, &folder) || !goPlainFileName(pilot->CurrentGame)) return 0;
  const std::string path = folder + "\\" + pilot->CurrentGame;
  int32_t status = GO_RECORDS_MISSING;
  GoRecord* list = goReadRecordFile(path.c_str(), &status);
  if (status == GO_RECORDS_MISSING) return goWriteOldPilot(pilot);
  goTerminateRecords(list);
  const bool fitted = goApplyOldGame(list, pilot);
  goFreeRecords(list);
  if (status != GO_RECORDS_READ || !fitted) {
    goDataError(path.c_str());
    return 0;
  }
  return 1;
}

int32_t goWriteOldPilot(GoPilot* pilot) {
  if (!pilot || !pilot->PlayerName[0] || !goMakePilotFolders(pilot->PlayerName)) return 0;
  // The 63 records of the older pilot file, keys in hexadecimal.
  static const uint8_t kOrder[] = {65, 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                   21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 49, 35, 37, 38, 39, 40, 41, 48,
                                   42, 43, 44, 45, 50, 46, 47, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64};
  static_assert(sizeof kOrder == 63, "the older pilot file holds 63 records");
  GoRecordList records;
  for (uint8_t code : kOrder) {
    char key[3];
    std::snprintf(key, sizeof key, "%02X", code == GO_SETTING_DRIVER ? 0 : code);
    const GoSetting s = goSettingOf(pilot, code);
    char number[16];
    switch (s.kind) {
      case GoSettingKind::Text: records.AddKeyedText(key, static_cast<const char*>(s.field)); break;
      case GoSettingKind::Int:
        if (code >= GO_SETTING_HUD_COLOUR && code <= GO_SETTING_TEXT_COLOUR)
          std::snprintf(number, sizeof number, "%u", *static_cast<const uint32_t*>(s.field));
        else
          std::snprintf(number, sizeof number, "%d", *static_cast<const int32_t*>(s.field));
        records.AddKeyedText(key, number);
        break;
      case GoSettingKind::Byte:
        std::snprintf(number, sizeof number, "%u", *static_cast<const uint8_t*>(s.field));
        records.AddKeyedText(key, number);
        break;
      case GoSettingKind::Armament: records.Add(std::string(key), s.field, 72); break;
      case GoSettingKind::Version: records.AddKeyedText(key, "0.8"); break;
      default: break;
    }
  }
  std::string folder;
  goPilotFolder(pilot->PlayerName, &folder);
  const std::string path = folder + "\\" + pilot->PlayerName + ".SAV";
  if (!goWriteRecordFile(path.c_str(), records.First())) return 0;
  if (!goSetLastPilot(pilot->PlayerName, GO_REG_MAKER, GO_REG_TITLE, GO_REG_VERSION)) return 0;
  goWriteOldGame(pilot);
  return 1;
}

int32_t goWriteOldGame(GoPilot* pilot) {
  std::string folder;
  if (!pilot || !pilot->Campaign || !pilot->CurrentGame[0] || !goPlainFileName(pilot->CurrentGame) ||
      !goPilotFolder(pilot->PlayerName, &folder))
    return 0;
  CreateDirectoryA(folder.c_str(), nullptr);
  plat::MakeOwnerOnly(folder.c_str());
  std::vector<uint8_t> campaign(GO_CAMPAIGN_BYTES);
  for (int32_t i = 0; i < GO_CAMPAIGN_RECORDS; ++i)
    goPackCampaignMission(pilot->Campaign[i], campaign.data() + static_cast<size_t>(i) * GO_CAMPAIGN_RECORD_BYTES);
  GoRecordList records;
  records.AddKeyedText("25", "0.8");
  records.Add(std::string("24"), campaign.data(), campaign.size());
  records.AddKeyedText("22", pilot->CurrentMission);
  return goWriteRecordFile((folder + "\\" + pilot->CurrentGame).c_str(), records.First());
}

int32_t goUpgradeAllPilots() {
  const std::string saved = goCurrentFolder() + "SAVED";
  if (!IsFolder(saved)) return 0;
  auto scratch = std::make_unique<GoPilot>();
  for (const std::string& name : Entries(saved)) {
    if (name[0] == '.') continue;
    // Each pilot starts from the defaults: nothing of one pilot, its
    // password least of all, is carried into the next.
    goDefaultPilot(scratch.get());
    SetText(scratch->PlayerName, name.c_str());
    goUpgradePilotFolder(scratch.get(), (saved + "\\" + name).c_str());
  }
  return 1;
}

int32_t goUpgradePilotFolder(GoPilot* record, const char* folder) {
  if (!record || !folder || !IsFolder(folder)) return 0;
  const std::string pilot = record->PlayerName;
  for (const std::string& name : Entries(folder)) {
    if (!EndsInSav(name)) continue;
    const std::string path = std::string(folder) + "\\" + name;
    // Files already in the current layout (saved games of any name) stay.
    if (!ReadableOld(path)) continue;
    if (name.compare(0, 4, "GAME") == 0) {
      SetText(record->CurrentGame, name.c_str());
      goUpgradeGameFile(record, folder);
      continue;
    }
    // The pilot's own file is the one named after the pilot; any other is
    // not this pilot's, and nothing read from it may replace its file.
    if (strcasecmp(name.substr(0, name.size() - 4).c_str(), pilot.c_str()) != 0) continue;
    if (!goReadOldPilot(pilot.c_str(), record)) continue;
    // The pilot lives in its folder, whatever name its file holds.
    SetText(record->PlayerName, pilot.c_str());
    record->CurrentGame[0] = '\0';
    if (goSavePilot(record)) DeleteFileA(path.c_str());
  }
  return 1;
}

int32_t goUpgradeGameFile(GoPilot* record, const char* folder) {
  if (!record || !folder || !record->Campaign) return 0;
  const std::string path = std::string(folder) + "\\" + record->CurrentGame;
  int32_t status = GO_RECORDS_MISSING;
  GoRecord* list = goReadRecordFile(path.c_str(), &status);
  if (status == GO_RECORDS_MISSING) return 0;
  // Each game from a fresh campaign: records a game does not store are not
  // another game's.
  std::memset(record->Campaign, 0, GO_CAMPAIGN_RECORDS * sizeof(GoCampaignMission));
  goNewCampaign(record);
  goTerminateRecords(list);
  const bool fitted = goApplyOldGame(list, record);
  goFreeRecords(list);
  if (status != GO_RECORDS_READ || !fitted) {
    goDataError(path.c_str());
    return 0;
  }
  record->CurrentGame[std::strcspn(record->CurrentGame, ".")] = '\0';
  return goSaveGame(record);
}
