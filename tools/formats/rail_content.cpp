/*
 * Builds the bytes of two railway shapes out of boxes and one prism. Each shape function fills a
 * ShapeFile with a detailed level at threshold 60000 and a single box at 800000, then serialises
 * it. RailContentFiles pairs the results with their file names.
 */
#include "tools/formats/rail_content.h"

#include "tools/formats/shape_writer.h"

namespace qorfmt {

namespace {

Face Solid(uint8_t red, uint8_t green, uint8_t blue) { return {kMethodFlat, ShapeColour(0, red, green, blue), {}}; }

// The variant chunk goes in before the caller adds geometry, so it precedes the polygons in the
// stream; their faces name only the unlit method.
ShapeLevel& LitLevel(ShapeFile& shape, int32_t threshold) {
  ShapeLevel& level = shape.Level(threshold);
  level.MethodVariant(kMethodFlatLit);
  return level;
}

const Face kBoiler = Solid(40, 70, 50);
const Face kBlack = Solid(30, 30, 32);
const Face kCab = Solid(120, 40, 35);
const Face kWagon = Solid(110, 85, 60);
const Face kWheels = Solid(45, 45, 45);

}  // namespace

// A steam locomotive 16 m long, chimney forward (+z).
Bytes LocomotiveShape() {
  ShapeFile shape;
  // The middle of the chimney box's top: that box spans z 500 to 620 and its upper side is y =
  // -440.
  shape.Point("CHIM_1", {{0, -440, 560}});
  ShapeLevel& fine = LitLevel(shape, 60000);
  fine.Box({-140, -100, -800}, {140, 0, 800}, kWheels);
  fine.Prism(Axis::kZ, {{-130, -120}, {-90, -350}, {90, -350}, {130, -120}}, -250, 700, kBoiler);
  fine.Box({-150, -420, -750}, {150, -100, -250}, kCab);
  fine.Box({-50, -440, 500}, {50, -350, 620}, kBlack);
  ShapeLevel& far = LitLevel(shape, 800000);
  far.Box({-150, -420, -800}, {150, 0, 800}, kBoiler);
  return shape.Write();
}

// A closed goods carriage 20 m long.
Bytes CarriageShape() {
  ShapeFile shape;
  ShapeLevel& fine = LitLevel(shape, 60000);
  fine.Box({-140, -100, -1000}, {140, 0, 1000}, kWheels);
  fine.Box({-150, -400, -950}, {150, -100, 950}, kWagon);
  ShapeLevel& far = LitLevel(shape, 800000);
  far.Box({-150, -400, -1000}, {150, 0, 1000}, kWagon);
  return shape.Write();
}

std::vector<std::pair<std::string, Bytes>> RailContentFiles() {
  return {{kLocomotiveFile, LocomotiveShape()}, {kCarriageFile, CarriageShape()}};
}

}  // namespace qorfmt
