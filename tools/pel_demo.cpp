// A small demonstration of the 3D library while the game's front end does not
// exist yet: it sets the library up as the engine does and reports its state.
#include <cstdio>
#include <cstdlib>

#include "pel/pel.h"
#include "platform/files.h"

int main() {
  pelSetSystemFunctions(21, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, reinterpret_cast<void*>(&_lopen),
                        reinterpret_cast<void*>(&_lclose), reinterpret_cast<void*>(&_lcreat),
                        reinterpret_cast<void*>(&_lread), reinterpret_cast<void*>(&_lwrite),
                        reinterpret_cast<void*>(&_llseek));
  _pelInitSystem(std::malloc, std::free, PELLOADFILE);
  _pelSetBitsPerPixel(32);
  _pelInitRenderer();
  std::printf("3D library set up: %u bytes from the host in %u allocations\n", pelState.hostBytes,
              pelState.allocCount);
  _pelRestoreAll();
  return 0;
}
