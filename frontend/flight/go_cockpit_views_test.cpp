// The cockpit's glances and its eject cue as the player meets them, through
// the whole program, headless: each keypad glance shows the world and the
// cockpit from its look position (never the jet's own outside model around
// the eye), on the software and the hardware device, against reference
// pictures that show the armed seat's "*EJECT*" in each, on the glass or in
// the middle of the screen; and one Esc arms the seat, the HUD blinking the
// cue in the cockpit and in every glance, a second press after the 8-second
// window only arms it again, and one within the window ejects.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "engine/player/cockpit/cockpit.h"
#include "engine/player/player_common.h"
#include "engine/player/player_data.h"
#include "engine/player/player_flight.h"
#include "engine/player/player_jet.h"
#include "engine/view/game_view.h"
#include "frontend/common/go_program.h"
#include "frontend/flight/flight_fixture.h"
#include "frontend/flight/go_flight.h"
#include "pel/display/screen.h"
#include "platform/ddraw.h"
#include "platform/input.h"
#include "testing/reference_image.h"

namespace {

PlayerData* Jet() { return p_PlayerCommon_PlayerData_(goLocalPlayerId); }
CockpitRecord* Cockpit() { return static_cast<CockpitRecord*>(p_PlayerCommon_NavRecord_(Jet())); }

// The bit of the jet's data word that draws its model as seen from its own
// cockpit (the fuselage and canopy around the eye left out).
constexpr uint32_t kSeenFromCockpit = 1u << 30;

// --- The glances ------------------------------------------------------------

constexpr int kGlances = 9;  // keypad 1 to 9
constexpr int kFirstGlanceTick = 2;
constexpr int kReduction = 4;  // the reference keeps every glance at a quarter of its size

// The picture the display showed last, reduced by averaging squares of
// pixels.
qortest::Image LastShownReduced() {
  std::vector<uint32_t> pixels;
  uint32_t width = 0, height = 0;
  if (!plat::LastShownFrame(&pixels, &width, &height)) return {};
  qortest::Image out{static_cast<int>(width) / kReduction, static_cast<int>(height) / kReduction, {}};
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      for (int shift : {16, 8, 0}) {
        int sum = 0;
        for (int dy = 0; dy < kReduction; ++dy)
          for (int dx = 0; dx < kReduction; ++dx)
            sum += (pixels[size_t(y * kReduction + dy) * width + x * kReduction + dx] >> shift) & 0xFF;
        out.rgb.push_back(static_cast<uint8_t>((sum + kReduction * kReduction / 2) / (kReduction * kReduction)));
      }
  return out;
}

// The glances side by side, three to a row, keypad 7 8 9 on top as on the
// keypad.
qortest::Image Tiled(const std::vector<qortest::Image>& glances) {
  const int w = glances[0].width, h = glances[0].height;
  qortest::Image out{3 * w, 3 * h, std::vector<uint8_t>(size_t(9) * w * h * 3)};
  for (int key = 1; key <= kGlances; ++key) {
    const qortest::Image& g = glances[key - 1];
    const int column = (key - 1) % 3, row = 2 - (key - 1) / 3;
    for (int y = 0; y < h; ++y)
      std::copy_n(&g.rgb[size_t(y) * w * 3], size_t(w) * 3,
                  &out.rgb[(size_t(row * h + y) * out.width + column * w) * 3]);
  }
  return out;
}

// A rectangle of the screen, inclusive.
struct Box {
  int x0 = 1, y0 = 1, x1 = 0, y1 = 0;  // empty
  bool Holds(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// Where "*EJECT*" may stand in a frame: on the combiner (centred on its
// origin, 0.48 wide and 0.1 high in display units, with a little room about
// it) when the glass's corners of that box lie before the eye; and in the
// middle of the screen, where a look that leaves the glass's cue out shows
// it, as large as the glass shows it ahead (a display unit about 0.3 of the
// screen's height).
struct CueBoxes {
  Box glass, screen;
};
CueBoxes CueBoxesNow(int width, int height) {
  CueBoxes b;
  const double unit = 0.3 * height;
  b.screen = {width / 2 - int(0.3 * unit), height / 2 - int(0.08 * unit), width / 2 + int(0.3 * unit),
              height / 2 + int(0.08 * unit)};
  const CockpitRecord* c = Cockpit();
  if (!c) return b;
  Box g{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (double x : {-0.26, 0.26})
    for (double y : {-0.06, 0.06}) {
      const DispPoint2 p{x, y};
      dVector e;
      dispToEye_(&c->hud.context, &p, &e);
      if (e.z < c->hud.context.nearZ) return b;
      DispScreenPoint s;
      dispEyeToScreen_(&c->hud.context, &e, &s);
      g.x0 = std::min(g.x0, s.x >> 8), g.x1 = std::max(g.x1, s.x >> 8);
      g.y0 = std::min(g.y0, s.y >> 8), g.y1 = std::max(g.y1, s.y >> 8);
    }
  b.glass = g;
  return b;
}

// The pixels of the HUD's colour (each channel within 8: the hardware
// device's lines come from Mesa's rasteriser) in either box of the picture
// shown last.
int CuePixels(const CueBoxes& boxes, uint32_t hudColour) {
  std::vector<uint32_t> pixels;
  uint32_t width = 0, height = 0;
  if (!plat::LastShownFrame(&pixels, &width, &height)) return -1;
  auto near = [hudColour](uint32_t p) {
    for (int shift : {16, 8, 0})
      if (std::abs(int((p >> shift) & 0xFF) - int((hudColour >> shift) & 0xFF)) > 8) return false;
    return true;
  };
  // The glass's box, then what the screen's adds to it.
  int n = 0;
  for (const Box* box : {&boxes.glass, &boxes.screen})
    for (int y = std::max(box->y0, 0); y <= std::min(box->y1, int(height) - 1); ++y)
      for (int x = std::max(box->x0, 0); x <= std::min(box->x1, int(width) - 1); ++x)
        if ((box == &boxes.glass || !boxes.glass.Holds(x, y)) && near(pixels[size_t(y) * width + x])) ++n;
  return n;
}

struct Glance {
  int8_t mode = -1;
  bool seenFromCockpit = false;
  bool outsideBit = true;
  uint32_t lookIndex = 0;
};

class CockpitGlances : public flighttest::FlightTest {};

// Esc arms the seat, then keypad 1 to 9 are pressed in turn, one a frame,
// in the blink's first on phase; each frame is shown at the start of the
// next and kept. Each glance shows the world and the cockpit from its look
// position and "*EJECT*" where it shows it, on the glass or in the middle of
// the screen.
TEST_F(CockpitGlances, EachGlanceShowsTheWorldAndTheCockpitFromItsLookPositionAndTheEjectCue) {
  struct Case {
    const char* device;
    const char* mode;
    const char* reference;
  };
  const Case kCases[] = {{"devsoft", "640x480 (32 Bit)", "frontend/flight/testdata/glances_devsoft.png"},
                         {"devaccel", "640x480 (32 Bit)", "frontend/flight/testdata/glances_devaccel.png"}};
  constexpr int kArmTick = 1;
  constexpr int kLastTick = kFirstGlanceTick + kGlances + 1;
  // The cue's least pixels in its box: without it the boxes of these
  // glances hold none of the HUD's colour.
  constexpr int kCuePixels = 40;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.device);
    std::vector<Glance> seen(kGlances);
    std::vector<qortest::Image> shown;
    // Each frame's seat and blink, and the cue's pixels once it is shown.
    struct GlanceFrame {
      bool armed = false, blinkOn = false;
      int pixels = -1;
    };
    std::vector<GlanceFrame> frames(kLastTick + 1);
    CueBoxes boxesShown;
    uint32_t colourShown = 0;
    beforeFrame = [&](int tick, HWND window) {
      if (tick == kArmTick) flighttest::Press(window, VK_ESCAPE);
      const int key = tick - kFirstGlanceTick + 1;
      if (key >= 1 && key <= kGlances) flighttest::Press(window, VK_NUMPAD0 + key);
    };
    afterFrame = [&](int tick) {
      if (tick <= 0 || tick >= int(frames.size())) return;
      const int key = tick - kFirstGlanceTick + 1;
      if (key >= 2 && key <= kGlances + 1) shown.push_back(LastShownReduced());
      frames[tick - 1].pixels = CuePixels(boxesShown, colourShown);
      if (!Jet() || !Cockpit()) return;
      frames[tick] = {(Jet()->controlWord & PCW_EJECT_ARMED) != 0, bHudElement_(&Cockpit()->hud, HUD_BLINK) != 0, -1};
      boxesShown = CueBoxesNow(int(pelScreen.width), int(pelScreen.height));
      colourShown = Cockpit()->hud.hudColour;
      if (key < 1 || key > kGlances) return;
      Glance& g = seen[key - 1];
      g.mode = goGameView.camera->mode;
      g.seenFromCockpit = (Jet()->view.object.data & kSeenFromCockpit) != 0;
      g.outsideBit = (Cockpit()->viewFlags & CKP_OUTSIDE_VIEW) != 0;
      g.lookIndex = Cockpit()->lookIndex;
    };
    EXPECT_TRUE(Fly("SARN-MAP.dll", "SARN.MIS", 0, c.device, c.mode, kLastTick));
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    // In every glance the jet is drawn as seen from its cockpit and the
    // cockpit is drawn from the glance's look position.
    for (int key = 1; key <= kGlances; ++key) {
      SCOPED_TRACE("keypad " + std::to_string(key));
      const Glance& g = seen[key - 1];
      EXPECT_EQ(g.mode, CAMERA_GLANCE);
      EXPECT_TRUE(g.seenFromCockpit) << "the jet's outside model drawn around the eye";
      EXPECT_FALSE(g.outsideBit) << "the cockpit not drawn";
      EXPECT_EQ(g.lookIndex, uint32_t(key));
    }
    ASSERT_EQ(shown.size(), size_t(kGlances));
    ASSERT_GT(shown[0].width, 0);
    const qortest::Image all = Tiled(shown);
    // The hardware device's pictures come from Mesa's rasteriser: edges may
    // round otherwise, but the pilot's head seen from behind in glance 2
    // alone is more than a hundredth of the picture, so the share allowed
    // is a fifth of that.
    if (std::strcmp(c.device, "devsoft") == 0) EXPECT_TRUE(qortest::MatchesReference(all, c.reference));
    else EXPECT_TRUE(qortest::MatchesReferenceWithin(all, c.reference, {8, 0.002}));

    // The armed seat's cue in each glance, in the blink's on phase (the
    // eject cue test below shows it going and coming with the blink).
    for (int key = 1; key <= kGlances; ++key) {
      SCOPED_TRACE("the cue, keypad " + std::to_string(key));
      const GlanceFrame& f = frames[kFirstGlanceTick + key - 1];
      EXPECT_TRUE(f.armed && f.blinkOn);
      EXPECT_GE(f.pixels, kCuePixels);
    }
  }
}

// --- The eject cue ----------------------------------------------------------

// Frames of 250 ms, so that the 8-second window is 32 frames and the blink
// shows two frames on and two off.
constexpr DWORD kFrameMs = 250;
constexpr int kViewFrames = 5;  // each view: its key's frame, two on, two off
constexpr int kArm = 5;         // Esc: the seat armed
// Ahead, then keypad 1 to 5 in turn; keypad 0 ahead again as the window runs
// out.
constexpr int kFirstViews[] = {0, 1, 2, 3, 4, 5};
constexpr int kAheadAgain = kArm + 1 + 6 * kViewFrames;
constexpr int kWindowEnds = kArm + 8000 / int(kFrameMs) + 2;
// Esc 10.75 s after the first: armed again, not ejected; keypad 6 to 9 in
// turn; Esc within the new window: the seat goes.
constexpr int kArmAgain = kWindowEnds + 9;
constexpr int kLaterViews[] = {6, 7, 8, 9};
constexpr int kEject = kArmAgain + 2 + 4 * kViewFrames;

// Where a view's key is pressed: the first views from the frame after the
// arming, the later ones from the frame after the arming again.
int ViewStart(int key) {
  for (int i = 0; i < 6; ++i)
    if (kFirstViews[i] == key) return kArm + 1 + i * kViewFrames;
  return kArmAgain + 1 + (key - 6) * kViewFrames;
}

struct CueFrame {
  int tick;
  bool armed, blinkOn;
  int8_t mode;
  uint32_t lookIndex;
  int pixels;  // of this frame's picture, counted once it has been shown
};

// The cue's pixels in frames of one blink phase, from..to.
std::vector<int> Pixels(const std::vector<CueFrame>& frames, int from, int to, bool armed, bool blinkOn) {
  std::vector<int> out;
  for (const CueFrame& f : frames)
    if (f.tick >= from && f.tick <= to && f.armed == armed && f.blinkOn == blinkOn && f.pixels >= 0)
      out.push_back(f.pixels);
  return out;
}
int Least(const std::vector<int>& v) { return v.empty() ? -1 : *std::min_element(v.begin(), v.end()); }
int Most(const std::vector<int>& v) { return v.empty() ? -1 : *std::max_element(v.begin(), v.end()); }

class EjectCue : public flighttest::FlightTest {
 protected:
  EjectCue() : FlightTest(kFrameMs) {}
};

// One Esc arms the seat for 8 s, and "*EJECT*" blinks in the cockpit ahead
// and in every keypad glance, where the glance shows it: on the glass, or in
// the middle of the screen (the glances above show it on both devices).
TEST_F(EjectCue, OneEscBlinksTheCueInTheCockpitAndEveryGlanceAndOnlyASecondWithinEightSecondsEjects) {
  std::vector<CueFrame> frames;
  CueBoxes shownBoxes;
  uint32_t shownColour = 0;
  int ejectedAt = -1;
  beforeFrame = [&](int tick, HWND window) {
    if (tick == kArm || tick == kArmAgain || tick == kEject) flighttest::Press(window, VK_ESCAPE);
    for (int key = 1; key <= 9; ++key)
      if (tick == ViewStart(key)) flighttest::Press(window, VK_NUMPAD0 + key);
    if (tick == kAheadAgain) flighttest::Press(window, VK_NUMPAD0);
    if (PlayerData* d = Jet(); d && ejectedAt < 0 && (d->controlWord & PCW_EJECTED)) ejectedAt = tick;
  };
  afterFrame = [&](int tick) {
    const PlayerData* d = Jet();
    const CockpitRecord* c = Cockpit();
    if (!d || !c || ejectedAt >= 0) return;
    // The picture shown now is the last frame's.
    if (!frames.empty() && frames.back().tick == tick - 1) frames.back().pixels = CuePixels(shownBoxes, shownColour);
    frames.push_back({tick, (d->controlWord & PCW_EJECT_ARMED) != 0, bHudElement_(&c->hud, HUD_BLINK) != 0,
                      goGameView.camera->mode, c->lookIndex, -1});
    shownBoxes = CueBoxesNow(int(pelScreen.width), int(pelScreen.height));
    shownColour = c->hud.hudColour;
  };
  EXPECT_TRUE(Fly("SARN-MAP.dll", "SARN.MIS", 0, "devsoft", "640x480 (32 Bit)", kEject + 8));
  EXPECT_TRUE(boxes.empty()) << boxes.front();

  // In each view while armed, the cue in every frame of the blink's on
  // phase and in none of its off phase (the frame of the key left out).
  std::vector<std::tuple<int, int, int>> views;  // key, first frame, last frame
  for (int key : kFirstViews)
    views.emplace_back(key, (key == 0 ? kArm + 2 : ViewStart(key) + 1), ViewStart(key) + kViewFrames - 1);
  for (int key : kLaterViews) views.emplace_back(key, ViewStart(key) + 1, ViewStart(key) + kViewFrames - 1);
  for (const auto& [key, from, to] : views) {
    SCOPED_TRACE("keypad " + std::to_string(key) + ", frames " + std::to_string(from) + " to " +
                 std::to_string(to));
    for (const CueFrame& f : frames) {
      if (f.tick < from || f.tick > to) continue;
      EXPECT_TRUE(f.armed) << f.tick;
      EXPECT_EQ(f.mode, key == 0 ? CAMERA_COCKPIT : CAMERA_GLANCE) << f.tick;
      EXPECT_EQ(f.lookIndex, uint32_t(key)) << f.tick;
    }
    const std::vector<int> on = Pixels(frames, from, to, true, true), off = Pixels(frames, from, to, true, false);
    ASSERT_GE(on.size(), 2u) << "no blink";
    ASSERT_GE(off.size(), 2u) << "no blink";
    EXPECT_GT(Least(on), Most(off) + 40) << "on " << Least(on) << ".." << Most(on) << ", off " << Least(off)
                                          << ".." << Most(off);
  }
  // The window has run out: no cue in either phase, and no ejection.
  const std::vector<int> on = Pixels(frames, kWindowEnds, kArmAgain - 1, false, true),
                         off = Pixels(frames, kWindowEnds, kArmAgain - 1, false, false);
  ASSERT_GE(on.size(), 2u);
  ASSERT_GE(off.size(), 2u);
  EXPECT_LT(Most(on), Least(off) + 40) << "a cue after the window";
  for (const CueFrame& f : frames) {
    if (f.tick < kWindowEnds || f.tick >= kArmAgain) continue;
    EXPECT_FALSE(f.armed) << f.tick;
  }
  // The press after the window only armed the seat again; the next, within
  // the new window, ejected.
  EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [](const CueFrame& f) {
    return f.tick > kArmAgain + 1 && f.tick < kEject && f.armed;
  }));
  EXPECT_GT(ejectedAt, kEject);
  EXPECT_LT(ejectedAt, kEject + 5);
}

}  // namespace
