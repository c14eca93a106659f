// The flight picture as the player sees it: the program flies generated
// missions on the software devices, headless, and the frames are measured:
// the horizon one straight line with the HUD's horizon line on it in level
// flight over every theatre and in a 30-degree bank, the HUD's horizon line
// on the world's on the runway with the brakes on, frame after frame, and
// the right display's navigation page and, on the take-off run at full
// power, the left display's JTIDS page in its frame against reference
// pictures at 8 and 32 bits per pixel.
//
// QOR_FLIGHT_FRAMES=<folder> also writes the measured frames there.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/player/cockpit/cockpit.h"
#include "engine/player/cockpit/mfd.h"
#include "engine/player/flightmodel/fm_maths.h"
#include "engine/player/player_common.h"
#include "engine/player/player_data.h"
#include "engine/view/game_view.h"
#include "engine/view/render/renderer.h"
#include "engine/view/render/renderer_links.h"
#include "frontend/common/go_program.h"
#include "frontend/flight/flight_fixture.h"
#include "frontend/flight/go_flight.h"
#include "pel/display/screen.h"
#include "pel/fill/terrain.h"
#include "pel/pel.h"
#include "platform/input.h"
#include "testing/reference_image.h"

namespace {

using Colour = std::array<uint8_t, 3>;

PlayerData* Jet() { return p_PlayerCommon_PlayerData_(goLocalPlayerId); }
CockpitRecord* Cockpit() { return static_cast<CockpitRecord*>(p_PlayerCommon_NavRecord_(Jet())); }

constexpr double kRadians = 3.14159265358979 / 180.0;

// Puts the jet at a height above the ground under it, in an attitude, its
// rates stopped; the model flies on from there.
void PutJet(float feetAboveGround, float pitch, float bank) {
  PlayerData* d = Jet();
  if (!d || !d->object) return;
  AircraftState& s = d->state;
  const double ground = -static_cast<double>(HeightAt(d->object->object.x, d->object->object.z)) / 30.48;
  s.position[2] = static_cast<float>(ground + feetAboveGround);
  s.pitch = static_cast<float>(pitch * kRadians);
  s.bank = static_cast<float>((bank < 0 ? bank + 360.0 : bank) * kRadians);
  s.rollRate = s.pitchRate = s.yawRate = 0.0f;
  fmBuildAttitude_(&s);
}

qortest::Palette MissionPalette() {
  qortest::Palette p{};
  if (const auto* palette = reinterpret_cast<const pelPalette*>(renderer_palette))
    for (int i = 0; i < 256; ++i) p[i] = {palette->entries[i].red, palette->entries[i].green, palette->entries[i].blue};
  return p;
}

qortest::Image Frame() {
  return rendererBitsPerPixel == 8 ? qortest::CaptureScreen(MissionPalette()) : qortest::CaptureScreen32();
}

// The picture as it will be presented: the view draws its overlay (the
// notification lines and so on) onto the finished frame just before it
// presents it, at the start of the next frame; here it is drawn at once and
// the device surface read, locked (which makes it the library's screen).
qortest::Image Presented() {
  pelSurface* surface = goGameView.camera ? goGameView.camera->surface : nullptr;
  if (!surface || !surface->surfLock) return {};
  GameView_DrawOverlay_(&goGameView);
  surface->surfLock(surface);
  qortest::Image im = Frame();
  if (surface->surfUnlock) surface->surfUnlock(surface);
  return im;
}

Colour At(const qortest::Image& im, int x, int y) {
  const uint8_t* p = &im.rgb[(size_t(y) * im.width + x) * 3];
  return {p[0], p[1], p[2]};
}

// The colour a pixel value of the frame shows.
Colour Shown(uint32_t pixel) {
  if (rendererBitsPerPixel == 8) return MissionPalette()[pixel & 0xFF];
  return {uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel)};
}

