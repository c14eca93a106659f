// Folders and file entries: the current directory, making and removing
// folders, deleting files and reading an entry's attributes, with the names
// of the files module (Windows-style separators, case-insensitive lookup).
//
// Symbolic links are entries of their own: DeleteFileA removes the link, never
// what it points at, RemoveDirectoryA refuses it, and GetFileAttributesA marks
// it FILE_ATTRIBUTE_REPARSE_POINT. A file without write permission is
// read-only, as in the files module: DeleteFileA refuses it.
#pragma once

#include "platform/filesearch.h"
#include "platform/win32_types.h"

constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;

// The current directory as this system names it. Returns its length without
// the terminator when it fits the buffer of size bytes, else the size needed
// with the terminator (the buffer untouched); 0 on failure.
PLATFORM_API DWORD GetCurrentDirectoryA(DWORD size, char* buffer);
// Makes one folder (its parent must exist); FALSE when it exists already or
// cannot be made. The security attributes are not used.
PLATFORM_API BOOL CreateDirectoryA(const char* path, void* security);
// Removes a file or a symbolic link; FALSE for a folder, a read-only file or
// a missing entry.
PLATFORM_API BOOL DeleteFileA(const char* path);
// Removes an empty folder (a closing separator is allowed); FALSE otherwise.
PLATFORM_API BOOL RemoveDirectoryA(const char* path);
// FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_NORMAL or FILE_ATTRIBUTE_READONLY
// for a folder or file, FILE_ATTRIBUTE_REPARSE_POINT (with the directory bit
// when it points at a folder) for a symbolic link; INVALID_FILE_ATTRIBUTES for
// a missing entry.
PLATFORM_API DWORD GetFileAttributesA(const char* path);

namespace plat {

// Gives a file or folder to its owner alone (0600 for a file, 0700 for a
// folder); false when it cannot. A symbolic link is left as it is.
bool MakeOwnerOnly(const char* name);

}  // namespace plat
