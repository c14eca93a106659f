#include "pel/core/restore.h"

#include <cstring>

#include "pel/display/screen.h"
#include "pel/scene/draw_list.h"
#include "pel/shape/draw_statistics.h"

// Each module whose state a restore clears adds its reset here, so that the
// whole list stays in one place and in a fixed order.
extern "C" void pelRestoreModuleState(void) {
  std::memset(&pelScreen, 0, sizeof pelScreen);
  std::memset(&pelDrawStats, 0, sizeof pelDrawStats);
  pelResetScene();
}
