// Reading a mission file's header: the offset tables, the times of day, the
// string and class tables and the land texture map records.
#include <cstring>

#include "engine/objects/object_refs.h"
#include "theatres/mission.h"
#include "theatres/mission_reader.h"

namespace {

const char kWhere[] = "missionLoadHeader";

// A count that must be above 0, then its table of offsets.
uint32_t* ReadTable(uint32_t* count, const char* emptyError, const char* allocError) {
  *count = missionReadCount(kWhere, 4);
  if (*count == 0) missionFatalError(emptyError);
  return missionReadOffsets(kWhere, *count, allocError);
}

void ReadTimesOfDay() {
  // Each entry takes at least 12 bytes and a name of at least its NUL.
  mission.timeOfDayCount = missionReadCount(kWhere, 13);
  if (mission.timeOfDayCount == 0) missionFatalError("missionLoadHeader: .MIS file contains no TOD table!");
  mission.timesOfDay =
      static_cast<MissionTimeOfDay*>(missionAlloc(mission.timeOfDayCount * sizeof(MissionTimeOfDay)));
  if (!mission.timesOfDay) missionFatalError("missionLoadHeader: Can't allocate the TOD table (1)");
  for (uint32_t i = 0; i < mission.timeOfDayCount; ++i) {
    MissionTimeOfDay& t = mission.timesOfDay[i];
    t.night = missionReadU32(kWhere);
    t.hours = missionReadU16(kWhere);
    t.minutes = missionReadU16(kWhere);
    char name[MISSION_MAX_NAME];
    missionReadSizedName(kWhere, missionReadU32(kWhere), name);
    t.name = missionCopyName(name);
    if (!t.name) missionFatalError("missionLoadHeader: Can't allocate the TOD table (2)");
  }
}

// Strings made at run time in the last mission, carried over in "temp.ref"
// of the current folder. The file is our own: a damaged tail is left unread.
void ReadTempRefs() {
  std::FILE* f = missionOpenFile("temp.ref", "rb");
  if (!f) return;
  auto u32 = [f](uint32_t* v) {
    uint8_t b[4];
    if (std::fread(b, 4, 1, f) != 1) return false;
    *v = uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
    return true;
  };
  uint32_t count = 0;
  if (u32(&count)) {
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t length = 0, reference = 0;
      char text[MISSION_MAX_NAME];
      if (!u32(&length) || length == 0 || length > MISSION_MAX_NAME) break;
      if (std::fread(text, length, 1, f) != 1 || text[length - 1] != '\0') break;
      if (!u32(&reference)) break;
      OM_bCreateStringRef_(static_cast<int32_t>(reference), text);
    }
  }
  std::fclose(f);
}

void ReadStrings() {
  const uint32_t count = missionReadCount(kWhere, 1);
  char text[MISSION_MAX_NAME];
  for (uint32_t i = 0; i < count; ++i) {
    missionReadName(kWhere, text);
    OM_bCreateStringRef_(static_cast<int32_t>(i), text);
  }
  *missionOMLinks.stringRefBase = static_cast<int32_t>(count);
  OM_CreateStringRefHashTable_();
  ReadTempRefs();
}

// The names are bound to class ids once the load has registered the
// classes (missionBindClasses). No waiting class reference of the object
// manager points into the table: the table goes with the mission's memory,
// and a reference left waiting by a failed load would be written through
// by the next load's registrations.
void ReadClasses() {
  mission.classCount = missionReadCount(kWhere, 1);
  if (mission.classCount == 0) return;
  mission.classTable = static_cast<uint16_t*>(missionAlloc(mission.classCount * 2));
  mission.classNames = static_cast<char**>(missionAlloc(mission.classCount * sizeof(char*)));
  if (!mission.classTable || !mission.classNames) missionFatalError("missionLoadHeader: Can't allocate class table");
  char name[MISSION_MAX_NAME];
  for (uint32_t i = 0; i < mission.classCount; ++i) {
    mission.classTable[i] = 0xFFFF;  // until bound; a name no class has stays unbound
    missionReadName(kWhere, name);
    mission.classNames[i] = missionCopyName(name);
    if (!mission.classNames[i]) missionFatalError("missionLoadHeader: Can't allocate class table");
  }
}

