// The OK box and the Yes/No box.
#include "frontend/widgets/go_boxes.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/shell/go_display.h"
#include "frontend/shell/go_pictures.h"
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
constexpr int32_t kTextTop = 231;
constexpr int32_t kLineHeight = 20;
constexpr int32_t kButtonTop = 264;
constexpr uint32_t kCaptionColour = 0xFFFFFFFF;
constexpr uint32_t kTextColour = 0xFFFF8800;

// Set while goMessageBox or goYesNoBox asks its box to show itself, so that
// message 6 from anywhere else is never taken for a show request.
bool showRequested = false;

bool BoxIsCurrent() { return goCurrentScreen == GO_SCREEN_OK_BOX || goCurrentScreen == GO_SCREEN_YES_NO_BOX; }

// The box shown while a screen was being entered or while the front end held
// no surfaces, until the screen it stands over has been shown.
GoMessageBoxState* waitingBox = nullptr;

void Create(GoMessageBoxState& box, int32_t id, HWND window, GoBackground* background, const GoStyle* style,
            GoScreenHandler handler) {
  box.owner = window;
  box.screen = goCreateScreen(id, 0, kTop, 0, kHeight, background, handler);
  box.frame = goAddScreenPanel(box.screen, 0, kTop, 0, kHeight, GO_PANEL_RAISED);
  box.titleBar = goAddScreenPanel(box.screen, 0, kTitleTop, 0, kTitleHeight, GO_PANEL_SUNKEN_DARK);
  box.caption = goCreateLabel(box.screen, 0, 190, 640, 26, style, nullptr, kCaptionColour, 5);
  box.text = goCreateLabel(box.screen, 0, kTextTop, 640, kLineHeight, style, nullptr, kTextColour, 5);
  for (int32_t i = 0; i < GO_BOX_TEXT_LINES - 1; ++i) {
    box.moreText[i] =
        goCreateLabel(box.screen, 0, kTextTop + (i + 1) * kLineHeight, 640, kLineHeight, style, nullptr, kTextColour, 5);
    goHideWidget(box.moreText[i]);
  }
  const HMODULE strings = goDataModule();
  if (id == GO_SCREEN_OK_BOX) {
    box.buttons[0] = goCreateButton(box.screen, 276, 264, 88, 22, style, goGetString(strings, GO_STRING_OKAY));
  } else {
    box.buttons[0] = goCreateButton(box.screen, 226, 264, 88, 22, style, goGetString(strings, GO_STRING_YES));
    box.buttons[1] = goCreateButton(box.screen, 326, 264, 88, 22, style, goGetString(strings, GO_STRING_NO));
  }
}

