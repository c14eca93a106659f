// Writes the seed files of the shape fuzz target into a folder: the demo
// shapes and one shape with every item and chunk type.
#include <cstdio>
#include <string>

#include "tools/formats/demo_shapes.h"
#include "tools/formats/shape_writer.h"

namespace {

qorfmt::Bytes EveryChunk() {
  qorfmt::ShapeFile file;
  const size_t skin = file.Texture("SKIN.TM");
  file.Child("GUN.3DW", "GUN", {{0, 0, 50}});
  file.Point("NOSE", {{0, 0, 100}});
  qorfmt::ShapeLevel& level = file.Level(1000);
  level.Box({-10, -10, -10}, {10, 10, 10}, {});
  level.AttributeSet(3, skin, {0, 0, 1, 0, 1, 1, 0, 1});
  level.Polygon(qorfmt::kMethodTexturedLit, 0, {0, 1, 2, 3});
  level.VariableTest(9, 0x08040005);
  level.Jump(level.Here() + 2);
  level.DepthTest(2, 100);
  level.MethodVariant(0x40);
  level.FacingTest(0, 1, 2);
  level.Call(level.Here() + 14);
  level.Stipple(1, 6, 0);
  level.Stipple(2, 31, 0);
  level.Sprite(0, 5, 5);
  level.Sprite(7, 5, 5, true);
  level.MappedPolygon({0, 1, 2});
  level.Line(0, 0, 1);
  level.LitLine(0, 0, 1, 2);
  level.Point(0, 3);
  level.SpanParameters(1, 2, 3);
  level.ShadeTable(1);
  level.ModulationSwitch(0);
  level.SubObject("GUN");
  level.Oscillator("GUN", 8, 0, 10, 4);
  level.End();
  level.ShadeTable(2);  // the called group
  level.End();
  file.Level(5000).Wedge({-5, -5, -5}, {5, 5, 5}, {});
  return file.Write();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  bool written = qorfmt::SaveBytes(folder + "/EVERYCHK.3DW", EveryChunk());
  for (const auto& [name, bytes] : qorfmt::DemoShapeFiles())
    if (name.ends_with(".3DW")) written = qorfmt::SaveBytes(folder + "/" + name, bytes) && written;
  return written ? 0 : 1;
}
