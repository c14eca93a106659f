#include "tools/formats/demo_shapes.h"

#include <cmath>
#include <numbers>
#include <string>

#include "tools/formats/demo_palette.h"
#include "tools/formats/effect_content.h"
#include "tools/formats/lens_content.h"
#include "tools/formats/jet_parts.h"
#include "tools/formats/pel_formats.h"
#include "tools/formats/shape_writer.h"
#include "tools/formats/weapon_content.h"
#include "tools/formats/store_shapes.h"

namespace qorfmt {

namespace {

using Section = std::vector<std::pair<int32_t, int32_t>>;

// Palette indices are filled in from the colours when the shapes are remapped
// to a palette, so the files leave them 0. Faces name the unlit methods: the
// light comes from the level's MethodVariant (see LitLevel).
Face Solid(uint8_t red, uint8_t green, uint8_t blue) {
  return {kMethodFlat, ShapeColour(0, red, green, blue), {}};
}

// A level whose faces are each shaded by their own light, whatever lit
// variant the object's render method asks for: the game gives its shapes
// gouraud lighting (0x80), which these boxy models would smear across their
// edges, and the fillers know only the lit variants of the plain methods,
// not a face's lit method with the object's variant added to it.
ShapeLevel& LitLevel(ShapeFile& shape, int32_t threshold) {
  ShapeLevel& level = shape.Level(threshold);
  level.MethodVariant(kMethodFlatLit);
  return level;
}

const Face kJetGrey = Solid(150, 158, 168);
const Face kCanopy = Solid(40, 60, 90);
const Face kExhaust = Solid(50, 50, 50);
const Face kOlive = Solid(96, 104, 60);
const Face kTrack = Solid(45, 45, 40);
const Face kConcrete = Solid(170, 165, 155);
const Face kRoof = Solid(90, 90, 95);
const Face kHullGrey = Solid(120, 128, 136);
const Face kDeck = Solid(150, 150, 140);
const Face kBlack = Solid(30, 30, 30);

// A regular polygon of `sides` corners around (a, b), stretched to the two
// radii, starting on the first axis.
Section Ring(int sides, int32_t a, int32_t b, int32_t radiusA, int32_t radiusB) {
  Section section;
  for (int i = 0; i < sides; ++i) {
    const double angle = 2 * std::numbers::pi * i / sides;
    section.push_back({a + static_cast<int32_t>(std::lround(radiusA * std::cos(angle))),
                       b + static_cast<int32_t>(std::lround(radiusB * std::sin(angle)))});
  }
  return section;
}

// The same section with its first coordinate negated: the other side of x = 0.
Section Mirror(Section section) {
  for (auto& [a, b] : section) a = -a;
  return section;
}

Placement At(int32_t x, int32_t y, int32_t z) { return {{x, y, z}}; }

// The bit the game sets in the data word of the jet it shows from the
// cockpit.
constexpr uint32_t kViewedPlayerBit = 1u << 30;

}  // namespace

// A swept-wing single-seat jet, 15.5 m long, three levels of detail: the
// player's jet. Its points are the ones the jet's code looks up: the pilot's
// eye, the two contrail sources at the wing tips, the cannon's muzzle and nine
// pylons from the left wing tip across to the right one: four under each wing
// and PYLON5 (the fuselage station) on the centreline.
Bytes DemoJet() {
  ShapeFile jet;
  jet.Point("CKPTPOS", At(0, -110, 300));
  jet.Point("L_CONT", At(-520, 0, -300));
  jet.Point("R_CONT", At(520, 0, -300));
  jet.Point("CANNON", At(60, -20, 500));
  jet.Point("EXHAUST", At(0, 0, -760));
  constexpr int32_t kPylonX[4] = {440, 340, 240, 140};
  for (int i = 0; i < 4; ++i) {
    jet.Point("PYLON" + std::to_string(1 + i), At(-kPylonX[i], 20, -100));
    jet.Point("PYLON" + std::to_string(6 + i), At(kPylonX[3 - i], 20, -100));
  }
  jet.Point("PYLON5", At(0, 80, 0));
  // The moving parts: control surfaces, speed brakes, head, nozzle and gear.
  AddJetPartItems(jet);

  const Section body = Ring(8, 0, 0, 90, 80);
  const Section wing = {{90, 200}, {90, -250}, {520, -330}, {520, -180}};
  const Section tailplane = {{60, -520}, {60, -720}, {260, -760}, {260, -660}};
  const Section fin = {{-80, -350}, {-80, -700}, {-360, -760}, {-360, -620}};

  ShapeLevel& fine = LitLevel(jet, 8000);
  // The fuselage, nose and canopy around the pilot's eye are left out while
  // the jet is seen from its own cockpit (bit 30 of the data word, the viewed
  // player): the cockpit's panel stands in for them.
  auto fuselage = [&body](ShapeLevel& level) {
    level.Prism(Axis::kZ, body, -650, 450, kJetGrey);
    level.Prism(Axis::kZ, body, 450, 800, kJetGrey, 0);
    level.Prism(Axis::kZ, body, -650, -750, kExhaust, 70);
    level.Prism(Axis::kZ, {{-45, -75}, {45, -75}, {30, -130}, {-30, -130}}, 100, 450, kCanopy, 40);
  };
  ShapeLevel count(0);
  fuselage(count);
  fine.VariableTest(0, kViewedPlayerBit);
  fine.Jump(fine.Here() + 1 + count.Here());
  fuselage(fine);
  fine.Prism(Axis::kY, wing, -10, 15, kJetGrey);
  fine.Prism(Axis::kY, Mirror(wing), -10, 15, kJetGrey);
  fine.Prism(Axis::kY, tailplane, -5, 5, kJetGrey);
  fine.Prism(Axis::kY, Mirror(tailplane), -5, 5, kJetGrey);
  fine.Prism(Axis::kX, fin, -8, 8, kJetGrey);

  ShapeLevel& middle = LitLevel(jet, 30000);
  middle.Box({-80, -75, -750}, {80, 75, 450}, kJetGrey);
  middle.Prism(Axis::kZ, {{-80, -75}, {80, -75}, {80, 75}, {-80, 75}}, 450, 800, kJetGrey, 0);
  middle.Box({-520, -10, -300}, {520, 15, 100}, kJetGrey);
  middle.Prism(Axis::kX, fin, -8, 8, kJetGrey);

  ShapeLevel& far = LitLevel(jet, 400000);
  far.Box({-80, -75, -750}, {80, 75, 800}, kJetGrey);
  far.Box({-520, -10, -300}, {520, 15, 100}, kJetGrey);
  return jet.Write();
}

// A tank hull, 7 m long, with its turret as a child shape on top.
Bytes DemoTank() {
  ShapeFile tank;
  tank.Child(kDemoTurretFile, "TURRET", At(0, -170, -20));
  tank.Point("EXHAUST", At(0, -140, -340));

  ShapeLevel& fine = LitLevel(tank, 10000);
  fine.Box({-170, -120, -330}, {170, -40, 330}, kOlive);
  fine.Box({-170, -170, -300}, {170, -120, 250}, kOlive);
  fine.Wedge({-170, -170, 250}, {170, -120, 360}, kOlive);
  fine.Box({-210, -110, -350}, {-170, 0, 350}, kTrack);
  fine.Box({170, -110, -350}, {210, 0, 350}, kTrack);

  ShapeLevel& far = LitLevel(tank, 200000);
  far.Box({-210, -170, -350}, {210, 0, 350}, kOlive);
  return tank.Write();
}

// The tank's turret: a sloped hexagonal cast with a long gun.
Bytes DemoTurret() {
  ShapeFile turret;
  turret.Point("MUZZLE", At(0, -35, 480));

  ShapeLevel& fine = LitLevel(turret, 10000);
  fine.Prism(Axis::kY, Ring(6, 0, 0, 120, 140), 0, -70, kOlive, 80);
  fine.Box({-40, -60, 100}, {40, -10, 140}, kOlive);
  fine.Prism(Axis::kZ, Ring(8, 0, -35, 12, 12), 140, 480, kBlack);

  ShapeLevel& far = LitLevel(turret, 150000);
  far.Box({-110, -70, -120}, {110, 0, 120}, kOlive);
  far.Box({-12, -47, 120}, {12, -23, 480}, kBlack);
  return turret.Write();
}

// An office block, 20 m x 15 m and 30 m high, its walls showing the window
// texture when near.
Bytes DemoBuilding() {
  ShapeFile building;
  const size_t windows = building.Texture(kDemoWindowTexture);
  building.Point("ROOF", At(0, -3300, 0));

  ShapeLevel& fine = LitLevel(building, 40000);
  fine.Box({-1000, -3000, -750}, {1000, 0, 750},
           {kMethodTextured, ShapeColour(0, 170, 165, 155), windows});
  fine.Box({-1020, -3050, -770}, {1020, -3000, 770}, kRoof);
  fine.Box({-300, -3300, -200}, {300, -3050, 200}, kConcrete);

  ShapeLevel& far = LitLevel(building, 500000);
  far.Box({-1000, -3050, -750}, {1000, 0, 750}, kConcrete);
  return building.Write();
}

// A frigate, 100 m long, with a gun turret on the foredeck as a child shape.
Bytes DemoShip() {
  ShapeFile ship;
  ship.Child(kDemoShipGunFile, "GUN1", At(0, -500, 2800));
  ship.Point("FUNNEL", At(0, -1900, -900));
  ship.Point("BRIDGE", At(0, -1600, 900));

  const Section hull = {{-600, -500}, {600, -500}, {420, 300}, {-420, 300}};
  ShapeLevel& fine = LitLevel(ship, 60000);
  fine.Prism(Axis::kZ, hull, -4500, 3500, kHullGrey);
  fine.Prism(Axis::kZ, hull, 3500, 5500, kHullGrey, 0);
  fine.Box({-420, -1100, -2200}, {420, -500, 1200}, kDeck);
  fine.Box({-480, -1600, 500}, {480, -1100, 1200}, kDeck);
  fine.Prism(Axis::kY, Ring(8, 0, -900, 180, 220), -1100, -1900, kBlack, 85);
  fine.Prism(Axis::kY, Ring(4, 0, 700, 30, 30), -1600, -3200, kBlack);
  fine.Box({-300, -900, -4300}, {300, -500, -3300}, kDeck);  // helicopter hangar

  ShapeLevel& far = LitLevel(ship, 800000);
  far.Box({-600, -500, -4500}, {600, 300, 5500}, kHullGrey);
  far.Box({-420, -1600, -2200}, {420, -500, 1200}, kDeck);
  return ship.Write();
}

// The frigate's gun turret.
Bytes DemoShipGun() {
  ShapeFile gun;
  gun.Point("MUZZLE", At(0, -60, 600));

  ShapeLevel& fine = LitLevel(gun, 60000);
  fine.Prism(Axis::kY, Ring(6, 0, 0, 150, 150), 0, -100, kDeck, 75);
  fine.Prism(Axis::kZ, Ring(8, 0, -60, 15, 15), 100, 600, kBlack);

  ShapeLevel& far = LitLevel(gun, 200000);
  far.Box({-150, -100, -150}, {150, 0, 150}, kDeck);
  return gun.Write();
}

// Light grey wall with eight rows of eight dark blue windows.
Bytes DemoWindowTexture() {
  std::vector<uint32_t> pixels(256 * 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const bool window = x % 32 >= 6 && x % 32 < 26 && y % 32 >= 8 && y % 32 < 26;
      pixels[y * 256 + x] = window ? 0xFF203048u : 0xFFB0ACA4u;
    }
  return WriteT32(pixels);
}

// The nozzle: a tube from a ring of 12 points at the engine (z = 160) to the
// exit ring of 12 points (z = 0), the exit face, and a hexagonal glow on the
// exit drawn with the colour ramp method. The exit ring is written three
// times in one Vertices chunk (the points drawn, the closed and the open key
// frame), and the chunks are laid out so that the hook finds its data at
// fixed places: the point items fill the item list up to the level block, and
// the glow's attribute set falls at 0x4E8.
Bytes DemoNozzle() {
  constexpr uint32_t kMethodRamp = 0x800;  // colour index per vertex, set 2
  constexpr int32_t kClosed = 60, kOpen = 120, kEngine = 130;
  // Grey palette indices given, as the nozzle is drawn without remapping.
  constexpr uint32_t kNozzleSide = ShapeColour(150, 150, 150, 150);
  constexpr uint32_t kNozzleExit = ShapeColour(25, 25, 25, 25);
  ShapeFile nozzle;
  const size_t glow = nozzle.Texture("GLOW.TM");
  for (const char* name : {"TOP", "BOT", "LFT", "RGT"}) nozzle.Point(name, {});
  ShapeLevel& level = nozzle.Level(0x7FFFFFFE);
  std::vector<Vec3> points;
  for (int32_t radius : {kClosed, kClosed, kOpen, kEngine}) {
    for (const auto& [x, y] : Ring(12, 0, 0, radius, radius))
      points.push_back({x, y, radius == kEngine ? 160 : 0});
  }
  level.Vertices(points);
  constexpr uint32_t kEngineRing = 36;
  auto side = [&](uint32_t i) {
    const uint32_t j = (i + 1) % 12;
    level.Polygon(kMethodFlatLit, kNozzleSide, {i, kEngineRing + i, kEngineRing + j, j});
  };
  for (uint32_t i = 0; i < 9; ++i) side(i);
  level.Polygon(kMethodFlat, kNozzleExit, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  // Hot corners first, third and fifth; the hook rewrites them.
  level.AttributeSet(2, glow, {50 << 16, 40 << 16, 50 << 16, 40 << 16, 50 << 16, 40 << 16});
  for (uint32_t i = 9; i < 12; ++i) side(i);
  level.Polygon(kMethodRamp, 0, {0, 2, 4, 6, 8, 10});
  return nozzle.Write();
}

std::vector<std::pair<std::string, Bytes>> DemoShapeFiles() {
  std::vector<std::pair<std::string, Bytes>> files = {
      {kDemoJetFile, DemoJet()},
      {kDemoTankFile, DemoTank()},
      {kDemoTurretFile, DemoTurret()},
      {kDemoBuildingFile, DemoBuilding()},
      {kDemoShipFile, DemoShip()},
      {kDemoShipGunFile, DemoShipGun()},
      {kDemoNozzleFile, DemoNozzle()},
      {kDemoWindowTexture, DemoWindowTexture()},
  };
  for (auto& file : JetPartFiles()) files.push_back(std::move(file));
  files.emplace_back(kMuzzleFlashFile, MuzzleFlash());
  return files;
}

std::vector<std::pair<std::string, Bytes>> DemoContentFiles() {
  auto files = DemoShapeFiles();
  files.emplace_back(kDemoPaletteFile, DemoPalette());
  files.emplace_back(kDemoGradientFile, DemoGradients());
  for (auto& file : EffectContentFiles()) files.push_back(std::move(file));
  for (auto& file : WeaponContentFiles()) files.push_back(std::move(file));
  for (auto& file : StoreContentFiles()) files.push_back(std::move(file));
  for (auto& file : LensContentFiles()) files.push_back(std::move(file));
  return files;
}

}  // namespace qorfmt
