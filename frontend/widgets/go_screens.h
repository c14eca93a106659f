// Screens, panels and the widget record.
//
// Every page of the front end is a screen: a rectangle of the 640 x 480
// display with an id, a background set, panels (bevelled frames drawn from the
// background pictures), widgets and a handler that receives the toolkit's
// messages. Screens are created once at start-up and live until exit; exactly
// one of them is current. Drawing composes in the work surface and copies
// finished areas to a target surface (the back surface, then goUpdate).
#pragma once

#include <cstdint>

#include "frontend/shell/go_fonts.h"
#include "frontend/shell/go_pictures.h"
#include "platform/ddraw.h"
#include "platform/win32_types.h"

struct GoWidget;
struct GoScreen;

// The screen handler: (window or none, message, p, q); p and q carry an
// integer or a pointer depending on the message.
using GoScreenHandler = int32_t (*)(HWND window, int32_t message, intptr_t p, intptr_t q);

// GoScreenMessage.
constexpr int32_t GO_MSG_CREATE = 1;          // p: GoBackground, q: GoStyle
constexpr int32_t GO_MSG_DESTROY = 2;
constexpr int32_t GO_MSG_ACTIVATE = 6;        // p: previous id, q: 1 (or 0: Esc)
constexpr int32_t GO_MSG_AFTER_DRAW = 15;     // p: work surface, q: rectangle or none
constexpr int32_t GO_MSG_COMMAND = 273;       // p: widget, q: value
constexpr int32_t GO_MSG_IDLE = 0x9000;
constexpr int32_t GO_MSG_ANSWER = 0x9100;     // p: 1 Yes, 0 No
constexpr int32_t GO_MSG_EXIT_REQUEST = 0x9101;

// GoPanelStyle.
constexpr int32_t GO_PANEL_RAISED = 0;
constexpr int32_t GO_PANEL_RAISED_SHADED = 1;
constexpr int32_t GO_PANEL_THIN_RAISED = 2;
constexpr int32_t GO_PANEL_THIN_SOFT = 4;
constexpr int32_t GO_PANEL_SUNKEN_DARK = 8;
constexpr int32_t GO_PANEL_SUNKEN = 16;
constexpr int32_t GO_PANEL_OPEN_BOTTOM = 32;

struct GoPanel {
  RECT rectangle;
  int32_t style;
  int32_t visible;  // 0: not drawn
  GoPanel* next;
};

struct GoScreen {
  RECT rectangle;
  int32_t id;  // 0 and 1 are the message boxes
  GoPanel* panels;    // in creation order
  GoWidget* widgets;  // newest first
  GoWidget* focused;
  GoBackground* background;
  GoScreenHandler handler;
  GoScreen* next;
};

// GoWidgetType.
enum GoWidgetType : uint8_t {
  GO_TAB = 0,
  GO_PUSH_BUTTON = 1,
  GO_TOGGLE_BUTTON = 2,
  GO_RADIO_BUTTON = 3,
  GO_MAP = 4,
  GO_SLIDER = 5,
  GO_EDIT_FIELD = 6,
  GO_TEXT_LIST = 7,
  GO_LIST_BOX = 8,
  GO_SCROLL_LIST = 9,
  GO_PICTURE = 11,
  GO_LABEL = 12,
  GO_TEXT_PANEL = 13,
  GO_ZOOM_VIEW = 15,
};

// Widget flags.
constexpr uint8_t GO_WIDGET_PRESSED = 1;
constexpr uint8_t GO_WIDGET_SHOWN = 2;
constexpr uint8_t GO_WIDGET_GREYED = 4;

// The part of the widget record common to all types; each type's record
// starts with it and adds its own fields. An empty slot is not called.
struct GoWidget {
  uint8_t type;
  RECT rectangle;  // hit test (strictly inside), focus frame one pixel outside
  RECT drawing;    // the area redrawn and copied when the widget is redrawn
  uint8_t flags;
  GoScreen* screen;
  int32_t (*draw)(GoWidget* widget);
  int32_t (*mouseDown)(HWND window, GoWidget* widget);
  int32_t (*firstChanceMouseDown)(HWND window, GoWidget* widget);
  int32_t (*mouseUp)(HWND window, GoWidget* widget);
  int32_t (*doubleClick)(HWND window, GoWidget* widget);
  int32_t (*mouseMove)(HWND window, GoWidget* widget);
  int32_t (*key)(HWND window, GoWidget* widget, int32_t virtualKey);
  int32_t (*character)(HWND window, GoWidget* widget, int32_t character);
  int32_t (*timer)(HWND window, GoWidget* widget, uintptr_t timerId);
  int32_t (*addItem)(GoWidget* widget, const char* text);
  int32_t (*removeItem)(HWND window, GoWidget* widget, const char* text);
  int32_t (*clearItems)(HWND window, GoWidget* widget);
  int32_t (*setText)(HWND window, GoWidget* widget, const char* text);
  int32_t (*show)(HWND window, GoWidget* widget);
  int32_t (*hide)(HWND window, GoWidget* widget);
  int32_t (*notify)(HWND window, intptr_t argument, GoWidget* widget);
  GoWidget* previous;  // towards the list head (newer)
  GoWidget* next;      // towards the list end (older)
};

