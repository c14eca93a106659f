/*
 * Builds the shape files of the bombs, chute and rocket carrier and the tracer image in memory,
 * and pairs them with their file names. Each shape function fills a local ShapeFile with named
 * points and geometry and returns the bytes from its Write. StoreBody gives the bombs, the runway
 * bomb included, a body scaled from length and radius. In these shapes the nose is at +z and up is
 * -y. WeaponContentFiles builds everything anew on each call.
 */
#include "tools/formats/weapon_content.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/formats/effect_content.h"
#include "tools/formats/pel_formats.h"
#include "tools/formats/shape_writer.h"

namespace qorfmt {

namespace {

using Section = std::vector<std::pair<int32_t, int32_t>>;

// Shared by the child reference in DurandalShape and the entry in WeaponContentFiles, so that the
// reference and the file keep the same name.
constexpr char kChuteFile[] = "Chute.3dw";

// An octagon with corners every 45 degrees from +x, rounded to whole units: radius 10 gives (10,
// 0), (7, 7), (0, 10) and so on.
Section Round(int32_t radius) {
  Section section;
  for (int i = 0; i < 8; ++i) {
    const double angle = 2 * std::numbers::pi * i / 8;
    section.push_back({static_cast<int32_t>(std::lround(radius * std::cos(angle))),
                       static_cast<int32_t>(std::lround(radius * std::sin(angle)))});
  }
  return section;
}

// Each face shaded by its own light, whatever lit variant the game's render
// method asks for.
ShapeLevel& LitLevel(ShapeFile& shape) {
  ShapeLevel& level = shape.Level(0x7FFFFFFE);
  level.MethodVariant(kMethodFlatLit);
  return level;
}

// Body, nose and tail along z (nose at +z), four fins at the tail.
void StoreBody(ShapeLevel& level, int32_t length, int32_t radius, uint32_t colour) {
  const Face body{kMethodFlat, colour, {}};
  const Face fins{kMethodFlat, ShapeColour(0, 70, 74, 70), {}};
  const int32_t tail = -length / 2, nose = length / 2;
  // Length 200 and radius 15 give a nose of 33 and a tail of 25, so the body runs from -75 to 67.
  // The two together must stay shorter than the store: length 30 with radius 15 would need 45 and
  // turn the body's ends round.
  const int32_t noseLength = std::max(radius * 2, length / 6);
  const int32_t tailLength = std::max(radius, length / 8);
  const Section round = Round(radius);
  level.Prism(Axis::kZ, round, tail + tailLength, nose - noseLength, body);
  level.Prism(Axis::kZ, round, nose - noseLength, nose, body, 10);
  // Like the nose, the cone starts at its joint with the body and runs outwards, so its z values
  // fall.
  level.Prism(Axis::kZ, round, tail + tailLength, tail, body, 50);
  // Two crossed boxes through the axis make the four fins, each standing one radius clear of the
  // body. The minimum of 1 keeps a radius below 6 from giving fins of no thickness.
  const int32_t span = radius * 2, thick = std::max(1, radius / 6), chord = tailLength + radius;
  level.Box({-span, -thick, tail}, {span, thick, tail + chord}, fins);
  level.Box({-thick, -span, tail}, {thick, span, tail + chord}, fins);
}

}  // namespace

Bytes BombShape(int32_t length, int32_t radius, uint8_t red, uint8_t green, uint8_t blue) {
  ShapeFile shape;
  // Hung from a pylon or rack by the top of its body.
  shape.Point("PGRIP", {{0, -radius, 0}, 0, 0, 0});
  StoreBody(LitLevel(shape), length, radius, ShapeColour(0, red, green, blue));
  return shape.Write();
}

Bytes DurandalShape() {
  constexpr int32_t kLength = 270, kRadius = 11;
  ShapeFile shape;
  shape.Point("PGRIP", {{0, -kRadius, 0}, 0, 0, 0});
  shape.Point("VAPOR", {{0, 0, -kLength / 2 - kRadius}});
  // The same z as the tail in StoreBody, -135, while the VAPOR point lies one radius farther back
  // at -146.
  shape.Child(kChuteFile, "CHUTE", {{0, 0, -kLength / 2}});
  StoreBody(LitLevel(shape), kLength, kRadius, ShapeColour(0, 110, 112, 96));
  return shape.Write();
}

Bytes ChuteShape() {
  ShapeFile shape;
  ShapeLevel& level = LitLevel(shape);
  // Chunk 1 tests the data word: above 0 it runs on to the jump over the
  // End; at 0 the jump is passed over and the End closes the draw.
  level.VariableTest(2, 0);
  // Here() is read before the jump is added, so 2 steps over the jump and the End, from chunk 2 to
  // chunk 4. A chunk added between them needs a larger step.
  level.Jump(level.Here() + 2);
  level.End();
  const Face canopy{kMethodFlat, ShapeColour(0, 220, 210, 190), {}};
  const Face lines{kMethodFlat, ShapeColour(0, 60, 60, 60), {}};
  level.Box({-2, -2, -120}, {2, 2, 0}, lines);
  level.Prism(Axis::kZ, Round(60), -120, -170, canopy, 60);
  // The canopy reaches 170 back and 60 out, about 180 from the origin; check this value when
  // enlarging it.
  shape.maxExtent = 200;
  return shape.Write();
}

Bytes RocketCarrierShape() {
  ShapeFile shape;
  shape.Point("contrail", {{0, 0, -80}});
  const Face sleeve{kMethodFlat, ShapeColour(0, 60, 64, 58), {}};
  LitLevel(shape).Prism(Axis::kZ, Round(6), -60, 60, sleeve);
  return shape.Write();
}

Bytes TracerImage() {
  TgaImage image;
  image.width = 256;
  image.height = 256;
  // Must agree with TracerPixels, which puts the streak's bright head in row 0.
  image.topLeft = true;
  image.pixels = TracerPixels();
  return WriteTga(image);
}

std::vector<uint32_t> TracerPixels() {
  std::vector<uint32_t> pixels(256 * 256, 0);
  for (int y = 0; y < 256; ++y)
    for (int x = 128; x < 160; ++x) {
      // The centre lies between columns 143 and 144, so the streak is symmetrical: 0.97 in those
      // two, 0.03 in columns 128 and 159.
      const double across = std::max(0.0, 1 - std::abs(x - 143.5) / 16);
      const double along = 1 - y / 320.0;
      // The cube narrows the white core: colour goes from 204, 153, 51 at the edge to 250, 245,
      // 236 in the middle. It does not change along the streak; only alpha does, from 247 in the
      // top row to 50 in the bottom row at the centre.
      const double core = std::pow(across, 3);
      const auto alpha = static_cast<uint32_t>(std::clamp(across * along * 255, 0.0, 255.0));
      const auto red = static_cast<uint32_t>(std::clamp((0.8 + 0.2 * core) * 255, 0.0, 255.0));
      const auto green = static_cast<uint32_t>(std::clamp((0.6 + 0.4 * core) * 255, 0.0, 255.0));
      const auto blue = static_cast<uint32_t>(std::clamp((0.2 + 0.8 * core) * 255, 0.0, 255.0));
      pixels[size_t(y) * 256 + size_t(x)] = alpha << 24 | red << 16 | green << 8 | blue;
    }
  return pixels;
}

std::vector<std::pair<std::string, Bytes>> WeaponContentFiles() {
  return {
      {"bomb.3dw", BombShape(200, 15, 90, 96, 80)},
      {"Mk-82.3dw", BombShape(221, 14, 96, 104, 70)},
      {"Mk-84.3dw", BombShape(328, 23, 96, 104, 70)},
      {"Gbu-10.3dw", BombShape(434, 23, 120, 120, 110)},
      {"Cbu-87.3dw", BombShape(234, 20, 150, 150, 140)},
      {"Durandal.3dw", DurandalShape()},
      {kChuteFile, ChuteShape()},
      {"h-70_dum.3dw", RocketCarrierShape()},
      {"hydra-70.3dw", MissileShape(106, 3, 200)},
      {"alpha@.tga", TracerImage()},
  };
}

}  // namespace qorfmt
