/*
 * Hands out handles for named locks and mouse cursors, reports memory, and keeps a last error for
 * each thread. A handle is a number from NewHandleValue that keys an entry in one of two maps; the
 * entry owns its file descriptor or SDL cursor until CloseHandle or DestroyCursor releases it. One
 * mutex guards both maps and the memory totals set for tests, while the last error is thread-local
 * and needs no lock.
 */
#include "platform/system.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/handles.h"
#include "platform/video.h"

namespace {

// sdl stays null while headless, before the video system starts or when SDL refuses; the planes
// are kept regardless. With no destructor here, DestroyCursor must free sdl before it erases the
// entry.
struct Cursor {
  int width, height;
  std::vector<uint8_t> andPlane, xorPlane;
  SDL_Cursor* sdl = nullptr;
};

std::mutex g_mutex;
std::map<uintptr_t, int> g_mutexes;  // handle -> lock file descriptor
std::map<uintptr_t, Cursor> g_cursors;
thread_local DWORD t_lastError = ERROR_SUCCESS;
size_t g_testPhysical = 0;
size_t g_testPageFile = 0;

std::string RuntimeFolder() {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  if (dir && *dir) return dir;
  dir = std::getenv("TMPDIR");
  return dir && *dir ? dir : "/tmp";
}

// The name as a file name: everything but letters and digits becomes '_'.
std::string LockFileName(const char* name) {
  // "Qor test: mutex" gives "qor-mutex-Qor_test__mutex".
  std::string out = "qor-mutex-";
  for (const char* p = name; *p; ++p) {
    const char c = *p;
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    out += plain ? c : '_';
  }
  return out;
}

}  // namespace

HANDLE CreateMutexA(void*, BOOL, const char* name) {
  if (!name || !*name) {
    t_lastError = ERROR_INVALID_HANDLE;
    return nullptr;
  }
  const std::string path = RuntimeFolder() + "/" + LockFileName(name);
  // Without O_CLOEXEC a program executed from this one would inherit the descriptor and keep the
  // lock alive after CloseHandle.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    t_lastError = ERROR_INVALID_HANDLE;
    return nullptr;
  }
  // Every open of the file is a lock of its own, so a second handle in this
  // very process finds the mutex taken as well.
  t_lastError = flock(fd, LOCK_EX | LOCK_NB) == 0 ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS;
  // The descriptor is stored even when the lock was refused, so that handle must be closed too; it
  // does not gain the lock later.
  const uintptr_t handle = plat::NewHandleValue();
  std::lock_guard<std::mutex> lock(g_mutex);
  g_mutexes[handle] = fd;
  return plat::ToHandle<HANDLE>(handle);
}

BOOL CloseHandle(HANDLE handle) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_mutexes.find(plat::HandleValue(handle));
  if (it == g_mutexes.end()) {
    t_lastError = ERROR_INVALID_HANDLE;
    return FALSE;
  }
  close(it->second);  // drops the lock if this handle held it
  // The descriptor's number may soon belong to another file, so the entry goes with it and a
  // second close fails.
  g_mutexes.erase(it);
  return TRUE;
}

DWORD GetLastError(void) { return t_lastError; }
void SetLastError(DWORD error) { t_lastError = error; }

void OutputDebugStringA(const char* text) {
  if (text) std::fputs(text, stderr);
}

