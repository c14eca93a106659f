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

// Writes a whole file so that a failure part way never costs what the file
// held before: the bytes go to a new hidden file beside it (".<name>.XXXXXX",
// with the given permissions), are flushed to the disk, and only then is the
// new file renamed over the old one, and the folder flushed so the rename
// stands. On any failure (a full disk, a size limit, an unwritable folder, a
// read-only old file) the new file is removed, the old one is left byte for
// byte and false is returned. The name is a Windows-style name as above.
bool WriteFileAtomically(const char* name, const void* bytes, size_t size, unsigned permissions);

}  // namespace plat