// The row where a level line of sight ahead meets the screen: the camera's
// forward direction flattened, turned into the camera's frame and projected.
int HorizonRow() {
  const pelObject* c = goGameView.camera->pelCamera;
  const uint16_t angles[3] = {c->pitch, c->yaw, c->roll};
  int32_t m[9];
  PELGENERATE3DMATRIX(m, angles);
  const double d[3] = {double(m[2]), 0.0, double(m[8])};
  double v[3];
  for (int i = 0; i < 3; ++i) v[i] = m[i] * d[0] + m[3 + i] * d[1] + m[6 + i] * d[2];
  return static_cast<int>(std::lround(pelScreen.height / 2.0 + pelState.focalScaleY * v[1] / v[2]));
}

// The HUD's horizon line: the rows holding a run of HUD pixels longer than
// anything else the HUD draws.
int HudHorizonRow(const qortest::Image& im, const Colour& hud) {
  const int longest = im.width * 6 / 100;
  int sum = 0, rows = 0;
  for (int y = 0; y < im.height * 4 / 5; ++y) {
    int run = 0, best = 0;
    for (int x = 0; x < im.width; ++x) {
      run = At(im, x, y) == hud ? run + 1 : 0;
      best = std::max(best, run);
    }
    if (best >= longest) sum += y, ++rows;
  }
  return rows ? (sum + rows / 2) / rows : -1;
}

// Where the sky ends in each of a frame's columns (every 8th): the first row
// from the top, above the panel, that shows neither the sky's blue nor the
// HUD's strokes. Day skies only.
std::vector<std::pair<int, int>> SkyEdge(const qortest::Image& im, const Colour& hud) {
  std::vector<std::pair<int, int>> edge;
  const int bottom = im.height * 3 / 4;
  for (int x = 4; x < im.width; x += 8)
    for (int y = 0; y < bottom; ++y) {
      const Colour c = At(im, x, y);
      if (c == hud) continue;
      const bool sky = c[2] - c[0] >= 30 && c[0] + c[1] + c[2] >= 300;
      if (!sky) {
        edge.push_back({x, y});
        break;
      }
    }
  return edge;
}

// A straight line through the sky's edge, by medians, so that a few points
// off it (an aircraft in the sky, a HUD label) do not pull it: the slope is
// the median of the slopes between points half the edge apart, the offset
// the median of what is left of each point.
struct Line {
  double slope = 0, offset = 0;
  double At(double x) const { return offset + slope * x; }
};
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}
Line Fit(const std::vector<std::pair<int, int>>& points) {
  Line line;
  const size_t half = points.size() / 2;
  std::vector<double> slopes, offsets;
  for (size_t i = 0; i + half < points.size(); ++i) {
    const auto& [x0, y0] = points[i];
    const auto& [x1, y1] = points[i + half];
    if (x1 != x0) slopes.push_back(double(y1 - y0) / (x1 - x0));
  }
  line.slope = Median(slopes);
  for (const auto& [x, y] : points) offsets.push_back(y - line.slope * x);
  line.offset = Median(offsets);
  return line;
}

// The share of the points within `tolerance` pixels of the line.
double ShareOnLine(const std::vector<std::pair<int, int>>& points, const Line& line, double tolerance) {
  int on = 0;
  for (const auto& [x, y] : points) on += std::fabs(y - line.At(x)) <= tolerance ? 1 : 0;
  return points.empty() ? 0 : double(on) / points.size();
}

// A display's face on the screen, as a box of pixels, grown by a share of
// its size on every side.
struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
};
Box DisplayBox(MfdRecord CockpitRecord::*display, double grown = 0.0) {
  Box b;
  CockpitRecord* c = Cockpit();
  if (!c) return b;
  b.left = b.top = 1 << 30;
  b.right = b.bottom = -1;
  const double half = 0.5 + grown;
  for (double x : {-half, half})
    for (double y : {-half, half}) {
      const DispPoint2 p{x, y};
      DispScreenPoint s;
      dispToScreen_(&(c->*display).context, &p, &s);
      b.left = std::min(b.left, s.x >> 8), b.right = std::max(b.right, s.x >> 8);
      b.top = std::min(b.top, s.y >> 8), b.bottom = std::max(b.bottom, s.y >> 8);
    }
  return b;
}