void GlobalMemoryStatus(MEMORYSTATUS* status) {
  if (!status) return;
  *status = MEMORYSTATUS{};
  status->dwLength = sizeof *status;
  struct sysinfo info {};
  if (sysinfo(&info) == 0) {
    const size_t unit = info.mem_unit ? info.mem_unit : 1;
    status->dwTotalPhys = info.totalram * unit;
    status->dwAvailPhys = info.freeram * unit;
    status->dwTotalPageFile = info.totalswap * unit;
    status->dwAvailPageFile = info.freeswap * unit;
    // The unit cancels out, so raw counts do: 1000 in all with 300 free gives 100 - 30 = 70
    // percent. The condition keeps a total of 0 out of the division.
    if (status->dwTotalPhys) status->dwMemoryLoad = static_cast<DWORD>(100 - 100 * info.freeram / info.totalram);
  }
  std::lock_guard<std::mutex> lock(g_mutex);
  // One nonzero total replaces both; the available amounts and the load stay the system's.
  if (g_testPhysical || g_testPageFile) {
    status->dwTotalPhys = g_testPhysical;
    status->dwTotalPageFile = g_testPageFile;
  }
}

HCURSOR CreateCursor(HINSTANCE, int hotX, int hotY, int width, int height, const void* andPlane,
                     const void* xorPlane) {
  if (width <= 0 || height <= 0 || width % 8 != 0 || !andPlane || !xorPlane) return nullptr;
  Cursor c;
  c.width = width;
  c.height = height;
  // A 32 by 32 cursor takes 4 * 32 = 128 bytes, which the caller must supply in each plane.
  const size_t bytes = static_cast<size_t>(width / 8) * static_cast<size_t>(height);
  c.andPlane.assign(static_cast<const uint8_t*>(andPlane), static_cast<const uint8_t*>(andPlane) + bytes);
  c.xorPlane.assign(static_cast<const uint8_t*>(xorPlane), static_cast<const uint8_t*>(xorPlane) + bytes);
  if (!plat::IsHeadless() && SDL_WasInit(SDL_INIT_VIDEO)) {
    // SDL's planes: mask set = drawn, then data set = black, clear = white;
    // mask clear with data set inverts.
    std::vector<uint8_t> data(bytes), mask(bytes);
    // AND 0 with XOR 0 gives mask 1, data 1 (black); AND 1 with XOR 0 gives mask 0, data 0
    // (transparent).
    for (size_t i = 0; i < bytes; ++i) {
      mask[i] = static_cast<uint8_t>(~c.andPlane[i]);
      data[i] = static_cast<uint8_t>(~(c.andPlane[i] ^ c.xorPlane[i]));
    }
    c.sdl = SDL_CreateCursor(data.data(), mask.data(), width, height, hotX, hotY);
  }
  const uintptr_t handle = plat::NewHandleValue();
  std::lock_guard<std::mutex> lock(g_mutex);
  g_cursors[handle] = std::move(c);
  return plat::ToHandle<HCURSOR>(handle);
}

BOOL DestroyCursor(HCURSOR cursor) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_cursors.find(plat::HandleValue(cursor));
  if (it == g_cursors.end()) return FALSE;
  if (it->second.sdl) {
    // The cursor on show is replaced before it is freed.
    if (SDL_GetCursor() == it->second.sdl) SDL_SetCursor(SDL_GetDefaultCursor());
    SDL_FreeCursor(it->second.sdl);
  }
  g_cursors.erase(it);
  return TRUE;
}

namespace plat {

void UseCursor(HCURSOR cursor) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_cursors.find(HandleValue(cursor));
  if (it != g_cursors.end() && it->second.sdl) SDL_SetCursor(it->second.sdl);
}

// The pointers lead into the stored entry and hold until DestroyCursor; creating other cursors
// does not move map entries. For an unknown handle the outputs stay untouched.
bool CursorPlanes(HCURSOR cursor, int* width, int* height, const uint8_t** andPlane, const uint8_t** xorPlane) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_cursors.find(HandleValue(cursor));
  if (it == g_cursors.end()) return false;
  *width = it->second.width;
  *height = it->second.height;
  *andPlane = it->second.andPlane.data();
  *xorPlane = it->second.xorPlane.data();
  return true;
}

void SetMemoryForTesting(size_t totalPhysical, size_t totalPageFile) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_testPhysical = totalPhysical;
  g_testPageFile = totalPageFile;
}

}  // namespace plat
