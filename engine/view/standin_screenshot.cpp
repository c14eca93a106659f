// Stand-in for the screenshot writer until it lands: it writes nothing and
// tells the watcher.
#include "engine/view/game_view.h"

extern "C" void rendererSaveScreenshot_(const char* name) {
  if (viewStandinWatcher.screenshot) viewStandinWatcher.screenshot(name);
}
