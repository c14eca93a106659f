// Simple file calls with Windows-style names.
//
// Names may use '\' or '/' as separators and are looked up case-insensitively,
// one path component at a time, as the game's data names were written for a
// case-insensitive file system. A handle is never 0 (descriptors are mapped),
// so callers that treat 0 as failure work unchanged; the calls themselves
// report failure with HFILE_ERROR as their models do. A file without write
// permission is read-only: it opens for reading only and cannot be created anew.
#pragma once

#include <string>

#include "platform/win32_types.h"

PLATFORM_API HFILE _lopen(const char* name, int mode);
PLATFORM_API HFILE _lcreat(const char* name, int attributes);
PLATFORM_API UINT _lread(HFILE file, void* buffer, UINT count);
PLATFORM_API UINT _lwrite(HFILE file, const void* buffer, UINT count);
PLATFORM_API LONG _llseek(HFILE file, LONG offset, int origin);
PLATFORM_API HFILE _lclose(HFILE file);

namespace plat {

// Turns a Windows-style name into a path of this system: separators become
// '/', and every component that exists under another letter case is replaced
// by the name found on disk. A missing component is kept as written (so a file
// can be created under it).
std::string ResolvePath(const char* name);

// True when the name refers to an existing regular file.
bool FileExists(const char* name);

// The game's whole-file write (platform/atomic_write.h's, with the name a
// Windows-style name as above): the file, or the one a symbolic link points
// at, is replaced only once the new bytes are whole and flushed to the disk,
// keeping an existing file's owner, group and permissions (a new file gets
// the permissions given). A read-only file, or one this user may not write,
// is refused. On any failure the old file is left byte for byte and false is
// returned.
bool WriteFileAtomically(const char* name, const void* bytes, size_t size, unsigned permissions);

}  // namespace plat
