// The uninstall extension: the installer's uninstaller loads it and calls
// UninstInitialize while the product is removed. It deletes the folder SAVED
// under the installation folder, with every pilot folder, pilot file and
// saved game the front end wrote there, since the uninstaller removes only
// what it installed. It asks nothing, shows nothing and always returns 0.
//
// The installation folder is the value "Path" under the product's key of the
// machine. Only an absolute path counts; the walk never follows a symbolic
// link (a link is removed as an entry) and stays inside SAVED.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/filesearch.h"
#include "platform/folders.h"
#include "platform/registry.h"

#define UNINSTALL_API extern "C" __attribute__((visibility("default")))

UNINSTALL_API int32_t UninstInitialize(uint32_t, uint32_t, uint32_t);
UNINSTALL_API int32_t UninstUnInitialize(uint32_t, uint32_t, uint32_t);
BOOL uninstDllMain(HINSTANCE module, DWORD reason, void* reserved);

namespace {

HINSTANCE uninstModule = nullptr;  // kept as the entry point receives it; nothing reads it

constexpr DWORD kProcessAttach = 1;

// The dynamic loader runs this when the library is loaded, as the system's
// loader calls a library's entry point with process attach.
__attribute__((constructor)) void AttachLibrary() { uninstDllMain(nullptr, kProcessAttach, nullptr); }

bool Separator(char c) { return c == '\\' || c == '/'; }

}  // namespace

// Reads a string value under HKEY_LOCAL_MACHINE \ Software\maker\title\version;
// 1 with the text (cut at its first NUL) in path, else 0. The value may be of
// any length.
int32_t uninstReadInstallPath(const char* maker, const char* title, const char* version, const char* valueName,
                              std::string* path) {
  if (!maker || !title || !version || !path || !*maker || !*title || !*version) return 0;
  const std::string key = std::string("Software\\") + maker + "\\" + title + "\\" + version;
  HKEY opened = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_QUERY_VALUE, &opened) != 0) return 0;
  DWORD size = 0;
  LONG result = RegQueryValueExA(opened, valueName, nullptr, nullptr, nullptr, &size);
  std::vector<char> buffer(size + 1u, '\0');
  if (result == 0)
    result = RegQueryValueExA(opened, valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()), &size);
  RegCloseKey(opened);
  if (result != 0) return 0;
  *path = buffer.data();
  return 1;
}

// Cuts a pattern after its last separator: the folder part, separator kept.
int32_t uninstPatternFolder(std::string* text) {
  if (!text) return 0;
  const size_t last = text->find_last_of("\\/");
  text->erase(last == std::string::npos ? 0 : last + 1);
  return 1;
}

// Leaves the part after the last separator: the name part.
int32_t uninstPatternName(std::string* text) {
  if (!text) return 0;
  const size_t last = text->find_last_of("\\/");
  if (last != std::string::npos) text->erase(0, last + 1);
  return 1;
}

// Deletes what the pattern matches in its folder, emptying and removing
// sub-folders with the same name pattern first, then removes the folder.
// 0 when the pattern is missing or matches nothing (the folder, empty, is
// still removed), else 1. Entries that cannot be deleted stay, and so does
// every folder above them.
int32_t uninstDeleteFolder(const std::string* pattern) {
  if (!pattern || pattern->empty()) return 0;
  std::string folder = *pattern, name = *pattern;
  uninstPatternFolder(&folder);
  uninstPatternName(&name);
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(pattern->c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    // The search lists no "." entry: an empty folder goes as well.
    RemoveDirectoryA(folder.c_str());
    return 0;
  }
  do {
    if (!std::strcmp(found.cFileName, ".") || !std::strcmp(found.cFileName, "..")) continue;
    const std::string entry = folder + found.cFileName;
    // A link is removed itself; what it points at is never entered.
    const DWORD kind = found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);
    if (kind == FILE_ATTRIBUTE_DIRECTORY) {
      const std::string inner = entry + "\\" + name;
      uninstDeleteFolder(&inner);
    } else {
      DeleteFileA(entry.c_str());
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
  RemoveDirectoryA(folder.c_str());
  return 1;
}

int32_t UninstInitialize(uint32_t, uint32_t, uint32_t) {
  std::string path;
  if (!uninstReadInstallPath("Kro", "Qor: Halvane", "1.00.000", "Path", &path)) return 0;
  // An empty or relative path names no installation: nothing is deleted
  // wherever the uninstaller happens to run.
  if (path.empty() || !Separator(path[0])) return 0;
  if (!Separator(path.back())) path += '\\';
  const std::string saved = path + "SAVED";
  const DWORD attributes = GetFileAttributesA(saved.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
  // SAVED itself a link: the link goes, what it points at stays.
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    DeleteFileA(saved.c_str());
    return 0;
  }
  const std::string pattern = saved + "\\*.*";
  uninstDeleteFolder(&pattern);
  return 0;
}

int32_t UninstUnInitialize(uint32_t, uint32_t, uint32_t) { return 0; }

BOOL uninstDllMain(HINSTANCE module, DWORD, void*) {
  uninstModule = module;
  return TRUE;
}
