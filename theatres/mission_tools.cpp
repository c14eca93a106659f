// The mission file tools: four exports for working on mission files outside
// a game. A light-weight load reads just enough of a file to find its
// embedded files by name; the others write a text summary of a file, extract
// a time of day's palette and write a file of the same length over an
// embedded file. They share the loader's state and its recovery from fatal
// errors, and each leaves the loader clean, except the light-weight load,
// whose file and tables stay until the next _missionClean.
//
// Every file they write, the mission file itself included, is written whole
// beside the old one and renamed over it only when complete: a tool that
// fails part way (a full disk, a size limit) leaves the file as it was.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/atomic_write.h"
#include "platform/files.h"
#include "theatres/mission.h"
#include "theatres/mission_reader.h"

namespace {

constexpr int32_t kBothTextureDepths = MISSION_TEXTURES_8BIT | MISSION_TEXTURES_32BIT;
constexpr uint32_t kPaletteEntries = 256;
constexpr uint32_t kPaletteHead = 4;  // the palette block's header word

// Runs a tool's body; false after a fatal error, once the loader is clean.
template <class Body>
bool RunOrClean(Body&& body) {
  try {
    body();
    return true;
  } catch (...) {
    _missionClean();
    return false;
  }
}

struct CloseFile {
  std::FILE* f = nullptr;
  ~CloseFile() {
    if (f) std::fclose(f);
  }
  // Closes now; false when the file's last writes failed.
  bool Close() {
    std::FILE* file = f;
    f = nullptr;
    return file && std::fclose(file) == 0;
  }
};

// The size of an open file, or -1.
long SizeOf(std::FILE* f) {
  if (std::fseek(f, 0, SEEK_END) != 0) return -1;
  const long size = std::ftell(f);
  if (std::fseek(f, 0, SEEK_SET) != 0) return -1;
  return size;
}

// A text built in memory through a stream, for the summary's formats.
struct MemoryText {
  char* text = nullptr;
  size_t size = 0;
  CloseFile stream{open_memstream(&text, &size)};
  ~MemoryText() {
    stream.Close();
    std::free(text);
  }
};

// An output's path, when a file can be made there: its folder exists.
bool OutputPath(const char* name, std::string* path) {
  *path = plat::ResolvePath(name);
  const size_t slash = path->rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path->substr(0, slash);
  struct stat st;
  return !path->empty() && path->back() != '/' && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The whole file, or false when it cannot be read to its end.
bool ReadWhole(const char* name, std::vector<uint8_t>* bytes) {
  CloseFile in{missionOpenFile(name, "rb")};
  const long size = in.f ? SizeOf(in.f) : -1;
  if (size < 0) return false;
  bytes->resize(static_cast<size_t>(size));
  return std::fread(bytes->data(), 1, bytes->size(), in.f) == bytes->size() && std::fgetc(in.f) == EOF;
}

void WriteTableNames(std::FILE* out, MissionTable table) {
  for (uint32_t i = 0; i < mission.tableCounts[table]; ++i)
    if (const char* name = mission.tables[table][i].name) std::fprintf(out, "%s\n", name);
}

}  // namespace

extern "C" {

int32_t _missionLightWeightLoad(const char* misFile, int32_t timeOfDay, int32_t textureMode) {
  _missionClean();
  return RunOrClean([&] {
    mission.textureMode = textureMode;
    missionLoadHeader(misFile);
    if (timeOfDay < 0 || static_cast<uint32_t>(timeOfDay) >= mission.timeOfDayCount)
      missionFatalError("missionLightWeightLoad: Invalid time of day specified");
    const auto tod = static_cast<uint32_t>(timeOfDay);
    *missionRendererLinks.nightFlag = static_cast<int32_t>(mission.timesOfDay[tod].night);
    missionLoadShapeTables(tod);
    missionSetupMapLTMs(0, tod);
  }) ? 1 : 0;
}

int32_t _missionDumpInfo(const char* misFile, const char* outFile) {
  _missionClean();
  // Nothing is read for an output that cannot be made; the summary is
  // written only once whole.
  std::string path;
  if (!OutputPath(outFile, &path)) return 0;
  MemoryText out;
  if (!out.stream.f) return 0;
  _missionClean();
  const bool dumped = RunOrClean([&] {
    missionLoadHeader(misFile);
    missionLoadShapeTables(0);
    missionSetupMapLTMs(0, 0);
    std::fprintf(out.stream.f, "Has %d Times of day:\n", static_cast<int>(mission.timeOfDayCount));
    for (uint32_t i = 0; i < mission.timeOfDayCount; ++i) {
      const MissionTimeOfDay& t = mission.timesOfDay[i];
      std::fprintf(out.stream.f, "\t%s ", t.name);
      std::fprintf(out.stream.f, t.night ? "which is at night\n" : "which is in the day\n");
    }
    std::fprintf(out.stream.f, "    %d Missions\n", static_cast<int>(mission.missionCount));
    std::fprintf(out.stream.f, "\nAnd the following shapes and textures:\n\n");
    for (MissionTable table : {TABLE_SHAPES, TABLE_TEXTURES8, TABLE_TEXTURES32, TABLE_LAND8, TABLE_LAND32})
      WriteTableNames(out.stream.f, table);
    _missionClean();
  });
  // A summary that could not be made whole is not written.
  const bool made = !std::ferror(out.stream.f) && out.stream.Close();
  return dumped && made && plat::ReplaceFileAtomically(path, out.text, out.size) ? 1 : 0;
}

int32_t _missionExtractPalette(const char* misFile, const char* outFile, int32_t timeOfDay) {
  if (!_missionLightWeightLoad(misFile, timeOfDay, kBothTextureDepths)) {
    _missionClean();
    return 0;
  }
  if (!RunOrClean([&] { missionLoadMap(0, static_cast<uint32_t>(timeOfDay)); })) return 0;
  std::string path;
  if (!OutputPath(outFile, &path)) {
    _missionClean();
    return 0;
  }
  // Red, green and blue of each entry in 6 bits.
  const uint8_t* entries = *missionRendererLinks.palette + kPaletteHead;
  std::vector<uint8_t> bytes;
  for (uint32_t i = 0; i < kPaletteEntries; ++i)
    for (uint32_t c = 0; c < 3; ++c) bytes.push_back(static_cast<uint8_t>(entries[4 * i + c] >> 2));
  _missionClean();
  return plat::ReplaceFileAtomically(path, bytes.data(), bytes.size()) ? 1 : 0;
}

int32_t _missionReplaceFile(const char* misFile, const char* embeddedName, const char* sourceFile,
                            int32_t timeOfDay) {
  _missionClean();
  CloseFile source{missionOpenFile(sourceFile, "rb")};
  if (!source.f) return 0;
  if (!_missionLightWeightLoad(misFile, timeOfDay, kBothTextureDepths)) return 0;
  int32_t dummy = 0;
  const MissionFileEntry* entry = missionFindEmbeddedFile(embeddedName, &dummy);
  if (!entry) {
    _missionClean();
    return 0;
  }
  const uint32_t length = entry->length;
  const uint32_t offset = entry->offset;
  const uint32_t fileSize = mission.fileSize;
  _missionClean();

  // Only a source of exactly the slice's length goes in: the tables and
  // offsets stay as they are, so a shorter one would leave part of the old
  // file behind and a longer one would lose its tail. A slice the file does
  // not hold whole is not written either.
  if (SizeOf(source.f) != static_cast<long>(length) || uint64_t{offset} + length > fileSize) return 0;
  std::vector<uint8_t> bytes(length);
  if (length && std::fread(bytes.data(), 1, length, source.f) != length) return 0;
  // The new mission file is the old one with the slice replaced, written
  // whole and renamed over it.
  std::vector<uint8_t> file;
  if (!ReadWhole(misFile, &file) || uint64_t{offset} + length > file.size()) return 0;
  std::copy(bytes.begin(), bytes.end(), file.begin() + offset);
  return plat::ReplaceFileAtomically(plat::ResolvePath(misFile), file.data(), file.size()) ? 1 : 0;
}

}  // extern "C"
