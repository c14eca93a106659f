// Test fixture of the shape tests: a set-up library working in a temporary
// folder, shape files written with the shape writer, and access to the parts
// of a located image.
#pragma once

#include <string>

#include "pel/io/io_test_fixture.h"
#include "pel/shape/shape.h"
#include "tools/formats/shape_writer.h"

namespace shapetest {

using iotest::Blocks;
using iotest::Locks;

class ShapeTest : public iotest::IoTest {
 protected:
  using IoTest::Put;
  void Put(const std::string& rel, const qorfmt::ShapeFile& shape) { Put(rel, shape.Write()); }
};

inline uint32_t Word(const void* image, uint32_t offset) {
  return pelGet32(static_cast<const uint8_t*>(image) + offset);
}

// Image offset of a level's block, from the level list.
inline uint32_t LevelBlock(const void* image, int level) {
  const uint32_t entry = PEL_SHAPE_LEVEL_LIST + PEL_SHAPE_LEVEL_ENTRY_BYTES * static_cast<uint32_t>(level);
  return entry + Word(image, entry + 4);
}
inline pelNormal* VertexNormals(const void* image, int level) {
  return static_cast<pelNormal*>(
      pelShapeReference(image, LevelBlock(image, level) + PEL_LEVEL_VERTEX_NORMALS));
}
inline pelNormal* FaceNormals(const void* image, int level) {
  return static_cast<pelNormal*>(pelShapeReference(image, LevelBlock(image, level) + PEL_LEVEL_FACE_NORMALS));
}

// A cube of side 2 x half centred on the origin, one colour.
inline void AddCube(qorfmt::ShapeLevel& level, int32_t half) {
  level.Box({-half, -half, -half}, {half, half, half}, {qorfmt::kMethodFlatLit, 0x11223344, {}});
}

}  // namespace shapetest
