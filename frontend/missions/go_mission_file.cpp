// The places of a mission file the front end reads itself: where player slot
// 0's data block and the map picture lie (asked of the theatre library named
// by the description, loaded for each question), the route in that block and
// the 512 x 512 map picture. Mission files are outside input: every read is
// checked against the file's size.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "frontend/missions/go_mission_info.h"
#include "frontend/shell/go_memory.h"
#include "platform/dynlib.h"
#include "platform/files.h"
#include "theatres/mission.h"

namespace {

constexpr DWORD LOAD_WITH_ALTERED_SEARCH_PATH = 0x8;
// A slot block must reach the waypoint count's word to hold a route.
constexpr uint32_t kShortestRouteBlock = GO_SLOT_ROUTE_COUNT_AT + 4;

// A theatre library is named by a plain file name and opens from the
// program's folder only.
bool LibraryOpens(const char* name) {
  if (!name || !*name || std::strpbrk(name, "/\\:") || name[0] == '.') return false;
  const std::string path = plat::LibraryPathFor(name);
  if (path.empty()) return false;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}

std::FILE* OpenMissionFile(const char* name) {
  if (!name) return nullptr;
  return std::fopen(plat::ResolvePath(name).c_str(), "rb");
}

uint64_t FileSize(std::FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) return 0;
  const long size = std::ftell(file);
  return size < 0 ? 0 : static_cast<uint64_t>(size);
}

// Asks the description's theatre library for the file's header; false when
// the library, its export or the file fails, or the mission number is not in
// the file. `use` reads what it needs from the filled record.
template <typename Use>
bool WithFileInfo(const GoMissionInfo* record, Use use) {
  if (!record || !record->MISFile || !record->DLLFile || !LibraryOpens(record->DLLFile)) return false;
  // A mission file that is not there is not asked about: the library would
  // show its error box for each of the start-up's questions.
  std::FILE* file = OpenMissionFile(record->MISFile);
  if (!file) return false;
  std::fclose(file);
  // The record is large and asked for twice per description: it goes back
  // to the heap at once.
  auto info = std::make_unique<MissionFileInfo>();
  bool found = false;
  if (HMODULE library = LoadLibraryExA(record->DLLFile, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)) {
    auto fileInfo = reinterpret_cast<decltype(&missionGetFileInfo_)>(GetProcAddress(library, "missionGetFileInfo_"));
    if (fileInfo && fileInfo(record->MISFile, info.get()) && record->MissionNumber >= 0 &&
        static_cast<uint32_t>(record->MissionNumber) < info->missionCount &&
        info->missionCount <= MISSION_MAX_MISSIONS)
      found = use(*info);
    FreeLibrary(library);
  }
  return found;
}

}  // namespace

int32_t goReadMissionValues(const GoMissionInfo* record, uint32_t* offset, uint32_t* length) {
  if (offset) *offset = 0;
  if (length) *length = 0;
  return WithFileInfo(record, [&](const MissionFileInfo& info) {
           const MissionInfoEntry& mission = info.missions[record->MissionNumber];
           if (mission.slotCount == 0) return false;
           if (offset) *offset = mission.slots[0].parameterOffset;
           if (length) *length = mission.slots[0].parameterLength;
           return true;
         })
             ? 1
             : 0;
}

int32_t goReadMissionHeader(const GoMissionInfo* record, uint32_t* offset, uint32_t* length) {
  if (offset) *offset = 0;
  if (length) *length = 0;
  return WithFileInfo(record, [&](const MissionFileInfo& info) {
           if (offset) *offset = info.header[2];
           if (length) *length = info.header[3];
           return true;
         })
             ? 1
             : 0;
}

void goReadWaypoints(const GoMissionInfo* record, uint8_t waypoints[10][12], uint32_t* count) {
  if (!record || !waypoints || !count) return;
  if (record->WaypointCount <= 10) {
    std::memcpy(waypoints, record->Waypoints, size_t{record->WaypointCount} * 12);
    *count = record->WaypointCount;
    return;
  }
  std::FILE* file = OpenMissionFile(record->MISFile);
  if (!file) return;
  uint8_t block[GO_SLOT_ROUTE_BYTES] = {};
  uint32_t wanted = record->SlotDataLength < GO_SLOT_ROUTE_BYTES ? record->SlotDataLength : GO_SLOT_ROUTE_BYTES;
  const uint64_t size = FileSize(file);
  size_t read = 0;
  if (uint64_t{record->SlotDataOffset} + wanted <= size && std::fseek(file, record->SlotDataOffset, SEEK_SET) == 0)
    read = std::fread(block, 1, wanted, file);
  std::fclose(file);
  // A block too short to hold the count holds no route.
  if (read < kShortestRouteBlock) {
    *count = 0;
    return;
  }
  uint32_t n = 0;
  std::memcpy(&n, block + GO_SLOT_ROUTE_COUNT_AT, 4);
  if (n > 10) n = 10;
  std::memcpy(waypoints, block + GO_SLOT_ROUTE_AT, size_t{n} * 12);
  *count = n;
}

uint32_t* goReadMissionMap(const GoMissionInfo* record) {
  if (!record) return nullptr;
  if (record->MapPicture) return record->MapPicture;
  // Only a whole 512 x 512 picture inside the file is a map.
  if (record->MapLength != GO_MAP_BYTES) return nullptr;
  std::FILE* file = OpenMissionFile(record->MISFile);
  if (!file) return nullptr;
  uint32_t* picture = nullptr;
  if (uint64_t{record->MapOffset} + record->MapLength <= FileSize(file) &&
      std::fseek(file, record->MapOffset, SEEK_SET) == 0) {
    std::vector<uint8_t> bytes(GO_MAP_BYTES);
    if (std::fread(bytes.data(), 1, GO_MAP_BYTES, file) == GO_MAP_BYTES) {
      picture = static_cast<uint32_t*>(goAlloc(GO_MAP_BYTES));
      for (uint32_t i = 0; i < GO_MAP_SIDE * GO_MAP_SIDE; ++i)
        picture[i] = uint32_t{bytes[4 * i]} | uint32_t{bytes[4 * i + 1]} << 8 | uint32_t{bytes[4 * i + 2]} << 16 |
                     uint32_t{bytes[4 * i + 3]} << 24;
    }
  }
  std::fclose(file);
  return picture;
}
