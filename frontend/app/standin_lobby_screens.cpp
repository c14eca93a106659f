// Stand-in for the lobby screens' chat panels: a received line is only
// traced until the panels exist.
#include "frontend/app/go_net.h"
#include "frontend/shell/go_display.h"

int32_t goNetAppendChat(HWND, const char* text) {
  goTrace(text, 0);
  return 1;
}
