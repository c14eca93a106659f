// The pointer and the active widget, kept by the window procedure and read by
// the widgets and screens.
#include "frontend/shell/go_neighbours.h"

GoMouse goMouse{};
GoWidget* goActiveWidget = nullptr;
