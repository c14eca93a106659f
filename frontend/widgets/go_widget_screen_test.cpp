// A test screen of the text widgets and sliders in their open and edited
// states, with the data writer's arrows, compared with its reference image.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/widgets/go_choices.h"
#include "frontend/shell/go_display.h"
#include "frontend/widgets/go_map.h"
#include "frontend/shell/go_pictures.h"
#include "frontend/shell/go_neighbours.h"
#include "frontend/widgets/go_text_widgets.h"
#include "frontend/widgets/go_widgets.h"
#include "frontend/widgets/widget_fixture.h"
#include "platform/messages.h"
#include "testing/reference_image.h"
#include "tools/datafile/datafile_content.h"

namespace {

using shelltest::WidgetTest;

class WidgetScreenTest : public WidgetTest {
 protected:
  // A picture of the data library as the writer makes it.
  const uint32_t* Picture(const char* name) {
    const std::vector<uint8_t> bytes = qordata::FileBytes(name, 0);
    std::vector<uint32_t>& p = pictures_.emplace_back(bytes.size() / 4);
    std::memcpy(p.data(), bytes.data(), p.size() * 4);
    return p.data();
  }
  void Pointer(int32_t x, int32_t y) {
    goMouse.x = x;
    goMouse.y = y;
  }
  qortest::Image Capture() const { return qortest::ImageFromXrgb(Shown(), 640, 480); }

  std::vector<std::vector<uint32_t>> pictures_;
};

TEST_F(WidgetScreenTest, TextWidgetsAndSlidersMatchTheirReferenceImage) {
  pictures_.reserve(8);
  style_.pictures[GO_STYLE_LIST_BOX_ARROW] = Picture("LISTBOXARROW.TGA");
  style_.pictures[GO_STYLE_TEXT_LIST_ARROW] = Picture("LISTBOXARROW.TGA");
  style_.pictures[GO_STYLE_SCROLL_UP] = Picture("SCROLLBARUP.TGA");
  style_.pictures[GO_STYLE_SCROLL_DOWN] = Picture("SCROLLBARDOWN.TGA");
  style_.pictures[GO_STYLE_SCROLL_LEFT] = Picture("SCROLLBARLEFT.TGA");
  style_.pictures[GO_STYLE_SCROLL_RIGHT] = Picture("SCROLLBARRIGHT.TGA");
  goAddScreenPanel(screen_, 10, 10, 620, 460, GO_PANEL_RAISED);

  // The drop-downs first, so that their open lists lie over the rest.
  char pilot[256] = "Kestrel";
  GoListBox* box = goCreateListBox(screen_, 30, 90, 230, 0, &style_, 4, 12, pilot,
                                   "Osprey|Harrier|Merlin|Kestrel|Falcon|Hobby|Peregrine|");
  char load[256] = "AIM-9L";
  GoTextList* list = goCreateTextList(screen_, 300, 40, 200, 0, &style_, 5, 12, load,
                                      "Guns|Bombs[MK-82|MK-83|MK-84|]|Rockets|AIM-9L|Fuel[Pod|Tank|]|");
  char callsign[256] = "Red [[Viper] leader";
  GoEditField* edit = goCreateEditField(screen_, 30, 40, 230, 0, &style_, GO_CHARS_ALL, callsign);
  std::string briefing = "[BBriefing.[B Fly low over the [CFFFFFF00river[R to the bridge, ";
  for (int i = 0; i < 6; ++i) briefing += "keep the escorts close and watch the hills for radar sites. ";
  GoTextPanel* panel = goCreateTextPanel(screen_, 300, 260, 310, 110, &style_, 12, briefing.c_str(), 0xFFFF7F00);
  int32_t level = 40, height = 70;
  goCreateSlider(screen_, 30, 330, 230, 12, &style_, 100, &level);
  goCreateSlider(screen_, 270, 200, 12, 170, &style_, 100, &height);
  goCreateLabel(screen_, 30, 390, 240, 20, &style_, "Detail and height", 0xFFD0CC82, 0);
  ShowScreen();

  // The edit field mid-edit: the bracketed word selected, the caret after it.
  Pointer(40, 48);
  goEditDown(window_.handle(), edit);
  edit->anchor = 4;
  edit->caret = 12;
  edit->editFlags |= GO_EDIT_CARET_SHOWN;
  // The list box open from its arrow, its third row under the pointer.
  Pointer(box->arrowArea.left + 6, 100);
  goListBoxDown(window_.handle(), box);
  Pointer(100, box->listArea.top + 2 * 14 + 4);
  goListBoxMove(window_.handle(), box);
  // The text list open, its sub-list shown at the pointer.
  Pointer(350, 50);
  goTextListDown(window_.handle(), list);
  Pointer(360, list->listArea.top + 3 * 14 + 6);
  goTextListMove(window_.handle(), list);
  Pointer(370, list->subListArea.top + 14 + 4);
  goTextListMove(window_.handle(), list);
  // The panel scrolled by two lines with its control.
  GoSlider* control = panel->scrollControl;
  Pointer(control->secondArrow.left + 6, control->secondArrow.top + 6);
  for (int i = 0; i < 2; ++i) control->timer(window_.handle(), control, 0x2000000);
  EXPECT_EQ(panel->firstLine, 2);

  goDrawScreen(kScreen, goBackSurface);
  goUpdate();
  KillTimer(window_.handle(), 0x1000000);
  EXPECT_TRUE(box->scrollControl->flags & GO_WIDGET_SHOWN);
  EXPECT_EQ(list->subItemCount, 3);
  EXPECT_TRUE(qortest::MatchesReference(Capture(), "frontend/widgets/testdata/widgets_text.png"));
  HoldForScreenshot();
}

// A synthetic map picture: land shading from green to sand, a river, and a
// grid line every 64 units.
std::vector<uint32_t> MapPicture() {
  std::vector<uint32_t> p(512 * 512);
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 512; ++x) {
      const int r = 70 + x / 5, g = 120 + (512 - y) / 8, b = 60 + x / 10;
      uint32_t c = 0xFF000000u | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
      const double river = 256 + 90 * std::sin(x / 70.0);
      if (std::abs(y - river) < 5) c = 0xFF2850B4u;
      if (x % 64 == 0 || y % 64 == 0) c = 0xFF506450u;
      p[static_cast<size_t>(y) * 512 + x] = c;
    }
  return p;
}

