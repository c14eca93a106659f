// Writes the seed files of the shape fuzz target into a folder: the demo
// shapes and the sample shape with every item and chunk type.
#include <cstdio>
#include <string>

#include "pel/shape/sample_shape.h"
#include "tools/formats/demo_shapes.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  bool written = qorfmt::SaveBytes(folder + "/EVERYCHK.3DW", shapetest::MakeSample().bytes);
  for (const auto& [name, bytes] : qorfmt::DemoShapeFiles())
    if (name.ends_with(".3DW")) written = qorfmt::SaveBytes(folder + "/" + name, bytes) && written;
  return written ? 0 : 1;
}