qortest::Image Crop(const qortest::Image& im, const Box& b) {
  qortest::Image out;
  const int left = std::max(b.left, 0), top = std::max(b.top, 0);
  const int right = std::min(b.right, im.width - 1), bottom = std::min(b.bottom, im.height - 1);
  if (right < left || bottom < top) return out;
  out.width = right - left + 1;
  out.height = bottom - top + 1;
  for (int y = top; y <= bottom; ++y)
    out.rgb.insert(out.rgb.end(), im.rgb.begin() + (size_t(y) * im.width + left) * 3,
                   im.rgb.begin() + (size_t(y) * im.width + right + 1) * 3);
  return out;
}

void Keep(const qortest::Image& im, const std::string& name) {
  if (const char* dir = std::getenv("QOR_FLIGHT_FRAMES")) qortest::WritePng(std::string(dir) + "/" + name + ".png", im);
}

using flighttest::Key;
using flighttest::Press;

// A theatre flown on a device in a display mode.
struct HorizonCase {
  const char* theatre;
  const char* device;
  const char* mode;
};

class FlightPicture : public flighttest::FlightTest {
 protected:
  void FlyLevelAndBanked(const std::vector<HorizonCase>& cases);
};

// Level at 1500 ft over a theatre (a hair right wing down, as a flown jet
// is), then banked 30 degrees: the horizon is one straight line, level and
// then tilted by the bank, on the level line of sight, and the HUD's horizon
// line lies on it.
void FlightPicture::FlyLevelAndBanked(const std::vector<HorizonCase>& cases) {
  for (const HorizonCase& c : cases) {
    SCOPED_TRACE(std::string(c.theatre) + " " + c.device + " " + c.mode);
    qortest::Image level, bank;
    int horizon = -1, bankHorizon = -1, hud = -1;
    Colour hudColour{};
    Box display;
    beforeFrame = [](int tick, HWND) {
      if (tick >= 2 && tick <= 9) PutJet(1500, 0, -0.01f);
      if (tick >= 12 && tick <= 19) PutJet(1500, 0, 30);
    };
    afterFrame = [&](int tick) {
      if (tick == 10) {
        level = Frame();
        horizon = HorizonRow();
        if (CockpitRecord* k = Cockpit()) hudColour = Shown(k->hud.hudColour);
        hud = HudHorizonRow(level, hudColour);
        display = DisplayBox(&CockpitRecord::right);
      }
      if (tick == 20) bank = Frame(), bankHorizon = HorizonRow();
    };
    const std::string library = std::string(c.theatre) + "-MAP.dll", mission = std::string(c.theatre) + ".MIS";
    EXPECT_TRUE(Fly(library.c_str(), mission.c_str(), 0, c.device, c.mode, 21));
    ASSERT_GT(level.width, 0);
    ASSERT_GT(bank.width, 0);
    const std::string name = std::string(c.theatre) + "_" + c.device + "_" + std::to_string(level.width);
    Keep(level, name + "_level");
    Keep(bank, name + "_bank");
    // The right display's navigation page, its text in the glass's green at
    // either depth (the same page in both SARN flights).
    if (std::string(c.theatre) == "SARN") {
      const qortest::Image page = Crop(level, display);
      ASSERT_GT(page.width, 40);
      const int bits = std::strstr(c.mode, "8 Bit") ? 8 : 32;
      EXPECT_TRUE(qortest::MatchesReference(
          page, "frontend/flight/testdata/flight_picture_nav_" + std::to_string(level.width) + "x" + std::to_string(bits) + ".png"));
    }
    const double middle = level.width / 2.0;

    // Level: the sky's edge is one level line on the level line of sight,
    // and the HUD's horizon line lies on it.
    const auto flatEdge = SkyEdge(level, hudColour);
    EXPECT_GT(flatEdge.size(), size_t(level.width / 8 * 9 / 10));
    const Line flat = Fit(flatEdge);
    EXPECT_GT(ShareOnLine(flatEdge, flat, 1.5), 0.95) << "straight";
    EXPECT_LE(std::fabs(flat.slope) * level.width, 1.0) << "level, without a step across the frame";
    EXPECT_NEAR(flat.At(middle), horizon, 2.0) << "on the level line of sight";
    EXPECT_NEAR(hud, flat.At(middle), 2.0) << "the HUD's horizon line on it";

    // Banked 30 degrees: still one straight line, tilted by the bank.
    const auto tiltedEdge = SkyEdge(bank, hudColour);
    EXPECT_GT(tiltedEdge.size(), size_t(bank.width / 8 * 3 / 4)) << "(the rest behind the panel)";
    const Line tilted = Fit(tiltedEdge);
    EXPECT_GT(ShareOnLine(tiltedEdge, tilted, 1.5), 0.95) << "straight";
    EXPECT_NEAR(std::atan(std::fabs(tilted.slope)) / kRadians, 30.0, 1.0) << "tilted by the bank";
    EXPECT_NEAR(tilted.At(middle), bankHorizon, 2.0) << "through the level line of sight ahead";
  }
}

