// Folder searches: FindFirstFileA / FindNextFileA / FindClose.
//
// A pattern is a folder (Windows-style, looked up case-insensitively like every
// name of the files module) followed by a last component that may hold the
// wildcards '*' (any run of characters) and '?' (any one character), matched
// without regard to letter case; a last component ending in ".*" also matches
// names without a dot ("*.*" matches every entry). The entries come in
// ascending byte order of their names, so that a search gives the same
// sequence on every machine.
#pragma once

#include "platform/win32_types.h"

constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
// A symbolic link, listed as an entry of its own; with the directory bit when
// it points at a folder.
constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x400;

struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  char cFileName[MAX_PATH];  // the name as found, without its folder
};

// The first match, or INVALID_HANDLE_VALUE when nothing matches.
PLATFORM_API HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data);
// The next match; FALSE when there is none.
PLATFORM_API BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data);
PLATFORM_API BOOL FindClose(HANDLE search);
