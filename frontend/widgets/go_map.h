// The zoom view and the map.
//
// The zoom view is a rocker switch: held on its right half it raises an
// integer by one unit per period, on its left half it lowers it, with a
// looping sound. The map shows part of a theatre's 512 x 512 map picture
// with named places and a route of up to 10 numbered waypoints; the player
// pans it by dragging, zooms it with a bound zoom view, and edits the route
// with three bound push buttons, Add, Move and Delete.
//
// Map units: one pixel of the map picture; map y runs upwards, so the
// picture row of map y is 512 - y.
#pragma once

#include <cstdint>

#include "frontend/widgets/go_screens.h"
#include "frontend/widgets/go_widgets.h"
#include "platform/ddraw.h"

class IDirectSoundBuffer;
struct GoMap;

inline constexpr const char* GO_SOUND_ZOOM_START = "MILITARYINTZOOMSTART.WAV";
inline constexpr const char* GO_SOUND_ZOOM_MIDDLE = "MILITARYINTZOOMMIDDLE.WAV";
inline constexpr const char* GO_SOUND_ZOOM_END = "MILITARYINTZOOMEND.WAV";

struct GoZoomView : GoWidget {
  int32_t* value;     // the integer the switch changes, or none
  int32_t direction;  // -1, 0 or +1
  int32_t period;     // milliseconds per unit of change
  uint32_t lastChange;
  const uint32_t* decrementPicture;
  const uint32_t* offPicture;
  const uint32_t* incrementPicture;
  const uint32_t* maskPicture;
  GoMap* map;  // the map it zooms, or none
};

// A waypoint as campaign records and mission files store it: map units as
// 16.16 fixed point. The map writes height 0 for the waypoints it adds.
#pragma pack(push, 1)
struct GoMapWaypoint {
  int32_t x;
  int32_t height;
  int32_t y;
};
#pragma pack(pop)
static_assert(sizeof(GoMapWaypoint) == 12, "a stored waypoint is 12 bytes");

// A named place; a list of them ends at the first place whose x is 0.
struct GoMapPlace {
  const char* text;
  uint8_t role;  // not read by the map
  uint8_t kind;  // 0 green, 1 red, 2 sand
  int32_t x, y;  // map units
};

// Map mode bits.
constexpr uint8_t GO_MAP_DRAGGING = 1;
constexpr uint8_t GO_MAP_ADDING = 2;
constexpr uint8_t GO_MAP_MOVING = 4;
constexpr uint8_t GO_MAP_DELETING = 8;

constexpr int32_t GO_MAP_ROUTE_ROOM = 10;
constexpr int32_t GO_MAP_NO_WAYPOINT = 10;

struct GoMap : GoWidget {
  int32_t centreX, centreY;  // map units
  int32_t mapWidth, mapHeight;
  int32_t zoom;  // map units cut from the longer side
  uint8_t mode;
  int32_t selected;  // GO_MAP_NO_WAYPOINT for none
  int32_t savedX, savedY;  // the pointer when a drag began
  uint32_t* routeCount;
  GoMapWaypoint* route;  // room for 10
  GoMapPlace* places;
  GoZoomView* zoomView;
  GoButton* addButton;
  GoButton* moveButton;
  GoButton* deleteButton;
  GoFont* font;
  IDirectDrawSurface* surface;  // the map picture, map width x height
};

// The visible part of the map: its size in map units and its top-left.
struct GoMapView {
  int32_t width, height;
  int32_t left, top;
};

GoZoomView* goCreateZoomView(GoScreen* screen, int32_t x, int32_t y, int32_t width, int32_t height,
                             const GoStyle* style, int32_t period, int32_t* value);
GoMap* goCreateMap(GoScreen* screen, int32_t x, int32_t y, int32_t width, int32_t height, const GoStyle* style,
                   int32_t mapWidth, int32_t mapHeight, GoZoomView* zoomView, GoButton* addButton,
                   GoButton* moveButton, GoButton* deleteButton);

// Clamps the zoom (written back) and gives the visible width and height.
void goMapViewSize(GoMap* map, int32_t* width, int32_t* height);
GoMapView goMapVisible(GoMap* map);
POINT goMapToScreen(GoMap* map, int32_t x, int32_t y);
// A screen point as map units in 16.16 fixed point.
GoMapWaypoint goScreenToMap(GoMap* map, int32_t x, int32_t y);

// The waypoints of the route, at most 10 whatever the count says (counts
// come from saved games); 0 without a route.
int32_t goMapRouteLength(const GoMap* map);
int32_t goMapModeButton(HWND ignored, intptr_t map, GoWidget* button);
void goMapUpdateModeButtons(GoMap* map);
void goMapSelectWaypoint(GoMap* map, const GoMapWaypoint& click);
void goMapDeleteWaypoint(GoMap* map, const GoMapWaypoint& click);
void goMapAddWaypoint(GoMap* map, const GoMapWaypoint& click);
double goDistanceToRay(const GoMapWaypoint& p, const GoMapWaypoint& a, const GoMapWaypoint& b);

int32_t goZoomViewDraw(GoWidget* widget);
int32_t goZoomViewDown(HWND window, GoWidget* widget);
int32_t goZoomViewUp(HWND window, GoWidget* widget);
int32_t goZoomViewMove(HWND window, GoWidget* widget);
int32_t goZoomViewTimer(HWND window, GoWidget* widget, uintptr_t timerId);
int32_t goMapDraw(GoWidget* widget);
int32_t goMapDown(HWND window, GoWidget* widget);
int32_t goMapFirstDown(HWND window, GoWidget* widget);
int32_t goMapUp(HWND window, GoWidget* widget);
int32_t goMapMove(HWND window, GoWidget* widget);
int32_t goMapShow(HWND window, GoWidget* widget);
int32_t goMapHide(HWND window, GoWidget* widget);