// The map over its picture with places of the three kinds, a route with a
// selected waypoint, its zoom view and buttons in move mode, beside toggles
// and radio buttons in each state.
TEST_F(WidgetScreenTest, MapAndChoicesMatchTheirReferenceImage) {
  pictures_.reserve(12);
  GoStyle pictures = style_;
  pictures.pictures[GO_STYLE_CHECKBOX_OFF] = Picture("CHECKBOXOFF.TGA");
  pictures.pictures[GO_STYLE_CHECKBOX_ON] = Picture("CHECKBOXON.TGA");
  pictures.pictures[GO_STYLE_RADIO_OFF] = Picture("RADIOBUTTONOFF.TGA");
  pictures.pictures[GO_STYLE_RADIO_ON] = Picture("RADIOBUTTONON.TGA");
  pictures.pictures[GO_STYLE_RADIO_MASK] = Picture("RADIOBUTTONMASK.TGA");
  pictures.pictures[GO_STYLE_ROCKER_DECREMENT] = Picture("ROCKERSWITCHDECREMENT.TGA");
  pictures.pictures[GO_STYLE_ROCKER_OFF] = Picture("ROCKERSWITCHOFF.TGA");
  pictures.pictures[GO_STYLE_ROCKER_INCREMENT] = Picture("ROCKERSWITCHINCREMENT.TGA");
  goAddScreenPanel(screen_, 10, 10, 620, 460, GO_PANEL_RAISED);
  goAddScreenPanel(screen_, 16, 16, 368, 368, GO_PANEL_SUNKEN_DARK);

  GoButton* add = goCreateButton(screen_, 70, 392, 80, 22, &style_, nullptr);
  GoButton* move = goCreateButton(screen_, 160, 392, 80, 22, &style_, nullptr);
  GoButton* remove = goCreateButton(screen_, 250, 392, 80, 22, &style_, nullptr);
  GoZoomView* zoom = goCreateZoomView(screen_, 20, 393, 40, 20, &pictures, 8, nullptr);
  GoStyle tiny = style_;
  tiny.font = tiny_;
  GoMap* map = goCreateMap(screen_, 20, 20, 360, 360, &tiny, 512, 512, zoom, add, move, remove);
  const std::vector<uint32_t> land = MapPicture();
  map->surface = goMakeSurface(land.data(), 512, 512);
  ASSERT_NE(map->surface, nullptr);
  map->zoom = 128;
  GoMapPlace places[] = {{"AIRBASE", 0, 0, 150, 180}, {"BRIDGE", 0, 1, 300, 250}, {"KALO", 0, 2, 380, 390},
                         {"FARAWAY", 0, 1, 10, 20},  {nullptr, 0, 0, 0, 0}};
  map->places = places;
  GoMapWaypoint route[10] = {{150 * 65536, 0, 180 * 65536}, {220 * 65536, 0, 300 * 65536},
                             {300 * 65536, 0, 250 * 65536}, {400 * 65536, 0, 330 * 65536}};
  uint32_t count = 4;
  map->route = route;
  map->routeCount = &count;
  map->selected = 2;

  int32_t on = 1, off = 0, greyedOn = 1, plainOn = 1, plainOff = 0;
  goCreateToggleButton(screen_, 420, 40, 14, 14, &pictures, &on);
  goCreateToggleButton(screen_, 420, 64, 14, 14, &pictures, &off);
  GoToggle* greyed = goCreateToggleButton(screen_, 420, 88, 14, 14, &pictures, &greyedOn);
  greyed->flags |= GO_WIDGET_GREYED;
  goCreateToggleButton(screen_, 540, 40, 14, 14, &style_, &plainOn);
  goCreateToggleButton(screen_, 540, 64, 14, 14, &style_, &plainOff);
  int32_t chosen = 1, plainChosen = 2;
  goCreateRadioButton(screen_, 420, 140, 15, 15, &pictures, 9, 3, &chosen);
  goCreateRadioButton(screen_, 540, 140, 15, 15, &style_, 9, 3, &plainChosen);
  const char* toggles[] = {"On", "Off", "Greyed"};
  const char* options[] = {"Low", "Medium", "High"};
  for (int i = 0; i < 3; ++i) {
    goCreateLabel(screen_, 440, 39 + 24 * i, 90, 16, &style_, toggles[i], 0xFFD0CC82, 0);
    goCreateLabel(screen_, 440, 139 + 24 * i, 90, 16, &style_, options[i], 0xFFD0CC82, 0);
  }
  ShowScreen();
  // Move mode on (its button reads Cancel), the switch held to zoom in.
  move->notify(window_.handle(), move->notifyArgument, move);
  zoom->direction = 1;
  goDrawScreen(kScreen, goBackSurface);
  goUpdate();
  map->surface->Release();
  EXPECT_STREQ(move->text, "Cancel");
  EXPECT_TRUE(qortest::MatchesReference(Capture(), "frontend/widgets/testdata/widgets_map.png"));
  HoldForScreenshot();
}

}  // namespace
