// The lobby screens' shared layout and behaviour, and the three routines all
// four use: the squadron lists' one selection, the chat line sent and the
// chat line shown.
#include "frontend/lobby/go_lobby_parts.h"

#include <algorithm>
#include <string>

#include "frontend/lobby/go_lobby.h"
#include "frontend/lobby/go_net.h"
#include "frontend/pilots/go_pilot.h"
#include "frontend/common/go_program.h"
#include "frontend/common/go_screen_parts.h"
#include "frontend/widgets/go_boxes.h"
#include "frontend/shell/go_display.h"
#include "frontend/widgets/go_widget_support.h"

using namespace goparts;

// Neighbouring columns lie 8 pixels apart. PlaceColumn draws their frames 3 pixels beyond each
// side, so 2 pixels stay clear between frames: for two columns the left frame ends at 319 and the
// right one starts at 321. Entries past a row's own count are zero.
const int32_t goLobbyColumns[6][6][2] = {
    {{26, 613}},
    {{26, 316}, {324, 613}},
    {{26, 217}, {225, 415}, {423, 613}},
    {{26, 167}, {175, 316}, {324, 465}, {473, 613}},
    {{26, 137}, {145, 256}, {264, 376}, {384, 495}, {503, 613}},
    {{26, 117}, {125, 217}, {225, 316}, {324, 415}, {423, 515}, {523, 613}},
};

