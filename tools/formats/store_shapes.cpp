/*
 * Builds the shape files of the stores hung on the jet, in model space with y up negative and z
 * running from tail to nose. StoreContentFiles drives it: a table of sizes goes through
 * StoreShape, then the rack and three plain boxes are added, each paired with its file name.
 * Nothing is shared between shapes but the colour constants.
 */
#include "tools/formats/store_shapes.h"

#include "tools/formats/shape_writer.h"

namespace qorfmt {

namespace {

constexpr uint32_t kRackGrey = ShapeColour(205, 90, 90, 96);
constexpr uint32_t kFlame = ShapeColour(230, 255, 190, 60);
constexpr uint32_t kFlareWhite = ShapeColour(231, 255, 255, 220);
constexpr uint32_t kChaffSilver = ShapeColour(232, 190, 190, 200);

// The first size is a half width but the second a full length, so the flare's 10 and 10 give a
// block 20 by 20 by 10. Halving drops the remainder: the chaff's 25 runs from -12 to 12.
Bytes SmallBox(int32_t half, int32_t length, uint32_t colour) {
  ShapeFile shape;
  shape.Level(0x7FFFFFFE).Box({-half, -half, -length / 2}, {half, half, length / 2}, {kMethodFlatLit, colour, {}});
  return shape.Write();
}

}  // namespace

Bytes StoreShape(int32_t length, int32_t radius, uint8_t colour) {
  ShapeFile shape;
  ShapeLevel& level = shape.Level(0x7FFFFFFE);
  const uint32_t body = ShapeColour(colour, 110, 120, 100);
  const uint32_t fins = ShapeColour(static_cast<uint8_t>(colour + 1), 80, 90, 75);
  level.Prism(Axis::kZ, {{-radius, 0}, {0, radius}, {radius, 0}, {0, -radius}}, -length / 2, length / 2,
              {kMethodFlatLit, body, {}});
  // The nose lies beyond the given length: for length 300 and radius 18 the body spans -150 to 150
  // and the nose ends at 186.
  level.Prism(Axis::kZ, {{-radius, 0}, {0, radius}, {radius, 0}, {0, -radius}}, length / 2, length / 2 + radius * 2,
              {kMethodFlatLit, body, {}}, 0);
  // Whole-number division: radius 18 gives a plate from -4 to 4, and a radius under 4 would leave
  // it no thickness.
  level.Box({-radius * 2, -radius / 4, -length / 2}, {radius * 2, radius / 4, -length / 2 + radius * 3},
            {kMethodFlatLit, fins, {}});
  level.Box({-radius / 4, -radius * 2, -length / 2}, {radius / 4, radius * 2, -length / 2 + radius * 3},
            {kMethodFlatLit, fins, {}});
  shape.Point("PGRIP", {{0, -radius, 0}, 0, 0, 0});
  return shape.Write();
}

Bytes RackShape() {
  ShapeFile shape;
  ShapeLevel& level = shape.Level(0x7FFFFFFE);
  level.Box({-8, -10, -120}, {8, 0, 120}, {kMethodFlatLit, kRackGrey, {}});
  level.Box({-kRackHalfWidth, 0, -60}, {kRackHalfWidth, kRackDepth / 2, 60}, {kMethodFlatLit, kRackGrey, {}});
  shape.Point("PGRIP", {{0, -10, 0}, 0, 0, 0});
  shape.Point("MLOAD", {{0, kRackDepth, 0}, 0, 0, 0});
  shape.Point("LLOAD", {{-kRackHalfWidth, kRackDepth / 2, 0}, 0, 0, -kRackSideRoll});
  shape.Point("RLOAD", {{kRackHalfWidth, kRackDepth / 2, 0}, 0, 0, kRackSideRoll});
  return shape.Write();
}

std::vector<std::pair<std::string, Bytes>> StoreContentFiles() {
  std::vector<std::pair<std::string, Bytes>> files;
  struct Store {
    const char* file;
    int32_t length, radius;
    uint8_t colour;
  };
  // StoreShape also uses colour + 1 for fins, so differing colours here step by two.
  for (const Store& s : {Store{"MK-83.3dw", 300, 18, 210}, Store{"CBU-72.3dw", 230, 18, 210},
                         Store{"GBU-12.3dw", 330, 14, 212}, Store{"GBU-16.3dw", 370, 18, 212},
                         Store{"Rckt_Pod.3dw", 220, 20, 214}, Store{"fuelpodw.3dw", 480, 30, 216},
                         Store{"fuelpodc.3dw", 500, 32, 216}})
    files.emplace_back(s.file, StoreShape(s.length, s.radius, s.colour));
  files.emplace_back("TER.3dw", RackShape());
  files.emplace_back("EXHAUST.3dw", SmallBox(8, 80, kFlame));
  files.emplace_back("flare.3dw", SmallBox(10, 10, kFlareWhite));
  files.emplace_back("chaff.3dw", SmallBox(25, 25, kChaffSilver));
  return files;
}

}  // namespace qorfmt
