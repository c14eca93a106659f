// The registry, as far as the game keeps values in it: keys below the two
// roots HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE holding named string and
// binary values.
//
// Each root is a small settings file: the current user's in the user's config
// folder ($XDG_CONFIG_HOME/qor/registry, else ~/.config/qor/registry), the
// machine's beside the program (registry in the program's folder). A file is
// read at every open and written at every change; a line that does not read
// back whole is ignored, so a damaged file gives no value rather than a wrong
// one. Key paths and value names are compared without regard to case.
#pragma once

#include "platform/win32_types.h"

struct HKEY__;
using HKEY = HKEY__*;
using REGSAM = DWORD;

inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001u));
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000002u));

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_MORE_DATA = 234;
// 0 is ERROR_SUCCESS (system.h).

PLATFORM_API LONG RegCreateKeyExA(HKEY root, const char* subKey, DWORD reserved, char* keyClass, DWORD options,
                                  REGSAM access, void* security, HKEY* result, DWORD* disposition);
// ERROR_FILE_NOT_FOUND when the key was never created.
PLATFORM_API LONG RegOpenKeyExA(HKEY root, const char* subKey, DWORD options, REGSAM access, HKEY* result);
PLATFORM_API LONG RegSetValueExA(HKEY key, const char* name, DWORD reserved, DWORD type, const BYTE* data,
                                 DWORD size);
// Copies the value into data when *size is enough (*size becomes the value's
// size); ERROR_MORE_DATA with the size needed, nothing copied, when it is not.
// A null data asks for the size only.
PLATFORM_API LONG RegQueryValueExA(HKEY key, const char* name, DWORD* reserved, DWORD* type, BYTE* data,
                                   DWORD* size);
PLATFORM_API LONG RegCloseKey(HKEY key);

namespace plat {

// The settings file of a root, as described above.
const char* RegistryFile(HKEY root);
// Keeps both roots in files of this folder instead (tests); empty returns to
// the usual places.
void SetRegistryFolderForTesting(const char* folder);

}  // namespace plat
