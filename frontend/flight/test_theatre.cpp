// A theatre library for the front end's tests: it exports what a theatre
// library exports, records every call in a journal, and answers as the test
// sets it up (mission count, slot squadrons, the id the load gives back).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/objects/objects.h"
#include "theatres/mission.h"

#define TEST_THEATRE_API extern "C" __attribute__((visibility("default")))

namespace {

std::vector<std::string> g_journal;
uint32_t g_missionCount = 2;
int32_t g_fileInfoResult = 1;
// The load's answer: 0 a fresh live object, 1 OM_NO_OBJECT, 2 a stale id.
int32_t g_loadAnswer = 0;

// A class of plain objects, registered once per process.
void InitThing();
ObjectClass thing{"TestTheatreThing", 8, 0, InitThing};
void InitThing() { OM_InitFunctionTable_(&thing); }

ObjectId LiveObject() {
  if (OM_ClassTable[thing.id] != &thing || thing.id >= OM_ClassCount) OM_CreateClass_(&thing);
  const ObjectId id = _OM_idCreateObject(thing.id);
  _OM_MakeActive(id);
  return id;
}

ObjectId Answer(MissionSlotTable* slots) {
  if (g_loadAnswer == 1) return OM_NO_OBJECT;
  const ObjectId id = g_loadAnswer == 2 ? LiveObject() + 0x10000u : LiveObject();
  if (slots) slots->objectId[slots->localSlot & 0xFF] = id;
  return id;
}

void Note(const std::string& line) { g_journal.push_back(line); }

}  // namespace

TEST_THEATRE_API int32_t missionGetFileInfo_(const char* misFile, MissionFileInfo* info) {
  Note(std::string("missionGetFileInfo_ ") + (misFile ? misFile : ""));
  std::memset(info, 0, sizeof *info);
  info->missionCount = g_missionCount;
  for (int m = 0; m < MISSION_MAX_MISSIONS; ++m) {
    info->missions[m].slotCount = 4;
    for (uint32_t s = 0; s < 4; ++s) info->missions[m].slots[s].slotWord = 10 + s;
  }
  return g_fileInfoResult;
}

TEST_THEATRE_API ObjectId _missionLoad(const char* misFile, int32_t number, MissionSlotTable* slots,
                                       MissionProgressFn progress, int32_t mode) {
  char line[160];
  std::snprintf(line, sizeof line, "_missionLoad %s %d mode %d local %u active0 %u", misFile, number, mode,
                slots->localSlot, slots->active[0]);
  Note(line);
  if (progress) progress(0), progress(100);
  return Answer(slots);
}

TEST_THEATRE_API ObjectId _missionReloadMission(MissionSlotTable* slots, MissionProgressFn progress) {
  char line[80];
  std::snprintf(line, sizeof line, "_missionReloadMission local %u active0 %u", slots->localSlot, slots->active[0]);
  Note(line);
  if (progress) progress(0), progress(100);
  return Answer(slots);
}

TEST_THEATRE_API int32_t _missionChangeTextures(int32_t mode) {
  Note("_missionChangeTextures " + std::to_string(mode));
  return mode;
}

TEST_THEATRE_API void _missionClean(void) { Note("_missionClean"); }

TEST_THEATRE_API void testTheatreSet(uint32_t missionCount, int32_t fileInfoResult, int32_t loadAnswer) {
  g_missionCount = missionCount;
  g_fileInfoResult = fileInfoResult;
  g_loadAnswer = loadAnswer;
}

TEST_THEATRE_API int32_t testTheatreJournalCount(void) { return static_cast<int32_t>(g_journal.size()); }
TEST_THEATRE_API const char* testTheatreJournalLine(int32_t i) {
  return i >= 0 && i < testTheatreJournalCount() ? g_journal[size_t(i)].c_str() : nullptr;
}
TEST_THEATRE_API void testTheatreJournalClear(void) { g_journal.clear(); }