// The style record handed to every screen at creation: 26 picture words and
// the font. Constructors copy what they need.
struct GoStyle {
  const uint32_t* pictures[26];
  GoFont* font;
};
// The words of the style record and what reads them; the words not named
// here stay empty.
enum GoStylePicture {
  GO_STYLE_BUTTON = 0,
  GO_STYLE_BUTTON_PRESSED = 1,
  GO_STYLE_BUTTON_MASK = 2,
  GO_STYLE_CHECKBOX_OFF = 3,  // 14 x 14
  GO_STYLE_CHECKBOX_ON = 4,
  GO_STYLE_CHECKBOX_MASK = 5,
  GO_STYLE_RADIO_OFF = 6,  // 15 x 15
  GO_STYLE_RADIO_ON = 7,
  GO_STYLE_RADIO_MASK = 8,
  GO_STYLE_SLIDER = 11,
  GO_STYLE_SCROLL_UP = 12,  // 12 x 12
  GO_STYLE_SCROLL_DOWN = 13,
  GO_STYLE_SCROLL_LEFT = 14,
  GO_STYLE_SCROLL_RIGHT = 15,
  GO_STYLE_SLIDER_HORIZONTAL = 16,
  GO_STYLE_SLIDER_VERTICAL = 17,
  GO_STYLE_TEXT_LIST_ARROW = 18,  // 12 x 18
  GO_STYLE_LIST_BOX_ARROW = 19,
  GO_STYLE_PICTURE = 20,
  GO_STYLE_PICTURE_MASK = 21,
  GO_STYLE_ROCKER_DECREMENT = 22,  // 40 x 20
  GO_STYLE_ROCKER_OFF = 23,
  GO_STYLE_ROCKER_INCREMENT = 24,
  GO_STYLE_ROCKER_MASK = 25,
};
// The sizes of the pictures the style record holds.
constexpr int32_t GO_CHECKBOX_SIZE = 14;
constexpr int32_t GO_RADIO_SIZE = 15;
constexpr int32_t GO_SCROLL_ARROW_SIZE = 12;
constexpr int32_t GO_LIST_ARROW_WIDTH = 12, GO_LIST_ARROW_HEIGHT = 18;
constexpr int32_t GO_ROCKER_WIDTH = 40, GO_ROCKER_HEIGHT = 20;

extern GoScreen* goScreenList;
extern int32_t goCurrentScreen;
extern int32_t goPopupDimmed;
extern const RECT* goRedrawClip;
// The screen whose activation goSetScreen is sending, -1 outside it.
extern int32_t goScreenBeingEntered;

GoScreen* goCreateScreen(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height, GoBackground* background,
                         GoScreenHandler handler);
GoPanel* goAddScreenPanel(GoScreen* screen, int32_t x, int32_t y, int32_t width, int32_t height, int32_t style);
GoScreen* goFindScreen(int32_t id);
int32_t goSetScreen(int32_t id);
int32_t goReactivateScreen();
void goDrawScreen(int32_t id, IDirectDrawSurface* target);
int32_t goDrawWidget(GoScreen* screen, IDirectDrawSurface* target, const RECT* rectangle);
int32_t goRedrawWidget(intptr_t ignored, GoWidget* widget);
int32_t goFocusNext(GoScreen* screen, int32_t forward);
int32_t goShowWidget(GoWidget* widget);
int32_t goHideWidget(GoWidget* widget);
GoWidget* goClearWidgetCallbacks(GoWidget* widget);
intptr_t goGetWidgetText(GoWidget* widget);
int32_t goClipRect(RECT* a, const RECT* b);
int32_t goRectsOverlap(const RECT* a, const RECT* b);

// A panel of the style over the rectangle, from the background set's
// pictures, into the work surface; limited to goRedrawClip while it is set.
// Widgets draw panel-like backgrounds with it too.
void goDrawPanelStyle(const GoBackground* background, const RECT* rectangle, int32_t style);
