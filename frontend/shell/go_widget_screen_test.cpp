// A test screen of the text widgets and sliders in their open and edited
// states, with the data writer's arrows, compared with its reference image.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frontend/shell/go_display.h"
#include "frontend/shell/go_neighbours.h"
#include "frontend/shell/go_text_widgets.h"
#include "frontend/shell/go_widgets.h"
#include "frontend/shell/widget_fixture.h"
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
  qortest::Image Capture() const {
    qortest::Image image;
    image.width = 640;
    image.height = 480;
    for (uint32_t p : Shown()) {
      image.rgb.push_back(static_cast<uint8_t>(p >> 16));
      image.rgb.push_back(static_cast<uint8_t>(p >> 8));
      image.rgb.push_back(static_cast<uint8_t>(p));
    }
    return image;
  }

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
  EXPECT_TRUE(qortest::MatchesReference(Capture(), "frontend/shell/testdata/widgets_text.png"));
  HoldForScreenshot();
}

}  // namespace
