// The map: the visible window of the map picture, mapping between map and
// screen, drawing the picture, the places and the route, and panning by
// dragging with the pointer pinned at the display's centre.
#include "frontend/widgets/go_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "frontend/shell/go_display.h"
#include "frontend/shell/go_neighbours.h"
#include "frontend/widgets/go_widget_support.h"
#include "platform/cursor.h"
#include "platform/window.h"

namespace {

constexpr int32_t kPictureRows = 512;  // the picture row of map y is 512 - y
constexpr int32_t kSmallestView = 32;
constexpr int32_t kCentreX = 320, kCentreY = 240;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kKindColours[3] = {0xFF00CC00, 0xFFD00000, 0xFFD0CC82};
constexpr uint8_t kDashes = 0x77;

GoMap* Map(GoWidget* w) { return static_cast<GoMap*>(w); }

bool InMode(const GoMap* m) { return (m->mode & (GO_MAP_ADDING | GO_MAP_MOVING | GO_MAP_DELETING)) != 0; }

// The pointer goes to a place of the display, in goMouse and on the screen.
void PutPointer(HWND window, int32_t x, int32_t y) {
  // goMouse is set by hand as well, so code that reads it before the next mouse message already
  // sees the new place. SetCursorPos wants screen coordinates, hence the conversion.
  goMouse.x = x;
  goMouse.y = y;
  POINT p{x, y};
  if (window) ClientToScreen(window, &p);
  SetCursorPos(p.x, p.y);
}

void RedrawMap(GoMap* m) {
  goRedrawArea(m, m->rectangle);
  goUpdate();
}

// Text centred on y over the font's height, from left to right.
RECT TextBox(const GoMap* m, int32_t left, int32_t right, int32_t y) {
  const int32_t h = goCellHeight(m->font);
  return {left, y - h / 2, right, y - h / 2 + h};
}

// The text in the colour over a one-pixel outline in another.
void OutlinedText(const GoMap* m, const char* text, const RECT& box, uint32_t outline, const uint32_t* colour) {
  const int32_t offsets[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  for (const auto& o : offsets) {
    const RECT r{box.left + o[0], box.top + o[1], box.right + o[0], box.bottom + o[1]};
    goDrawText(text, &r, m->font, outline, GO_TEXT_MIDDLE);
  }
  if (colour) goDrawText(text, &box, m->font, *colour, GO_TEXT_MIDDLE);
}

void DrawPlaces(GoMap* m, const GoMapView& v) {
  if (!m->places) return;
  const int32_t h = goCellHeight(m->font);
  for (const GoMapPlace* p = m->places; p->x != 0; ++p) {
    const char* text = p->text ? p->text : "";
    const int32_t width = goTextWidth(text, m->font);
    const int32_t row = kPictureRows - p->y;
    // A label runs to the right of its place, so a place left of the view may still reach into it.
    // With the view's left at 100 and a text 40 wide, x 55 passes (100 - 46 = 54) and x 54 does
    // not.
    if (!(v.left - (width + 6) < p->x && p->x < v.left + v.width + 5)) continue;
    if (!(v.top - h < row && row < v.top + v.height + h)) continue;
    const POINT s = goMapToScreen(m, p->x, p->y);
    // A kind outside the table gives a plain black marker and a label of outline only.
    const uint32_t* colour = p->kind < 3 ? &kKindColours[p->kind] : nullptr;
    RECT marker{s.x - 2, s.y - 2, s.x + 3, s.y + 3};
    if (goRectsOverlap(&marker, &m->rectangle) && *text) {
      goFillRect(&marker, GO_BLACK, GO_BLACK);
      RECT inner{s.x - 1, s.y - 1, s.x + 2, s.y + 2};
      if (colour) goFillRect(&inner, *colour, *colour);
    }
    const RECT box = TextBox(m, s.x + 5, m->rectangle.right - 1, s.y);
    const RECT grown{box.left - 1, box.top - 1, box.right + 1, box.bottom + 1};
    if (goRectsOverlap(&grown, &m->rectangle)) OutlinedText(m, text, box, GO_BLACK, colour);
  }
}

void DrawRoute(GoMap* m) {
  const int32_t n = goMapRouteLength(m);
  POINT previous{};
  for (int32_t i = 0; i < n; ++i) {
    const POINT s = goMapToScreen(m, m->route[i].x / 65536, m->route[i].y / 65536);
    RECT marker{s.x - 2, s.y - 2, s.x + 3, s.y + 3};
    if (goRectsOverlap(&marker, &m->rectangle)) goFillRect(&marker, GO_BLACK, GO_BLACK);
    // GO_MAP_NO_WAYPOINT is 10 and i ends at 9 at the latest, so with none selected no frame is
    // drawn.
    if (i == m->selected) {
      RECT frame{s.x - 4, s.y - 4, s.x + 5, s.y + 5};
      goFrameRect(&frame, GO_BLACK, GO_BLACK);
    }
    // Drawn even where both markers lie outside the map, since the leg between them may cross it.
    if (i > 0) goDrawLine(previous.x, previous.y, s.x, s.y, &m->rectangle, GO_BLACK, kDashes);
    char label[16];
    std::snprintf(label, sizeof label, "D%d", i);
    const int32_t width = goTextWidth(label, m->font);
    const RECT box = TextBox(m, s.x - 3 - width, s.x - 3, s.y);
    const uint32_t black = GO_BLACK;
    OutlinedText(m, label, box, kWhite, &black);
    previous = s;
  }
}

}  // namespace

GoMap* goCreateMap(GoScreen* screen, int32_t x, int32_t y, int32_t width, int32_t height, const GoStyle* style,
                   int32_t mapWidth, int32_t mapHeight, GoZoomView* zoomView, GoButton* addButton,
                   GoButton* moveButton, GoButton* deleteButton) {
  const RECT r{x, y, x + width, y + height};
  auto* m = static_cast<GoMap*>(goNewWidget(screen, GO_MAP, r, r, sizeof(GoMap)));
  m->draw = goMapDraw;
  m->mouseDown = goMapDown;
  m->firstChanceMouseDown = goMapFirstDown;
  m->mouseUp = goMapUp;
  m->mouseMove = goMapMove;
  m->show = goMapShow;
  m->hide = goMapHide;
  m->mapWidth = mapWidth;
  m->mapHeight = mapHeight;
  m->centreX = mapWidth / 2;
  m->centreY = mapHeight / 2;
  // This has to be set: 0 would mean the first waypoint, and goMapMove would drag it along with
  // the pointer.
  m->selected = GO_MAP_NO_WAYPOINT;
  m->font = style ? style->font : nullptr;
  m->zoomView = zoomView;
  if (zoomView) {
    zoomView->direction = 0;
    zoomView->map = m;
    // The switch changes the map's zoom directly through this pointer; goMapViewSize brings the
    // value back into range at its next use.
    zoomView->value = &m->zoom;
  }
  m->addButton = addButton;
  m->moveButton = moveButton;
  m->deleteButton = deleteButton;
  const int32_t texts[3] = {359, 360, 361};
  GoButton* buttons[3] = {addButton, moveButton, deleteButton};
  for (int i = 0; i < 3; ++i) {
    GoButton* b = buttons[i];
    if (!b) continue;
    if (b->setText) b->setText(nullptr, b, goGetString(goDataModule(), texts[i]));
    // One handler serves the three buttons; the argument carries the map, and goMapModeButton
    // tells the buttons apart by comparing pointers.
    b->notify = goMapModeButton;
    b->notifyArgument = reinterpret_cast<intptr_t>(m);
  }
  return m;
}

void goMapViewSize(GoMap* map, int32_t* width, int32_t* height) {
  const int32_t W = map->mapWidth, H = map->mapHeight;
  if (map->zoom < 0) map->zoom = 0;
  int32_t vw = 0, vh = 0;
  // The zoom is cut from the longer side in full and from the shorter in proportion, which keeps
  // the shape: 512 x 256 at zoom 100 shows 412 wide and 256 - 100 * 256 / 512 = 206 high.
  if (W > H) {
    map->zoom = std::min(map->zoom, W - kSmallestView);
    vw = W - map->zoom;
    vh = H - map->zoom * H / W;
  } else if (W < H) {
    map->zoom = std::min(map->zoom, H - kSmallestView);
    vw = W - W * map->zoom / H;
    vh = H - map->zoom;
  } else {
    map->zoom = std::min(map->zoom, W - kSmallestView);
    vw = vh = H > 0 ? W - W * map->zoom / H : 0;
  }
  // A map smaller than the smallest view keeps no negative zoom.
  map->zoom = std::max(map->zoom, 0);
  if (width) *width = vw;
  if (height) *height = vh;
}

GoMapView goMapVisible(GoMap* map) {
  GoMapView v{};
  goMapViewSize(map, &v.width, &v.height);
  v.left = std::max(map->centreX - v.width / 2, 0);
  // centreY counts picture rows from the top downwards, unlike the y of places and waypoints.
  v.top = std::max(map->centreY - v.height / 2, 0);
  // After the clamp at 0 the far edge is checked: a view of 200 on a 512 map with centre 480 would
  // span 380 to 580 and is moved to 312. centreX itself stays at 480.
  if (v.left + v.width > map->mapWidth) v.left = map->mapWidth - v.width;
  if (v.top + v.height > map->mapHeight) v.top = map->mapHeight - v.height;
  return v;
}

POINT goMapToScreen(GoMap* map, int32_t x, int32_t y) {
  const GoMapView v = goMapVisible(map);
  const RECT& r = map->rectangle;
  if (v.width <= 0 || v.height <= 0) return {r.left, r.top};
  const float sx = static_cast<float>(r.right - r.left) / static_cast<float>(v.width);
  const float sy = static_cast<float>(r.bottom - r.top) / static_cast<float>(v.height);
  // Nothing is clipped: a point left of the view comes out left of the rectangle, and the drawing
  // code tests for overlap itself. With the rectangle's left at 20, the view's at 100 and scale 2,
  // x 150 gives 20 + 100 = 120.
  return {r.left + static_cast<LONG>(std::trunc(sx * static_cast<float>(x - v.left))),
          r.top + static_cast<LONG>(std::trunc(sy * static_cast<float>(kPictureRows - y - v.top)))};
}

GoMapWaypoint goScreenToMap(GoMap* map, int32_t x, int32_t y) {
  const GoMapView v = goMapVisible(map);
  const RECT& r = map->rectangle;
  const int32_t w = std::max<int32_t>(r.right - r.left, 1), h = std::max<int32_t>(r.bottom - r.top, 1);
  const int32_t mx = v.left + v.width * (x - r.left) / w;
  const int32_t my = kPictureRows - (v.top + v.height * (y - r.top) / h);
  return {mx * 65536, 0, my * 65536};
}

int32_t goMapDraw(GoWidget* widget) {
  GoMap* m = Map(widget);
  const GoMapView v = goMapVisible(m);
  if (m->surface && goWorkSurface && v.width > 0 && v.height > 0) {
    RECT source{v.left, v.top, v.left + v.width, v.top + v.height};
    RECT target = m->rectangle;
    goWorkSurface->Blt(&target, m->surface, &source, DDBLT_WAIT, nullptr);
  }
  DrawPlaces(m, v);
  DrawRoute(m);
  return 1;
}

int32_t goMapDown(HWND window, GoWidget* widget) {
  GoMap* m = Map(widget);
  const GoMapWaypoint click = goScreenToMap(m, goMouse.x, goMouse.y);
  if (m->mode & GO_MAP_ADDING) {
    goMapAddWaypoint(m, click);
  } else if (m->mode & GO_MAP_MOVING) {
    goMapSelectWaypoint(m, click);
  } else if (m->mode & GO_MAP_DELETING) {
    goMapDeleteWaypoint(m, click);
  } else {
    // A drag: the pointer hides and stays at the display's centre, so the
    // hand can move as far as it likes.
    m->mode |= GO_MAP_DRAGGING;
    // ShowCursor moves a counter by one and the pointer is hidden only below 0, so one call might
    // not do.
    while (ShowCursor(FALSE) >= 0) {
    }
    // Saved before PutPointer overwrites goMouse; goMapUp puts the pointer back here.
    m->savedX = goMouse.x;
    m->savedY = goMouse.y;
    PutPointer(window, kCentreX, kCentreY);
  }
  return 1;
}

int32_t goMapMove(HWND window, GoWidget* widget) {
  GoMap* m = Map(widget);
  // A waypoint picked by goMapSelectWaypoint follows the pointer until goMapUp clears the
  // selection. While the pointer is outside the map it stays at its last place; its height is left
  // alone.
  if (m->selected != GO_MAP_NO_WAYPOINT && m->route && goPointerInside(m->rectangle)) {
    const GoMapWaypoint at = goScreenToMap(m, goMouse.x, goMouse.y);
    m->route[m->selected].x = at.x;
    m->route[m->selected].y = at.y;
    RedrawMap(m);
    return 1;
  }
  if (!(m->mode & GO_MAP_DRAGGING)) return 1;
  if (goMouse.x == goMouse.previousX && goMouse.y == goMouse.previousY) return 1;
  // The map follows the hand, one map unit per screen pixel, and stops at
  // its edges.
  int32_t vw = 0, vh = 0;
  goMapViewSize(m, &vw, &vh);
  // Moving the hand 10 pixels right lowers centreX by 10, so the picture goes right with it. A
  // view of 200 on 512 keeps the centre within 100 to 412; the inner max keeps the bounds in
  // order, as std::clamp requires.
  m->centreX = std::clamp(m->centreX + goMouse.previousX - goMouse.x, vw / 2, std::max(vw / 2, m->mapWidth - vw / 2));
  m->centreY = std::clamp(m->centreY + goMouse.previousY - goMouse.y, vh / 2, std::max(vh / 2, m->mapHeight - vh / 2));
  RedrawMap(m);
  // Pinned only after the motion has been used, since PutPointer overwrites goMouse.
  PutPointer(window, kCentreX, kCentreY);
  return 1;
}

int32_t goMapUp(HWND window, GoWidget* widget) {
  GoMap* m = Map(widget);
  if (InMode(m)) {
    // The release drops the waypoint but leaves the mode on, so the next press can pick another.
    // In Move mode the redraw then removes the selection frame.
    m->selected = GO_MAP_NO_WAYPOINT;
    if (m->mode & GO_MAP_MOVING) RedrawMap(m);
    return 1;
  }
  m->mode &= static_cast<uint8_t>(~GO_MAP_DRAGGING);
  // When a press in Add or Delete mode ended that mode by itself, its release comes here too.
  // EndMode stored the pointer's place in savedX and savedY, so the pointer does not jump to where
  // an older drag began.
  PutPointer(window, m->savedX, m->savedY);
  while (ShowCursor(TRUE) < 0) {
  }
  return 1;
}

int32_t goMapFirstDown(HWND, GoWidget* widget) {
  GoMap* m = Map(widget);
  // A drag left open (its release went elsewhere) ends here; the press goes
  // on to the hit test.
  if (!InMode(m) && (m->mode & GO_MAP_DRAGGING)) {
    // Unlike goMapUp, this does not move the pointer back to where the drag began, so the hit test
    // sees the press where it was made.
    m->mode &= static_cast<uint8_t>(~GO_MAP_DRAGGING);
    while (ShowCursor(TRUE) < 0) {
    }
  }
  return 0;
}

int32_t goMapShow(HWND, GoWidget* widget) {
  GoMap* m = Map(widget);
  m->flags |= GO_WIDGET_SHOWN;
  GoWidget* bound[4] = {m->zoomView, m->addButton, m->moveButton, m->deleteButton};
  for (GoWidget* w : bound)
    if (w) goShowWidget(w);
  return 1;
}

int32_t goMapHide(HWND, GoWidget* widget) {
  GoMap* m = Map(widget);
  m->flags &= static_cast<uint8_t>(~GO_WIDGET_SHOWN);
  // The same four controls as in goMapShow; one added there belongs here too, or it stays on
  // screen without its map.
  GoWidget* bound[4] = {m->zoomView, m->addButton, m->moveButton, m->deleteButton};
  for (GoWidget* w : bound)
    if (w) goHideWidget(w);
  return 1;
}
