/*
 * Loads generated shape files through the real loader and checks what locating leaves behind: the
 * rewritten image words, the side slots, the normal tables, the shared buffers and the lock
 * counts. A ShapeFile is built in memory, written to bytes and put where the loader finds it; the
 * ShapeLayout that Write fills in gives the offsets of items, levels and chunks, so expectations
 * need no hard-coded positions. Buffers and placeholders live in the global pelState, and the
 * empty-shape test expects them to be null, so no state may carry over from one test to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "pel/shape/shape_paths.h"
#include "pel/shape/shape_test_fixture.h"
#include "pel/shape/vertex.h"

namespace {

using qorfmt::ShapeFile;
using qorfmt::ShapeLayout;
using qorfmt::ShapeLevel;
using shapetest::Blocks;
using shapetest::Locks;
using shapetest::Word;
using LocateTest = shapetest::ShapeTest;

// A vector compares component by component and sorts lexicographically, which the cube's face
// check relies on.
std::vector<int32_t> Components(const pelNormal& n) { return {n.x, n.y, n.z}; }

// Zero counts as negative, so this suits only coordinates that are never 0, such as the corners of
// a cube centred on the origin.
int32_t Sign(int32_t v) { return v > 0 ? 1 : -1; }

TEST_F(LocateTest, AnEmptyShapeIsAcceptedAndNeverTouched) {
  ShapeFile file;
  file.Texture("SKIN.TM");
  file.Point("NOSE", {{1, 2, 3}});
  shapetest::AddCube(file.Level(1000), 50);
  // The header's count alone makes a shape empty: the level with its cube is still in the file,
  // but PELLOCATESHAPE returns before it grows buffers or walks the levels.
  file.vertexCount = 0;
  const qorfmt::Bytes bytes = file.Write();
  Put("empty.3dw", bytes);

  void* shape = _pelShapeLoad("EMPTY");
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(std::memcmp(shape, bytes.data(), bytes.size()), 0);
  EXPECT_EQ(pelShapeSlots(shape), nullptr);
  EXPECT_EQ(pelState.vertexBuffer, nullptr) << "no buffer grows";
  EXPECT_EQ(pelState.vertexFlags, nullptr);
  EXPECT_EQ(pelState.normalBuffer, nullptr);
  EXPECT_EQ(pelState.placeholder8, nullptr) << "no texture is looked for";
  EXPECT_TRUE(Blocks(PEL_AREA_LOCATED).empty());

  // Another spelling of the name, in lower case and with its extension, finds the block already
  // loaded and adds the second lock.
  EXPECT_EQ(_pelShapeLoad("empty.3dw"), shape);
  // Both calls do nothing here, because a shape without side slots or with a vertex count of 0
  // owns no blocks. The two locks counted below come from the two loads.
  pelLockShape(shape);
  pelReleaseShape(shape);
  EXPECT_EQ(Locks(shape), 2);
  EXPECT_EQ(std::memcmp(shape, bytes.data(), bytes.size()), 0);
}

// The three levels differ in size, down to one without vertices or faces, so a table sized or
// numbered from the wrong level shows up.
TEST_F(LocateTest, EachLevelGetsItsNormalTablesAndTheSharedBuffersGrow) {
  ShapeFile file;
  shapetest::AddCube(file.Level(1000), 100);
  file.Level(5000).Wedge({-50, -50, -50}, {50, 50, 50}, {});
  file.Level(9000).Vertices({});  // a level that gives no vertices
  ShapeLayout layout;
  const qorfmt::Bytes bytes = file.Write(&layout);
  Put("cube.3dw", bytes);

  void* shape = _pelShapeLoad("cube");
  ASSERT_NE(shape, nullptr);
  // The levels are located one after another in the same buffers, so the largest count, 8 of 8, 6
  // and 0, is enough for all of them.
  EXPECT_EQ(Word(shape, PEL_SHAPE_VERTEX_COUNT), 8u);
  // The flag buffer is asked for four bytes more than there are slots, unlike the other two.
  EXPECT_GE(pelHeaderOf(pelState.vertexFlags)->requestedSize, 8u + 4);
  EXPECT_GE(pelHeaderOf(pelState.vertexBuffer)->requestedSize, 8 * sizeof(pelVertex));
  EXPECT_GE(pelHeaderOf(pelState.normalBuffer)->requestedSize, 8 * sizeof(pelNormalSum));

  // Vertex slots and face slots of the three levels, in level order.
  const uint32_t counts[3][2] = {{8, 6}, {6, 5}, {0, 0}};
  std::vector<void*> tables;
  for (int level = 0; level < 3; ++level) {
    const uint32_t block = shapetest::LevelBlock(shape, level);
    EXPECT_EQ(block, layout.levels[level]);
    // The vertex count has a word of its own and survives. The face count does not: its word is
    // read first and then overwritten with the side slot of the face table.
    EXPECT_EQ(Word(shape, block + PEL_LEVEL_VERTEX_COUNT), counts[level][0]) << "the count stays";
    // With no texture or child items the slots start at 0 and each level takes two, so the last
    // level holds slots 4 and 5.
    EXPECT_EQ(Word(shape, block + PEL_LEVEL_VERTEX_NORMALS), 2u * level) << "side slots in level order";
    EXPECT_EQ(Word(shape, block + PEL_LEVEL_FACE_NORMALS), 2u * level + 1);
    void* vertexNormals = shapetest::VertexNormals(shape, level);
    void* faceNormals = shapetest::FaceNormals(shape, level);
    // The empty level gets two tables as well, each a block of 0 bytes, so its slots are never
    // null.
    EXPECT_EQ(pelHeaderOf(vertexNormals)->requestedSize, counts[level][0] * sizeof(pelNormal));
    EXPECT_EQ(pelHeaderOf(faceNormals)->requestedSize, counts[level][1] * sizeof(pelNormal));
    tables.push_back(vertexNormals);
    tables.push_back(faceNormals);
  }
  EXPECT_EQ(Blocks(PEL_AREA_LOCATED), tables) << "vertex table, then face table, level by level";
  EXPECT_EQ(pelChunkBytes(static_cast<uint8_t*>(shape) + layout.chunks[2][0]), 12u) << "Vertices with n = 0";
  EXPECT_EQ(layout.chunks[2][1] - layout.chunks[2][0], 12u);

  // A level list that starts with its end: located, with no levels.
  ShapeFile bare;
  // A count other than 0 keeps this file off the early return for empty shapes, so the level walk
  // really runs and stops at once.
  bare.vertexCount = 4;
  Put("bare.3dw", bare);
  void* none = _pelShapeLoad("bare");
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(Word(none, PEL_SHAPE_LEVEL_LIST), PEL_SHAPE_END);
  EXPECT_EQ(Blocks(PEL_AREA_LOCATED), tables) << "no normal tables of its own";

  // The cube's faces: one normal along each axis each way, pointing inwards.
  std::vector<std::vector<int32_t>> faces;
  for (int f = 0; f < 6; ++f) faces.push_back(Components(shapetest::FaceNormals(shape, 0)[f]));
  // Sorting makes the check independent of the order in which the cube lists its faces.
  std::sort(faces.begin(), faces.end());
  EXPECT_EQ(faces, (std::vector<std::vector<int32_t>>{
                       {-512, 0, 0}, {0, -512, 0}, {0, 0, -512}, {0, 0, 512}, {0, 512, 0}, {512, 0, 0}}));
  // Each corner averages its three faces: 512 / 3 = 170 per axis, scaled
  // back to length 512 (170 x 512 / 294 = 296), pointing inwards.
  const uint32_t vertices = layout.chunks[0][0];
  // The coordinates are read back from the Vertices chunk, whose triples start 12 bytes in. A
  // corner at +50 on an axis expects -296 there, and one at -50 expects 296.
  for (uint32_t slot = 0; slot < 8; ++slot) {
    std::vector<int32_t> expected;
    for (int axis = 0; axis < 3; ++axis)
      expected.push_back(-296 *
                         Sign(static_cast<int32_t>(Word(shape, vertices + 12 + 12 * slot + 4 * axis))));
    EXPECT_EQ(Components(shapetest::VertexNormals(shape, 0)[slot]), expected) << slot;
  }
}

TEST_F(LocateTest, LocatingRewritesOnlyTheWordsThatHoldReferences) {
  ShapeFile file;
  const size_t skin = file.Texture("SKIN.TM");
  file.Child("GUN.3DW", "GUN", {{0, 0, 10}});
  ShapeLevel& level = file.Level(1000);
  level.Vertices({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}});
  // The arguments are chunk indices within the level: 3 is the AttributeSet and 5 the End,
  // counting Vertices as 0.
  level.Call(3);
  level.Jump(5);
  level.AttributeSet(3, skin, {0, 0, 1, 0, 1, 1, 0, 1});
  level.Polygon(qorfmt::kMethodTexturedLit, 0x01020304, {0, 1, 2, 3});
  level.End();
  ShapeLayout layout;
  const qorfmt::Bytes bytes = file.Write(&layout);
  Put("ref.3dw", bytes);

  void* shape = _pelShapeLoad("ref");
  ASSERT_NE(shape, nullptr);
  // The expected image is the file with nine words patched. Comparing all of it, not just those
  // words, also catches a write anywhere else.
  qorfmt::Bytes expected = bytes;
  auto set = [&](uint32_t offset, uint32_t value) { pelPut32(&expected[offset], value); };
  const std::vector<uint32_t>& chunks = layout.chunks[0];
  set(chunks[1] + 4, chunks[3]);                        // Call: the target chunk's offset in the image
  set(chunks[2] + 4, chunks[5]);                        // Jump
  set(chunks[3] + 12, layout.items[skin] + 8);          // AttributeSet: the texture item's references
  set(chunks[4] + 8, qorfmt::kMethodTexturedLit / 32);  // Polygon: the method record's index
  set(layout.items[0] + PEL_TEXTURE_REF8, 0);           // side slots: textures, child, levels
  set(layout.items[0] + PEL_TEXTURE_REF32, 1);
  set(layout.items[1] + PEL_CHILD_SHAPE, 2);
  set(layout.levels[0] + PEL_LEVEL_VERTEX_NORMALS, 3);
  set(layout.levels[0] + PEL_LEVEL_FACE_NORMALS, 4);
  EXPECT_EQ(qorfmt::Bytes(static_cast<uint8_t*>(shape), static_cast<uint8_t*>(shape) + bytes.size()),
            expected);

  // No SKIN.TM was put in the folder, so both depths fall back to their placeholders.
  EXPECT_EQ(pelShapeReference(shape, layout.items[0] + PEL_TEXTURE_REF8), pelState.placeholder8);
  EXPECT_EQ(pelShapeReference(shape, layout.items[0] + PEL_TEXTURE_REF32), pelState.placeholder32);
  EXPECT_EQ(pelShapeReference(shape, layout.items[1] + PEL_CHILD_SHAPE), nullptr)
      << "until an object loads it";
  EXPECT_EQ(pelHeaderOf(shape)->requestedSize, bytes.size()) << "the image keeps the file's size";
  // Chunks can still be stepped over after locating, because the type, count and size words are
  // left as they were. The last chunk has no successor to measure against.
  for (size_t c = 0; c + 1 < chunks.size(); ++c)
    EXPECT_EQ(pelChunkBytes(static_cast<uint8_t*>(shape) + chunks[c]), chunks[c + 1] - chunks[c]) << c;
}

TEST_F(LocateTest, TexturesComeFromTheShapesFolderAndMissingOnesArePlaceholders) {
  // SKIN exists only in 8 bits, CAMO only in true colour and GONE not at all, which covers each
  // way a slot can be filled.
  Put("data/skin.tm", qorfmt::WriteTm(std::vector<uint8_t>(PEL_TEXTURE8_BYTES, 7)));
  Put("data/camo.t32", qorfmt::WriteT32(std::vector<uint32_t>(PEL_TEXTURE32_BYTES / 4, 0xFF102030)));
  ShapeFile file;
  file.Texture("SKIN.TM");
  file.Texture("CAMO.T32");
  file.Texture("GONE.TM");
  shapetest::AddCube(file.Level(1000), 10);
  ShapeLayout layout;
  Put("data/jet.3dw", file.Write(&layout));

  void* shape = _pelShapeLoad("data\\jet");
  ASSERT_NE(shape, nullptr);
  auto texture = [&](int item, uint32_t field) {
    return pelShapeReference(shape, layout.items[item] + field);
  };
  void* skin = texture(0, PEL_TEXTURE_REF8);
  EXPECT_STREQ(_pelMemName(skin), "DATA\\SKIN.TM");
  EXPECT_EQ(texture(0, PEL_TEXTURE_REF32), pelState.placeholder32);
  void* camo = texture(1, PEL_TEXTURE_REF32);
  EXPECT_STREQ(_pelMemName(camo), "DATA\\CAMO.T32");
  void* camoCopy = texture(1, PEL_TEXTURE_REF8);
  EXPECT_EQ(pelHeaderOf(camo)->attached, camoCopy) << "the 8-bit copy of the true-colour image";
  EXPECT_EQ(texture(2, PEL_TEXTURE_REF8), pelState.placeholder8);
  EXPECT_EQ(texture(2, PEL_TEXTURE_REF32), pelState.placeholder32);
  EXPECT_EQ(Locks(skin), 1);
  EXPECT_EQ(Locks(camo), 2) << "loaded once for each depth";

  // A second holder: the 8-bit copy is locked through its image, so the image
  // takes two locks; placeholders take none.
  ASSERT_EQ(_pelShapeLoad("DATA\\JET.3DW"), shape);
  // Each further load locks the blocks the image owns: SKIN goes from 1 to 2, while CAMO is locked
  // once for each depth and goes from 2 to 4.
  EXPECT_EQ(Locks(skin), 2);
  EXPECT_EQ(Locks(camo), 4);
  EXPECT_EQ(Locks(camoCopy), 4);
  EXPECT_EQ(Locks(shapetest::VertexNormals(shape, 0)), 2);
  EXPECT_EQ(Locks(shapetest::FaceNormals(shape, 0)), 2);
  EXPECT_EQ(Locks(pelState.placeholder8), 1);
  EXPECT_EQ(Locks(pelState.placeholder32), 1);

  for (int holder = 0; holder < 2; ++holder) {
    // The release must come first, since it finds the textures and tables through the image and
    // its side table. Two rounds undo both loads, taking CAMO from 4 locks to 2 and then to 0.
    pelReleaseShape(shape);
    _pelMemFree(shape);
  }
  for (int area : {PEL_AREA_SHAPES, PEL_AREA_TEXTURES8, PEL_AREA_T32, PEL_AREA_REMAP, PEL_AREA_LOCATED})
    EXPECT_TRUE(Blocks(area).empty()) << area;
  // The 32-bit placeholder is made first, for SKIN; the 8-bit one is not needed until GONE.
  EXPECT_EQ(Blocks(PEL_AREA_WORK), (std::vector<void*>{pelState.placeholder32, pelState.placeholder8}))
      << "the placeholders stay";
  EXPECT_EQ(Locks(pelState.placeholder8), 1);
}

TEST_F(LocateTest, ItemPathsTakeTheKeysFolderAndMustFitTheirBuffer) {
  // With "C:\DATA\" in front, 255 characters and the terminator.
  const std::string longest(pel::kShapePathBytes - 1 - 8, 'A');
  const struct {
    const char* key;
    std::string name;
    bool fits;
    std::string path;
  } cases[] = {
      {"C:\\DATA\\JET.3DW", "SKIN.TM", true, "C:\\DATA\\SKIN.TM"},
      {"JET.3DW", "SKIN.TM", true, "SKIN.TM"},
      {"A/B\\C.3DW", "SUB\\X.TM", true, "A/B\\SUB\\X.TM"},  // only '\\' ends a folder
      {nullptr, "SKIN.TM", true, "SKIN.TM"},
      {"C:\\DATA\\JET.3DW", longest, true, "C:\\DATA\\" + longest},
      {"C:\\DATA\\JET.3DW", longest + "A", false, ""},
  };
  for (const auto& c : cases) {
    char path[pel::kShapePathBytes];
    ASSERT_EQ(pel::ShapeItemPath(path, c.key, c.name.c_str()), c.fits) << c.name;
    // A refused path leaves the buffer unwritten, so there is nothing to compare.
    if (c.fits) {
      EXPECT_EQ(std::string(path), c.path);
    }
  }

  // A texture whose path does not fit is not looked for: it is missing.
  const std::string fits = std::string(247, 'A') + ".TM";  // "DATA\\" + 250 characters
  // One character more makes 5 + 251 characters and the terminator, 257 bytes for a buffer of 256.
  const std::string overlong = std::string(248, 'A') + ".TM";
  Put("data/" + std::string(247, 'a') + ".tm", qorfmt::WriteTm({1}));
  // This file does exist, so the placeholder found below can only come from the length limit and
  // not from a failed search.
  Put("data/" + std::string(248, 'a') + ".tm", qorfmt::WriteTm({2}));
  ShapeFile file;
  file.Texture(fits);
  file.Texture(overlong);
  shapetest::AddCube(file.Level(1000), 10);
  ShapeLayout layout;
  Put("data/long.3dw", file.Write(&layout));
  void* shape = _pelShapeLoad("DATA\\LONG");
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(pelMemAreaOf(pelShapeReference(shape, layout.items[0] + PEL_TEXTURE_REF8)), PEL_AREA_TEXTURES8);
  EXPECT_EQ(pelShapeReference(shape, layout.items[1] + PEL_TEXTURE_REF8), pelState.placeholder8);
  EXPECT_EQ(Blocks(PEL_AREA_TEXTURES8).size(), 1u);
}

TEST_F(LocateTest, LoadingTheSameNameTwiceLocatesOnce) {
  ShapeFile file;
  shapetest::AddCube(file.Level(1000), 10);
  Put("box.3dw", file);
  Put("peldebug.dat", qorfmt::Bytes{});  // the trace appends once it has made its file
  // The trace line written while parsing is the evidence counted below.
  _pelDebugOn();
  void* shape = _pelShapeLoad("box");
  ASSERT_NE(shape, nullptr);
  // The snapshot is taken before the second load. Locating again would change the image, for
  // instance by dividing a polygon's method word a second time.
  const qorfmt::Bytes located(static_cast<uint8_t*>(shape),
                              static_cast<uint8_t*>(shape) + pelHeaderOf(shape)->requestedSize);
  EXPECT_EQ(_pelShapeLoad("BOX"), shape);
  _pelDebugOff();

  EXPECT_EQ(qorfmt::Bytes(static_cast<uint8_t*>(shape), static_cast<uint8_t*>(shape) + located.size()),
            located);
  EXPECT_EQ(Locks(shape), 2);
  EXPECT_EQ(Locks(pelShapeSlots(shape)), 2) << "the side table follows the image";
  const std::string trace = dir_.Read("peldebug.dat");
  size_t parses = 0;
  for (size_t at = trace.find("PELLOCATESHAPE : Parsing Shape"); at != std::string::npos;
       at = trace.find("PELLOCATESHAPE : Parsing Shape", at + 1))
    ++parses;
  EXPECT_EQ(parses, 1u) << trace;
  // Locating lowers the trace level while it works and must restore it before it returns.
  EXPECT_EQ(pelState.traceLevel, 0);
}

TEST_F(LocateTest, ADegenerateFaceLeavesItsSlotAndAddsAZeroVector) {
  ShapeFile file;
  ShapeLevel& level = file.Level(1000);
  level.Vertices({{0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {0, 0, 0}});
  level.Polygon(0, 0, {0, 1, 2});     // normal (0, 0, 512)
  // Vertices 0 and 3 both lie at the origin, so the corners 0, 3, 0 span no area, although the
  // fourth index is a distinct point.
  level.Polygon(0, 0, {0, 3, 0, 1});  // first three corners coincide
  Put("flat.3dw", file);
  void* shape = _pelShapeLoad("flat");
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(Components(shapetest::FaceNormals(shape, 0)[0]), (std::vector<int32_t>{0, 0, 512}));
  // The slot reads as zero because the table is cleared when it is allocated.
  EXPECT_EQ(Components(shapetest::FaceNormals(shape, 0)[1]), (std::vector<int32_t>{0, 0, 0}))
      << "not written";

  // The accumulators of the level last located are still in the buffer.
  const auto* sums = static_cast<const pelNormalSum*>(pelState.normalBuffer);
  // One listing by the first face and two by the second make 3; the zero vectors raise the count
  // but leave the sum at 512.
  EXPECT_EQ(sums[0].count, 3u) << "listed twice by the second face";
  EXPECT_EQ(sums[0].z, 512);
  EXPECT_EQ(sums[1].count, 2u);
  EXPECT_EQ(sums[3].count, 1u);
  EXPECT_EQ(sums[3].z, 0);
  EXPECT_EQ(Components(shapetest::VertexNormals(shape, 0)[3]), (std::vector<int32_t>{0, 0, 0}))
      << "a zero average is not written";
  // The two zero vectors shorten the average to 512 / 3 = 170, but scaling back to length 512
  // restores the normal, so degenerate faces do not tilt it.
  EXPECT_EQ(Components(shapetest::VertexNormals(shape, 0)[0]), (std::vector<int32_t>{0, 0, 512}));
}

}  // namespace