// Every theatre in true colour, and at 8 bits, where one flight is on the
// half-resolution landscape device; two flights a case, so that a sanitized
// build stays within a case's time.
TEST_F(FlightPicture, HorizonStraightWithTheHudOnItOverTheFirstTwoTheatres) {
  FlyLevelAndBanked({{"SARN", "devsoft", "1024x768 (32 Bit)"}, {"VELT", "devsoft", "1024x768 (32 Bit)"}});
}
TEST_F(FlightPicture, HorizonStraightWithTheHudOnItOverTheOtherTwoTheatres) {
  FlyLevelAndBanked({{"ORIM", "devsoft", "1024x768 (32 Bit)"}, {"TESK", "devsoft", "1024x768 (32 Bit)"}});
}
TEST_F(FlightPicture, HorizonStraightWithTheHudOnItAtEightBits) {
  FlyLevelAndBanked({{"ORIM", "devsofthalf", "640x480 (8 Bit)"}, {"SARN", "devsoft", "640x480 (8 Bit)"}});
}

// The take-off lesson starts at rest on the strip with the wheel brakes on:
// the HUD's horizon line lies on the world's horizon in every frame and
// stays there, at 8 and at 32 bits per pixel, although the flight model's
// angle of attack of a jet at rest is the angle of whatever air its gear
// gives it. The lesson's text shows in its colour, red, at both depths.
TEST_F(FlightPicture, BrakedOnTheRunwayWithTheLessonText) {
  for (const char* mode : {"1024x768 (32 Bit)", "640x480 (8 Bit)"}) {
    SCOPED_TRACE(mode);
    std::vector<std::pair<int, int>> rows;  // level line of sight, HUD's line
    int brakes = -1;
    float speed = -1;
    qortest::Image last;
    beforeFrame = nullptr;
    afterFrame = [&](int tick) {
      if (tick % 10 != 0) return;
      const qortest::Image im = Frame();
      if (CockpitRecord* k = Cockpit()) rows.push_back({HorizonRow(), HudHorizonRow(im, Shown(k->hud.hudColour))});
      if (PlayerData* d = Jet()) brakes = d->wheelBrakes, speed = d->state.trueAirspeedKnots;
      last = tick == 200 ? Presented() : im;
    };
    EXPECT_TRUE(Fly("VELT-MAP.dll", "TRAIN.MIS", 1, "devsoft", mode, 201));
    ASSERT_EQ(rows.size(), 20u);
    EXPECT_EQ(brakes, 1) << "the wheel brakes are on";
    EXPECT_LT(speed, 2.0f) << "at rest";
    for (const auto& [horizon, hud] : rows) EXPECT_NEAR(hud, horizon, 2);
    Keep(last, std::string("runway_") + std::to_string(last.width));

    // The lesson's lines at the top left, in red (at 8 bits the palette's
    // entry nearest to it), and no text in a dark colour (the 8-bit
    // palette's entry 0, which the low byte of the colour word would name).
    int red = 0, dark = 0;
    for (int y = 5; y < last.height / 5; ++y)
      for (int x = 5; x < last.width / 2; ++x) {
        const Colour c = At(last, x, y);
        if (c[0] > 120 && c[0] > 3 * c[1] && c[0] > 3 * c[2]) ++red;
        else if (c[0] + c[1] + c[2] < 150) ++dark;
      }
    EXPECT_GT(red, 300) << "the lesson's text in red";
    EXPECT_EQ(dark, 0) << "no text in a dark colour";
  }
}

