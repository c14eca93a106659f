// Editing the map's route: the Add, Move and Delete modes toggled by the
// three bound buttons, selecting and moving a waypoint, deleting the nearest
// one, and inserting a new one where it fits the route best.
#include <algorithm>
#include <cmath>
#include <limits>

#include "frontend/shell/go_display.h"
#include "frontend/widgets/go_map.h"
#include "frontend/shell/go_neighbours.h"
#include "frontend/widgets/go_widget_support.h"

namespace {

constexpr double kStraightOn = 0.3926990817;  // pi / 8: 22.5 degrees
constexpr int32_t kFewestToDelete = 2;

void RedrawMap(GoMap* m) {
  goRedrawArea(m, m->rectangle);
  goUpdate();
}

void SetCount(GoMap* m, int32_t n) { *m->routeCount = static_cast<uint32_t>(n); }

// Distance between two fixed-point points, truncated.
int64_t Distance(const GoMapWaypoint& a, const GoMapWaypoint& b) {
  const double dx = static_cast<double>(a.x) - b.x, dy = static_cast<double>(a.y) - b.y;
  return static_cast<int64_t>(std::sqrt(dx * dx + dy * dy));
}

// The first waypoint nearest the point; 0 for an empty route.
int32_t Nearest(const GoMap* m, const GoMapWaypoint& p) {
  int32_t best = 0;
  int64_t bestDistance = std::numeric_limits<int64_t>::max();
  for (int32_t i = 0; i < goMapRouteLength(m); ++i) {
    const int64_t d = Distance(m->route[i], p);
    if (d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

// The angle at W[i] between the ways to P and to W[j], in radians; a way of
// no length makes no angle.
double Angle(const GoMapWaypoint& p, const GoMapWaypoint& wi, const GoMapWaypoint& wj) {
  const double ux = static_cast<double>(wi.x) - p.x, uy = static_cast<double>(wi.y) - p.y;
  const double vx = static_cast<double>(wi.x) - wj.x, vy = static_cast<double>(wi.y) - wj.y;
  const double lengths = std::sqrt(ux * ux + uy * uy) * std::sqrt(vx * vx + vy * vy);
  if (lengths == 0) return 0;
  return std::acos(std::clamp((ux * vx + uy * vy) / lengths, -1.0, 1.0));
}

// A mode that ends by itself keeps the pointer where it is for the next drag
// and shows the buttons' texts again.
void EndMode(GoMap* m, uint8_t mode) {
  m->mode &= static_cast<uint8_t>(~mode);
  m->savedX = goMouse.x;
  m->savedY = goMouse.y;
  goMapUpdateModeButtons(m);
}

}  // namespace

int32_t goMapRouteLength(const GoMap* map) {
  if (!map->route || !map->routeCount) return 0;
  return static_cast<int32_t>(std::min<uint32_t>(*map->routeCount, GO_MAP_ROUTE_ROOM));
}

int32_t goMapModeButton(HWND, intptr_t mapArgument, GoWidget* button) {
  auto* m = reinterpret_cast<GoMap*>(mapArgument);
  if (!m || !button) return 0;
  const int32_t n = goMapRouteLength(m);
  const bool route = m->route && m->routeCount;
  if (button == m->addButton) {
    if (route && n < GO_MAP_ROUTE_ROOM) m->mode ^= GO_MAP_ADDING;
    m->mode &= static_cast<uint8_t>(~(GO_MAP_MOVING | GO_MAP_DELETING));
  } else if (button == m->moveButton) {
    m->mode ^= GO_MAP_MOVING;
    m->mode &= static_cast<uint8_t>(~(GO_MAP_ADDING | GO_MAP_DELETING));
  } else if (button == m->deleteButton) {
    if (route && n > kFewestToDelete) m->mode ^= GO_MAP_DELETING;
    m->mode &= static_cast<uint8_t>(~(GO_MAP_ADDING | GO_MAP_MOVING));
  } else {
    return 0;
  }
  goMapUpdateModeButtons(m);
  return 1;
}

void goMapUpdateModeButtons(GoMap* map) {
  const struct {
    GoButton* button;
    uint8_t mode;
    int32_t text;
  } buttons[3] = {{map->addButton, GO_MAP_ADDING, 359}, {map->moveButton, GO_MAP_MOVING, 360},
                  {map->deleteButton, GO_MAP_DELETING, 361}};
  for (const auto& b : buttons) {
    if (!b.button) continue;
    // A button whose mode is on reads "Cancel".
    const int32_t text = (map->mode & b.mode) ? 27 : b.text;
    if (b.button->setText) b.button->setText(nullptr, b.button, goGetString(goDataModule(), text));
    goRedrawArea(b.button, b.button->rectangle);
  }
  goUpdate();
}

void goMapSelectWaypoint(GoMap* map, const GoMapWaypoint& click) {
  if (map->route && map->routeCount) map->selected = Nearest(map, click);
  RedrawMap(map);
}

void goMapDeleteWaypoint(GoMap* map, const GoMapWaypoint& click) {
  const int32_t n = goMapRouteLength(map);
  if (n > kFewestToDelete) {
    const int32_t i = Nearest(map, click);
    std::copy(map->route + i + 1, map->route + n, map->route + i);
    SetCount(map, n - 1);
    if (n - 1 <= kFewestToDelete) EndMode(map, GO_MAP_DELETING);
  }
  RedrawMap(map);
}

void goMapAddWaypoint(GoMap* map, const GoMapWaypoint& click) {
  const int32_t n = goMapRouteLength(map);
  if (map->route && map->routeCount && n < GO_MAP_ROUTE_ROOM) {
    const GoMapWaypoint p{click.x, 0, click.y};
    const GoMapWaypoint* w = map->route;
    int32_t at = n;
    if (n >= 2) {
      const int32_t i = Nearest(map, p);
      if (i == 0) {
        // Beyond the first waypoint's end of the route it goes in front.
        at = Angle(p, w[0], w[1]) >= kStraightOn ? 0 : 1;
      } else if (i == n - 1) {
        at = Angle(p, w[i], w[i - 1]) >= kStraightOn ? n : i;
      } else {
        at = goDistanceToRay(p, w[i], w[i - 1]) >= goDistanceToRay(p, w[i], w[i + 1]) ? i + 1 : i;
      }
    }
    std::copy_backward(map->route + at, map->route + n, map->route + n + 1);
    map->route[at] = p;
    SetCount(map, n + 1);
    if (n + 1 == GO_MAP_ROUTE_ROOM) EndMode(map, GO_MAP_ADDING);
  }
  RedrawMap(map);
}

double goDistanceToRay(const GoMapWaypoint& p, const GoMapWaypoint& a, const GoMapWaypoint& b) {
  const double abx = static_cast<double>(b.x) - a.x, aby = static_cast<double>(b.y) - a.y;
  const double apx = static_cast<double>(p.x) - a.x, apy = static_cast<double>(p.y) - a.y;
  const double length2 = abx * abx + aby * aby;
  // A ray of no length points nowhere: the distance is the point's from A.
  const double t = length2 > 0 ? (apx * abx + apy * aby) / length2 : 0;
  if (t < 0) return 2147483647.0;
  const double dx = apx - t * abx, dy = apy - t * aby;
  return std::sqrt(dx * dx + dy * dy);
}
