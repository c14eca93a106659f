/*
 * Feeds damaged shape files to the check and to the loader, and expects a refusal with the right
 * reason and nothing left in memory. The damage is made in two ways: a patch to a copy of a
 * finished sample, placed through the offsets in the sample's layout, or a level built from
 * scratch that breaks a rule. Both tables of cases end in ExpectRefused, which asks CheckShape for
 * the reason and then loads the same bytes from a file. The sample, the demo shapes and a sparsely
 * numbered level go the other way and must load.
 */
#include "pel/shape/shape_check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "pel/shape/sample_shape.h"
#include "pel/shape/shape_test_fixture.h"
#include "tools/formats/demo_shapes.h"

namespace {

using qorfmt::Bytes;
using qorfmt::ShapeFile;
using qorfmt::ShapeLevel;
using shapetest::Blocks;
using shapetest::MakeSample;
using shapetest::Sample;
using CheckTest = shapetest::ShapeTest;

using Patch = std::function<void(Bytes&, const Sample&)>;

// Offsets count bytes from the start of the image. The index is not checked, so all four bytes
// from offset on must lie inside the vector.
void Set(Bytes& bytes, uint32_t offset, uint32_t value) { pelPut32(&bytes[offset], value); }
uint32_t Get(const Bytes& bytes, uint32_t offset) { return pelGet32(&bytes[offset]); }

// ExpectRefused looks at the memory areas and pelState as a whole, not at what one load changed.
// It can run many times in a test as long as nothing was loaded successfully before it, because a
// loaded shape would still be there and fail the checks.
class RefusedTest : public CheckTest {
 protected:
  // Refused for the reason expected, and nothing of it stays behind.
  void ExpectRefused(const Bytes& bytes, const std::string& what, const std::string& fault) {
    // The loader answers a refusal with null only, so the reason is taken from a direct call on
    // the same bytes.
    const char* reason = pel::CheckShape(bytes.data(), static_cast<uint32_t>(bytes.size())).fault;
    // A null reason means the image passed, and a std::string cannot be made from null. The word
    // put in its place contains none of the expected fragments, so an accepted file fails here.
    EXPECT_NE(std::string(reason ? reason : "accepted").find(fault), std::string::npos)
        << what << ": " << reason;
    Put("bad.3dw", bytes);
    EXPECT_EQ(_pelShapeLoad("BAD"), nullptr) << what;
    EXPECT_TRUE(Blocks(PEL_AREA_SHAPES).empty()) << what << ": the file is freed";
    EXPECT_TRUE(Blocks(PEL_AREA_LOCATED).empty()) << what;
    EXPECT_EQ(pelState.vertexBuffer, nullptr) << what << ": nothing grows";
    EXPECT_EQ(pelState.placeholder8, nullptr) << what << ": no texture is looked for";
  }
};

// The counterpart of the refusals: the sample has to pass unpatched, or a refusal of a patched
// copy would prove nothing about the patch.
TEST_F(RefusedTest, TheSampleAndEveryDemoShapeAreAccepted) {
  const Sample sample = MakeSample();
  Put("sample.3dw", sample.bytes);
  EXPECT_NE(_pelShapeLoad("SAMPLE"), nullptr);

  // The demo shapes with their children and texture, from one folder.
  for (const auto& [name, bytes] : qorfmt::DemoShapeFiles()) Put("demo/" + name, bytes);
  const struct {
    const char* file;
    const char* child;  // the child object its item list names, or null
  } demos[] = {{qorfmt::kDemoJetFile, nullptr},
               {qorfmt::kDemoTankFile, "TURRET"},
               {qorfmt::kDemoBuildingFile, nullptr},
               {qorfmt::kDemoShipFile, "GUN1"}};
  for (const auto& demo : demos) {
    pelObject* object = _pelLoad(("DEMO\\" + std::string(demo.file)).c_str());
    // Stops the test here, since the lines below use the object.
    ASSERT_NE(object, nullptr) << demo.file;
    EXPECT_GT(_pelGetMaxExtent(object), 0) << demo.file;
    if (demo.child) {
      EXPECT_NE(_pelFindObject(object, demo.child), nullptr) << demo.file;
    }
  }
  // The objects of all four demos are still loaded, so this counts the textures of the whole set.
  EXPECT_EQ(Blocks(PEL_AREA_T32).size(), 1u) << "the building's window texture";
}

// CheckShape returns the first fault it meets: items first, then the levels chunk by chunk, then
// overlaps. A patch must therefore leave everything checked before its own fault intact, or
// another reason comes back.
TEST_F(RefusedTest, MalformedFilesAreRefused) {
  const struct {
    const char* what;
    // Searched for anywhere in the reason, so it must be distinctive enough not to match a
    // different fault.
    const char* fault;  // part of the reason given
    Patch patch;
  } cases[] = {
      {"shorter than a header", "shorter than a shape header",
       [](Bytes& b, const Sample&) { b.resize(PEL_SHAPE_HEADER_BYTES - 4); }},
      {"item list past the end", "item list runs past",
       [](Bytes& b, const Sample&) { Set(b, PEL_SHAPE_ITEM_LIST, uint32_t(b.size() - 2)); }},
      {"item of size 0", "size 0", [](Bytes& b, const Sample& s) { Set(b, s.layout.items[1] + 4, 0); }},
      {"item type 3", "item type is unknown",
       [](Bytes& b, const Sample& s) { Set(b, s.layout.items[2], 3); }},
      {"item past the end", "an item runs past",
       [](Bytes& b, const Sample& s) { Set(b, s.layout.items[2] + 4, 0x7FFFFFF0); }},
      {"texture name not ended", "texture name is not ended",
       [](Bytes& b, const Sample& s) {
         // Fills from the name to the next item, leaving no zero byte inside this one.
         std::memset(&b[s.layout.items[0] + PEL_TEXTURE_NAME], 'A',
                     s.layout.items[1] - s.layout.items[0] - 16);
       }},
      {"point name runs into the placement", "point name is not ended",
       [](Bytes& b, const Sample& s) {
         const uint32_t item = s.layout.items[2];
         // The fill stops where the placement begins, so a zero byte within the placement must not
         // count as the end of the name.
         std::memset(&b[item + PEL_POINT_NAME], 'A',
                     Get(b, item + 4) - PEL_POINT_NAME - PEL_ITEM_PLACEMENT_BYTES);
       }},
      {"child file name runs into the placement", "child's file name is not ended",
       [](Bytes& b, const Sample& s) {
         const uint32_t item = s.layout.items[1];
         std::memset(&b[item + PEL_CHILD_FILE], 'A',
                     Get(b, item + 4) - PEL_CHILD_FILE - PEL_ITEM_PLACEMENT_BYTES);
       }},
      {"vertex count beyond what the file holds", "vertex count is larger",
       [](Bytes& b, const Sample&) { Set(b, PEL_SHAPE_VERTEX_COUNT, uint32_t(b.size())); }},
      {"level block past the end", "level block lies outside",
       [](Bytes& b, const Sample&) { Set(b, PEL_SHAPE_LEVEL_LIST + 4, 0x7FFFFF00); }},
      {"level block before the start", "level block lies outside",
       [](Bytes& b, const Sample&) { Set(b, PEL_SHAPE_LEVEL_LIST + 4, uint32_t(-0x100)); }},
      {"level uses more slots than the shape", "more vertex slots than the shape",
       [](Bytes& b, const Sample& s) { Set(b, s.layout.levels[0], Get(b, PEL_SHAPE_VERTEX_COUNT) + 1); }},
      {"two levels share a block", "overlap",
       [](Bytes& b, const Sample& s) {
         // The second entry's offset field is at list + 12, and a block starts at field position +
         // value - 4. That gives list + 8 + value, which is the first level's block. Both levels
         // then pass on their own and claim the same region.
         Set(b, PEL_SHAPE_LEVEL_LIST + 12, s.layout.levels[0] - (PEL_SHAPE_LEVEL_LIST + 8));
       }},
      {"item list inside the header", "overlap",
       [](Bytes& b, const Sample& s) {
         // A sound texture item and the end word in the unread first bytes,
         // with the attribute set following it there.
         const uint32_t item[] = {PEL_ITEM_TEXTURE, 20, 0, 0, 'A', 0xFFFFFFFF};
         // The item takes bytes 0 to 19 and the end word 20 to 23, so the list claims 0 to 24,
         // inside the header's own region.
         for (uint32_t i = 0; i < 6; ++i) Set(b, 4 * i, item[i]);
         Set(b, PEL_SHAPE_ITEM_LIST, 0);
         // The reference is relative to its own position, chunk + 12, so this value leads to 8,
         // the +8 field of the item now at 0. Left alone, it would lead to no listed texture and
         // be refused before overlaps are looked at.
         Set(b, s.Chunk(s.attributeSet) + 12, 8 - (s.Chunk(s.attributeSet) + 12));
       }},
      {"chunk type 5", "chunk type is unknown",
       [](Bytes& b, const Sample& s) { Set(b, s.Chunk(s.variableTest), 5); }},
      {"chunk type 29", "chunk type is unknown",
       [](Bytes& b, const Sample& s) { Set(b, s.Chunk(s.variableTest), 29); }},
      {"Vertices past the end", "chunk runs past",
       [](Bytes& b, const Sample& s) { Set(b, s.Chunk(0) + 8, 0x15555555); }},
      {"Vertices beyond the level's slots", "Vertices chunk fills slots",
       [](Bytes& b, const Sample& s) { Set(b, s.Chunk(0) + 4, 1); }},
      {"polygon vertex index", "vertex index is not below",
       [](Bytes& b, const Sample& s) { Set(b, s.Chunk(s.polygon) + 24, 8); }},
      {"polygon normal index", "normal index is not below",
       [](Bytes& b, const Sample& s) { Set(b, s.Chunk(s.polygon) + 4, Get(b, s.layout.levels[0] + 8)); }},
      {"method not a record", "render method",
       [](Bytes& b, const Sample& s) { Set(b, s.Chunk(s.polygon) + 8, 0x41); }},
      {"method past the table", "render method",
       [](Bytes& b, const Sample& s) { Set(b, s.Chunk(s.polygon) + 8, 384 * 32); }},
      {"mapped polygon vertex index", "vertex index is not below",
       [](Bytes& b, const Sample& s) { Set(b, s.Chunk(s.mapped) + 16, 9); }},
      {"lit line normal index", "normal index is not below",
       [](Bytes& b, const Sample& s) { Set(b, s.Chunk(s.litLine) + 8, Get(b, s.layout.levels[0] + 8)); }},
      {"lit line vertex index", "vertex index is not below",
       [](Bytes& b, const Sample& s) { Set(b, s.Chunk(s.litLine) + 20, 8); }},
      {"facing test vertex index", "vertex index is not below",
       [](Bytes& b, const Sample& s) { Set(b, s.Chunk(s.facingTest) + 12, 8); }},
      {"Jump into a chunk", "does not lead to a chunk",
       [](Bytes& b, const Sample& s) { Set(b, s.Chunk(s.jump) + 4, Get(b, s.Chunk(s.jump) + 4) + 4); }},
      {"Jump to another level", "does not lead to a chunk",
       [](Bytes& b, const Sample& s) {
         // The target is a real chunk start, but each level's targets are looked up among its own
         // starts only.
         Set(b, s.Chunk(s.jump) + 4, s.layout.chunks[1][0] - (s.Chunk(s.jump) + 4));
       }},
      {"Call to the end of the stream", "does not lead to a chunk",
       [](Bytes& b, const Sample& s) {
         // The end word closes the stream without being recorded as a chunk start, so it is no
         // valid target either.
         Set(b, s.Chunk(s.call) + 4, s.Terminator() - (s.Chunk(s.call) + 4));
       }},
      {"attribute set to a texture's second reference", "does not lead to a texture item",
       [](Bytes& b, const Sample& s) {
         // Moves the target from the texture item's +8 field to +12; only the exact +8 position is
         // accepted.
         Set(b, s.Chunk(s.attributeSet) + 12, Get(b, s.Chunk(s.attributeSet) + 12) + 4);
       }},
      {"attribute set to a child item", "does not lead to a texture item",
       [](Bytes& b, const Sample& s) {
         // A child item's +8 field is never entered in the list of texture fields.
         Set(b, s.Chunk(s.attributeSet) + 12, s.layout.items[1] + 8 - (s.Chunk(s.attributeSet) + 12));
       }},
      {"attribute set 10", "attribute set number",
       [](Bytes& b, const Sample& s) { Set(b, s.Chunk(s.attributeSet) + 4, 10); }},
      {"variable operator 7", "operator",
       [](Bytes& b, const Sample& s) { Set(b, s.Chunk(s.variableTest) + 4, 7); }},
      {"variable operator 15", "operator",
       [](Bytes& b, const Sample& s) { Set(b, s.Chunk(s.variableTest) + 4, 15); }},
      {"depth operator 7", "operator",
       [](Bytes& b, const Sample& s) { Set(b, s.Chunk(s.depthTest) + 4, 7); }},
      {"stipple pattern 0", "stipple", [](Bytes& b, const Sample& s) { Set(b, s.Chunk(s.stipple) + 8, 0); }},
      {"stipple pattern 7", "stipple", [](Bytes& b, const Sample& s) { Set(b, s.Chunk(s.stipple) + 8, 7); }},
      {"stipple generator 32", "stipple",
       [](Bytes& b, const Sample& s) { Set(b, s.Chunk(s.generator) + 8, 32); }},
      {"oscillator name not ended", "oscillator name",
       [](Bytes& b, const Sample& s) { std::memset(&b[s.Chunk(s.oscillator) + 8], 'G', 4); }},
      {"sub-object size 4", "size word is too small",
       [](Bytes& b, const Sample& s) { Set(b, s.Chunk(s.subObject) + 4, 4); }},
      {"sub-object past the end", "chunk runs past",
       [](Bytes& b, const Sample& s) { Set(b, s.Chunk(s.subObject) + 4, 0x7FFFFFF0); }},
      {"stream without its end word", "chunk stream runs past",
       [](Bytes& b, const Sample& s) { b.resize(s.layout.chunks[1].back()); }},
  };
  const Sample sample = MakeSample();
  for (const auto& c : cases) {
    // A fresh copy per case, as an earlier patch could otherwise be the fault reported. The sample
    // itself stays whole, so its offsets hold for every case.
    Bytes bytes = sample.bytes;
    c.patch(bytes, sample);
    ExpectRefused(bytes, c.what, c.fault);
  }
}

TEST_F(RefusedTest, StreamsThatBreakTheChunkRulesAreRefused) {
  const struct {
    const char* what;
    const char* fault;
    std::function<void(ShapeLevel&)> build;
  } cases[] = {
      {"polygon of two vertices", "fewer than three",
       [](ShapeLevel& l) {
         // Both vertices have coordinates, leaving the count as the only fault. It is tested
         // before the first three indices are looked up, which would read past a list of two.
         l.Vertices({{0, 0, 0}, {1, 0, 0}});
         l.Polygon(0, 0, {0, 1});
       }},
      {"face before its vertices' coordinates", "before any coordinates",
       [](ShapeLevel& l) {
         // With 3 vertex slots and 1 face slot, indices 0 to 2 and normal 0 are in range. What
         // remains is the order: no slot has coordinates when the polygon is reached.
         l.SetCounts(3, 1);
         l.Polygon(0, 0, {0, 1, 2});
         l.Vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
       }},
      {"test followed by a 12-byte chunk", "not followed by an 8-byte chunk",
       [](ShapeLevel& l) {
         l.Vertices({{0, 0, 0}});
         l.DepthTest(1, 0);
         // Vertex 0 is valid, so the stream passes its field checks; the chunk after a test is
         // measured only once the whole stream is read.
         l.Point(0, 0);
       }},
      {"test as the last chunk", "not followed by a chunk",
       [](ShapeLevel& l) {
         l.Vertices({{0, 0, 0}});
         // Makes the test the last chunk. Vertices is chunk 0 and the test chunk 1, so the chunk
         // it needs would be number 2 of a stream that has two.
         l.SetClosingEnd(false);
         l.VariableTest(0, 1);
       }},
  };
  for (const auto& c : cases) {
    ShapeFile file;
    file.Texture("SKIN.TM");
    c.build(file.Level(1000));
    ExpectRefused(file.Write(), c.what, c.fault);
  }
}

TEST_F(CheckTest, ALevelMayHaveMoreSlotsThanItsStreamUses) {
  // A coarse level may keep the model's face numbering: one triangle in slot
  // 499, and many more slots than its stream has words.
  ShapeFile numbered;
  shapetest::AddCube(numbered.Level(1000), 10);
  ShapeLevel& coarse = numbered.Level(5000);
  coarse.Vertices({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}});
  coarse.PolygonAt(499, qorfmt::kMethodFlat, 0, {0, 1, 2});
  // 500 face slots make 499 the highest valid normal index. Only 3 of the 8 vertex slots get
  // coordinates, which is allowed because no face names the others.
  coarse.SetCounts(8, 500);
  Put("numbered.3dw", numbered);
  void* shape = _pelShapeLoad("NUMBERED");
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(pelHeaderOf(shapetest::FaceNormals(shape, 1))->requestedSize, 500 * sizeof(pelNormal));
  // The edges (10, 0, 0) and (0, 10, 0) have the cross product (0, 0, 100), so the normal lies
  // wholly along z.
  EXPECT_EQ(shapetest::FaceNormals(shape, 1)[499].z, 512);
}