// The take-off lesson as a player flies it: the brakes off ("W") and full
// power (Shift+0) in the first seconds. The throttle lever, pushed forward,
// stays below the view; the left display shows its JTIDS page (the title,
// the rose and the range) inside its frame, the panel round it untouched,
// against a reference picture of the display with the panel about it.
TEST_F(FlightPicture, TakeOffRunShowsTheJtidsPageInItsFrame) {
  for (const char* mode : {"1024x768 (32 Bit)", "640x480 (8 Bit)"}) {
    SCOPED_TRACE(mode);
    qortest::Image around;
    int page = -1;
    float throttle = -1, speed = -1;
    beforeFrame = [](int tick, HWND window) {
      if (tick == 3) Press(window, 'W');
      if (tick == 4) {
        Key(window, VK_SHIFT, true);
        Press(window, '0');
        Key(window, VK_SHIFT, false);
      }
    };
    afterFrame = [&](int tick) {
      if (tick != 50) return;
      const qortest::Image im = Frame();
      Keep(im, std::string("takeoff_run_") + std::to_string(im.width));
      around = Crop(im, DisplayBox(&CockpitRecord::left, 0.1));
      if (CockpitRecord* k = Cockpit()) page = k->left.page;
      if (PlayerData* d = Jet()) throttle = d->inputs.throttle[0], speed = d->state.trueAirspeedKnots;
    };
    EXPECT_TRUE(Fly("VELT-MAP.dll", "TRAIN.MIS", 1, "devsoft", mode, 51));
    EXPECT_EQ(page, MFD_PAGE_JTIDS);
    EXPECT_EQ(throttle, 100.0f) << "full power";
    EXPECT_GT(speed, 5.0f) << "rolling";
    ASSERT_GT(around.width, 40);
    const int bits = std::strstr(mode, "8 Bit") ? 8 : 32;
    const int width = std::strstr(mode, "1024") ? 1024 : 640;
    EXPECT_TRUE(qortest::MatchesReference(around, "frontend/flight/testdata/flight_picture_jtids_" +
                                                      std::to_string(width) + "x" + std::to_string(bits) + ".png"));
  }
}

// The instrument panel's colour (the cockpit model's plain face).
constexpr Colour kPanelFace = {60, 64, 70};