// The display's picture from before the box, put back when the box is
// answered: the screen it goes back to may be a popup smaller than the box,
// drawn over what the display shows, which must then no longer hold the box.
// Surfaces made anew meanwhile (another display mode) keep their picture.
GoDisplayCopy pictureUnder;
void KeepPictureUnder() {
  pictureUnder = GoDisplayCopy{};
  goKeepPicture(&pictureUnder);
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

// The text in lines that each measure at most the box's limit, broken after
// a space or a path separator where there is one, else anywhere; at most
// GO_BOX_TEXT_LINES, the last cut to fit.
std::vector<std::string> Wrapped(const char* text, GoFont* font) {
  std::vector<std::string> lines;
  std::string rest = text;
  while (!rest.empty() && static_cast<int32_t>(lines.size()) < GO_BOX_TEXT_LINES - 1 &&
         goTextWidth(rest.c_str(), font) > GO_BOX_TEXT_LIMIT) {
    size_t fits = 1;  // the longest start that fits, one character at least
    while (fits < rest.size() && goTextWidth(rest.substr(0, fits + 1).c_str(), font) <= GO_BOX_TEXT_LIMIT) ++fits;
    const size_t space = rest.find_last_of(" /\\", fits - 1);
    const size_t end = space != std::string::npos && space > 0 ? space + 1 : fits;
    std::string line = rest.substr(0, end);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(line);
    rest.erase(0, end);
    rest.erase(0, rest.find_first_not_of(' ') == std::string::npos ? rest.size() : rest.find_first_not_of(' '));
  }
  if (!rest.empty() || lines.empty()) lines.push_back(Fitted(rest.c_str(), font));
  return lines;
}

// Moves a widget's hit and drawing areas so that its top lies at y.
void MoveTo(GoWidget* w, int32_t y) {
  if (!w) return;
  const int32_t by = y - w->rectangle.top;
  w->rectangle.top += by;
  w->rectangle.bottom += by;
  w->drawing.top += by;
  w->drawing.bottom += by;
}

void Show(GoMessageBoxState& box, int32_t id, const char* caption, const char* text) {
  box.screen->focused = id == GO_SCREEN_OK_BOX ? box.buttons[0] : box.buttons[1];
  GoFont* font = box.text->font;
  caption = Fitted(caption, font);
  const std::vector<std::string> lines = Wrapped(text, font);
  int32_t w = goTextWidth(caption, font);
  for (const std::string& line : lines) w = std::max(w, goTextWidth(line.c_str(), font));
  // Each further line makes the box a line taller; the buttons move down.
  const int32_t extra = static_cast<int32_t>(lines.size() - 1) * kLineHeight;
  RECT& r = box.screen->rectangle;
  r.left = (GO_DISPLAY_WIDTH - w - 40) >> 1;
  r.right = (w + 680) >> 1;
  r.bottom = kTop + kHeight + extra;
  for (GoButton* b : box.buttons) MoveTo(b, kButtonTop + extra);
  for (int32_t i = 0; i < GO_BOX_TEXT_LINES - 1; ++i) {
    GoLabel* more = box.moreText[i];
    if (!more) continue;
    if (static_cast<size_t>(i) + 1 < lines.size()) {
      more->setText(box.owner, more, lines[static_cast<size_t>(i) + 1].c_str());
      goShowWidget(more);
    } else {
      goHideWidget(more);
    }
  }
  if (id == GO_SCREEN_YES_NO_BOX) {
    // Room for both buttons.
    if (r.left > 226) r.left = 222;
    if (r.right < 414) r.right = 418;
  }
  box.frame->rectangle = r;
  box.titleBar->rectangle.left = r.left + 2;
  box.titleBar->rectangle.right = r.right - 2;
  box.caption->setText(box.owner, box.caption, caption);
  box.text->setText(box.owner, box.text, lines[0].c_str());
  box.returnScreen = goCurrentScreen;
  goCurrentScreen = id;
  if (goScreenBeingEntered >= 0 || !goBackSurface) {
    // What the display shows now is the screen being left, or nothing (the
    // application is switched away and holds no surfaces): the box comes up
    // once the screen it stands over has been shown.
    pictureUnder = GoDisplayCopy{};
    waitingBox = &box;
    return;
  }
  KeepPictureUnder();
  if (const GoScreen* asking = goFindScreen(box.returnScreen)) box.screen->background = asking->background;
  goScreenTransition(id);
}

// Back to the asking screen; the Yes/No box gives it the answer first.
void Answer(GoMessageBoxState& box, bool yesNo, int32_t yes) {
  if (waitingBox == &box) waitingBox = nullptr;
  if (!yesNo) goFree(box.caption->text);
  goPutBackPicture(&pictureUnder);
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

int32_t goScreenUnderWaitingBox() {
  // A box no longer current went unanswered (another screen was made current).
  if (waitingBox && (!waitingBox->screen || goCurrentScreen != waitingBox->screen->id)) waitingBox = nullptr;
  return waitingBox ? waitingBox->returnScreen : -1;
}

void goBoxStopsWaiting() {
  if (goScreenUnderWaitingBox() < 0) return;
  GoMessageBoxState& box = *waitingBox;
  waitingBox = nullptr;
  KeepPictureUnder();
  if (const GoScreen* under = goFindScreen(box.returnScreen)) box.screen->background = under->background;
}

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
