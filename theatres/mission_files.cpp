// The embedded files: the eight file callbacks through which the 3D library
// reads shapes and textures out of the mission file. Names the file does not
// hold fall through to real files; texture variants the texture mode does not
// want open as dummies of 32 zero bytes. Embedded and dummy files answer as
// the platform's files do: a read reports the bytes it wrote, a seek from the
// end adds its offset to the length, any other origin is refused.
#include <cstring>

#include "pel/core/memory.h"
#include "pel/core/state.h"
#include "pel/io/files.h"
#include "theatres/mission.h"
#include "theatres/mission_reader.h"

namespace {

constexpr int32_t kDummySize = 32;
constexpr size_t kMaxName = 1023;

struct MissionFileHandle {
  int32_t real;      // 1: a real file; 0: a slice of the mission file
  std::FILE* file;   // the real file, or the mission file's shared slice handle
  uint32_t length;   // of the slice
  uint32_t offset;   // of the slice in the mission file
  uint32_t position; // in the slice
  int32_t dummy;     // 1: a texture the texture mode does not want (a slice of zeros)
};

MissionFileHandle* HandleOf(pelHandle h) { return reinterpret_cast<MissionFileHandle*>(h); }

// The 3D library opens a file between choosing the area of its next block
// and allocating it: a handle must leave that choice as it found it.
struct KeepAllocatorChoice {
  uint32_t area = pelState.areaSelector;
  uint32_t alignment = pelState.alignment;
  ~KeepAllocatorChoice() {
    pelState.areaSelector = area;
    pelState.alignment = alignment;
  }
};

MissionFileHandle* NewHandle() {
  KeepAllocatorChoice keep;
  _pelMemSetArea(PEL_AREA_DEFAULT);
  auto* h = static_cast<MissionFileHandle*>(_pelMemAlloc(sizeof(MissionFileHandle)));
  *h = {};
  return h;
}

void FreeHandle(MissionFileHandle* h) {
  KeepAllocatorChoice keep;
  _pelMemFree(h);
}

// A name the mission's data gives (a shape's texture, a shape by its string)
// opens a real file only inside the game's folder: no absolute name, no
// drive and no ".." step.
bool InsideGameFolder(const char* name) {
  if (name[0] == '\\' || name[0] == '/' || (name[0] != '\0' && name[1] == ':')) return false;
  for (const char* part = name; *part;) {
    const size_t length = std::strcspn(part, "\\/");
    if (length == 2 && part[0] == '.' && part[1] == '.') return false;
    part += length;
    if (*part) ++part;
  }
  return true;
}

MissionFileEntry* Search(MissionTable table, const char* upperName) {
  for (uint32_t i = 0; i < mission.tableCounts[table]; ++i) {
    MissionFileEntry& e = mission.tables[table][i];
    if (e.name && std::strcmp(e.name, upperName) == 0) return &e;
  }
  return nullptr;
}

pelHandle Open(const char* name, int32_t mode) {
  if (mode != 0 && mode != 2) return 0;
  int32_t dummy = 0;
  MissionFileEntry* entry = missionFindEmbeddedFile(name, &dummy);
  MissionFileHandle* h = NewHandle();
  if (entry) {
    *h = {0, mission.slice, entry->length, entry->offset, 0, 0};
  } else {
    // Mode 2 opens an existing file for reading and writing; like the
    // platform's, it creates none.
    h->real = 1;
    h->file = InsideGameFolder(name) ? missionOpenFile(name, mode == 0 ? "rb" : "rb+") : nullptr;
    if (!h->file) {
      FreeHandle(h);
      return 0;
    }
  }
  // A file that exists but is not wanted reads as 32 zero bytes.
  if (dummy) {
    if (h->real) std::fclose(h->file);
    *h = {0, nullptr, kDummySize, 0, 0, 1};
  }
  return reinterpret_cast<pelHandle>(h);
}

int32_t Close(pelHandle handle) {
  MissionFileHandle* h = HandleOf(handle);
  if (!h) return 0;
  if (h->real) std::fclose(h->file);
  FreeHandle(h);
  return 1;
}

// Saves start afresh: "wb" replaces the file.
pelHandle Create(const char* name) {
  std::FILE* f = InsideGameFolder(name) ? missionOpenFile(name, "wb") : nullptr;
  if (!f) return 0;
  MissionFileHandle* h = NewHandle();
  h->real = 1;
  h->file = f;
  return reinterpret_cast<pelHandle>(h);
}

// Results are bytes read, as the 3D library's own callbacks give them.
int32_t Read(pelHandle handle, void* buffer, uint32_t count) {
  MissionFileHandle* h = HandleOf(handle);
  if (h->real) return static_cast<int32_t>(std::fread(buffer, 1, count, h->file));
  if (h->position >= h->length) return 0;
  const uint32_t wanted = count < h->length - h->position ? count : h->length - h->position;
  if (h->dummy) {
    std::memset(buffer, 0, wanted);
    h->position += wanted;
    return static_cast<int32_t>(wanted);
  }
  if (!h->file || std::fseek(h->file, static_cast<long>(h->offset) + h->position, SEEK_SET) != 0) return 0;
  const size_t got = wanted ? std::fread(buffer, 1, wanted, h->file) : 0;
  h->position += static_cast<uint32_t>(got);
  return static_cast<int32_t>(got);
}

int32_t Write(pelHandle handle, const void* buffer, uint32_t count) {
  MissionFileHandle* h = HandleOf(handle);
  if (!h->real) return 0;
  return static_cast<int32_t>(std::fwrite(buffer, 1, count, h->file));
}

int32_t Seek(pelHandle handle, int32_t offset, int32_t whence) {
  MissionFileHandle* h = HandleOf(handle);
  if (whence < 0 || whence > 2) return -1;
  if (h->real) {
    const int origin = whence == 1 ? SEEK_CUR : whence == 2 ? SEEK_END : SEEK_SET;
    if (std::fseek(h->file, offset, origin) != 0) return -1;
    return static_cast<int32_t>(std::ftell(h->file));
  }
  // A slice keeps its position inside itself.
  int64_t to;
  switch (whence) {
    case 1: to = int64_t{h->position} + offset; break;
    case 2: to = int64_t{h->length} + offset; break;
    default: to = offset; break;
  }
  if (to < 0 || to > h->length) return -1;
  h->position = static_cast<uint32_t>(to);
  return static_cast<int32_t>(to);
}

int32_t Size(pelHandle handle) {
  MissionFileHandle* h = HandleOf(handle);
  if (!h->real) return static_cast<int32_t>(h->length);
  const long at = std::ftell(h->file);
  std::fseek(h->file, 0, SEEK_END);
  const long size = std::ftell(h->file);
  std::fseek(h->file, at, SEEK_SET);
  return static_cast<int32_t>(size);
}

int32_t Exists(const char* name) {
  const pelHandle h = Open(name, 0);
  if (!h) return 0;
  Close(h);
  return 1;
}

}  // namespace

