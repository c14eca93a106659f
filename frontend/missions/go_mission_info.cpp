// Reading a mission description file into a list of GoMissionInfo records:
// the text is cleaned of comments and line breaks, split values are joined,
// and each "#START" ... "#END" record gives one record whose keys are found
// by a plain text search.
#include "frontend/missions/go_mission_info.h"

#include <cstdio>
#include <cstring>

#include "frontend/shell/go_memory.h"
#include "frontend/shell/go_neighbours.h"
#include "pel/core/memory.h"
#include "platform/files.h"

GoMissionInfo* goInstantActionList = nullptr;
GoMissionInfo* goMultiplayerList = nullptr;
GoMissionInfo* goCurrentMultiplayerMission = nullptr;
GoMissionInfo* goTrainingList = nullptr;
GoMissionInfo* goCurrentTrainingMission = nullptr;
GoMissionInfo* goCampaignList = nullptr;
GoMissionInfo* goCurrentCampaignMission = nullptr;

const char* const goMissionKeys[GO_MISSION_KEYS] = {
    "Title",          "MissionDescription", "CampaignTitle",   "CampaignDescription", "PrimaryObjective",
    "SecondaryObjective", "BonusObjective", "PrimaryReward",   "SecondaryReward",     "BonusReward",
    "SuccessfulText", "UnsuccessfulText",   "SuccessfulText2", "UnsuccessfulText2",   "MISFile",
    "DLLFile",        "MissionNumber",      "Screenshot",      "WeaponsAllowed",      "NumberOfWingmen",
    "CDTrack"};

