// Dynamic libraries: LoadLibrary / GetProcAddress / FreeLibrary over dlopen.
//
// A library the game names "X.dll" is the shared object X.so, or libX.so, in the
// program's own folder. Nothing is loaded from the current directory or the
// system's library search path, and a name that carries a folder must lead into
// the program's folder: a name that comes from data or the network can never
// make the game load code from elsewhere.
#pragma once

#include <string>

#include "platform/win32_types.h"

// LoadLibraryExA's flag that loads a library as data: the file is read, none
// of its code runs (no constructors), GetProcAddress finds nothing in it and
// only its resources are served. Other flags load it as LoadLibraryA does.
constexpr DWORD LOAD_LIBRARY_AS_DATAFILE = 0x00000002;

PLATFORM_API HMODULE LoadLibraryA(const char* name);
PLATFORM_API HMODULE LoadLibraryExA(const char* name, void* reserved, DWORD flags);
PLATFORM_API FARPROC GetProcAddress(HMODULE module, const char* name);
PLATFORM_API BOOL FreeLibrary(HMODULE module);
// The handle of a library already loaded under the name LoadLibraryA maps it
// to, or null; never loads anything and takes no reference.
PLATFORM_API HMODULE GetModuleHandleA(const char* name);

namespace plat {

// The folder the running program was started from (no trailing '/').
const std::string& ProgramDir();

// Makes another folder count as the program's folder (tests use their own).
void SetProgramDirForTesting(const std::string& dir);

// The file that LoadLibraryA would load for this name, or "" when it would
// refuse it.
std::string LibraryPathFor(const char* name);

}  // namespace plat
