// Stand-in for the window procedure's state: the pointer and the active
// widget live here until the window procedure takes them over.
#include "frontend/shell/go_neighbours.h"

GoMouse goMouse{};
GoWidget* goActiveWidget = nullptr;
