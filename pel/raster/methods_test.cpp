/*
 * Checks the render-method records and how drawing and registration reach them. The first two
 * tests compare the tables built at start-up with hand-worked records. The others select a
 * function set, which decides the table that a method number is looked up in, and then register a
 * record, draw a polygon or read the shared state. Method numbers in flags are record numbers
 * shifted left by 5. The tables are global, so a test that overwrites a record has to put it back.
 */
#include <gtest/gtest.h>

#include <set>

#include "pel/raster/edges.h"
#include "pel/raster/spans32.h"
#include "pel/raster/spans8.h"
#include "pel/shape/shading.h"
#include "testing/screen_fixture.h"

namespace {

using MethodsTest = qortest::ScreenTest;

// The code sits in the upper 16 bits of its word, where both the table builder and registration
// put it.
uint32_t Code(const pelRenderMethod& m) { return m.code >> 16; }

// Compares field by field, so a member added to the record has to be added here too, or a change
// to it would go unseen.
bool Same(const pelRenderMethod& a, const pelRenderMethod& b) {
  return a.code == b.code && a.setUp == b.setUp && a.secondSetUp == b.secondSetUp && a.edgeBuilder == b.edgeBuilder &&
         a.scanLoop == b.scanLoop && a.span == b.span && a.spareWord == b.spareWord &&
         a.submissionSetUp == b.submissionSetUp;
}

TEST_F(MethodsTest, BuiltInRecordsFollowTheirGroupAndVariantBits) {
  // Record 21 is group 0 with bits 10101: depth test, gouraud and translucency mode 2. That makes
  // 0 own slots + 1 + 8 = code 9, which picks the builder and scan loop; the 8-bit exception list
  // then raises the code word alone to 10. Record 130 is group 4 with flat shading: its code is 2
  // + 8 = 10 without the depth bit, because perspective groups take slot 0 in any case.
  const struct {
    const pelRenderMethod* table;
    int record;
    uint32_t code;
    int builderCode;  // the code the edge builder and scan loop serve
    pelSetUpFn setUp, secondSetUp;
    pelSpanFn span;
  } cases[] = {
      {pelRenderMethods8, 0, 0, 0, nullptr, nullptr, pelSpan8Flat},
      {pelRenderMethods8, 1, 8, 8, nullptr, nullptr, pelSpan8FlatZ},
      {pelRenderMethods8, 3, 8, 8, pelShadeFlat, nullptr, pelSpan8FlatLitZ},
      {pelRenderMethods8, 6, 1, 1, pelShadeGouraud1, nullptr, pelSpan8FlatGouraud},
      {pelRenderMethods8, 13, 9, 9, pelShadeGouraud1, nullptr, pelSpan8FlatGouraudTransZ},
      {pelRenderMethods8, 24, 0, 0, nullptr, nullptr, pelSpan8Flat},  // translucency mode 3 is opaque
      {pelRenderMethods8, 16, 1, 0, nullptr, nullptr, pelSpan8FlatTrans},
      {pelRenderMethods8, 21, 10, 9, pelShadeGouraud1, nullptr, pelSpan8FlatGouraudTransZ},
      {pelRenderMethods8, 48, 2, 0, nullptr, nullptr, pelSpan8StippledTrans},
      {pelRenderMethods8, 68, 2, 2, pelShadeGouraud2, nullptr, pelSpan8RampGouraud},
      {pelRenderMethods8, 100, 3, 3, pelShadeGouraud3, nullptr, pelSpan8TexGouraud},
      {pelRenderMethods8, 130, 10, 10, pelShadeFlat, pelShadePerspective, pelSpan8PerspLit},
      {pelRenderMethods8, 353, 8, 8, nullptr, nullptr, pelSpan8FlatZ},
      {pelRenderMethods32, 21, 9, 9, pelShadeGouraud1, nullptr, pelSpan32FlatGouraudTransZ},
      {pelRenderMethods32, 22, 2, 1, pelShadeGouraud1, nullptr, pelSpan32FlatGouraudTrans},
      {pelRenderMethods32, 32, 2, 0, nullptr, nullptr, pelSpan32Stippled},
      {pelRenderMethods32, 196, 11, 11, pelShadeGouraud3, pelShadePerspective, pelSpan32PerspGouraud},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.table == pelRenderMethods8 ? "8-bit " : "32-bit ") << c.record);
    const pelRenderMethod& m = c.table[c.record];
    EXPECT_EQ(Code(m), c.code);
    // Looked up by the separate builder code, because exceptions are applied after the builder and
    // scan loop are chosen and leave both alone.
    EXPECT_EQ(m.edgeBuilder, pelDefaultEdgeBuilders[c.builderCode]);
    EXPECT_EQ(m.scanLoop, pelDefaultScanLoops[c.builderCode]);
    EXPECT_EQ(m.setUp, c.setUp);
    EXPECT_EQ(m.secondSetUp, c.secondSetUp);
    EXPECT_EQ(m.span, c.span);
    // Start-up clears each record first and sets neither this hook nor the spare word; they get
    // values through registration.
    EXPECT_EQ(m.submissionSetUp, nullptr);
    EXPECT_EQ(m.spareWord, 0u);
  }
}