void ReadLandTextureMaps() {
  mission.ltmCount = missionReadCount(kWhere, 20);
  mission.ltmVariants = missionReadU32(kWhere);
  mission.land8Offset = missionReadU32(kWhere);
  mission.land32Offset = missionReadU32(kWhere);
  mission.land3dfxOffset = missionReadU32(kWhere);
  if (mission.ltmCount == 0) missionFatalError("missionLoadHeader: Land has no textures");
  mission.ltms = static_cast<LTMRecord*>(missionAlloc(mission.ltmCount * sizeof(LTMRecord)));
  if (!mission.ltms) missionFatalError("missionLoadHeader: Can't allocate LTM table (1)");
  for (uint32_t i = 0; i < mission.ltmCount; ++i) {
    LTMRecord& r = mission.ltms[i];
    r = {};
    r.size8 = missionReadU32(kWhere);
    r.size3dfx = missionReadU32(kWhere);
    r.alternate = missionReadU32(kWhere);
    r.baseColour = missionReadU32(kWhere);
    r.mapCount = missionReadCount(kWhere, 4);
    if (r.mapCount == 0) continue;
    r.maps = static_cast<uint32_t*>(missionAlloc(r.mapCount * 4));
    if (!r.maps) missionFatalError("missionLoadHeader: Can't allocate LTM table (2)");
    for (uint32_t m = 0; m < r.mapCount; ++m) r.maps[m] = missionReadU32(kWhere);
  }
}

}  // namespace

void missionBindClasses(void) {
  for (uint32_t i = 0; i < mission.classCount; ++i) mission.classTable[i] = _OM_GetClassId(mission.classNames[i]);
}

void missionLoadHeader(const char* misFile) {
  missionOpenSequential(misFile, "missionLoadHeader: Can't open the specified file (1).");
  mission.slice = missionOpenFile(misFile, "rb");
  if (!mission.slice) missionFatalError("missionLoadHeader: Can't open the specified file (2).");

  mission.fileName = missionCopyName(misFile);
  mission.baseName = missionCopyName(misFile);
  if (!mission.fileName || !mission.baseName) missionFatalError(kWhere, "Memory allocation failure");
  if (char* dot = std::strrchr(mission.baseName, '.')) *dot = '\0';

  missionReadU32(kWhere);
  for (;;) {  // the header text is not used; any length, but it must end
    const int c = std::fgetc(mission.file);
    if (c == EOF) missionFatalError(kWhere, "Header text without its end");
    if (c == 0) break;
  }

  mission.missions = ReadTable(&mission.missionCount, "missionLoadHeader: .MIS file contains no missions!",
                               "missionLoadHeader: Can't allocate mission table!");
  mission.layerCount = missionReadCount(kWhere, 4);
  mission.layers = missionReadOffsets(kWhere, mission.layerCount, "missionLoadHeader: Can't allocate layers table");
  missionSkip(kWhere, 16);
  mission.maps = ReadTable(&mission.mapCount, "missionLoadHeader: .MIS file contains no maps!",
                           "missionLoadHeader: Can't allocate maps table");
  mission.staticHashes =
      ReadTable(&mission.staticHashCount, "missionLoadHeader: .MIS file contains no static hash table!",
                "missionLoadHeader: Can't allocate the static hash table (table!)");
  mission.roadHashes = ReadTable(&mission.roadHashCount, "missionLoadHeader: .MIS file contains no road hash table!",
                                 "missionLoadHeader: Can't allocate the road hash table (table!)");
  mission.roadArcs = ReadTable(&mission.roadArcCount, "missionLoadHeader: .MIS file contains no road arc table!",
                               "missionLoadHeader: Can't allocate the road arc table (table!)");
  mission.roadRoutes =
      ReadTable(&mission.roadRouteCount, "missionLoadHeader: .MIS file contains no road route table!",
                "missionLoadHeader: Can't allocate the road route table (table!)");
  ReadTimesOfDay();
  ReadStrings();
  ReadClasses();
  ReadLandTextureMaps();
  mission.shapeTablesOffset = missionTell();
  missionInstallFileFunctions();
}
