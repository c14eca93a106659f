#include "tools/formats/static_content.h"

#include <cmath>
#include <numbers>

#include "tools/formats/shape_writer.h"

namespace qorfmt {

namespace {

using Section = std::vector<std::pair<int32_t, int32_t>>;

Face Solid(uint8_t red, uint8_t green, uint8_t blue) { return {kMethodFlat, ShapeColour(0, red, green, blue), {}}; }

// Each face shaded by its own light, whatever lit variant the game's render
// method asks for.
ShapeLevel& LitLevel(ShapeFile& shape, int32_t threshold) {
  ShapeLevel& level = shape.Level(threshold);
  level.MethodVariant(kMethodFlatLit);
  return level;
}

const Face kCorrugated = Solid(150, 156, 150);
const Face kDoor = Solid(92, 96, 100);
const Face kConcrete = Solid(176, 170, 158);
const Face kGlass = Solid(60, 90, 110);
const Face kRoof = Solid(110, 70, 60);
const Face kBrick = Solid(160, 120, 90);
const Face kSandbag = Solid(150, 136, 100);

// Half an octagon over the ground from x = -half to +half: the hangar's
// arched section in (x, y), y up being negative.
Section Arch(int32_t half, int32_t height) {
  Section s;
  for (int i = 0; i <= 4; ++i) {
    const double a = std::numbers::pi * i / 4;
    s.push_back({static_cast<int32_t>(std::lround(-half * std::cos(a))),
                 static_cast<int32_t>(std::lround(-height * std::sin(a)))});
  }
  return s;
}

Placement At(int32_t x, int32_t y, int32_t z) { return {{x, y, z}}; }

}  // namespace

// A 30 m arched hangar, 40 m deep, doors at the front (+z).
Bytes HangarShape() {
  ShapeFile shape;
  shape.Point("ROOF", At(0, -1200, 0));
  ShapeLevel& fine = LitLevel(shape, 60000);
  fine.Prism(Axis::kZ, Arch(1500, 1200), -2000, 2000, kCorrugated);
  fine.Box({-1000, -800, 2000}, {1000, 0, 2020}, kDoor);
  ShapeLevel& far = LitLevel(shape, 800000);
  far.Box({-1500, -1000, -2000}, {1500, 0, 2000}, kCorrugated);
  return shape.Write();
}

// A control tower: a two-storey base, a shaft and the glazed cab on top.
Bytes TowerShape() {
  ShapeFile shape;
  shape.Point("ROOF", At(0, -2400, 0));
  ShapeLevel& fine = LitLevel(shape, 60000);
  fine.Box({-800, -600, -600}, {800, 0, 600}, kConcrete);
  fine.Box({-300, -1900, -300}, {300, -600, 300}, kConcrete);
  fine.Box({-500, -2250, -500}, {500, -1900, 500}, kGlass);
  fine.Box({-550, -2400, -550}, {550, -2250, 550}, kRoof);
  ShapeLevel& far = LitLevel(shape, 800000);
  far.Box({-300, -2400, -300}, {300, 0, 300}, kConcrete);
  far.Box({-800, -600, -600}, {800, 0, 600}, kConcrete);
  return shape.Write();
}

// A brick warehouse, 24 m by 14 m, under a ridged roof.
Bytes WarehouseShape() {
  ShapeFile shape;
  ShapeLevel& fine = LitLevel(shape, 60000);
  fine.Box({-1200, -600, -700}, {1200, 0, 700}, kBrick);
  fine.Prism(Axis::kX, {{-600, -700}, {-1000, 0}, {-600, 700}}, -1200, 1200, kRoof);
  fine.Box({-300, -450, 700}, {300, 0, 720}, kDoor);
  ShapeLevel& far = LitLevel(shape, 800000);
  far.Box({-1200, -900, -700}, {1200, 0, 700}, kBrick);
  return shape.Write();
}

// A low wall of sandbags, 8 m long.
Bytes WallShape() {
  ShapeFile shape;
  ShapeLevel& level = LitLevel(shape, 0x7FFFFFFE);
  level.Box({-400, -90, -40}, {400, 0, 40}, kSandbag);
  return shape.Write();
}

std::string FragmentPieceName(int n) {
  return n < 6 ? "junk0" + std::to_string(n + 1) + ".3dw" : "debris_" + std::to_string(n - 6) + ".3dw";
}

// Small pieces, each of its own make and colour: slabs, beams, wedges and
// splinters a metre or two across.
Bytes FragmentPieceShape(int n) {
  ShapeFile shape;
  ShapeLevel& level = LitLevel(shape, 0x7FFFFFFE);
  const uint8_t shade = static_cast<uint8_t>(60 + (n * 37) % 90);
  const Face dark = Solid(shade, static_cast<uint8_t>(shade - 10), static_cast<uint8_t>(shade - 20));
  const Face rust = Solid(static_cast<uint8_t>(shade + 40), static_cast<uint8_t>(shade / 2 + 20), 30);
  const int32_t size = 40 + 12 * (n % 5);
  switch (n % 4) {
    case 0:  // a slab
      level.Box({-size, -size / 4, -size}, {size, size / 4, size / 2}, dark);
      break;
    case 1:  // a beam
      level.Box({-size / 5, -size / 5, -size * 2}, {size / 5, size / 5, size * 2}, rust);
      break;
    case 2:  // a wedge
      level.Wedge({-size, -size, -size}, {size, size / 2, size}, dark);
      break;
    default:  // a splinter
      level.Prism(Axis::kZ, {{-size / 2, 0}, {0, -size / 2}, {size / 2, size / 3}}, -size * 3 / 2, size * 3 / 2,
                  rust, 20);
      break;
  }
  return shape.Write();
}

std::vector<std::pair<std::string, Bytes>> StaticContentFiles() {
  std::vector<std::pair<std::string, Bytes>> files = {
      {kHangarFile, HangarShape()},
      {kTowerFile, TowerShape()},
      {kWarehouseFile, WarehouseShape()},
      {kWallFile, WallShape()},
  };
  for (int n = 0; n < 14; ++n) files.emplace_back(FragmentPieceName(n), FragmentPieceShape(n));
  return files;
}

}  // namespace qorfmt