TEST_F(RefusedTest, NormalTablesAreBoundedAcrossLevels) {
  // Levels whose tables together pass 2^22 entries are more than a shape holds.
  ShapeFile huge;
  for (int32_t i = 1; i <= 4; ++i) {
    ShapeLevel& level = huge.Level(1000 * i);
    level.Vertices({{0, 0, 0}});
    // Each level alone is within bounds, as 2^20 face slots is the limit itself. With its vertex
    // slot a level adds 1048577 entries: three make 3145731, and the fourth brings 4194308, four
    // above 2^22. The face slots alone would reach exactly 2^22 and pass.
    level.SetCounts(1, 1u << 20);
  }
  ExpectRefused(huge.Write(), "four levels of 2^20 face slots", "normal tables are larger");
}

TEST_F(RefusedTest, TheTraceSaysWhyAFileIsRefused) {
  Sample sample = MakeSample();
  // The word at +4 of an item is its size; at 0 the walk through the list would stay on the same
  // item forever.
  Set(sample.bytes, sample.layout.items[1] + 4, 0);
  Put("bad.3dw", sample.bytes);
  Put("peldebug.dat", Bytes{});  // the trace appends once it has made its file
  _pelDebugOn();
  EXPECT_EQ(_pelShapeLoad("bad"), nullptr);
  _pelDebugOff();
  // Ties the test to the exact wording of the fault and to the name as the loader completes it:
  // "bad" was asked for, "BAD.3DW" is reported.
  EXPECT_NE(dir_.Read("peldebug.dat").find("PELLOCATESHAPE : Refused \"BAD.3DW\": an item has the size 0"),
            std::string::npos)
      << dir_.Read("peldebug.dat");
}

}  // namespace