namespace golobby {

namespace {

constexpr int32_t kScrollWidth = 12;

// Takes the four edges, unlike goAddScreenPanel, which takes a corner with a width and height.
void SetPanel(GoPanel* panel, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (!panel) return;
  panel->rectangle = {left, top, right, bottom};
  panel->visible = 1;
}

// Moves a vertical slider sideways so that its left edge is at x.
void MoveSlider(GoSlider* s, int32_t x) {
  if (!s) return;
  // All five rectangles move by the same distance, so the arrows and thumb keep their places
  // within the slider.
  const int32_t dx = x - s->rectangle.left;
  for (RECT* r : {&s->rectangle, &s->drawing, &s->firstArrow, &s->secondArrow, &s->thumb}) {
    r->left += dx;
    r->right += dx;
  }
}

// A squadron column over [left, right): heading, list and their frames.
void PlaceColumn(Column& c, int32_t left, int32_t right) {
  SetPanel(c.headingFrame, left - 3, 63, right + 3, 91);
  SetPanel(c.headingBack, left - 1, 65, right + 1, 89);
  SetPanel(c.listFrame, left - 3, 93, right + 3, 275);
  if (c.heading) {
    c.heading->rectangle = c.heading->drawing = RECT{left, 65, right, 89};
    goShowWidget(c.heading);
  }
  if (GoScrollList* l = c.list) {
    // The names give up room on the right only while the slider is shown. A column from 26 to 316
    // has names from 28 to 314 without it, and from 28 to 302 with it, the slider then starting at
    // 304.
    const bool control = l->scrollControl && (l->scrollControl->flags & GO_WIDGET_SHOWN);
    l->drawing = RECT{left, 96, right, 272};
    l->rectangle = RECT{left + 2, 98, right - 2 - (control ? kScrollWidth : 0), 270};
    MoveSlider(l->scrollControl, right - kScrollWidth);
    goShowWidget(l);
  }
}

// Panels are hidden by their own visible field, widgets through goHideWidget; the list's slider is
// a separate widget and has to be hidden too.
void HideColumn(Column& c) {
  for (GoPanel* p : {c.headingFrame, c.headingBack, c.listFrame})
    if (p) p->visible = 0;
  goHideWidget(c.heading);
  goHideWidget(c.list);
  if (c.list && c.list->scrollControl) goHideWidget(c.list->scrollControl);
}

}  // namespace

// Whatever the order of creation, columns[k] belongs to squadron k + 1, and SquadronOf relies on
// this. The lists and the chat panel are also handed out through the shape, so those pointers and
// the lobby's refer to the same widgets.
void Build(Lobby* l, const Shape& shape, GoBackground* background, const GoStyle* style,
           void (*addButtons)(GoScreen* screen, const GoStyle* style)) {
  *l = Lobby{};
  l->count = shape.count;
  GoScreen* sc = l->screen =
      goCreateScreen(shape.id, 0, 0, GO_DISPLAY_WIDTH, GO_DISPLAY_HEIGHT, background, shape.handler);
  goAddScreenPanel(sc, 0, 0, 640, 26, GO_PANEL_RAISED);
  goAddScreenPanel(sc, 0, 450, 640, 30, GO_PANEL_RAISED);
  goAddScreenPanel(sc, 20, 59, 600, 220, GO_PANEL_RAISED);
  // Screen 85's columns stand still: squadron 2 on the left, squadron 1 on
  // the right. Screen 86's are placed on entry and start empty and undrawn.
  const bool fixed = shape.count == 2;
  const int32_t order[2] = {1, 0};  // left to right
  for (int32_t i = 0; i < shape.count; ++i) {
    Column& c = l->columns[fixed ? order[i] : i];
    // The width of 0 is a placeholder until PlaceColumn sets the sides. Top and height already
    // agree with it: 63 + 28 gives the 91 used there.
    c.headingFrame = goAddScreenPanel(sc, 26, 63, 0, 28, GO_PANEL_SUNKEN_DARK);
    c.headingBack = goAddScreenPanel(sc, 26, 65, 0, 24, GO_PANEL_RAISED_SHADED);
    c.listFrame = goAddScreenPanel(sc, 26, 93, 0, 182, GO_PANEL_SUNKEN_DARK);
    for (GoPanel* p : {c.headingFrame, c.headingBack, c.listFrame}) p->visible = 0;
  }
  goAddScreenPanel(sc, 20, 279, 280, 140, GO_PANEL_RAISED);
  goAddScreenPanel(sc, 28, 297, 264, 114, GO_PANEL_SUNKEN_DARK);
  goAddScreenPanel(sc, 300, 279, 210, 140, GO_PANEL_RAISED);
  goAddScreenPanel(sc, 308, 297, 194, 114, GO_PANEL_SUNKEN_DARK);
  goAddScreenPanel(sc, 510, 279, 110, 140, GO_PANEL_RAISED);
  for (int32_t i = 0; i < shape.buttonFrames; ++i) goAddScreenPanel(sc, 518, 297 + 40 * i, 94, 24, GO_PANEL_SUNKEN_DARK);

  l->setup = Button(sc, 117, style, 229);
  addButtons(sc, style);

  static constexpr int32_t kMissionHeadings[2] = {226, 182};  // squadrons 1 and 2
  // The fixed columns take their headings from the table by squadron, not by position; the others
  // count up from 282, so the third column uses text 284.
  for (int32_t i = 0; i < shape.count; ++i) {
    const int32_t k = fixed ? order[i] : i;
    const int32_t text = fixed ? kMissionHeadings[k] : 282 + k;
    l->columns[k].heading = Label(sc, 26, 65, 0, 24, style, text, kOrange, GO_TEXT_CENTRE | GO_TEXT_MIDDLE);
  }
  for (int32_t i = 0; i < shape.count; ++i) {
    const int32_t k = fixed ? order[i] : i;
    l->columns[k].list = goCreateScrollList(sc, 26, 96, 0, 176, style, kScrollWidth, goNetSelectedName);
    shape.lists[k] = l->columns[k].list;
  }
  // Placing comes after the headings and lists exist, because it sets their rectangles as well as
  // the frames'.
  if (fixed)
    PlaceColumns(l, 2);
  else
    for (int32_t k = 0; k < shape.count; ++k) HideColumn(l->columns[k]);

  Label(sc, 28, 283, 264, 15, style, 183, kBright, 0);
  l->chat = goCreateTextPanel(sc, 30, 299, 260, 91, style, kScrollWidth, Text(89), kPanelText);
  *shape.chatPanel = l->chat;
  l->chatField = goCreateEditField(sc, 30, 391, 260, 18, style, GO_CHARS_ALL, nullptr);
  Label(sc, 308, 283, 194, 15, style, 157, kBright, 0);
  // The two prompts share one rectangle, so they must not be shown together; ShowChoose switches
  // between them.
  l->choose = Label(sc, 313, 302, 184, 104, style, 51, kOrange, GO_TEXT_WRAP);
  l->next = Label(sc, 313, 302, 184, 104, style, shape.nextText, kOrange, GO_TEXT_WRAP);
  Show(l->next, false);
}

// A count outside 1 to 6 has no row in goLobbyColumns, so it returns 0 and leaves the layout as it
// was. With 3 of six columns, the first three span 26 to 217, 225 to 415 and 423 to 613, and the
// rest are hidden.
int32_t PlaceColumns(Lobby* l, int32_t n) {
  if (n < 1 || n > 6) return 0;
  // The mission game's two columns are squadron 2 on the left and 1 on the
  // right; the instant-action columns run from squadron 1 on the left.
  const bool fixed = l->count == 2;
  for (int32_t i = 0; i < l->count; ++i) {
    // Here i is the place from the left and k the squadron's index: in the mission game place 0
    // gets columns[1], squadron 2.
    const int32_t k = fixed ? 1 - i : i;
    if (i < n)
      PlaceColumn(l->columns[k], goLobbyColumns[n - 1][i][0], goLobbyColumns[n - 1][i][1]);
    else
      HideColumn(l->columns[k]);
  }
  return 1;
}

// Squadrons count from 1, so 0 is free to mean a null widget or one that is not a squadron list.
int32_t SquadronOf(const Lobby* l, const GoWidget* w) {
  for (int32_t k = 0; k < l->count; ++k)
    if (w && w == l->columns[k].list) return k + 1;
  return 0;
}

// The clicked widget is only compared by address; null clears the selection in all the lists.
void DeselectOthers(Lobby* l, GoWidget* clicked) {
  GoScrollList* lists[6] = {};
  for (int32_t k = 0; k < l->count; ++k) lists[k] = l->columns[k].list;
  goNetDeselectOthers(static_cast<GoScrollList*>(clicked), lists, l->count);
}

// Lists in hidden columns are counted too.
int32_t ListedNames(const Lobby* l) {
  int32_t names = 0;
  for (int32_t k = 0; k < l->count; ++k)
    if (l->columns[k].list) names += l->columns[k].list->itemCount;
  return names;
}

void ShowChoose(Lobby* l, bool choose) {
  Show(l->choose, choose);
  Show(l->next, !choose);
}

// The label's shown flag is itself the record of which prompt is up; there is no separate state to
// keep in step.
bool ChooseShown(const Lobby* l) { return l->choose && (l->choose->flags & GO_WIDGET_SHOWN); }

void Grey(GoWidget* w, bool greyed) {
  if (!w) return;
  if (greyed)
    w->flags |= GO_WIDGET_GREYED;
  else
    w->flags &= static_cast<uint8_t>(~GO_WIDGET_GREYED);
}

void ChatEnter(HWND window, Lobby* l, bool chosen) {
  GoEditField* f = l->chatField;
  if (!chosen) {
    // Nobody hears a pilot before it is in a squadron.
    goEditEmpty(f);
    goRedrawWidget(0, f);
    goUpdate();
    return;
  }
  // An empty line sends nothing, so there is nothing to redraw.
  if (!goNetSendChatLine(window, f, l->chat)) return;
  goRedrawWidget(0, f);
  goRedrawWidget(0, l->chat);
  // goNetAppendChat moves the slider's thumb, so the slider is redrawn along with the panel.
  if (l->chat->scrollControl && (l->chat->scrollControl->flags & GO_WIDGET_SHOWN))
    goRedrawWidget(0, l->chat->scrollControl);
  goUpdate();
}

void ClearChat(Lobby* l, intptr_t previous) {
  // Coming back from a message box is not a fresh entry, so the conversation and the half-typed
  // line are kept.
  if (previous == GO_SCREEN_OK_BOX || previous == GO_SCREEN_YES_NO_BOX) return;
  if (l->chat && l->chat->setText) l->chat->setText(nullptr, l->chat, Text(89));
  goEditEmpty(l->chatField);
}

void RedrawScreen() {
  if (!goBackSurface) return;
  goDrawScreen(goCurrentScreen, goBackSurface);
  goUpdate();
}

void SquadronCountBox(HWND window) { goMessageBox(window ? window : goWindow, Text(314), Text(313)); }

bool FromPcSetup(intptr_t previous) { return previous >= 65 && previous <= 73; }

}  // namespace golobby

