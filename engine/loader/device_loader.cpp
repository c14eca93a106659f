// Enumeration of the render device plug-ins, and opening and closing devices.
//
// A device record is one block of tracked memory: the record, the plug-in's
// file name as found, and the full path of that file, by which the plug-in is
// loaded at enumeration and again when the device is opened.
#include <cstring>
#include <string>

#include "engine/loader/loader.h"
#include "pel/core/library_table.h"
#include "pel/core/memory.h"
#include "platform/dynlib.h"
#include "platform/files.h"
#include "platform/filesearch.h"

namespace {

struct Enumeration {
  HANDLE search = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAA found{};
  int32_t subIndex = 0;
  std::string folder;  // the folder searched, without a trailing separator
};

Enumeration g_enumeration;
pelDeviceRecord* g_presentDevice = nullptr;

// Plug-ins come from the program's folder or a folder below it (LoadLibraryA
// refuses any other): a relative folder is taken from the program's folder.
// The folder is spelt as on disk, so that the search and the loads agree;
// resolving it also turns backslashes into '/' and drops trailing separators.
std::string PluginFolder(const char* folder) {
  const std::string f = folder ? folder : "";
  if (f.empty()) return plat::ProgramDir();
  const bool absolute = f[0] == '/' || f[0] == '\\';
  return plat::ResolvePath((absolute ? f : plat::ProgramDir() + "/" + f).c_str());
}

const char* FullPathOf(const pelDeviceRecord* record) {
  return record->fileName + std::strlen(record->fileName) + 1;
}

const char* OpenThroughHeader(void* record, void* window) {
  return pelOpenDevice(static_cast<pelDeviceRecord*>(record), static_cast<HWND>(window));
}

int32_t CloseThroughHeader(void* record) { return pelCloseDevice(static_cast<pelDeviceRecord*>(record)); }

pelDeviceRecord* NewRecord(const char* fileName, const std::string& path) {
  size_t nameLength = std::strlen(fileName);
  auto* record = static_cast<pelDeviceRecord*>(
      PELMEMALLOC(static_cast<uint32_t>(sizeof(pelDeviceRecord) + nameLength + 1 + path.size() + 1)));
  if (!record) return nullptr;
  std::memset(record, 0, sizeof *record);
  record->fileName = reinterpret_cast<char*>(record + 1);
  std::memcpy(record->fileName, fileName, nameLength + 1);
  std::memcpy(record->fileName + nameLength + 1, path.c_str(), path.size() + 1);
  record->header.libraryTable = pelLibraryTable;
  record->header.create = OpenThroughHeader;
  record->header.release = CloseThroughHeader;
  return record;
}

// The device of the file at subIndex or above, or null when the file has no
// further device.
pelDeviceRecord* NextDeviceOfFile(const char* fileName, int32_t& subIndex) {
  std::string path = g_enumeration.folder + "/" + fileName;
  HMODULE module = LoadLibraryA(path.c_str());
  if (!module) return nullptr;
  auto getInfo = reinterpret_cast<devGetInfoExport>(GetProcAddress(module, "_GetInfo"));
  pelDeviceRecord* record = getInfo ? NewRecord(fileName, path) : nullptr;
  while (record && !(record->header.flags & DEV_FLAG_DEVICE)) {
    uintptr_t result = getInfo(record, subIndex);
    if (result == 0) {
      ++subIndex;
    } else if (result == 1 || !(record->header.flags & DEV_FLAG_DEVICE)) {
      // No further device; also a result that is no described record, which
      // would otherwise ask the same number again for ever.
      record->header.release(record);
      record = nullptr;
    }
  }
  FreeLibrary(module);  // loaded again when the device is opened
  if (record) ++subIndex;
  return record;
}

void FreeNeverOpened(pelDeviceRecord* record) {
  PELMEMFREE(record->header.systemObject);
  for (pelDisplayMode* mode = record->header.modes; mode;) {
    pelDisplayMode* next = mode->next;
    PELMEMFREE(mode->name);
    PELMEMFREE(mode);
    mode = next;
  }
  PELMEMFREE(record->header.name);
  PELMEMFREE(record);
}

}  // namespace

pelDeviceRecord* _pelGetNextDevice(const char* folder) {
  Enumeration& e = g_enumeration;
  if (e.search == INVALID_HANDLE_VALUE) {
    e.folder = PluginFolder(folder);
    e.search = FindFirstFileA((e.folder + "/" + PEL_DEVICE_PATTERN).c_str(), &e.found);
    if (e.search == INVALID_HANDLE_VALUE) return nullptr;
    e.subIndex = 0;
  }
  for (;;) {
    if (pelDeviceRecord* record = NextDeviceOfFile(e.found.cFileName, e.subIndex)) return record;
    if (!FindNextFileA(e.search, &e.found)) {
      _pelResetGetNextDevice();
      return nullptr;
    }
    e.subIndex = 0;
  }
}

void _pelResetGetNextDevice(void) {
  Enumeration& e = g_enumeration;
  if (e.search != INVALID_HANDLE_VALUE) FindClose(e.search);
  e.search = INVALID_HANDLE_VALUE;
  e.subIndex = 0;
}

pelDeviceRecord* _pelGetPresentDevice(void) { return g_presentDevice; }

const char* pelOpenDevice(pelDeviceRecord* record, HWND window) {
  record->module = LoadLibraryA(FullPathOf(record));
  if (!record->module) return "Unable to load library";
  auto init = reinterpret_cast<devInitExport>(GetProcAddress(record->module, "_Init"));
  if (!init) {
    FreeLibrary(record->module);
    record->module = nullptr;
    return "Unable to locate \"Init\" function";
  }
  g_presentDevice = record;
  return init(record, window);
}

int32_t pelCloseDevice(pelDeviceRecord* record) {
  if (!record->module) {
    FreeNeverOpened(record);
    return 0;
  }
  // The plug-in's _Release frees the record with everything it owns, so the
  // module is taken first.
  HMODULE module = record->module;
  if (auto release = reinterpret_cast<devReleaseExport>(GetProcAddress(module, "_Release"))) release(record);
  g_presentDevice = nullptr;
  FreeLibrary(module);
  return 0;
}
