// The OK box and the Yes/No box.
#include "frontend/widgets/go_boxes.h"

#include <algorithm>
#include <cstring>

#include "frontend/shell/go_display.h"
#include "frontend/shell/go_memory.h"
#include "frontend/shell/go_neighbours.h"
#include "frontend/widgets/go_transition.h"
#include "platform/system.h"

GoMessageBoxState goOKBoxState{};
GoMessageBoxState goYesNoBoxState{};

namespace {

constexpr int32_t kTop = 190;
constexpr int32_t kHeight = 100;
constexpr int32_t kTitleTop = 192;
constexpr int32_t kTitleHeight = 22;
constexpr uint32_t kCaptionColour = 0xFFFFFFFF;
constexpr uint32_t kTextColour = 0xFFFF8800;

// Set while goMessageBox or goYesNoBox asks its box to show itself, so that
// message 6 from anywhere else is never taken for a show request.
bool showRequested = false;

bool BoxIsCurrent() { return goCurrentScreen == GO_SCREEN_OK_BOX || goCurrentScreen == GO_SCREEN_YES_NO_BOX; }

void Create(GoMessageBoxState& box, int32_t id, HWND window, GoBackground* background, const GoStyle* style,
            GoScreenHandler handler) {
  box.owner = window;
  box.screen = goCreateScreen(id, 0, kTop, 0, kHeight, background, handler);
  box.frame = goAddScreenPanel(box.screen, 0, kTop, 0, kHeight, GO_PANEL_RAISED);
  box.titleBar = goAddScreenPanel(box.screen, 0, kTitleTop, 0, kTitleHeight, GO_PANEL_SUNKEN_DARK);
  box.caption = goCreateLabel(box.screen, 0, 190, 640, 26, style, nullptr, kCaptionColour, 5);
  box.text = goCreateLabel(box.screen, 0, 231, 640, 20, style, nullptr, kTextColour, 5);
  const HMODULE strings = goDataModule();
  if (id == GO_SCREEN_OK_BOX) {
    box.buttons[0] = goCreateButton(box.screen, 276, 264, 88, 22, style, goGetString(strings, GO_STRING_OKAY));
  } else {
    box.buttons[0] = goCreateButton(box.screen, 226, 264, 88, 22, style, goGetString(strings, GO_STRING_YES));
    box.buttons[1] = goCreateButton(box.screen, 326, 264, 88, 22, style, goGetString(strings, GO_STRING_NO));
  }
}

// The text, cut so that it measures at most the box's limit. Outside texts
// (a typed name, a device name) can be of any length; the panels do not clip.
const char* Fitted(const char* text, GoFont* font) {
  if (goTextWidth(text, font) <= GO_BOX_TEXT_LIMIT) return text;
  size_t n = std::strlen(text);
  auto* cut = static_cast<char*>(goAlloc(static_cast<uint32_t>(n) + 1));
  std::memcpy(cut, text, n);
  while (n > 0 && goTextWidth(cut, font) > GO_BOX_TEXT_LIMIT) cut[--n] = '\0';
  return cut;
}

void Show(GoMessageBoxState& box, int32_t id, const char* caption, const char* text) {
  box.screen->focused = id == GO_SCREEN_OK_BOX ? box.buttons[0] : box.buttons[1];
  GoFont* font = box.text->font;
  caption = Fitted(caption, font);
  text = Fitted(text, font);
  const int32_t w = std::max(goTextWidth(text, font), goTextWidth(caption, font));
  RECT& r = box.screen->rectangle;
  r.left = (GO_DISPLAY_WIDTH - w - 40) >> 1;
  r.right = (w + 680) >> 1;
  if (id == GO_SCREEN_YES_NO_BOX) {
    // Room for both buttons.
    if (r.left > 226) r.left = 222;
    if (r.right < 414) r.right = 418;
  }
  box.frame->rectangle = r;
  box.titleBar->rectangle.left = r.left + 2;
  box.titleBar->rectangle.right = r.right - 2;
  box.caption->setText(box.owner, box.caption, caption);
  box.text->setText(box.owner, box.text, text);
  if (const GoScreen* asking = goFindScreen(goCurrentScreen)) box.screen->background = asking->background;
  box.returnScreen = goCurrentScreen;
  goCurrentScreen = id;
  goScreenTransition(id);
}

// Back to the asking screen; the Yes/No box gives it the answer first.
void Answer(GoMessageBoxState& box, bool yesNo, int32_t yes) {
  if (!yesNo) goFree(box.caption->text);
  goSetScreen(box.returnScreen);
  if (yesNo) {
    if (const GoScreen* s = goFindScreen(box.returnScreen); s && s->handler)
      s->handler(box.owner, GO_MSG_ANSWER, yes, 0);
    goFree(box.caption->text);
  }
  goScreenTransition(goCurrentScreen);
}

int32_t Request(GoScreenHandler handler, HWND window, const char* caption, const char* text) {
  showRequested = true;
  const int32_t result = handler(window, GO_MSG_ACTIVATE, reinterpret_cast<intptr_t>(caption ? caption : ""),
                                 reinterpret_cast<intptr_t>(text ? text : ""));
  showRequested = false;
  return result == -1 ? 0 : 1;
}

}  // namespace

