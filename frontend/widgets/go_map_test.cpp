// The zoom view and the map, driven through the window procedure with the
// tick source stepped by hand.
#include "frontend/widgets/go_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/shell/go_neighbours.h"
#include "frontend/widgets/widget_fixture.h"
#include "platform/cursor.h"

namespace {

using shelltest::loadedInterfaceSounds;
using shelltest::playedInterfaceSounds;
using shelltest::WidgetTest;

constexpr uintptr_t kRepeat = 0x2000000;

GoMapWaypoint Waypoint(int32_t x, int32_t y) { return {x * 65536, 0, y * 65536}; }

// The pointer's display count, left as it was.
int CursorCount() {
  const int count = ShowCursor(TRUE);
  ShowCursor(FALSE);
  return count - 1;
}

class MapTest : public WidgetTest {
 protected:
  // A map of 512 x 512 units on 256 x 256 pixels at (100, 40), with its
  // three buttons: at zoom 0 a map point (x, y) is at screen (100 + x / 2,
  // 40 + (512 - y) / 2).
  void SetUp() override {
    WidgetTest::SetUp();
    add_ = goCreateButton(screen_, 400, 40, 80, 20, &style_, nullptr);
    move_ = goCreateButton(screen_, 400, 70, 80, 20, &style_, nullptr);
    delete_ = goCreateButton(screen_, 400, 100, 80, 20, &style_, nullptr);
    zoom_ = goCreateZoomView(screen_, 400, 200, 40, 20, &style_, 100, nullptr);
    map_ = goCreateMap(screen_, 100, 40, 256, 256, &style_, 512, 512, zoom_, add_, move_, delete_);
    route_.assign(GO_MAP_ROUTE_ROOM, GoMapWaypoint{});
    map_->route = route_.data();
    map_->routeCount = &count_;
    ShowScreen();
  }
  void SetRoute(std::vector<GoMapWaypoint> points) {
    std::copy(points.begin(), points.end(), route_.begin());
    count_ = static_cast<uint32_t>(points.size());
  }
  void ClickMap(int32_t x, int32_t y) { Click(100 + x / 2, 40 + (512 - y) / 2); }
  void PressButton(GoButton* b) { Click(b->rectangle.left + 10, b->rectangle.top + 10); }
  static std::string TextOf(GoButton* b) { return b->text ? b->text : ""; }

