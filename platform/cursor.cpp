#include "platform/cursor.h"

#include <SDL.h>

#include <atomic>

#include "platform/video.h"

namespace {

std::atomic<int> g_displayCount{0};

}  // namespace

int ShowCursor(BOOL show) {
  const int count = show ? ++g_displayCount : --g_displayCount;
  // The display follows only when the count crosses between shown and hidden.
  const bool crossed = show ? count == 0 : count == -1;
  if (crossed && !plat::IsHeadless() && plat::IsVideoThread()) SDL_ShowCursor(count >= 0 ? SDL_ENABLE : SDL_DISABLE);
  return count;
}