int32_t goMessageBox(HWND window, const char* caption, const char* text) {
  // The pointer must show to answer the box, also over a flight that hid it.
  while (ShowCursor(TRUE) <= 0) {}
  return Request(goScreenOKBox, window, caption, text);
}

int32_t goYesNoBox(HWND window, const char* caption, const char* text) {
  return Request(goScreenYesNoBox, window, caption, text);
}

int32_t goScreenOKBox(HWND window, int32_t message, intptr_t p, intptr_t q) {
  GoMessageBoxState& box = goOKBoxState;
  if (message == GO_MSG_CREATE) {
    Create(box, GO_SCREEN_OK_BOX, window, reinterpret_cast<GoBackground*>(p), reinterpret_cast<const GoStyle*>(q),
           goScreenOKBox);
  } else if (message == GO_MSG_ACTIVATE && showRequested) {
    // A box over a box would make a box the screen to return to.
    if (BoxIsCurrent() || !box.screen) return -1;
    Show(box, GO_SCREEN_OK_BOX, reinterpret_cast<const char*>(p), reinterpret_cast<const char*>(q));
  } else if (message == GO_MSG_COMMAND && goCurrentScreen == GO_SCREEN_OK_BOX &&
             reinterpret_cast<GoWidget*>(p) == box.buttons[0]) {
    Answer(box, false, 0);
  }
  return 0;
}

int32_t goScreenYesNoBox(HWND window, int32_t message, intptr_t p, intptr_t q) {
  GoMessageBoxState& box = goYesNoBoxState;
  if (message == GO_MSG_CREATE) {
    Create(box, GO_SCREEN_YES_NO_BOX, window, reinterpret_cast<GoBackground*>(p),
           reinterpret_cast<const GoStyle*>(q), goScreenYesNoBox);
  } else if (message == GO_MSG_ACTIVATE && showRequested) {
    if (BoxIsCurrent() || !box.screen) return -1;
    Show(box, GO_SCREEN_YES_NO_BOX, reinterpret_cast<const char*>(p), reinterpret_cast<const char*>(q));
  } else if (goCurrentScreen != GO_SCREEN_YES_NO_BOX) {
    return 0;
  } else if (message == GO_MSG_ACTIVATE && q == 0) {
    Answer(box, true, 0);  // Esc answers No
  } else if (message == GO_MSG_COMMAND) {
    const auto* w = reinterpret_cast<GoWidget*>(p);
    if (w == box.buttons[0]) Answer(box, true, 1);
    else if (w == box.buttons[1]) Answer(box, true, 0);
  }
  return 0;
}
