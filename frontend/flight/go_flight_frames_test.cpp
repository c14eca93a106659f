// Frames of a flight as the player sees them: the program flies a generated
// mission on the software device, headless, at 640 x 480 x 8 and at
// 1024 x 768 x 32, and frames drawn at chosen ticks are compared with
// reference pictures and measured: level flight with the horizon and the
// HUD's horizon line, a bank with the moving map, the cannon's hits and a
// crash.
//
// QOR_FLIGHT_FRAMES=<folder> also writes every frame of the flights there.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/player/cockpit/cockpit.h"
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
#include "pel/io/resources.h"
#include "pel/pel.h"
#include "testing/reference_image.h"

namespace {

constexpr UINT kFireKey = 'M';             // the cannon (the stick's first button)
constexpr UINT kLeftPageKey = 0xDB;        // "[": the left display's next page

// The flight, tick by tick: where the jet is put, the keys, the frames kept.
// The jet is held level at 350 ft, then in a 30-degree bank at 3000 ft while
// the left display is stepped to the moving map, then put into a shallow dive
// at 200 ft, where it fires its cannon into the ground ahead and flies on
// into it.
struct Put {
  int from, to;
  float altitude, pitch, bank;
};
constexpr Put kPuts[] = {{2, 9, 350, 0, 0}, {11, 18, 3000, 0, 30}, {21, 24, 200, -12, 0}};
struct Key {
  int tick;
  UINT key;
  bool down;
};
constexpr Key kKeys[] = {{11, kLeftPageKey, true},  {12, kLeftPageKey, false}, {13, kLeftPageKey, true},
                         {14, kLeftPageKey, false}, {15, kLeftPageKey, true},  {16, kLeftPageKey, false},
                         {17, kLeftPageKey, true},  {18, kLeftPageKey, false}, {25, kFireKey, true},
                         {36, kFireKey, false}};
const std::map<int, std::string> kShots = {{10, "level"}, {20, "bank"}, {44, "gun"}, {80, "crash"}};

// What the frames showed, for the checks after the flight.
struct Seen {
  std::map<std::string, qortest::Image> frames;
  int horizonRow = -1;     // where the level line of sight meets the screen
  int hudHorizonRow = -1;  // the HUD's horizon line
  int splashes = 0, explosions = 0;
  bool mapShown = false;
};
Seen seen;

PlayerData* Jet() { return p_PlayerCommon_PlayerData_(goLocalPlayerId); }

// Puts the jet at an altitude and attitude with its rates stopped; the
// model flies on from there.
void PutJet(const Put& p) {
  PlayerData* d = Jet();
  if (!d) return;
  AircraftState& s = d->state;
  constexpr float kRadians = 3.14159265f / 180.0f;
  s.position[2] = p.altitude;
  s.pitch = p.pitch * kRadians;
  s.bank = (p.bank < 0 ? p.bank + 360.0f : p.bank) * kRadians;
  s.rollRate = s.pitchRate = s.yawRate = 0.0f;
  fmBuildAttitude_(&s);
}

qortest::Palette MissionPalette() {
  qortest::Palette p{};
  if (const auto* palette = reinterpret_cast<const pelPalette*>(renderer_palette))
    for (int i = 0; i < 256; ++i) p[i] = {palette->entries[i].red, palette->entries[i].green, palette->entries[i].blue};
  return p;
}

// The frame just drawn, as the display shows it.
qortest::Image Frame() {
  return rendererBitsPerPixel == 8 ? qortest::CaptureScreen(MissionPalette()) : qortest::CaptureScreen32();
}

std::array<uint8_t, 3> At(const qortest::Image& im, int x, int y) {
  const uint8_t* p = &im.rgb[(size_t(y) * im.width + x) * 3];
  return {p[0], p[1], p[2]};
}

// The colour a pixel value of the frame shows.
std::array<uint8_t, 3> Shown(uint32_t pixel) {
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
  const double d[3] = {double(m[2]), 0.0, double(m[8])};  // the forward column, level
  double v[3];
  for (int i = 0; i < 3; ++i) v[i] = m[i] * d[0] + m[3 + i] * d[1] + m[6 + i] * d[2];
  return static_cast<int>(std::lround(pelScreen.height / 2.0 + pelState.focalScaleY * v[1] / v[2]));
}

// The HUD's horizon line: the rows holding a run of HUD pixels longer than
// anything else the HUD draws (its rungs' halves are 0.4 of the glass's
// height, the longest other line 0.2).
int HudHorizonRow(const qortest::Image& im, const std::array<uint8_t, 3>& hud) {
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

// The left display's face shows the map: the jet's symbol (the markings'
// white) about its middle (the route's first label may cover its centre)
// and no dark screen around it.
bool MapShown(const qortest::Image& im) {
  auto* c = static_cast<CockpitRecord*>(p_PlayerCommon_NavRecord_(Jet()));
  if (!c) return false;
  auto screen = [&](double x, double y) {
    const DispPoint2 p{x, y};
    DispScreenPoint s;
    dispToScreen_(&c->left.context, &p, &s);
    return At(im, s.x >> 8, s.y >> 8);
  };
  const std::array<uint8_t, 3> white{240, 240, 240}, dark{16, 36, 16};
  bool symbol = false;
  for (double x = -0.04; x <= 0.04; x += 0.01)
    for (double y = -0.04; y <= 0.04; y += 0.01) symbol = symbol || screen(x, y) == white;
  if (!symbol) return false;
  for (double x : {-0.3, 0.3})
    for (double y : {-0.3, 0.3})
      if (screen(x, y) == dark) return false;
  return true;
}

int Count(const char* name) {
  int n = 0;
  for (int i = 0; i < OM_ActiveCount; ++i)
    if (_OM_HandlerHeap[i].objectClass && std::strcmp(_OM_HandlerHeap[i].objectClass->name, name) == 0) ++n;
  for (int i = OM_BENIGN_BASE; i < OM_BENIGN_BASE + OM_BenignCount; ++i)
    if (_OM_HandlerHeap[i].objectClass && std::strcmp(_OM_HandlerHeap[i].objectClass->name, name) == 0) ++n;
  return n;
}

void Look(int tick) {
  if (const char* dir = std::getenv("QOR_FLIGHT_FRAMES")) {
    char path[512];
    std::snprintf(path, sizeof path, "%s/%dx%dx%d_%03d.png", dir, int(pelScreen.width), int(pelScreen.height),
                  int(rendererBitsPerPixel), tick);
    qortest::WritePng(path, Frame());
  }
  const auto shot = kShots.find(tick);
  if (shot == kShots.end()) return;
  const qortest::Image im = Frame();
  seen.frames[shot->second] = im;
  if (shot->second == "level") {
    seen.horizonRow = HorizonRow();
    auto* c = static_cast<CockpitRecord*>(p_PlayerCommon_NavRecord_(Jet()));
    if (c) seen.hudHorizonRow = HudHorizonRow(im, Shown(c->hud.hudColour));
  } else if (shot->second == "bank") {
    seen.mapShown = MapShown(im);
  } else if (shot->second == "gun") {
    seen.splashes = Count("Splash");
  } else if (shot->second == "crash") {
    seen.explosions = Count("Explosion2");
  }
}

// The puts and the keys of a tick, before its frame (letters are plain keys;
// "[" too).
void Steer(int tick, HWND window) {
  for (const Put& p : kPuts)
    if (tick >= p.from && tick <= p.to) PutJet(p);
  for (const Key& k : kKeys)
    if (k.tick == tick) flighttest::Key(window, k.key, k.down);
}

class FlightFrames : public flighttest::FlightTest {
 protected:
  // Flies the day mission of the first theatre in a display mode up to a
  // tick, then ends the flight.
  Seen FlyDayMission(const char* mode, int last) {
    seen = Seen{};
    beforeFrame = Steer;
    afterFrame = Look;
    EXPECT_TRUE(Fly("SARN-MAP.dll", "SARN.MIS", 0, "", mode, last)) << mode;
    return seen;
  }
};

TEST_F(FlightFrames, LevelBankMapCannonAndCrashAsThePlayerSeesThem) {
  std::map<std::string, qortest::Image> levels;
  for (const auto& [mode, suffix] : {std::pair{"640x480 (8 Bit)", "640x480x8"}, {"1024x768 (32 Bit)", "1024x768x32"}}) {
    SCOPED_TRACE(mode);
    const Seen s = FlyDayMission(mode, kShots.rbegin()->first + 1);
    ASSERT_EQ(s.frames.size(), kShots.size());
    // Level at 350 ft: the HUD's horizon line lies on the level line of
    // sight, and the world shows sky above it and the ground below it.
    ASSERT_GE(s.horizonRow, 0);
    EXPECT_NEAR(s.hudHorizonRow, s.horizonRow, 2);
    const qortest::Image& level = s.frames.at("level");
    auto brightness = [&](int y) {
      const auto c = At(level, level.width / 3, y);
      return (c[0] + c[1] + c[2]) / 3;
    };
    EXPECT_GT(brightness(s.horizonRow - level.height / 40), 140) << "sky above the horizon";
    EXPECT_LT(brightness(s.horizonRow + level.height / 40), 100) << "sea below it";
    // In the bank the left display shows the moving map with the jet's
    // symbol; the cannon's shells splash on the ground; the crash leaves
    // fire and smoke.
    EXPECT_TRUE(s.mapShown);
    EXPECT_GT(s.splashes, 0);
    EXPECT_GT(s.explosions, 0);
    for (const auto& [name, image] : s.frames)
      EXPECT_TRUE(qortest::MatchesReference(image, "frontend/flight/testdata/flight_" + name + "_" + suffix + ".png"));
    if (std::string(suffix) == "640x480x8") levels["8"] = s.frames.at("level");
  }

  // The panel at 8 bits per pixel shows the colours it shows at 32: most of
  // its pixels alike, the rest close (the attitude spheres' colours are the
  // palette's nearest). The glass pages' strokes are left out: their greens
  // (and the message display's amber) have no entry of their own in the
  // palette, whose nearest is the HUD's green.
  const qortest::Image& eight = levels.at("8");
  const qortest::Image full = FlyDayMission("640x480 (32 Bit)", kShots.begin()->first + 1).frames.at("level");
  ASSERT_EQ(eight.width, full.width);
  int alike = 0, close = 0, total = 0;
  for (int y = eight.height * 5 / 6; y < eight.height; ++y)
    for (int x = 0; x < eight.width; ++x) {
      const auto a = At(eight, x, y), b = At(full, x, y);
      const std::array<uint8_t, 3> green{0, 255, 0}, rose{0, 129, 0}, amber{255, 192, 32};
      if (b == green || b == rose || b == amber) continue;
      int d = 0;
      for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(int(a[k]) - int(b[k])));
      ++total;
      if (d == 0) ++alike;
      if (d <= 40) ++close;
    }
  EXPECT_GT(alike, total * 85 / 100);
  EXPECT_GT(close, total * 98 / 100);
}

}  // namespace