TEST_F(MethodsTest, MethodNumbersSelectTheFillerOfTheirGroupAndMember) {
  // Record 203 is 6 * 32 + 11: group 6, bits 01011, so depth test, flat lighting and translucency
  // mode 1. In the 32-bit table records 160 and 161 stand side by side to show that the keyed tile
  // replaces the first record of its group and not the next.
  const struct {
    const pelRenderMethod* table;
    int record;
    pelSpanFn span;
  } cases[] = {
      {pelRenderMethods8, 13, pelSpan8FlatGouraudTransZ},
      {pelRenderMethods8, 35, pelSpan8StippledLitZ},
      {pelRenderMethods8, 79, pelSpan8RampGouraudTransZ},  // gouraud wins over flat lighting
      {pelRenderMethods8, 122, pelSpan8TexLit},            // translucency mode 3 is opaque
      {pelRenderMethods8, 145, pelSpan8PerspTransZ},
      {pelRenderMethods8, 160, pelSpan8Tile},
      {pelRenderMethods8, 203, pelSpan8PerspTileLitTransZ},
      {pelRenderMethods8, 230, pelSpan8TexKeyGouraud},
      {pelRenderMethods8, 262, pelSpan8PerspKeyGouraud},
      {pelRenderMethods8, 289, pelSpan8TileKeyZ},
      {pelRenderMethods8, 338, pelSpan8PerspTileKeyLitTrans},
      {pelRenderMethods8, 383, pelSpan8FlatGouraudZ},
      {pelRenderMethods32, 0, pelSpan32Flat},
      {pelRenderMethods32, 45, pelSpan32StippledGouraudTransZ},
      {pelRenderMethods32, 66, pelSpan32RampLit},
      {pelRenderMethods32, 103, pelSpan32TexGouraudZ},
      {pelRenderMethods32, 136, pelSpan32PerspTrans},
      {pelRenderMethods32, 160, pelSpan32TileKey},
      {pelRenderMethods32, 161, pelSpan32TexZ},
      {pelRenderMethods32, 210, pelSpan32PerspLitTrans},
      {pelRenderMethods32, 255, pelSpan32FlatGouraudZ},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.table == pelRenderMethods8 ? "8-bit " : "32-bit ") << c.record);
    EXPECT_EQ(c.table[c.record].span, c.span);
  }

  // No 32-bit record draws through a filler that writes bytes.
  std::set<pelSpanFn> fillers8;
  for (const pelSpanFn* family :
       {pelSpan8FlatFamily, pelSpan8StippledFamily, pelSpan8RampFamily, pelSpan8TexFamily, pelSpan8TexKeyFamily,
        pelSpan8TileFamily, pelSpan8TileKeyFamily, pelSpan8PerspFamily, pelSpan8PerspKeyFamily,
        pelSpan8PerspTileFamily, pelSpan8PerspTileKeyFamily})
    fillers8.insert(family, family + PEL_SPAN_MEMBERS);
  // 11 families of 12 members. A smaller set would mean that two families share a routine or that
  // one repeats a member.
  EXPECT_EQ(fillers8.size(), 132u);
  for (uint32_t r = 0; r < PEL_METHOD_COUNT32; ++r) {
    EXPECT_NE(pelRenderMethods32[r].span, nullptr) << r;
    EXPECT_EQ(fillers8.count(pelRenderMethods32[r].span), 0u) << r;
  }
}

// Serves as a pointer that no built-in record holds; the tests that register it draw nothing.
void NoSpan(uint8_t*, int32_t, const int32_t*, const pelEdge*, const pelEdge*) {}