// The pixels of the HUD's colour on the instrument panel under the HUD's
// glass: in the glass's columns, from the panel's top edge (the first row
// below the glass's middle that is mostly the panel's face) down a tenth of
// the frame. -1 when no panel lies under the glass.
int HudPixelsOnPanel(const qortest::Image& im, const CockpitRecord& k) {
  const DisplayContext& glass = k.hud.context;
  const DispPoint2 l{glass.windowXMin, 0.0}, r{glass.windowXMax, 0.0}, m{0.0, 0.0};
  DispScreenPoint left, right, middle;
  dispToScreen_(&glass, &l, &left);
  dispToScreen_(&glass, &r, &right);
  dispToScreen_(&glass, &m, &middle);
  const int x0 = std::max(left.x >> 8, 0), x1 = std::min(right.x >> 8, im.width - 1);
  int top = -1;
  for (int y = std::max(middle.y >> 8, 0); y < im.height && top < 0; ++y) {
    int face = 0;
    for (int x = x0; x <= x1; ++x) face += At(im, x, y) == kPanelFace ? 1 : 0;
    if (face * 2 > x1 - x0 + 1) top = y;
  }
  if (top < 0) return -1;
  const Colour hud = Shown(k.hud.hudColour);
  int on = 0;
  for (int y = top; y < std::min(top + im.height / 10, im.height); ++y)
    for (int x = x0; x <= x1; ++x) on += At(im, x, y) == hud ? 1 : 0;
  return on;
}

