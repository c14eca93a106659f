// Resources of a library: FindResourceA / FindResourceExA, LoadResource,
// LockResource, SizeofResource, EnumResourceLanguagesA and LoadStringA.
//
// A library carries its resources as a directory compiled into it from a
// resource description of ours (tools/rescomp). A resource has a type and a
// name, each either a text (compared without regard to case) or a number
// (MAKEINTRESOURCEA; a name may be number 0, a null pointer, as message
// tables and sound libraries number from 0), and a language. String tables are resources of type
// RT_STRING named by block: id N lies in block N / 16 + 1 at index N mod 16,
// a block being 16 entries of a 16-bit length and that many UTF-16 units.
//
// Language choice, as the game's data expects it: a lookup for a language
// takes the exact language, then its primary language with the neutral
// sublanguage, then the language-neutral entry. The default lookup (FindResourceA,
// LoadStringA, or language 0) starts from the user's language, then tries
// language-neutral, then English, then any language.
#pragma once

#include "platform/win32_types.h"

#define MAKEINTRESOURCEA(i) (reinterpret_cast<const char*>(static_cast<uintptr_t>(static_cast<WORD>(i))))
inline bool IS_INTRESOURCE(const void* p) { return (reinterpret_cast<uintptr_t>(p) >> 16) == 0; }
#define RT_STRING MAKEINTRESOURCEA(6)

constexpr WORD LANG_NEUTRAL = 0x00;
constexpr WORD LANG_GERMAN = 0x07;
constexpr WORD LANG_ENGLISH = 0x09;
constexpr WORD LANG_FRENCH = 0x0C;
constexpr WORD SUBLANG_NEUTRAL = 0x00;
constexpr WORD SUBLANG_DEFAULT = 0x01;
constexpr LANGID MAKELANGID(WORD primary, WORD sub) { return static_cast<LANGID>((sub << 10) | primary); }
constexpr WORD PRIMARYLANGID(LANGID language) { return language & 0x3FF; }

using ENUMRESLANGPROCA = BOOL (*)(HMODULE module, const char* type, const char* name, WORD language,
                                  LONG_PTR param);

PLATFORM_API HRSRC FindResourceA(HMODULE module, const char* name, const char* type);
PLATFORM_API HRSRC FindResourceExA(HMODULE module, const char* type, const char* name, WORD language);
// The resource's data; it stays valid while the library is loaded.
PLATFORM_API HGLOBAL LoadResource(HMODULE module, HRSRC resource);
PLATFORM_API void* LockResource(HGLOBAL data);
PLATFORM_API DWORD SizeofResource(HMODULE module, HRSRC resource);
// Calls back once per language of the resource, in ascending order, until the
// callback answers FALSE. TRUE when every language was passed.
PLATFORM_API BOOL EnumResourceLanguagesA(HMODULE module, const char* type, const char* name,
                                         ENUMRESLANGPROCA callback, LONG_PTR param);
// Copies string id of the user's language into the buffer in the ANSI code
// page (Windows-1252; characters it lacks become '?'), cut to bufferMax - 1
// characters and terminated. Returns the characters copied; 0 and an empty
// buffer when the id has no text.
PLATFORM_API int LoadStringA(HMODULE module, UINT id, char* buffer, int bufferMax);

// The user's and the system's language: from the locale environment
// (LC_ALL, LC_MESSAGES, LANG), English when it names none we know.
PLATFORM_API LANGID GetUserDefaultLangID(void);
PLATFORM_API LANGID GetSystemDefaultLangID(void);

namespace plat {

// A UTF-16 code unit in the ANSI code page (Windows-1252), '?' when it lacks it.
char AnsiFromUnit(uint16_t unit);

// Sets the language both calls above answer (0 returns to the environment's).
void SetLanguageForTesting(LANGID language);

// The loaded library that holds the address (the code of a library asks with
// one of its own functions), or null.
HMODULE ModuleContaining(const void* address);

// The size of the resource whose data starts at the address (what
// LockResource gave), or 0 when no loaded library has a resource there.
DWORD ResourceSizeAt(const void* data);

}  // namespace plat