TEST_F(MethodsTest, RegistrationWritesTheTableOfTheCurrentSet) {
  // Copies, not references: they must keep the old contents while the tables are written.
  const pelRenderMethod saved8 = pelRenderMethods8[96];
  const pelRenderMethod saved32 = pelRenderMethods32[96];

  // Set 1 makes the 32-bit table current, and registration writes to whichever table is current.
  _pelSetRenderFunctions(1);
  // 0xC00 >> 5 = 96. The null edge builder and scan loop ask for the defaults of the given code,
  // while a null set-up is stored as null.
  _pelSetRenderMethodEntry(0xC00, 3, pelShadeFlat, nullptr, nullptr, nullptr, nullptr, NoSpan, 77);
  const pelRenderMethod& m = pelRenderMethods32[96];
  EXPECT_EQ(m.code, 3u << 16);
  EXPECT_EQ(m.setUp, pelShadeFlat);
  EXPECT_EQ(m.edgeBuilder, pelBuildEdgesPlain3) << "the defaults of code 3";
  EXPECT_EQ(m.scanLoop, pelScanSpansPlain3);
  EXPECT_EQ(m.span, NoSpan);
  EXPECT_EQ(m.spareWord, 77u);
  EXPECT_TRUE(Same(pelRenderMethods8[96], saved8)) << "the 8-bit table is not touched";

  // Outside the table, off a record boundary or with a code above 15: nothing
  // is written.
  const pelRenderMethod last = pelRenderMethods32[255];
  // Record 256 is the first past the 32-bit table.
  _pelSetRenderMethodEntry(256 << 5, 1, nullptr, nullptr, nullptr, nullptr, nullptr, NoSpan, 0);
  // The added 4 lies below the record number's bits. Shifting would drop it and hit record 255, so
  // the call must be turned down before that.
  _pelSetRenderMethodEntry((255 << 5) + 4, 1, nullptr, nullptr, nullptr, nullptr, nullptr, NoSpan, 0);
  // The code indexes the default builders and scan loops, so 15 is the highest accepted.
  _pelSetRenderMethodEntry(255 << 5, 16, nullptr, nullptr, nullptr, nullptr, nullptr, NoSpan, 0);
  EXPECT_TRUE(Same(pelRenderMethods32[255], last));
  _pelSetRenderFunctions(0);
  const pelRenderMethod last8 = pelRenderMethods8[383];
  // The 8-bit table is longer: its last record is 383, and 384 is the first one refused.
  _pelSetRenderMethodEntry(384 << 5, 1, nullptr, nullptr, nullptr, nullptr, nullptr, NoSpan, 0);
  EXPECT_TRUE(Same(pelRenderMethods8[383], last8));

  pelRenderMethods32[96] = saved32;
}

// The fill-method table serves 512 methods, more than either record table
// holds (the terrain's 0x2880 is record 324, past the 256 of the 32-bit
// table): such a polygon still reaches the polygon routine, with an empty
// record (no set-up, no span routine) instead of memory past the table.
TEST_F(MethodsTest, FlagsBeyondTheTableReachThePolygonRoutineWithAnEmptyRecord) {
  // Static so that the lambda can use it without a capture; a capturing lambda would not convert
  // to the function pointer the slot needs.
  static int calls;
  calls = 0;
  _pelrender_function.drawPoly = [](pelVertex*, uint32_t) {
    ++calls;
    return 1;
  };
  auto ring = qortest::ScreenRing({{0, 0}, {10, 0}, {0, 10}});
  // A copy of the 32-bit set with the counter as its polygon routine, selected further down by
  // address instead of by number.
  pelRenderFunctions set = pelRenderFunctions32;
  set.drawPoly = _pelrender_function.drawPoly;
  const struct {
    bool wide;
    uint32_t record;
    bool inTable;
  } cases[] = {{false, 383, true}, {false, 384, false}, {false, 511, false}, {true, 255, true}, {true, 256, false},
               {true, 324, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.wide << " " << c.record);
    _pelSetRenderFunctions(c.wide ? reinterpret_cast<intptr_t>(&set) : 0);
    // Selecting a set fills in that set's own polygon routine, so for the built-in 8-bit set the
    // counter has to be put back.
    _pelrender_function.drawPoly = set.drawPoly;
    calls = 0;
    qortest::DrawRing(c.record << 5, 1, ring);
    EXPECT_EQ(calls, 1);
    pelRenderMethod* table = c.wide ? pelRenderMethods32 : pelRenderMethods8;
    if (c.inTable) {
      EXPECT_EQ(pelCurrentMethod, table + c.record);
    } else {
      // Asserted, not just expected, because the next lines read through the pointer.
      ASSERT_NE(pelCurrentMethod, nullptr);
      EXPECT_EQ(pelCurrentMethod->setUp, nullptr);
      EXPECT_EQ(pelCurrentMethod->span, nullptr);
    }
  }
}

TEST_F(MethodsTest, SelectingRenderFunctionsTurnsPickingOff) {
  int32_t id;
  pelObject* object;
  _pelSetPickPoint(&object, &id, 5, 3);
  // Picking bit 4 plus pixel shift 0 for one-byte pixels.
  EXPECT_EQ(pelState.modeFlags, 4u);
  _pelSetRenderFunctions(1);
  // The shift for four-byte pixels, 1 << 2, with the picking bit gone. The caller has to set the
  // pick point again after changing sets.
  EXPECT_EQ(pelState.modeFlags, 2u);
  EXPECT_EQ(_pelrender_function.methodTable, pelRenderMethods32);
  EXPECT_EQ(_pelrender_function.drawPoly, pelDrawPolyClipped);
  EXPECT_EQ(_pelrender_function.spare, pelDrawPolyClipped);
  EXPECT_EQ(_pelrender_function.rasteriseKindPoly, pelRasterisePoly);
}

}  // namespace
