// The shape and texture tables at the end of the header: the names through
// which the embedded-file callbacks find each shape and texture, and their
// preloading into the 3D library.
#include <cstring>
#include <initializer_list>

#include "pel/io/files.h"
#include "pel/io/resources.h"
#include "pel/shape/shape.h"
#include "theatres/mission.h"
#include "theatres/mission_reader.h"

namespace {

const char kWhere[] = "missionLoadShapeTables";
constexpr uint32_t kTexture8Bytes = 65536;

// An offset the 32-bit fields cannot hold points past the file: its slice
// reads nothing.
uint32_t Offset(uint64_t at) { return at > mission.fileSize ? mission.fileSize : static_cast<uint32_t>(at); }

// Registers the table under its kind with zeroed entries, so each name starts out null. A count of
// 0 still asks for one byte, which keeps a null result as a sign of failed allocation.
MissionFileEntry* NewTable(MissionTable table, uint32_t count, const char* allocError) {
  mission.tableCounts[table] = count;
  auto* entries = static_cast<MissionFileEntry*>(missionAlloc(count ? count * sizeof(MissionFileEntry) : 1));
  if (!entries) missionFatalError(allocError);
  if (count) std::memset(entries, 0, count * sizeof(MissionFileEntry));
  mission.tables[table] = entries;
  return entries;
}

// Stores the name in upper case, which the case-sensitive extension tests in missionLoadTableFiles
// depend on.
char* ReadTableName(const char* allocError) {
  char name[MISSION_MAX_NAME];
  missionReadSizedName(kWhere, missionReadU32(kWhere), name);
  missionUpperCase(name);
  char* copy = missionCopyName(name);
  if (!copy) missionFatalError(allocError);
  return copy;
}

}  // namespace

void missionLoadShapeTables(uint32_t timeOfDay) {
  // The caller's place in the file is kept here and restored at the end, so that its own reading
  // can go on.
  const uint32_t at = missionTell();
  missionSeek(kWhere, mission.shapeTablesOffset);
  const uint32_t base = missionReadU32(kWhere);
  const uint32_t sets = missionReadU32(kWhere);
  const uint32_t textures = missionReadCount(kWhere, 5);
  // Until the map's time-of-day block is read, the header's entry says
  // whether the time of day is night.
  const bool night = timeOfDay < mission.timeOfDayCount && mission.timesOfDay[timeOfDay].night != 0;

  MissionFileEntry* t8 =
      NewTable(TABLE_TEXTURES8, textures, "missionLoadShapeTables: Can't allocate memory for 8-bit Texture table");
  for (uint32_t i = 0; i < textures; ++i) {
    t8[i].name = ReadTableName("missionLoadShapeTables: Can't allocate memory for Texture table name (1)");
    t8[i].length = kTexture8Bytes;
    // The 8-bit images lie set by set, one set for a time of day, with the textures in table
    // order. With 3 textures, texture 2 at time of day 1 is image 1 * 3 + 2 = 5, at base + 327680.
    // The sum is taken in 64 bits so that it cannot wrap before Offset sees it.
    t8[i].offset = Offset(base + (uint64_t{timeOfDay} * textures + i) * kTexture8Bytes);
  }
  missionSkip(kWhere, 12);

  MissionFileEntry* t32 =
      NewTable(TABLE_TEXTURES32, textures, "missionLoadShapeTables: Can't allocate memory for 32-bit Texture table");
  // The 32-bit images start after all the 8-bit sets: 2 sets of 3 textures put them at base +
  // 393216.
  uint64_t running = base + uint64_t{sets} * textures * kTexture8Bytes;
  for (uint32_t i = 0; i < textures; ++i) {
    t32[i].name = ReadTableName("missionLoadShapeTables: Can't allocate memory for Texture table name (2)");
    const uint32_t day = missionReadU32(kWhere);
    const uint32_t nightSize = missionReadU32(kWhere);
    t32[i].length = night ? nightSize : day;
    missionCheckSlice(kWhere, night ? running + day : running, t32[i].length);
    t32[i].offset = Offset(night ? running + day : running);
    // Steps over both images, though only one is used. With a day size of 100 and a night size of
    // 60, the night slice starts at running + 100 and the next texture at running + 160.
    running += uint64_t{day} + nightSize;
  }
  NewTable(TABLE_TEXTURES3DFX, textures, "missionLoadShapeTables: Can't allocate memory for 3DFX Texture table");
  for (uint32_t i = 0; i < textures; ++i) mission.tables[TABLE_TEXTURES3DFX][i].name = nullptr;

  const uint32_t shapes = missionReadCount(kWhere, 9);
  MissionFileEntry* s = NewTable(TABLE_SHAPES, shapes, "missionLoadShapeTables: Can;t allocate memory for Shape table");
  // The shapes follow the last night image directly, so running carries on from the texture loop.
  for (uint32_t i = 0; i < shapes; ++i) {
    s[i].name = ReadTableName("missionLoadShapeTables: Can't allocate memory for Shape table name");
    s[i].length = missionReadU32(kWhere);
    missionCheckSlice(kWhere, running, s[i].length);
    s[i].offset = Offset(running);
    running += s[i].length;
  }
  missionSeek(kWhere, at);
}

void missionLoadTableFiles(void) {
  // The 3dfx table is left out: its names are null, and strrchr needs a string.
  for (MissionTable table : {TABLE_TEXTURES8, TABLE_TEXTURES32, TABLE_SHAPES}) {
    for (uint32_t i = 0; i < mission.tableCounts[table]; ++i) {
      const char* name = mission.tables[table][i].name;
      // A name without an extension loads as a plain file.
      const char* dot = std::strrchr(name, '.');
      if (!dot) dot = "";
      if (std::strcmp(dot, ".3DW") == 0) {
        PELSHAPELOAD(name);
      } else if (std::strcmp(dot, ".TM") == 0) {
        PELTEXTURELOAD(name);
      } else if (std::strcmp(dot, ".TGA") == 0 || std::strcmp(dot, ".T32") == 0) {
        PELTEXTURETGALOAD(name);
      } else {
        PELLOADFILE(name);
      }
    }
  }
}
