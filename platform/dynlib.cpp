/*
 * Turns a Windows-style library name into one shared object below the program's folder and drives
 * dlopen, dlsym and dlclose with it. LibraryPathFor does the name checking, and its callers here
 * turn an empty result into a null handle. The program's folder is worked out on first use and
 * kept for later calls. A module handle comes either from dlopen or from LoadDataModule, so
 * GetProcAddress and FreeLibrary must tell the two apart before calling the dl functions.
 */
#include "platform/dynlib.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/data_module.h"
#include "platform/files.h"

namespace {

// Kept as a resolved path, because Inside compares it with other resolved paths as plain text.
std::string g_programDir;

std::string Folder(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string RealPath(const std::string& path) {
  char buf[PATH_MAX];
  return ::realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

bool EndsWithNoCase(const std::string& s, const char* tail) {
  size_t n = std::strlen(tail);
  return s.size() >= n && ::strcasecmp(s.c_str() + s.size() - n, tail) == 0;
}

// True when path lies in folder or below it.
bool Inside(const std::string& path, const std::string& folder) {
  // The '/' test keeps /opt/game2 from counting as inside /opt/game.
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
         path[folder.size()] == '/';
}

}  // namespace

namespace plat {

const std::string& ProgramDir() {
  if (g_programDir.empty()) {
    std::string exe = RealPath("/proc/self/exe");
    g_programDir = exe.empty() ? RealPath(".") : Folder(exe);
  }
  return g_programDir;
}

void SetProgramDirForTesting(const std::string& dir) { g_programDir = RealPath(dir); }

std::string LibraryPathFor(const char* name) {
  if (!name || !*name) return {};
  std::string n(name);
  for (char& c : n)
    if (c == '\\') c = '/';
  // Other endings stay: "libc.so.6" is looked for as libc.so.6.so and liblibc.so.6.so.
  if (EndsWithNoCase(n, ".dll")) n.resize(n.size() - 4);
  else if (EndsWithNoCase(n, ".so")) n.resize(n.size() - 3);

  // A relative name, with or without folders, is taken from the program's folder.
  const std::string& base = ProgramDir();
  std::string full = (n[0] == '/') ? n : base + "/" + n;
  // Resolving first means "..", or a linked folder, is judged by where it really leads.
  std::string folder = RealPath(Folder(full));
  if (folder.empty() || (folder != base && !Inside(folder, base))) return {};
  std::string stem = full.substr(full.rfind('/') + 1);
  if (stem.empty()) return {};

  for (const std::string& file : {stem + ".so", "lib" + stem + ".so"}) {
    std::string path = ResolvePath((folder + "/" + file).c_str());
    std::string real = RealPath(path);
    // Checked again on the file itself, which may be a link out of the program's folder.
    if (!real.empty() && Inside(real, base) && FileExists(real.c_str())) return real;
  }
  return {};
}

}  // namespace plat

HMODULE LoadLibraryA(const char* name) {
  std::string path = plat::LibraryPathFor(name);
  if (path.empty()) return nullptr;
  // RTLD_NOW makes an unresolved symbol fail the load here instead of at a later call.
  void* h = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) std::fprintf(stderr, "LoadLibrary %s: %s\n", path.c_str(), ::dlerror());
  return static_cast<HMODULE>(h);
}

HMODULE LoadLibraryExA(const char* name, void*, DWORD flags) {
  if (!(flags & LOAD_LIBRARY_AS_DATAFILE)) return LoadLibraryA(name);
  const std::string path = plat::LibraryPathFor(name);
  return path.empty() ? nullptr : plat::LoadDataModule(path);
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
  if (!module || !name || plat::IsDataModule(module)) return nullptr;
  void* sym = ::dlsym(module, name);
  FARPROC fn;
  static_assert(sizeof fn == sizeof sym);
  // Copies the bits, as C++ only conditionally supports casting an object pointer to a function
  // pointer.
  std::memcpy(&fn, &sym, sizeof fn);
  return fn;
}

HMODULE GetModuleHandleA(const char* name) {
  std::string path = plat::LibraryPathFor(name);
  if (path.empty()) return nullptr;
  void* h = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  // RTLD_NOLOAD still counts a reference; the library stays loaded by the one
  // that loaded it, so the handle outlives dropping ours.
  if (h) ::dlclose(h);
  return static_cast<HMODULE>(h);
}

BOOL FreeLibrary(HMODULE module) {
  if (!module) return 0;
  // Data modules are tried first, since their handles do not belong to dlclose.
  if (plat::FreeDataModule(module)) return 1;
  return ::dlclose(module) == 0 ? 1 : 0;
}
