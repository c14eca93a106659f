#include "tools/formats/ship_shapes.h"

#include <cmath>
#include <numbers>

#include "tools/formats/shape_writer.h"

namespace qorfmt {

namespace {

using Section = std::vector<std::pair<int32_t, int32_t>>;

Face Solid(uint8_t red, uint8_t green, uint8_t blue) { return {kMethodFlat, ShapeColour(0, red, green, blue), {}}; }

// Faces shaded by their own light, as the demo shapes are.
ShapeLevel& LitLevel(ShapeFile& shape, int32_t threshold) {
  ShapeLevel& level = shape.Level(threshold);
  level.MethodVariant(kMethodFlatLit);
  return level;
}

Section Ring(int sides, int32_t a, int32_t b, int32_t radius) {
  Section section;
  for (int i = 0; i < sides; ++i) {
    const double angle = 2 * std::numbers::pi * i / sides;
    section.push_back({a + static_cast<int32_t>(std::lround(radius * std::cos(angle))),
                       b + static_cast<int32_t>(std::lround(radius * std::sin(angle)))});
  }
  return section;
}

const Face kHullGrey = Solid(112, 120, 128);
const Face kHullRed = Solid(150, 40, 30);
const Face kHullBlack = Solid(40, 42, 46);
const Face kDeckGrey = Solid(150, 150, 142);
const Face kWhite = Solid(230, 230, 225);
const Face kRust = Solid(140, 90, 50);
const Face kBlack = Solid(30, 30, 30);
const Face kFoam = Solid(235, 240, 245);

// What sets one ship apart: its length and beam, how far its hull goes
// below and above the water, and its colours.
struct Hull {
  int32_t length, beam, draft, freeboard;
  Face below, above;
};

Placement At(int32_t x, int32_t y, int32_t z) { return {{x, y, z}}; }

// The hull: a tapering section from the stern to the bow's start, then the
// bow to a point; a shallow band of the hull's own colour below the water
// (the sea's surface hides nothing drawn under it, so the rest of the hull
// is left out).
void AddHull(ShapeLevel& level, const Hull& h) {
  const int32_t half = h.beam / 2, stern = -h.length / 2, bowStart = h.length / 2 - h.length / 6;
  const Section above = {{-half, -h.freeboard}, {half, -h.freeboard}, {half, 0}, {-half, 0}};
  const Section below = {{-half, 0}, {half, 0}, {half * 3 / 4, h.draft}, {-half * 3 / 4, h.draft}};
  level.Prism(Axis::kZ, above, stern, bowStart, h.above);
  level.Prism(Axis::kZ, above, bowStart, h.length / 2, h.above, 0);
  level.Prism(Axis::kZ, below, stern, bowStart, h.below);
  level.Prism(Axis::kZ, below, bowStart, h.length / 2 - h.length / 20, h.below, 0);
}

// The ship's wakes at its stern and its bow, and its type point.
void AddShipItems(ShapeFile& ship, const Hull& h, int row) {
  ship.Point("type", At(501 + row, 0, 0));
  ship.Child(SternWakeFile(row), "WAKE1", At(0, 0, -h.length / 2));
  ship.Child(BowWaveFile(row), "WAKE2", At(0, 0, h.length / 2));
}

// The half beam of each type's hull: the bow wave runs beside it.
constexpr int32_t kHalfBeam[4] = {900, 900, 700, 400};

ShapeFile Freighter() {
  const Hull h{12000, 1800, 60, 900, kHullRed, kHullBlack};
  ShapeFile ship;
  AddShipItems(ship, h, 0);
  ShapeLevel& fine = LitLevel(ship, 80000);
  AddHull(fine, h);
  fine.Box({-800, -2400, -5800}, {800, -900, -4000}, kWhite);   // the bridge house aft
  fine.Prism(Axis::kY, Ring(8, 0, -4600, 250), -2400, -3100, kBlack);
  for (int32_t hold : {-2800, -600, 1600})
    fine.Box({-700, -1200, hold}, {700, -900, hold + 1800}, kRust);
  fine.Box({-60, -2600, 3600}, {60, -900, 3720}, kDeckGrey);     // the foremast
  ShapeLevel& far = LitLevel(ship, 900000);
  far.Box({-900, -900, -6000}, {900, 0, 6000}, kHullBlack);
  far.Box({-700, 0, -6000}, {700, 60, 5400}, kHullRed);
  far.Box({-800, -2400, -5800}, {800, -900, -4000}, kWhite);
  return ship;
}

// The warships: grey hulls with a bridge, a funnel, a gun forward and masts.
ShapeFile Warship(int row, const Hull& h) {
  ShapeFile ship;
  AddShipItems(ship, h, row);
  const int32_t l = h.length, b = h.beam;
  ShapeLevel& fine = LitLevel(ship, l * 8);
  AddHull(fine, h);
  fine.Box({-b * 3 / 10, -h.freeboard - l / 25, -l / 8}, {b * 3 / 10, -h.freeboard, l / 10}, kDeckGrey);
  fine.Box({-b / 4, -h.freeboard - l / 14, l / 30}, {b / 4, -h.freeboard - l / 25, l / 10}, kDeckGrey);
  fine.Prism(Axis::kY, Ring(6, 0, -l / 20, b / 6), -h.freeboard - l / 25, -h.freeboard - l / 12, kBlack, 80);
  fine.Prism(Axis::kY, Ring(6, 0, l / 4, b / 5), -h.freeboard, -h.freeboard - b / 6, kDeckGrey, 75);
  fine.Box({-b / 40 - 10, -h.freeboard - b / 10, l / 4}, {b / 40 + 10, -h.freeboard - b / 20, l / 4 + l / 12},
           kBlack);
  fine.Box({-20, -h.freeboard - l / 8, l / 15}, {20, -h.freeboard - l / 14, l / 15 + 40}, kBlack);  // mast
  ShapeLevel& far = LitLevel(ship, l * 80);
  far.Box({-b / 2, -h.freeboard, -l / 2}, {b / 2, 0, l / 2}, h.above);
  far.Box({-b * 3 / 8, 0, -l / 2}, {b * 3 / 8, h.draft, l / 2 - l / 20}, h.below);
  far.Box({-b * 3 / 10, -h.freeboard - l / 14, -l / 8}, {b * 3 / 10, -h.freeboard, l / 10}, kDeckGrey);
  return ship;
}

}  // namespace

Bytes ShipShape(int row) {
  switch (row) {
    case 1: return Warship(1, {17000, 1800, 60, 800, kHullGrey, kHullGrey}).Write();
    case 2: return Warship(2, {13000, 1400, 60, 650, kHullGrey, kHullGrey}).Write();
    case 3: return Warship(3, {4000, 800, 40, 300, kHullGrey, kHullGrey}).Write();
    default: return Freighter().Write();
  }
}

// A trail of foam astern: three flat strips on the water, widening behind,
// as wide as the ship.
Bytes SternWake(int row) {
  const int32_t w = kHalfBeam[row < 0 || row > 3 ? 0 : row];
  ShapeFile wake;
  ShapeLevel& fine = LitLevel(wake, 400000);
  fine.Box({-w / 2, -12, -2500}, {w / 2, -8, 0}, kFoam);
  fine.Box({-w, -12, -6000}, {-w / 3, -8, -2500}, kFoam);
  fine.Box({w / 3, -12, -6000}, {w, -8, -2500}, kFoam);
  return wake.Write();
}

// The bow wave: two strips of foam spreading back from the stem beside the
// hull, clear of it (the wave lies under the deck and would be drawn over it).
Bytes BowWave(int row) {
  const int32_t w = kHalfBeam[row < 0 || row > 3 ? 0 : row];
  ShapeFile wave;
  ShapeLevel& fine = LitLevel(wave, 400000);
  fine.Box({-w - 400, -12, -1800}, {-w - 60, -8, -300}, kFoam);
  fine.Box({w + 60, -12, -1800}, {w + 400, -8, -300}, kFoam);
  return wave.Write();
}

Bytes SubmarineShape() {
  constexpr int32_t kLength = 9000, kRadius = 420;
  ShapeFile sub;
  ShapeLevel& fine = LitLevel(sub, 90000);
  // The hull: a round section along z, pointed at the bow and narrower
  // astern, its axis at the waterline.
  const Section hull = Ring(10, 0, 0, kRadius);
  fine.Prism(Axis::kZ, hull, -kLength / 2 + 900, kLength / 2 - 1200, kHullBlack);
  fine.Prism(Axis::kZ, hull, kLength / 2 - 1200, kLength / 2, kHullBlack, 20);
  fine.Prism(Axis::kZ, Ring(10, 0, 0, kRadius * 3 / 5), -kLength / 2, -kLength / 2 + 900, kHullBlack);
  // The conning tower with its periscope, and the rudder.
  fine.Box({-180, -1250, -300}, {180, -kRadius + 40, 1100}, kHullBlack);
  fine.Box({-20, -1700, 500}, {20, -1250, 560}, kBlack);
  fine.Box({-20, -700, -kLength / 2 + 100}, {20, 200, -kLength / 2 + 600}, kBlack);
  ShapeLevel& far = LitLevel(sub, 900000);
  far.Box({-kRadius, -kRadius, -kLength / 2}, {kRadius, kRadius / 2, kLength / 2}, kHullBlack);
  far.Box({-180, -1250, -300}, {180, -kRadius, 1100}, kHullBlack);
  return sub.Write();
}

std::string SternWakeFile(int row) { return "WAKE1_" + std::to_string(row) + ".3DW"; }
std::string BowWaveFile(int row) { return "WAKE2_" + std::to_string(row) + ".3DW"; }

const char* ShipFile(int row) {
  static const char* const kFiles[] = {kFreighterFile, kCruiserFile, kDestroyerFile, kFastAttackFile};
  return row >= 0 && row < 4 ? kFiles[row] : kFreighterFile;
}

std::vector<std::pair<std::string, Bytes>> ShipShapeFiles() {
  std::vector<std::pair<std::string, Bytes>> files;
  for (int row = 0; row < 4; ++row) {
    files.emplace_back(ShipFile(row), ShipShape(row));
    files.emplace_back(SternWakeFile(row), SternWake(row));
    files.emplace_back(BowWaveFile(row), BowWave(row));
  }
  return files;
}

}  // namespace qorfmt