// An index of -1 means no selection. Nothing is redrawn here; that is left to the caller.
int32_t goNetDeselectOthers(GoScrollList* clicked, GoScrollList* const* lists, int32_t count) {
  for (int32_t i = 0; lists && i < count; ++i)
    if (lists[i] && lists[i] != clicked) lists[i]->selectedIndex = -1;
  return 1;
}

int32_t goNetSendChatLine(HWND window, GoEditField* field, GoTextPanel* panel) {
  if (!field || !field->text || !field->text[0]) return 0;
  // Ace typing hello gives "[[Ace] hello". The line is a copy, so it outlives the emptying of the
  // field below.
  const std::string line = std::string("[[") + goPilot.PlayerName + "] " + field->text;
  goNetSendChat(line.c_str());
  if (panel) goNetAppendChat(window, line.c_str(), panel);
  goEditEmpty(field);
  return 1;
}

int32_t goNetAppendChat(HWND window, const char* line, GoTextPanel* panel) {
  if (!panel || !line) return 1;
  // The old text is copied before setText replaces it, and a newline is put in only when there is
  // earlier text, so the chat does not open with a blank line.
  std::string text = panel->text && panel->text[0] ? std::string(panel->text) + "\n" + line : std::string(line);
  if (panel->setText) panel->setText(window, panel, text.c_str());
  GoSlider* s = panel->scrollControl;
  if (s && (s->flags & GO_WIDGET_SHOWN)) {
    // The last line in view, the thumb at the end of its track.
    panel->firstLine = std::max(panel->totalLines - panel->visibleLines, 0);
    // The slider's shorter side is taken as the depth of its end arrow. For a slider 12 wide
    // ending at 390 with a thumb 20 high, the thumb runs from 358 to 378, keeping its height.
    const int32_t breadth = std::min(s->rectangle.right - s->rectangle.left, s->rectangle.bottom - s->rectangle.top);
    const int32_t length = s->thumb.bottom - s->thumb.top;
    s->thumb.bottom = s->rectangle.bottom - breadth;
    s->thumb.top = s->thumb.bottom - length;
  }
  return 1;
}