namespace {

enum Key {
  kTitle, kMissionDescription, kCampaignTitle, kCampaignDescription, kPrimaryObjective, kSecondaryObjective,
  kBonusObjective, kPrimaryReward, kSecondaryReward, kBonusReward, kSuccessfulText, kUnsuccessfulText,
  kSuccessfulText2, kUnsuccessfulText2, kMISFile, kDLLFile, kMissionNumber, kScreenshot, kWeaponsAllowed,
  kNumberOfWingmen, kCDTrack
};

// Removes [from, to) from the NUL-terminated text.
void Remove(char* from, char* to) { std::memmove(from, to, std::strlen(to) + 1); }

// Leading white space, an optional sign, then decimal digits up to the first
// other character; no digits give 0. Held within 32 bits.
int32_t DecimalValue(const char* text) {
  if (!text) return 0;
  while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\v' || *text == '\f') ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  int64_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text)
    if (value <= INT32_MAX) value = value * 10 + (*text - '0');
  if (negative) value = -value;
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// An own copy of a text in the interface allocator.
char* Copy(const char* text) {
  if (!text) return nullptr;
  const size_t n = std::strlen(text);
  auto* copy = static_cast<char*>(goAlloc(static_cast<uint32_t>(n + 1)));
  std::memcpy(copy, text, n + 1);
  return copy;
}

// The whole description text, NUL-terminated, in a block of the 3D library's
// memory: the data library's resource, else the file in the current folder.
char* ReadDescriptionText(const char* name) {
  uint32_t bytes = 0;
  if (const void* resource = goFindFileResource(goDataModule(), name, &bytes)) {
    auto* text = static_cast<char*>(PELMEMALLOC(bytes + 1));
    std::memcpy(text, resource, bytes);
    text[bytes] = '\0';
    return text;
  }
  std::FILE* file = std::fopen(plat::ResolvePath(name).c_str(), "r");
  if (!file) return nullptr;
  uint32_t count = 0;
  while (std::fgetc(file) != EOF && count < UINT32_MAX - 1) ++count;
  std::rewind(file);
  auto* text = static_cast<char*>(PELMEMALLOC(count + 1));
  const size_t read = std::fread(text, 1, count, file);
  text[read] = '\0';
  std::fclose(file);
  return text;
}

}  // namespace

void goCleanDescriptionText(char* text) {
  if (!text) return;
  // Block comments; one without its end cuts the text.
  while (char* open = std::strstr(text, "/*")) {
    char* close = std::strstr(open, "*/");
    if (!close) {
      *open = '\0';
      break;
    }
    Remove(open, close + 2);
  }
  // Line comments, with their line feed.
  while (char* open = std::strstr(text, "//")) {
    char* feed = std::strchr(open, '\n');
    if (!feed) {
      *open = '\0';
      break;
    }
    Remove(open, feed + 1);
  }
  for (char* p = text; *p; ++p)
    if (*p == '\n') *p = ' ';
  while (char* escape = std::strstr(text, "\\n")) {
    *escape = '\n';
    Remove(escape + 1, escape + 2);
  }
  // Values split into quoted pieces: "a" "b" becomes "ab".
  char* p = text;
  while (*p) {
    if (*p != '"') {
      ++p;
      continue;
    }
    char* closing = std::strchr(p + 1, '"');
    if (!closing) break;
    char* after = std::strpbrk(closing + 1, "=\"");
    if (!after) break;
    if (*after == '"') {
      Remove(closing, after + 1);
      continue;  // look again at the same opening quote
    }
    p = after;
  }
}

char* goQuotedValue(char* at, char* end) {
  if (!at || at >= end) return nullptr;
  auto* open = static_cast<char*>(std::memchr(at, '"', static_cast<size_t>(end - at)));
  if (!open) return nullptr;
  char* value = open + 1;
  if (value >= end) return value;
  if (auto* close = static_cast<char*>(std::memchr(value, '"', static_cast<size_t>(end - value)))) *close = '\0';
  return value;
}

GoMissionInfo* goReadMissionList(const char* name) {
  if (!name) return nullptr;
  char* text = ReadDescriptionText(name);
  if (!text) return nullptr;
  goCleanDescriptionText(text);
  GoMissionInfo* head = nullptr;
  char* rest = text;
  for (;;) {
    char* start = std::strstr(rest, "#START");
    if (!start) break;
    // The record's end is looked for after its start, so an "#END" left
    // before it cannot make a record run on into the ones that follow.
    char* end = std::strstr(start, "#END");
    if (!end) break;
    *end = '\0';
    char* keys[GO_MISSION_KEYS];
    for (int k = 0; k < GO_MISSION_KEYS; ++k) keys[k] = std::strstr(start, goMissionKeys[k]);
    GoMissionFields fields{};
    for (int k = 0; k < GO_MISSION_KEYS; ++k)
      if (keys[k]) fields.values[k] = goQuotedValue(keys[k] + std::strlen(goMissionKeys[k]), end);
    fields.MissionNumber = DecimalValue(fields.values[kMissionNumber]);
    fields.NumberOfWingmen = DecimalValue(fields.values[kNumberOfWingmen]);
    fields.CDTrack = DecimalValue(fields.values[kCDTrack]);
    GoMissionInfo* record = goAddMissionInfo(head, &fields);
    if (!head) head = record;
    rest = end + 4;
  }
  // The working copy stays in the 3D library's memory until its next reset.
  return head;
}

GoMissionInfo* goAddMissionInfo(GoMissionInfo* list, const GoMissionFields* fields) {
  auto* record = static_cast<GoMissionInfo*>(goAlloc(sizeof(GoMissionInfo)));
  std::memset(record, 0, sizeof *record);
  if (list) {
    GoMissionInfo* last = list;
    while (last->Next) last = last->Next;
    last->Next = record;
    record->Previous = last;
  }
  const GoMissionFields none{};
  const GoMissionFields& f = fields ? *fields : none;
  auto text = [&](int key) { return Copy(f.values[key]); };
  // Objectives and rewards read "0" when their key is missing.
  auto orZero = [&](int key) { return Copy(f.values[key] ? f.values[key] : "0"); };
  record->Title = text(kTitle);
  record->MissionDescription = text(kMissionDescription);
  record->CampaignTitle = text(kCampaignTitle);
  record->CampaignDescription = text(kCampaignDescription);
  record->PrimaryObjective = orZero(kPrimaryObjective);
  record->SecondaryObjective = orZero(kSecondaryObjective);
  record->BonusObjective = orZero(kBonusObjective);
  record->PrimaryReward = orZero(kPrimaryReward);
  record->SecondaryReward = orZero(kSecondaryReward);
  record->BonusReward = orZero(kBonusReward);
  record->SuccessfulText = text(kSuccessfulText);
  record->UnsuccessfulText = text(kUnsuccessfulText);
  record->SuccessfulText2 = text(kSuccessfulText2);
  record->UnsuccessfulText2 = text(kUnsuccessfulText2);
  record->MISFile = text(kMISFile);
  record->DLLFile = text(kDLLFile);
  record->MissionNumber = f.MissionNumber;
  record->Screenshot = text(kScreenshot);
  record->WeaponsAllowed = text(kWeaponsAllowed);
  record->NumberOfWingmen = f.NumberOfWingmen;
  record->CDTrack = f.CDTrack >= 2 && f.CDTrack <= 11 ? f.CDTrack : 0;
  goReadMissionValues(record, &record->SlotDataOffset, &record->SlotDataLength);
  goReadMissionHeader(record, &record->MapOffset, &record->MapLength);
  record->WaypointCount = GO_WAYPOINTS_UNREAD;
  record->MapPicture = nullptr;
  return record;
}

void goFreeMissionList(GoMissionInfo* head) {
  while (head) {
    GoMissionInfo* next = head->Next;
    for (char* t : {head->Title, head->MissionDescription, head->CampaignTitle, head->CampaignDescription,
                    head->PrimaryObjective, head->SecondaryObjective, head->BonusObjective, head->PrimaryReward,
                    head->SecondaryReward, head->BonusReward, head->SuccessfulText, head->UnsuccessfulText,
                    head->SuccessfulText2, head->UnsuccessfulText2, head->MISFile, head->DLLFile, head->Screenshot,
                    head->WeaponsAllowed})
      if (t) goFree(t);
    if (head->MapPicture) goFree(head->MapPicture);
    goFree(head);
    head = next;
  }
}
