// A shape file with every item and chunk type, written with the shape
// writer: the check tests alter its chunks, and the loader's fuzz target
// starts from it.
#pragma once

#include "pel/shape/shape.h"
#include "tools/formats/shape_writer.h"

namespace shapetest {

// The sample's bytes, its layout, and the chunk indices (in level 0) of the
// chunks the tests alter.
struct Sample {
  qorfmt::Bytes bytes;
  qorfmt::ShapeLayout layout;
  size_t polygon, attributeSet, variableTest, jump, depthTest, facingTest, call, stipple, generator,
      oscillator, subObject, litLine, mapped;

  uint32_t Chunk(size_t index) const { return layout.chunks[0][index]; }
  uint32_t Terminator() const { return layout.chunks[0].back(); }
};

inline Sample MakeSample() {
  Sample s;
  qorfmt::ShapeFile file;
  const size_t skin = file.Texture("SKIN.TM");
  file.Child("GUN.3DW", "GUN", {{0, 0, 50}});
  file.Point("NOSE", {{0, 0, 100}});
  qorfmt::ShapeLevel& level = file.Level(1000);
  level.Box({-10, -10, -10}, {10, 10, 10}, {});
  s.polygon = 1;
  s.attributeSet = level.Here();
  level.AttributeSet(3, skin, {0, 0, 1, 0, 1, 1, 0, 1});
  level.Polygon(qorfmt::kMethodTexturedLit, 0, {0, 1, 2, 3});
  s.variableTest = level.Here();
  level.VariableTest(9, 0x08040005);
  s.jump = level.Here();
  level.Jump(s.jump + 2);
  s.depthTest = level.Here();
  level.DepthTest(2, 100);
  level.MethodVariant(0x40);
  s.facingTest = level.Here();
  level.FacingTest(0, 1, 2);
  s.call = level.Here();
  level.Call(0);  // set below, once the group is placed
  s.stipple = level.Here();
  level.Stipple(1, 6, 0);
  s.generator = level.Here();
  level.Stipple(2, 31, 0);
  level.Stipple(0, 0x55AA55AA, 0x55AA55AA);
  level.Sprite(0, 5, 5);
  level.Sprite(7, 5, 5, true);
  s.mapped = level.Here();
  level.MappedPolygon({0, 1, 2});
  level.Line(0, 0, 1);
  s.litLine = level.Here();
  level.LitLine(0, 0, 1, 2);
  level.Point(0, 3);
  level.SpanParameters(1, 2, 3);
  level.ShadeTable(1);
  level.ModulationSwitch(0);
  s.subObject = level.Here();
  level.SubObject("GUN");
  s.oscillator = level.Here();
  level.Oscillator("GUN", 8, 0, 10, 4);
  level.End();
  const size_t group = level.Here();
  level.ShadeTable(2);
  level.End();
  file.Level(5000).Wedge({-5, -5, -5}, {5, 5, 5}, {});

  // The Call leads to the group: rewrite its offset now that it is known.
  s.bytes = file.Write(&s.layout);
  pelPut32(&s.bytes[s.Chunk(s.call) + 4], s.Chunk(group) - (s.Chunk(s.call) + 4));
  return s;
}

}  // namespace shapetest
