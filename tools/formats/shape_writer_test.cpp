/*
 * Checks the shape writer in two ways: the finished image word by word, and the chunk stream that
 * a ShapeLevel holds before anything is written. The image test turns the bytes from Write into
 * 32-bit words and compares them with a table of computed offsets. The geometry tests skip Write
 * and read chunks() directly, where the first word tells the kind: 1 vertices, 2 attribute set, 3
 * polygon. A change to a chunk's word order has to be followed in both.
 */
#include "tools/formats/shape_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using qorfmt::Bytes;
using qorfmt::ShapeFile;
using qorfmt::ShapeLevel;
using qorfmt::Vec3;

// Joins four bytes lowest first, by shifts, so the host's byte order doesn't matter: 4D 00 00 00
// gives 77. A tail of one to three bytes is dropped, hence the size check before the comparison.
std::vector<uint32_t> Words(const Bytes& bytes) {
  std::vector<uint32_t> words(bytes.size() / 4);
  for (size_t i = 0; i < words.size(); ++i)
    words[i] = uint32_t{bytes[4 * i]} | uint32_t{bytes[4 * i + 1]} << 8 | uint32_t{bytes[4 * i + 2]} << 16 |
               uint32_t{bytes[4 * i + 3]} << 24;
  return words;
}

TEST(ShapeWriter, HeaderLevelsItemsAndLinksWordForWord) {
  ShapeFile file;
  file.maxExtent = 77;
  file.info = std::vector<qorfmt::CollisionBox>{{1, {1, 2, 3}, {4, 5, 6}}};
  const size_t ab = file.Texture("AB");
  file.Point("P", {{1, 2, 3}, 4, 5, 6});
  ShapeLevel& level = file.Level(500);
  level.Vertices({{7, 8, -9}});
  level.AttributeSet(0, ab, {});
  // Jump takes a chunk's index, not an offset: 0 is Vertices, 1 the set, 2 this Jump, 3 the End.
  // The image holds 0xC4 - 0xC0 = 4 instead, counted from the offset word itself.
  level.Jump(3);  // the End that closes the stream
  qorfmt::ShapeLayout layout;
  const Bytes bytes = file.Write(&layout);
  ASSERT_EQ(bytes.size() % 4, 0u);

  std::vector<uint32_t> expected(8, 0);  // 0x00-0x1F: not read
  // An added word shifts the offsets behind it: the texture item takes 20 bytes, so the point item
  // starts at 0x4C + 20 = 0x60. Links may run backwards; the set's is 0x54 - 0xB8 = -100, stored
  // wrapped to unsigned.
  const std::vector<uint32_t> rest = {
      77, 1, 0, 0,                                // 0x20 extent, vertex count, two unread words
      0x4C, 0xCC, 0, 0,                           // 0x30 item list, information block, two unread words
      500, 0x88 - 0x40,                           // 0x40 level entry: threshold, block offset from the entry
      0xFFFFFFFF,                                 // 0x48 end of the level list
      0, 20, 0, 0, 'A' | 'B' << 8,                // 0x4C texture item
      2, 36, 'P', 1, 2, 3, 4, 5, 6,               // 0x60 point item
      0xFFFFFFFF,                                 // 0x84 end of the item list
      1, 0, 0,                                    // 0x88 level block: 1 slot, 0 face slots
      1, 0, 1, 7, 8, uint32_t(-9),                // 0x94 Vertices
      2, 0, 1, uint32_t(0x4C + 8 - (0xAC + 12)),  // 0xAC AttributeSet: word 0 to the item's +8
      11, 0xC4 - 0xC0,                            // 0xBC Jump, self-relative
      0,                                          // 0xC4 closing End
      0xFFFFFFFF,                                 // 0xC8 end of the stream
      1, 1, 2, 3, 4, 5, 6,                        // 0xCC collision box
      0xFFFFFFFF, 0, 0, 0, 0, 0, 0,               // end of the boxes
  };

  expected.insert(expected.end(), rest.begin(), rest.end());
  EXPECT_EQ(Words(bytes), expected);
  EXPECT_EQ(layout.levels, std::vector<uint32_t>{0x88});
  EXPECT_EQ(layout.items, (std::vector<uint32_t>{0x4C, 0x60}));
  EXPECT_EQ(layout.chunks[0], (std::vector<uint32_t>{0x94, 0xAC, 0xBC, 0xC4}));
}

// The corners of each polygon of a solid: (b - a) x (c - a) of its first
// three points into the solid, so that the library's face normals point in.
struct Solid {
  std::vector<Vec3> points;
  std::vector<std::vector<uint32_t>> faces;
};

// Word 2 of a vertex chunk is its count and the coordinates start at word 3; a polygon's corner
// slots start at word 5. The first slot in word 1 is ignored, so a slot number indexes points
// correctly only if slots are filled in order from 0.
Solid Read(const ShapeLevel& level) {
  Solid solid;
  for (const auto& chunk : level.chunks()) {
    const auto& w = chunk.words;
    if (w[0] == 1)
      for (uint32_t i = 0; i < w[2]; ++i)
        solid.points.push_back({int32_t(w[3 + 3 * i]), int32_t(w[4 + 3 * i]), int32_t(w[5 + 3 * i])});
    if (w[0] == 3) solid.faces.emplace_back(w.begin() + 5, w.end());
  }
  return solid;
}