  GoButton* add_ = nullptr;
  GoButton* move_ = nullptr;
  GoButton* delete_ = nullptr;
  GoZoomView* zoom_ = nullptr;
  GoMap* map_ = nullptr;
  std::vector<GoMapWaypoint> route_;
  uint32_t count_ = 0;
};

TEST_F(MapTest, TheViewSizeFollowsTheZoomWithinItsClamp) {
  GoMap* m = map_;
  const struct {
    int32_t width, height, zoom, clamped, visibleWidth, visibleHeight;
  } cases[] = {
      {512, 512, -5, 0, 512, 512},   {512, 512, 600, 480, 32, 32},  {512, 512, 256, 256, 256, 256},
      {512, 256, 100, 100, 412, 206}, {512, 256, 500, 480, 32, 16}, {256, 512, 100, 100, 206, 412},
  };
  for (const auto& c : cases) {
    m->mapWidth = c.width;
    m->mapHeight = c.height;
    m->zoom = c.zoom;
    int32_t vw = 0, vh = 0;
    goMapViewSize(m, &vw, &vh);
    EXPECT_EQ(m->zoom, c.clamped) << c.zoom;
    EXPECT_EQ(vw, c.visibleWidth) << c.zoom;
    EXPECT_EQ(vh, c.visibleHeight) << c.zoom;
  }
}

// Map to screen and back, whole map and zoomed in, with y upwards.
TEST_F(MapTest, ScreenAndMapPointsMapOntoEachOther) {
  const struct {
    int32_t zoom, x, y, sx, sy;
  } cases[] = {
      {0, 256, 256, 228, 168}, {0, 0, 512, 100, 40}, {0, 100, 100, 150, 246},
      {256, 256, 256, 228, 168}, {256, 132, 380, 104, 44}, {256, 300, 200, 272, 224},
  };
  for (const auto& c : cases) {
    map_->zoom = c.zoom;
    const POINT s = goMapToScreen(map_, c.x, c.y);
    EXPECT_EQ(s.x, c.sx) << c.x << "," << c.y;
    EXPECT_EQ(s.y, c.sy) << c.x << "," << c.y;
    const GoMapWaypoint back = goScreenToMap(map_, s.x, s.y);
    EXPECT_EQ(back.x, c.x * 65536) << c.x;
    EXPECT_EQ(back.y, c.y * 65536) << c.y;
    EXPECT_EQ(back.height, 0);
  }
}

// A new waypoint goes where it fits: before or after an end of the route by
// the angle at that end, beside a middle waypoint towards the nearer leg.
TEST_F(MapTest, NewWaypointsGoWhereTheyFitTheRoute) {
  PressButton(add_);
  ASSERT_EQ(map_->mode, GO_MAP_ADDING);
  EXPECT_EQ(TextOf(add_), "Cancel");
  const struct {
    int32_t x, y, index;
  } cases[] = {
      {350, 100, 3}, {280, 100, 2},  // beyond the last, and before it
      {50, 100, 0},  {120, 100, 1},  // before the first, and after it
      {190, 110, 1}, {210, 110, 2},  // beside the middle one
  };
  for (const auto& c : cases) {
    SetRoute({Waypoint(100, 100), Waypoint(200, 100), Waypoint(300, 100)});
    ClickMap(c.x, c.y);
    ASSERT_EQ(count_, 4u);
    EXPECT_EQ(route_[static_cast<size_t>(c.index)].x, c.x * 65536) << c.x << "," << c.y;
    EXPECT_EQ(route_[static_cast<size_t>(c.index)].y, c.y * 65536) << c.x << "," << c.y;
    EXPECT_EQ(route_[static_cast<size_t>(c.index)].height, 0);
  }
  // Add mode ends by itself at the tenth waypoint.
  SetRoute({Waypoint(100, 100), Waypoint(200, 100)});
  for (int i = 0; i < 8; ++i) ClickMap(210 + 20 * i, 100);
  EXPECT_EQ(count_, 10u);
  EXPECT_EQ(map_->mode, 0);
  EXPECT_EQ(TextOf(add_), "Add");
  ClickMap(400, 400);
  EXPECT_EQ(count_, 10u);
  PressButton(add_);
  EXPECT_EQ(map_->mode, 0) << "no room: add mode is not entered";
}

TEST_F(MapTest, ModesAreExclusiveAndTheButtonsSayCancelWhileOn) {
  EXPECT_EQ(TextOf(add_), "Add");
  EXPECT_EQ(TextOf(move_), "Move");
  EXPECT_EQ(TextOf(delete_), "Delete");
  SetRoute({Waypoint(100, 100), Waypoint(200, 100)});
  PressButton(delete_);
  EXPECT_EQ(map_->mode, 0) << "two waypoints cannot lose one";
  PressButton(add_);
  PressButton(move_);
  EXPECT_EQ(map_->mode, GO_MAP_MOVING);
  EXPECT_EQ(TextOf(add_), "Add");
  EXPECT_EQ(TextOf(move_), "Cancel");
  PressButton(move_);
  EXPECT_EQ(map_->mode, 0);
  EXPECT_EQ(TextOf(move_), "Move");
  EXPECT_EQ(goMapModeButton(nullptr, reinterpret_cast<intptr_t>(map_), map_), 0) << "not one of its buttons";

  // Move: the nearest waypoint follows the pointer until the release.
  PressButton(move_);
  Press(100 + 205 / 2, 40 + (512 - 104) / 2);
  EXPECT_EQ(map_->selected, 1);
  MoveTo(100 + 150, 40 + (512 - 300) / 2);
  EXPECT_EQ(route_[1].x, 300 * 65536);
  EXPECT_EQ(route_[1].y, 300 * 65536);
  Release(100 + 150, 40 + (512 - 300) / 2);
  EXPECT_EQ(map_->selected, GO_MAP_NO_WAYPOINT);

  // Delete mode ends by itself when two waypoints are left.
  SetRoute({Waypoint(100, 100), Waypoint(200, 100), Waypoint(300, 100)});
  PressButton(delete_);
  EXPECT_EQ(map_->mode, GO_MAP_DELETING);
  ClickMap(290, 110);
  EXPECT_EQ(count_, 2u);
  EXPECT_EQ(route_[1].x, 200 * 65536);
  EXPECT_EQ(map_->mode, 0);
  EXPECT_EQ(TextOf(delete_), "Delete");
}

// A drag hides the pointer and pins it at the display's centre; the map
// stops at its edge; the release puts the pointer back where it began.
TEST_F(MapTest, ADragPansTheMapToItsEdgeAndPutsThePointerBack) {
  map_->zoom = 256;  // 256 units visible, the centre between 128 and 384
  Press(200, 150);
  EXPECT_TRUE(map_->mode & GO_MAP_DRAGGING);
  EXPECT_LT(CursorCount(), 0);
  EXPECT_EQ(goMouse.x, 320);
  EXPECT_EQ(goMouse.y, 240);
  EXPECT_EQ(plat::LastCursorPos().x, 320);
  EXPECT_EQ(plat::LastCursorPos().y, 240);
  MoveTo(330, 245);
  EXPECT_EQ(map_->centreX, 246);
  EXPECT_EQ(map_->centreY, 251);
  EXPECT_EQ(goMouse.x, 320) << "pinned again";
  MoveTo(320, 240);
  EXPECT_EQ(map_->centreX, 246) << "no motion, no change";
  MoveTo(620, 240);
  EXPECT_EQ(map_->centreX, 128) << "stopped at the map's edge";
  MoveTo(20, 40);
  EXPECT_EQ(map_->centreX, 384);
  EXPECT_EQ(map_->centreY, 384);
  Release(20, 40);
  EXPECT_FALSE(map_->mode & GO_MAP_DRAGGING);
  EXPECT_EQ(goMouse.x, 200);
  EXPECT_EQ(goMouse.y, 150);
  EXPECT_EQ(plat::LastCursorPos().x, 200);
  EXPECT_GE(CursorCount(), 0) << "shown again";
}

// A saved route may claim more waypoints than the map has room for: it is
// read and written as 10.
TEST_F(MapTest, ARouteCountAboveTenIsTakenAsTen) {
  for (int i = 0; i < GO_MAP_ROUTE_ROOM; ++i) route_[static_cast<size_t>(i)] = Waypoint(60 + 40 * i, 200);
  count_ = 15;
  EXPECT_EQ(goMapRouteLength(map_), 10);
  map_->selected = 9;
  EXPECT_EQ(goMapDraw(map_), 1);
  PressButton(add_);
  EXPECT_EQ(map_->mode, 0);
  PressButton(delete_);
  ASSERT_EQ(map_->mode, GO_MAP_DELETING);
  ClickMap(260, 200);
  EXPECT_EQ(count_, 9u);
  EXPECT_EQ(route_[5].x, 300 * 65536);
  EXPECT_EQ(route_[8].x, 420 * 65536);
}

// Held on its right half the switch raises its value by the time held over
// the period, with a start sound, a looping sound and an end sound; on the
// exact centre a press chooses no direction.
TEST_F(MapTest, TheZoomViewChangesItsValueByTimeHeldOverThePeriod) {
  int32_t value = 10;
  GoZoomView* z = goCreateZoomView(screen_, 400, 300, 40, 20, &style_, 100, &value);
  ShowScreen();
  Press(420, 310);
  EXPECT_EQ(z->direction, 0);
  EXPECT_TRUE(playedInterfaceSounds.empty()) << "no start sound on the centre";
  EXPECT_EQ(value, 10);
  Release(420, 310);

  playedInterfaceSounds.clear();
  loadedInterfaceSounds.clear();
  Forget();
  Press(430, 310);
  EXPECT_EQ(z->direction, 1);
  EXPECT_EQ(value, 11) << "one step at once";
  EXPECT_EQ(playedInterfaceSounds, (std::vector<std::string>{GO_SOUND_ZOOM_START}));
  EXPECT_EQ(loadedInterfaceSounds, (std::vector<std::string>{GO_SOUND_ZOOM_MIDDLE}));
  EXPECT_EQ(Advance(25), (std::vector<uintptr_t>{kRepeat})) << "a quarter period";
  tick += 325;
  Tick(kRepeat);
  EXPECT_EQ(value, 14);
  Tick(kRepeat);
  EXPECT_EQ(value, 14) << "no time, no change";
  Release(430, 310);
  EXPECT_EQ(playedInterfaceSounds, (std::vector<std::string>{GO_SOUND_ZOOM_START, GO_SOUND_ZOOM_END}));
  EXPECT_EQ(z->direction, 0);
  EXPECT_EQ(CommandsOf(z).size(), 4u) << "every step and the release";
  EXPECT_EQ(goGetWidgetText(z), 14);
  EXPECT_TRUE(Advance(100).empty());

  // The left half lowers it.
  Press(405, 310);
  EXPECT_EQ(value, 13);
  Release(405, 310);
}

// Held on the map's zoom view, the map zooms in until 32 units remain.
TEST_F(MapTest, TheBoundZoomViewStopsAtTheSmallestView) {
  map_->zoom = 470;
  Press(430, 210);
  for (int i = 0; i < 5; ++i) {
    tick += 500;
    Tick(kRepeat);
  }
  Release(430, 210);
  int32_t vw = 0;
  goMapViewSize(map_, &vw, nullptr);
  EXPECT_EQ(map_->zoom, 480);
  EXPECT_EQ(vw, 32);
}

TEST_F(MapTest, HidingTheMapHidesItsZoomViewAndButtons) {
  goHideWidget(map_);
  for (GoWidget* w : {static_cast<GoWidget*>(map_), static_cast<GoWidget*>(zoom_), static_cast<GoWidget*>(add_),
                      static_cast<GoWidget*>(move_), static_cast<GoWidget*>(delete_)})
    EXPECT_FALSE(w->flags & GO_WIDGET_SHOWN);
  goShowWidget(map_);
  EXPECT_TRUE(add_->flags & GO_WIDGET_SHOWN);
  EXPECT_TRUE(zoom_->flags & GO_WIDGET_SHOWN);
  EXPECT_EQ(goGetWidgetText(map_), 0);
}

TEST(MapRay, DistanceToARayIsFromItsFootOrNoneBehindIt) {
  EXPECT_DOUBLE_EQ(goDistanceToRay(Waypoint(5, 3), Waypoint(0, 0), Waypoint(1, 0)), 3 * 65536.0);
  EXPECT_DOUBLE_EQ(goDistanceToRay(Waypoint(50, 4), Waypoint(0, 0), Waypoint(10, 0)), 4 * 65536.0) << "the foot beyond B";
  EXPECT_EQ(goDistanceToRay(Waypoint(-1, 4), Waypoint(0, 0), Waypoint(10, 0)), 2147483647.0);
  EXPECT_DOUBLE_EQ(goDistanceToRay(Waypoint(3, 4), Waypoint(0, 0), Waypoint(0, 0)), 5 * 65536.0);
}

}  // namespace
