// Process-wide services of the system: named mutexes (one program instance),
// the last error, the memory status, and the mouse cursor.
#pragma once

#include <cstddef>

#include "platform/cursor.h"
#include "platform/win32_types.h"

constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
constexpr DWORD ERROR_TIMEOUT = 1460;

// A named mutex is a lock file of that name in the user's runtime folder
// ($XDG_RUNTIME_DIR, else the temporary folder), held with an exclusive lock
// while the handle is open. When another handle (of this or another process)
// holds it, the new handle is still returned and GetLastError gives
// ERROR_ALREADY_EXISTS, as the caller's single-instance test expects. Null when
// the file cannot be made. Unnamed mutexes are not offered.
PLATFORM_API HANDLE CreateMutexA(void* attributes, BOOL initialOwner, const char* name);
PLATFORM_API BOOL CloseHandle(HANDLE handle);
// The error of the last call of this module on the calling thread, or the
// one a library's call set for its caller with SetLastError.
PLATFORM_API DWORD GetLastError(void);
PLATFORM_API void SetLastError(DWORD error);
// Debugger output: without a debugger the text goes to the error output.
PLATFORM_API void OutputDebugStringA(const char* text);

struct MEMORYSTATUS {
  DWORD dwLength;
  DWORD dwMemoryLoad;
  size_t dwTotalPhys;
  size_t dwAvailPhys;
  size_t dwTotalPageFile;
  size_t dwAvailPageFile;
  size_t dwTotalVirtual;
  size_t dwAvailVirtual;
};
// Physical memory and swap (the page file) from sysinfo.
PLATFORM_API void GlobalMemoryStatus(MEMORYSTATUS* status);

// A monochrome cursor from an AND and an XOR plane of width / 8 bytes a row
// (AND 0 XOR 0 black, AND 0 XOR 1 white, AND 1 XOR 0 transparent, AND 1
// XOR 1 inverted). The planes are copied.
PLATFORM_API HCURSOR CreateCursor(HINSTANCE instance, int hotX, int hotY, int width, int height,
                                  const void* andPlane, const void* xorPlane);
PLATFORM_API BOOL DestroyCursor(HCURSOR cursor);

namespace plat {

// Makes the cursor the one shown over our windows (a window class's cursor).
void UseCursor(HCURSOR cursor);
// The planes of a cursor made by CreateCursor; false for an unknown handle.
bool CursorPlanes(HCURSOR cursor, int* width, int* height, const uint8_t** andPlane, const uint8_t** xorPlane);
// GlobalMemoryStatus answers these totals (bytes) instead of the system's
// while set; both 0 returns to the system's.
void SetMemoryForTesting(size_t totalPhysical, size_t totalPageFile);

}  // namespace plat