MissionFileEntry* missionFindEmbeddedFile(const char* name, int32_t* dummy) {
  char upper[kMaxName + 1];
  std::strncpy(upper, name, kMaxName);
  upper[kMaxName] = '\0';
  missionUpperCase(upper);
  const int32_t mode = mission.textureMode;
  const bool land = std::strstr(upper, "LLLL") != nullptr;
  *dummy = 0;
  if (std::strstr(upper, ".T32")) {
    *dummy = (mode & (MISSION_TEXTURES_32BIT | MISSION_TEXTURES_3DFX)) == 0;
    return Search(land ? TABLE_LAND32 : TABLE_TEXTURES32, upper);
  }
  if (std::strstr(upper, ".TM")) {
    *dummy = std::strchr(upper, '@') ? mode == 0 : (mode & MISSION_TEXTURES_8BIT) == 0;
    return Search(land ? TABLE_LAND8 : TABLE_TEXTURES8, upper);
  }
  if (std::strstr(upper, ".3DW")) return Search(TABLE_SHAPES, upper);
  return nullptr;
}

void missionInstallFileFunctions(void) { _pelSetFileFunctions(Open, Close, Create, Read, Write, Seek, Size, Exists); }

void missionUpperCase(char* name) {
  for (char* c = name; *c; ++c)
    if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
}
