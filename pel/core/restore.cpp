#include "pel/core/restore.h"

#include "pel/scene/draw_list.h"

// Each module whose state a restore clears adds its reset here, so that the
// whole list stays in one place and in a fixed order.
extern "C" void pelRestoreModuleState(void) { pelResetScene(); }