TEST(ShapeWriter, SolidsFaceOutwardWithTheirNormalsPointingIn) {
  const qorfmt::Face plain;
  const struct {
    const char* what;
    std::function<void(ShapeLevel&)> build;
    size_t points, faces;
  } cases[] = {
      {"box",
       [&](ShapeLevel& l) {
         l.Box({-10, -20, -30}, {10, 20, 30}, plain);
       },
       8, 6},
      {"wedge",
       [&](ShapeLevel& l) {
         l.Wedge({0, 0, 0}, {40, 10, 80}, plain);
       },
       6, 5},
      {"hexagonal prism along x",
       [&](ShapeLevel& l) {
         // This section runs clockwise and the two below counter-clockwise, so Prism has to turn
         // the faces right for either order.
         l.Prism(qorfmt::Axis::kX, {{0, 10}, {9, 5}, {9, -5}, {0, -10}, {-9, -5}, {-9, 5}}, -50, 50, plain);
       },
       12, 8},
      {"tapered prism along z",
       [&](ShapeLevel& l) {
         l.Prism(qorfmt::Axis::kZ, {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}}, 0, 100, plain, 50);
       },
       8, 6},
      {"pyramid along y",
       [&](ShapeLevel& l) {
         // Extruded towards negative y, and with 0 as the last argument the far end shrinks to one
         // apex: 3 + 1 points, 3 sides and a base.
         l.Prism(qorfmt::Axis::kY, {{-10, -10}, {10, -10}, {0, 10}}, 0, -60, plain, 0);
       },
       4, 4},
  };
  for (const auto& c : cases) {
    ShapeLevel level(0);
    c.build(level);
    const Solid solid = Read(level);
    ASSERT_EQ(solid.points.size(), c.points) << c.what;
    ASSERT_EQ(solid.faces.size(), c.faces) << c.what;
    EXPECT_EQ(level.vertexSlots(), c.points) << c.what;
    EXPECT_EQ(level.faceSlots(), c.faces) << c.what;
    double centre[3] = {};
    for (const Vec3& p : solid.points) {
      centre[0] += p.x / double(c.points);
      centre[1] += p.y / double(c.points);
      centre[2] += p.z / double(c.points);
    }
    for (const auto& face : solid.faces) {
      const Vec3 &a = solid.points[face[0]], &b = solid.points[face[1]], &d = solid.points[face[2]];
      const double e1[3] = {double(b.x - a.x), double(b.y - a.y), double(b.z - a.z)};
      const double e2[3] = {double(d.x - a.x), double(d.y - a.y), double(d.z - a.z)};
      const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                           e1[0] * e2[1] - e1[1] * e2[0]};
      // The solids are convex, so the mean of the corners lies inside, and a normal pointing in
      // has a positive product with the way from a corner to it. A face whose first three corners
      // lie in a line gives 0 and fails too.
      const double in = n[0] * (centre[0] - a.x) + n[1] * (centre[1] - a.y) + n[2] * (centre[2] - a.z);
      EXPECT_GT(in, 0) << c.what << ", face from slot " << face[0];
    }
  }
}

TEST(ShapeWriter, ATexturedFaceGivesItsSetBeforeThePolygon) {
  ShapeFile file;
  const size_t wall = file.Texture("WALL.T32");
  ShapeLevel& level = file.Level(100);
  level.Box({0, 0, 0}, {256, 256, 256}, {qorfmt::kMethodTexturedLit, 5, wall});
  const auto& chunks = level.chunks();
  // One vertex chunk, then a set and a polygon per face: 13 chunks, with face f at 1 + 2f and 2 +
  // 2f.
  ASSERT_EQ(chunks.size(), 1u + 6 * 2);
  for (size_t f = 0; f < 6; ++f) {
    const auto& set = chunks[1 + 2 * f];
    const auto& polygon = chunks[2 + 2 * f];
    ASSERT_EQ(set.words[0], 2u);
    EXPECT_EQ(set.words[1], qorfmt::kMethodTexturedLit >> 10) << "the set the method reads";
    EXPECT_EQ(set.words[2], 1u + 2 * 4) << "the texture word, then u and v per corner";
    EXPECT_EQ(set.link, ShapeLevel::Chunk::Link::kTexture);
    EXPECT_EQ(set.linkTarget, wall);
    // Word 3 is the texture link, so u and v start at word 4, with 255 held in the upper 16 bits.
    for (size_t v = 4; v < set.words.size(); ++v)
      EXPECT_TRUE(set.words[v] == 0 || set.words[v] == 255u << 16) << "corners of the texture";
    EXPECT_EQ(polygon.words[0], 3u);
    EXPECT_EQ(polygon.words[2], qorfmt::kMethodTexturedLit);
  }
}

}  // namespace