// The take-off lesson near the strip's beacon, the jet put in the air where
// the ILS bars of the attitude indicator stand at full deflection: left of
// the runway's axis and low, then right and high (the glide-slope reading
// held at its top; high enough that the jet, no longer held there, does not
// reach the ground while the flight ends). Every pixel of the bars' yellow lies on the attitude indicator's
// case, not on the panel or the gauges beside it, at 8 and 32 bits per
// pixel; the row of instruments in both placements against a reference
// picture. The HUD's own glide-slope needle, held at the glass's lower edge
// in the second placing, is clipped to the glass as the HUD's other lines
// are: no pixel of the HUD's colour lies on the panel, whose top edge hides
// the glass's lower edge (the lines the HUD draws unclipped lie higher on
// the glass).
TEST_F(FlightPicture, LandingNeedlesStayInTheirDials) {
  struct Placing {
    double localiser, height;  // sideways share of the cone; height share of the 1 in 8 slope
  };
  static constexpr Placing kPlacings[2] = {{-0.95, 0.1}, {0.95, 1.25}};
  static constexpr Colour kPointer = {255, 200, 60};
  for (const char* mode : {"1024x768 (32 Bit)", "640x480 (8 Bit)"}) {
    SCOPED_TRACE(mode);
    qortest::Image rows[2];
    double deviations[2][2] = {};
    int flags[2] = {};
    int outside[2] = {-1, -1}, inside[2] = {}, hudOnPanel[2] = {-1, -1};
    // Puts the jet, level, at the place of a placing: B and the axis from
    // the beacon the cockpit reads, the jet on the side of B it is already on.
    auto put = [](const Placing& p) {
      PlayerData* d = Jet();
      int32_t b[3];
      uint16_t axis[3];
      if (!d || !d->object || idPlayerCommon_BeaconApproachPoint_(d, 1, b, axis) == 0xFFFF) return;
      const double psi = static_cast<int16_t>(axis[1]) * (2 * 3.14159265358979 / 65536);
      const int32_t* at = p_PlayerCommon_Position_(d);
      const double dx = double(at[0]) - b[0], dz = double(at[2]) - b[2];
      const double along = 1.5 * 185200.0, sign = dx * std::sin(psi) + dz * std::cos(psi) < 0 ? -1.0 : 1.0;
      const double x = p.localiser * along / 16, y = p.height * along / 8, z = sign * along;
      const double worldX = b[0] + x * std::cos(psi) + z * std::sin(psi);
      const double worldZ = b[2] - x * std::sin(psi) + z * std::cos(psi);
      const double worldY = b[1] - y;
      AircraftState& s = d->state;
      s.position[0] = static_cast<float>(worldZ / 30.48);
      s.position[1] = static_cast<float>(-worldX / 30.48);
      s.position[2] = static_cast<float>(-worldY / 30.48);
      s.pitch = s.bank = 0.0f;
      s.rollRate = s.pitchRate = s.yawRate = 0.0f;
      fmBuildAttitude_(&s);
    };
    beforeFrame = [&](int tick, HWND) {
      if (tick >= 2 && tick <= 4) put(kPlacings[0]);
      if (tick >= 6 && tick <= 8) put(kPlacings[1]);
    };
    afterFrame = [&](int tick) {
      if (tick != 5 && tick != 9) return;
      const int i = tick == 5 ? 0 : 1;
      CockpitRecord* k = Cockpit();
      if (!k || !k->parts[CKP_ADI]) return;
      flags[i] = k->navigation.ilsFlags;
      deviations[i][0] = k->navigation.localiserDeviation;
      deviations[i][1] = k->navigation.glideSlopeDeviation;
      // The attitude indicator on the screen, seen from the eye at the
      // cockpit's origin looking straight ahead: its middle, and the circle
      // its model's extent draws round it, which holds its case.
      const qortest::Image im = Frame();
      int32_t p[3];
      PELGETWORLDPOSITION(k->parts[CKP_ADI], p);
      if (p[2] <= 0) return;
      const double cx = im.width / 2.0 + double(pelState.focalScaleX) * p[0] / p[2];
      const double cy = im.height / 2.0 + double(pelState.focalScaleY) * p[1] / p[2];
      const double radius = double(pelState.focalScaleY) * _pelGetMaxExtent(k->parts[CKP_ADI]) / p[2];
      // The row of instruments the indicator stands in, from the airspeed
      // dial to the altimeter and down to just above the HSI under it (the
      // lamps right of the row and the HSI's needle are yellow too); the
      // bars' yellow counted inside and outside the circle.
      const Box row{int(cx - 3 * radius), int(cy - 1.2 * radius), int(cx + 3 * radius), int(cy + 0.85 * radius)};
      rows[i] = Crop(im, row);
      outside[i] = 0;
      for (int y = std::max(row.top, 0); y <= std::min(row.bottom, im.height - 1); ++y)
        for (int x = std::max(row.left, 0); x <= std::min(row.right, im.width - 1); ++x) {
          if (At(im, x, y) != kPointer) continue;
          if (std::hypot(x - cx, y - cy) <= radius) ++inside[i];
          else ++outside[i];
        }
      hudOnPanel[i] = HudPixelsOnPanel(im, *k);
      Keep(im, std::string("ils_") + std::to_string(im.width) + "_" + std::to_string(i));
    };
    EXPECT_TRUE(Fly("VELT-MAP.dll", "TRAIN.MIS", 1, "devsoft", mode, 10));
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(i);
      ASSERT_EQ(flags[i] & 3, 3) << "inside the approach cone";
      EXPECT_NEAR(deviations[i][0], kPlacings[i].localiser, 0.03);
      EXPECT_NEAR(deviations[i][1], std::min(1.0, 2 * kPlacings[i].height - 1), 0.03);
      EXPECT_GT(inside[i], 20) << "the bars and the aircraft symbol";
      EXPECT_EQ(outside[i], 0) << "yellow off the attitude indicator";
      EXPECT_EQ(hudOnPanel[i], 0) << "HUD pixels on the panel";
    }
    // Both rows, one above the other.
    ASSERT_EQ(rows[0].width, rows[1].width);
    qortest::Image both = rows[0];
    both.height += rows[1].height;
    both.rgb.insert(both.rgb.end(), rows[1].rgb.begin(), rows[1].rgb.end());
    const int bits = std::strstr(mode, "8 Bit") ? 8 : 32;
    const int width = std::strstr(mode, "1024") ? 1024 : 640;
    EXPECT_TRUE(qortest::MatchesReference(both, "frontend/flight/testdata/flight_picture_ils_" +
                                                    std::to_string(width) + "x" + std::to_string(bits) + ".png"));
  }
}

}  // namespace
