// The execute buffers the hardware device writes, recorded by the display
// layer: the stream of a flush, batches and their limits, the render states
// each primitive stages, the vertices the method bits give, lines, images
// and the present's overlays.
#include <gtest/gtest.h>

#include <array>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "devices/accel/accel_fixture.h"
#include "devices/accel/stream_decoder.h"
#include "pel/fill/generic_filler.h"
#include "pel/fill/lines.h"

namespace acceltest {
namespace {

// Draws through the frame surface and the library's line and image routines, then decodes the
// execute buffers the platform layer recorded and compares vertices, states and instruction order.
// Stream opens a full-screen device, lets the start-up work go out and then begins recording; its
// Frame helper brackets one scene and hands back that scene's execute. Images builds on it with a
// texture block and a stretched image. The tint, the recording and failure switches and globals
// such as pelPolygon and pelShadeOffset are shared state that outlasts a single frame.
struct Corner {
  float x, y;
  std::array<uint32_t, 5> attributes{};
};

class Stream : public AccelTest {
 protected:
  void SetUp() override {
    AccelTest::SetUp();
    OpenFullScreen(Recorder());
  }
  // May be called again inside a test to swap the driver: the open device is closed first and
  // frame_ is taken anew. A failing ASSERT leaves this function but not the test that called it.
  void OpenFullScreen(const plat::Direct3DDriverForTesting& driver) {
    if (device_) pelCloseDevice(device_);
    device_ = nullptr;
    UseDrivers({driver});
    Open();
    ASSERT_NE(device_->setDisplayMode(device_, Mode("640x480 (16 Bit)"), nullptr), nullptr);
    frame_ = device_->getScreenSurface(device_, nullptr);
    ASSERT_NE(frame_, nullptr);
    // The filter staged when the frame surface was made goes out with an
    // empty scene first.
    frame_->surfBegin(frame_);
    frame_->surfEnd(frame_);
    // Recording begins after the empty scene, so the start-up filter does not count as an execute
    // of the test.
    plat::SetExecuteRecordingForTesting(true);
  }
  // These switches belong to the platform layer and not to the device, so they are put back here
  // even when a test stopped halfway; otherwise the next test would meet refused locks or failing
  // restores.
  void TearDown() override {
    plat::SetExecuteRecordingForTesting(false);
    plat::FailExecuteBufferLocksForTesting(0, DD_OK);
    plat::SetRestoreFailsForTesting(false);
    AccelTest::TearDown();
  }

  // The default driver description; a test that needs a lesser driver changes a copy and passes it
  // to OpenFullScreen.
  static plat::Direct3DDriverForTesting Recorder() { return plat::Direct3DDriverForTesting{}; }

  // A polygon handed to the frame surface as the game hands it: device
  // vertices with their screen positions, inside the screen.
  int32_t Polygon(uint32_t flags, uintptr_t colour, std::vector<Corner> corners) {
    // The vertices live in this local vector, so the pointers passed on are good for the length of
    // the draw call. The same z and depth for all corners make the expected sz and rhw independent
    // of the corner looked at.
    std::vector<devVertex> v(corners.size());
    for (size_t i = 0; i < v.size(); ++i) {
      v[i].x = corners[i].x;
      v[i].y = corners[i].y;
      v[i].z = 256.0f;
      v[i].screenX = corners[i].x;
      v[i].screenY = corners[i].y;
      v[i].depth = 2.0f;
      // Copies as many bytes as the vertex's attribute array holds, which therefore must not be
      // larger than a Corner's five words.
      std::memcpy(v[i].attributes, corners[i].attributes.data(), sizeof v[i].attributes);
    }
    // The draw call takes eight pointers whatever the corner count; those past the count stay
    // null. The count itself is not cut to eight, so a caller must not pass more corners than
    // that.
    devVertex* p[8]{};
    for (size_t i = 0; i < v.size() && i < 8; ++i) p[i] = &v[i];
    const auto n = static_cast<int32_t>(v.size());
    return frame_->surfDrawPolygon(frame_, flags, colour, n, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
  }
  // The three corners get the same attributes, so a test can judge the whole triangle's colour and
  // fog by its first vertex.
  int32_t Triangle(uint32_t flags, uintptr_t colour, std::array<uint32_t, 5> attributes = {}) {
    return Polygon(flags, colour, {{100, 100, attributes}, {200, 100, attributes}, {100, 200, attributes}});
  }
  static void Line(int32_t ax, int32_t ay, int32_t bx, int32_t by, uint32_t colour, uint32_t flags) {
    // End points are handed over in 1/256 pixel: x 30 becomes 7680 and is expected back as 30.0 in
    // the vertex. The work record starts zeroed, so fields not set here are 0.
    pelLineWork w{};
    w.ax = ax * 256;
    w.ay = ay * 256;
    w.bx = bx * 256;
    w.by = by * 256;
    w.colour = static_cast<int32_t>(colour);
    w.flags = static_cast<int32_t>(flags);
    pelAsLineWorkRoutine(_pelrender_function.drawLine)(&w);
  }
  // The one execute of a frame drawn by `draw`.
  plat::RecordedExecute Frame(const std::function<void()>& draw) {
    // Switching recording on again starts an empty list, which is what lets a test call Frame
    // repeatedly and still find one execute per call.
    plat::SetExecuteRecordingForTesting(true);
    EXPECT_EQ(frame_->surfBegin(frame_), 0);
    draw();
    frame_->surfEnd(frame_);
    std::vector<plat::RecordedExecute> executes = plat::RecordedExecutes();
    // A scene that splits into several batches, or that stages nothing, fails here; tests of those
    // cases bracket the scene themselves.
    EXPECT_EQ(executes.size(), 1u);
    // An empty recording gives a default execute, so the caller's decoding finds nothing instead
    // of reading past the end of the list.
    return executes.empty() ? plat::RecordedExecute{} : executes.back();
  }

  // Belongs to the device opened last; a pointer kept from before another OpenFullScreen is stale.
  pelSurface* frame_ = nullptr;
};

DWORD Bits(float f) {
  DWORD b;
  std::memcpy(&b, &f, 4);
  return b;
}

// A file that cannot be opened gives an empty vector, so a missing reference shows up as a failed
// comparison.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Mixes flat, per-vertex coloured, transparent and fogged polygons with a shaded line. The layout
// is checked piece by piece first, so that a difference in the byte comparison at the end is
// easier to place.
TEST_F(Stream, ASmallSceneFlushesTheStreamByteForByte) {
  const plat::RecordedExecute e = Frame([&] {
    Triangle(0x000, 0x336699);
    Polygon(0x800, 0, {{300, 100, {0xFF0000, 0, 0}}, {400, 100, {0, 0xFF0000, 0}}, {400, 200, {0, 0, 0xFF0000}},
                       {300, 200, {0x800000, 0x800000, 0x800000}}});
    Triangle(0x100, 0x00FF00);
    Triangle(0x300, 0xFFFFFF, {0x400000, 0x800000, 0, 0, 0});
    Line(10, 20, 300, 400, 0x80FF8000, PEL_LINE_SHADED);
  });
  // The layout: vertices at 0, PROCESSVERTICES at their size rounded up to
  // 8, the 21 states, the staged instructions, four EXITs.
  const std::vector<Instruction> all = Decode(e);
  // PROCESSVERTICES, the state block, one staged instruction and four EXITs make seven. Stopping
  // here also keeps the size() - 4 below from wrapping round.
  ASSERT_GE(all.size(), 7u);
  EXPECT_EQ(e.data.dwVertexOffset, 0u);
  // 3 + 4 + 3 + 3 + 2: three triangles, the quad and the two ends of the line.
  EXPECT_EQ(e.data.dwVertexCount, 15u);
  EXPECT_EQ(e.data.dwInstructionOffset, 15u * 32u);
  EXPECT_EQ(all[0].opcode, D3DOP_PROCESSVERTICES);
  const auto process = all[0].Entry<D3DPROCESSVERTICES>(0);
  EXPECT_EQ(process.dwFlags, D3DPROCESSVERTICES_COPY);
  EXPECT_EQ(process.dwCount, 15u);
  const Instruction* block = nullptr;
  for (const Instruction& i : all)
    if (i.opcode == D3DOP_STATERENDER && i.count == 21) block = &i;
  ASSERT_NE(block, nullptr);
  std::vector<DWORD> order;
  for (const D3DSTATE& s : block->States()) order.push_back(s.dwState);
  // The numbers are Direct3D render state types in the order WriteStateBlock lists them. The next
  // test finds the magnification filter by its position, index 17, so a reordering has to change
  // both.
  EXPECT_EQ(order, (std::vector<DWORD>{7, 14, 22, 16, 9, 19, 20, 29, 34, 36, 37, 38, 3, 35, 33, 26, 21, 17, 18, 31, 2}));
  // The state block starts on 8 bytes, and so do the triangles' entries.
  EXPECT_EQ(block->offset % 8, 0u);
  // The header is four bytes long, so entries begin at offset + 4. Triangles with a count of 0 are
  // padding and have no entries to align.
  for (const Instruction& i : all)
    if (i.opcode == D3DOP_TRIANGLE && i.count) EXPECT_EQ((i.offset + 4) % 8, 0u) << "entries at " << i.offset;
  for (size_t k = all.size() - 4; k < all.size(); ++k) EXPECT_EQ(all[k].opcode, D3DOP_EXIT);

  const std::string golden = std::string(QOR_SOURCE_DIR) + "/devices/accel/testdata/small_scene_flush.bin";
  const char* update = std::getenv("QOR_UPDATE_REFERENCES");
  // With the variable set to 1 the reference is rewritten before it is read, so the byte
  // comparison of such a run compares the stream with itself; the layout checks above still count.
  if (update && std::string(update) == "1") {
    std::ofstream(golden, std::ios::binary).write(reinterpret_cast<const char*>(e.bytes.data()),
                                                   static_cast<std::streamsize>(e.bytes.size()));
  }
  EXPECT_EQ(e.bytes, ReadFile(golden)) << "QOR_UPDATE_REFERENCES=1 rewrites " << golden;
}

// Shows both ends of the flush rule: a batch that grows too long is split in two, and one without
// vertices is executed as long as it holds instructions.
TEST_F(Stream, ABatchPastTheVertexLimitSplitsAndStateOnlyFlushesExecute) {
  EXPECT_EQ(frame_->surfBegin(frame_), 0);
  // 334 triangles fill 1,002 vertices; the 335th finds more than 32,000
  // bytes of vertices staged and flushes first.
  for (int i = 0; i < 335; ++i) Triangle(0, 0x102030);
  frame_->surfEnd(frame_);
  std::vector<plat::RecordedExecute> executes = plat::RecordedExecutes();
  ASSERT_EQ(executes.size(), 2u);
  EXPECT_EQ(executes[0].data.dwVertexCount, 1002u);
  EXPECT_EQ(executes[1].data.dwVertexCount, 3u);

  // Only a render state staged: still executed, without vertices; the
  // next batch's block carries the magnification filter it set.
  plat::RecordedExecute state = Frame([&] { frame_->surfSetFiltering(frame_, 0); });
  EXPECT_EQ(state.data.dwVertexCount, 0u);
  const std::vector<Instruction> staged = Staged(state);
  ASSERT_EQ(staged.size(), 1u);
  EXPECT_EQ(staged[0].States()[0].dwState, DWORD{D3DRENDERSTATE_TEXTUREMAG});
  EXPECT_EQ(staged[0].States()[0].dwArg, DWORD{D3DFILTER_NEAREST});
  const plat::RecordedExecute next = Frame([&] { Triangle(0, 1); });
  // The state block takes the filter in force at the end of the previous flush, so the change
  // appears in the following frame's block and not in the block of the frame that staged it.
  for (const Instruction& i : Decode(next))
    if (i.opcode == D3DOP_STATERENDER && i.count == 21) EXPECT_EQ(i.States()[17].dwArg, DWORD{D3DFILTER_NEAREST});
  // Nothing drawn, nothing executed.
  plat::SetExecuteRecordingForTesting(true);
  // Bracketed by hand, since Frame would report the missing execute as a failure.
  frame_->surfBegin(frame_);
  frame_->surfEnd(frame_);
  EXPECT_TRUE(plat::RecordedExecutes().empty());
}

// The second triangle and the second line differ from their predecessors in colour or position
// alone and must add no states. The last triangle repeats the flags of the third but stages its
// states again, because the lines in between changed the primitive mode.
TEST_F(Stream, RenderStatesAreStagedOnlyWhenTheStateWordOrModeChanges) {
  const plat::RecordedExecute e = Frame([&] {
    Triangle(0x000, 1);
    Triangle(0x000, 2);
    Triangle(0x100, 3);
    Line(0, 0, 10, 10, 0xFFFFFF, 0);
    Line(0, 10, 10, 0, 0xFFFFFF, 0);
    Triangle(0x100, 4);
  });
  std::vector<std::vector<DWORD>> stateRuns;
  for (const Instruction& i : Staged(e)) {
    if (i.opcode != D3DOP_STATERENDER) continue;
    std::vector<DWORD> run;
    // Flattens a run into state, argument, state, argument, so the expected lists read as pairs.
    for (const D3DSTATE& s : i.States()) run.insert(run.end(), {s.dwState, s.dwArg});
    stateRuns.push_back(run);
  }
  // State 28 is fog, 4 perspective, 27 blending and 1 the texture handle. The handle is staged
  // once, since after the first polygon the sub-device knows that no texture is selected; lines
  // leave perspective out.
  const std::vector<std::vector<DWORD>> expected = {
      {28, 0, 4, 0, 27, 0}, {1, 0},  // the first polygon, and no texture
      {28, 0, 4, 0, 27, 1},          // transparency: blending
      {28, 0, 27, 1},                // the lines, once
      {28, 0, 4, 0, 27, 1},          // a polygon after the lines
  };
  EXPECT_EQ(stateRuns, expected);
}

// Each row draws one triangle in a frame of its own and compares its first vertex and the first
// three states.
TEST_F(Stream, MethodBitsGiveVertexColourAlphaFogAndStates) {
  struct Case {
    const char* what;
    uint32_t flags;
    uintptr_t colour;
    // Set through the surface, pelPolygon and pelShadeOffset before the row is drawn; every row
    // gives all three, so nothing carries over from the row above.
    uint32_t tint, intensity, shadeOffset;
    std::array<uint32_t, 5> attributes;
    DWORD diffuse, specular;
    float z, rhw;
    std::array<DWORD, 3> states;  // fog, perspective, blending
  };
  // Colours are products shifted down by 8: with Gouraud intensity 200, 0x33 gives 51 x 200 >> 8 =
  // 39 = 0x27, and even 255 takes one off, 0x33 to 0x32. Fog 0x40 gives specular alpha 255 - 64 =
  // 0xBF and z 64 / 512 + 0.5 = 0.625, whereas 0x140, above one byte, gives neither. Without
  // lighting the vertex takes the tint itself, 0x808080; white modulated by it would be 0x7F7F7F.
  const Case cases[] = {
      {"flat", 0x000, 0x336699, 0xFFFFFF, 0, 0, {}, 0xFF336699, 0, 0.5f, 0.0f, {0, 0, 0}},
      // A polygon that is no shape's arrives lit: its colour as it is.
      {"flat lit", 0x040, 0x336699, 0xFFFFFF, 128, 0, {}, 0xFF336699, 0, 0.5f, 0.0f, {0, 0, 0}},
      {"tinted", 0x000, 0x336699, 0x808080, 0, 0, {}, 0xFF19334C, 0, 0.5f, 0.0f, {0, 0, 0}},
      {"Gouraud", 0x080, 0x336699, 0xFFFFFF, 0, 0, {200 << 16}, 0xFF274F77, 0, 0.5f, 0.0f, {0, 0, 0}},
      {"transparent", 0x100, 0x336699, 0xFFFFFF, 0, 0, {}, 0x7F336699, 0, 0.5f, 0.0f, {0, 0, 1}},
      {"alpha", 0x200, 0x336699, 0xFFFFFF, 0, 0, {0x40 << 16}, 0x40336699, 0, 0.5f, 0.0f, {0, 0, 1}},
      {"alpha, second layout, Gouraud", 0x280, 0x336699, 0xFFFFFF, 0, 0, {255 << 16, 0, 0, 0x30 << 16},
       0x30326598, 0, 0.5f, 0.0f, {0, 0, 1}},
      {"fogged", 0x300, 0x336699, 0xFFFFFF, 0, 0, {0x40 << 16, 0x90 << 16}, 0x90336699, 0xBF000000,
       0x40 / 512.0f + 0.5f, 0.0f, {1, 0, 1}},
      {"fog byte with a top byte", 0x300, 0x336699, 0xFFFFFF, 0, 0, {0x01400000, 0x90 << 16}, 0x90336699, 0, 0.5f,
       0.0f, {1, 0, 1}},
      {"per-vertex colour, blue first", 0x800, 0, 0xFFFFFF, 0, 0, {0x11 << 16, 0x22 << 16, 0x33 << 16}, 0xFF332211,
       0, 0.5f, 0.0f, {0, 0, 0}},
      {"per-vertex colour, no lighting", 0x8C0, 0, 0x808080, 0, 0, {0x11 << 16, 0x22 << 16, 0x33 << 16},
       0xFF808080, 0, 0.5f, 0.0f, {0, 0, 0}},
      {"perspective, shaded alpha", 0x600, 0, 0xFFFFFF, 0, 5, {}, 0xA0FFFFFF, 0, 0.5f, 2.0f, {0, 1, 1}},
      {"affine textured", 0xC00, 0, 0xFFFFFF, 0, 0, {}, 0xFFFFFFFF, 0, 0.5f, 1.0f, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    frame_->surfSetTint(frame_, c.tint);
    pelPolygon.intensity = c.intensity;
    pelShadeOffset = static_cast<uint8_t>(c.shadeOffset);
    const plat::RecordedExecute e = Frame([&] { Triangle(c.flags, c.colour, c.attributes); });
    const std::vector<D3DTLVERTEX> v = Vertices(e);
    ASSERT_EQ(v.size(), 3u) << c.what;
    EXPECT_EQ(v[0].color, c.diffuse) << c.what << std::hex << " " << v[0].color;
    EXPECT_EQ(v[0].specular, c.specular) << c.what;
    EXPECT_FLOAT_EQ(v[0].sz, c.z) << c.what;
    EXPECT_FLOAT_EQ(v[0].rhw, c.rhw) << c.what;
    // The second corner's x shows that screen positions reach the vertex unchanged.
    EXPECT_FLOAT_EQ(v[1].sx, 200.0f) << c.what;
    const std::vector<Instruction> staged = Staged(e);
    ASSERT_FALSE(staged.empty());
    // The flush that ended the previous frame forgot the primitive mode, so the polygon's states
    // come first again even if the flags match those of the row before.
    const std::vector<D3DSTATE> states = staged[0].States();
    ASSERT_EQ(states.size(), 3u) << c.what;
    EXPECT_EQ((std::array<DWORD, 3>{states[0].dwArg, states[1].dwArg, states[2].dwArg}), c.states) << c.what;
  }
  // A library global that this fixture does not reset; a value left here would shift the shaded
  // alpha of later tests.
  pelShadeOffset = 0;
}

// Wrapping is switched on for this polygon alone: clamping, which the state block sets, has to be
// back before anything else is drawn in the batch.
TEST_F(Stream, WrappingClassesWrapThenClampAndTheFanHasItsFlags) {
  const plat::RecordedExecute e = Frame([&] {
    Polygon(0x1400, 0, {{100, 100}, {200, 90}, {260, 150}, {200, 220}, {100, 200}});
  });
  const std::vector<Instruction> staged = Staged(e);
  std::vector<uint8_t> ops;
  const Instruction* fan = nullptr;
  for (const Instruction& i : staged) {
    ops.push_back(i.opcode);
    if (i.opcode == D3DOP_TRIANGLE) fan = &i;
  }
  // The polygon's states, no texture, wrap, the fan, clamp.
  EXPECT_EQ(ops, (std::vector<uint8_t>{D3DOP_STATERENDER, D3DOP_STATERENDER, D3DOP_STATERENDER, D3DOP_TRIANGLE,
                                       D3DOP_STATERENDER}));
  EXPECT_EQ(staged[2].States()[0].dwState, DWORD{D3DRENDERSTATE_TEXTUREADDRESS});
  EXPECT_EQ(staged[2].States()[0].dwArg, DWORD{D3DTADDRESS_WRAP});
  EXPECT_EQ(staged[4].States()[0].dwArg, DWORD{D3DTADDRESS_CLAMP});
  ASSERT_NE(fan, nullptr);
  // A fan of n corners has n - 2 triangles, so five corners give three.
  ASSERT_EQ(fan->count, 3u) << "a pentagon";
  // The triangles share corner 0. The last column is the Direct3D strip and fan flag: 0 starts the
  // fan, and 0x1F (even) continues it from the triangle before.
  const WORD expected[3][4] = {{0, 1, 2, 0}, {0, 2, 3, 0x1F}, {0, 3, 4, 0x1F}};
  for (int t = 0; t < 3; ++t) {
    const auto tri = fan->Entry<D3DTRIANGLE>(size_t(t));
    EXPECT_EQ((std::array<WORD, 4>{tri.v1, tri.v2, tri.v3, tri.wFlags}),
              (std::array<WORD, 4>{expected[t][0], expected[t][1], expected[t][2], expected[t][3]}));
  }
}

TEST_F(Stream, LinesCarryTheirOwnAlphaOnlyWhenShaded) {
  // A white tint leaves colours untouched, so the expected values show the effect of the line's
  // flags alone.
  frame_->surfSetTint(frame_, 0xFFFFFF);
  const plat::RecordedExecute e = Frame([&] {
    Line(10, 20, 30, 40, 0x40FF8000, PEL_LINE_SHADED);
    Line(10, 20, 30, 40, 0x40FF8000, 0);
  });
  const std::vector<D3DTLVERTEX> v = Vertices(e);
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0].color, 0x40FF8000u);
  // A line has two vertices, so index 2 is the start of the second line: without the shaded flag
  // its alpha 0x40 is replaced by 0xFF.
  EXPECT_EQ(v[2].color, 0xFFFF8000u);
  EXPECT_FLOAT_EQ(v[1].sx, 30.0f);
  EXPECT_FLOAT_EQ(v[1].sy, 40.0f);
  int lines = 0;
  for (const Instruction& i : Staged(e)) lines += i.opcode == D3DOP_LINE;
  EXPECT_EQ(lines, 2);
}

class Images : public Stream {
 protected:
  // A true-colour texture block of the library's, as the effects draw.
  static void* Texels() {
    // The area chosen here is where the following allocation goes, so the two calls belong
    // together.
    _pelMemSetArea(PEL_AREA_T32);
    // 256 texels a side at four bytes each; the texture coordinates expected below are therefore
    // texel positions divided by 256.
    void* block = _pelMemAlloc(256 * 256 * 4);
    std::memset(block, 0x80, 256 * 256 * 4);
    return block;
  }
  plat::RecordedExecute DrawImage(int32_t kind) {
    void* texels = Texels();
    // Frame runs the lambda before it returns, so capturing the locals by reference is fine.
    return Frame([&] {
      pelKindPolygon r{};
      r.source = texels;
      r.sourceWidth = 64;
      r.sourceHeight = 32;
      r.width = 128;
      r.height = 64;
      r.x = 50;
      r.y = 60;
      r.column = 16;
      r.row = 8;
      r.kind = kind;
      PELDRAWKINDPOLYGON(&r);
    });
  }
};

// The plain image checks the geometry. The source starts at texel (16, 8) and is 64 x 32,
// stretched to 128 x 64 at (50, 60), so the corner opposite the first lies at 50 + 128 = 178 and
// 60 + 64 = 124.
TEST_F(Images, AnImageIsTwoTrianglesAndAdditiveOnesPutTheBlendFactorsBack) {
  plat::RecordedExecute plain = DrawImage(0x2);
  std::vector<D3DTLVERTEX> v = Vertices(plain);
  ASSERT_EQ(v.size(), 4u);
  EXPECT_FLOAT_EQ(v[0].sx, 50.0f);
  EXPECT_FLOAT_EQ(v[2].sx, 178.0f);
  EXPECT_FLOAT_EQ(v[2].sy, 124.0f);
  EXPECT_FLOAT_EQ(v[0].tu, 16.0f / 256.0f);
  EXPECT_FLOAT_EQ(v[2].tu, (16.0f + 64.0f) / 256.0f);
  EXPECT_FLOAT_EQ(v[2].tv, (8.0f + 32.0f) / 256.0f);
  EXPECT_EQ(v[0].color >> 24, 0xFFu);

  plat::RecordedExecute additive = DrawImage(0x10);
  std::vector<std::pair<DWORD, DWORD>> blends;
  for (const Instruction& i : Staged(additive))
    if (i.opcode == D3DOP_STATERENDER)
      for (const D3DSTATE& s : i.States())
        if (s.dwState == D3DRENDERSTATE_SRCBLEND || s.dwState == D3DRENDERSTATE_DESTBLEND)
          blends.emplace_back(s.dwState, s.dwArg);
  // State 19 is the source and 20 the destination factor. Both become 2 (one) for the additive
  // image and then return to 5 and 6, source alpha and its inverse. The state block sets those at
  // the start of a batch only, so whatever follows in the same batch depends on their return.
  EXPECT_EQ(blends, (std::vector<std::pair<DWORD, DWORD>>{{20, 2}, {19, 2}, {19, 5}, {20, 6}}));
}

// The capability is taken from the source factors alone, which must be enough to leave the image
// out. No scene state may be staged for it either, as even that would cause an execute.
TEST_F(Images, WithoutBlendFactorOneAnAdditiveImageIsSkipped) {
  plat::Direct3DDriverForTesting d = Recorder();
  d.hal.dpcTriCaps.dwSrcBlendCaps &= ~D3DPBLENDCAPS_ONE;
  // The sub-device reads the capabilities while it is set up, so the changed driver needs a newly
  // opened device.
  OpenFullScreen(d);
  frame_->surfBegin(frame_);
  pelKindPolygon r{};
  r.source = Texels();
  r.sourceWidth = r.sourceHeight = 8;
  r.width = r.height = 32;
  r.kind = 0x14;
  PELDRAWKINDPOLYGON(&r);
  frame_->surfEnd(frame_);
  EXPECT_TRUE(plat::RecordedExecutes().empty()) << "nothing staged";
}

// Presenting makes its own execute here without a surrounding scene: first the darkening quad,
// then the blend colour's.
TEST_F(Stream, PresentDarkensAGreyTintAndBlendsTheBlendColour) {
  static uint8_t darkening[256 * 256];
  device_->header.ownedBlocks[accel::DARKENING_TEXTURE] = nullptr;
  // A darkening texture of the device's own, as the mode change loads it.
  _pelMemSetArea(PEL_AREA_PLUGINS);
  // The contents are never filled in, since the test looks at coordinates and colours and not at
  // texels.
  void* block = _pelMemAlloc(sizeof darkening);
  device_->header.ownedBlocks[accel::DARKENING_TEXTURE] = block;
  // Grey 0x80 gives the darkening quad alpha 255 - 128 = 0x7F. The same tint takes the blend
  // colour's red from 0xFF to 255 x 128 >> 8 = 0x7F and leaves its alpha 0x80 alone.
  frame_->surfSetTint(frame_, 0x808080);
  frame_->surfSetBlendColour(frame_, 0x80FF0000);
  frame_->surfPresent(frame_, 0);
  std::vector<plat::RecordedExecute> executes = plat::RecordedExecutes();
  ASSERT_EQ(executes.size(), 1u);
  const std::vector<D3DTLVERTEX> v = Vertices(executes[0]);
  ASSERT_EQ(v.size(), 8u) << "two screen-covering quads";
  const float corners[4][2] = {{0, 0}, {640, 0}, {640, 480}, {0, 480}};
  // The quad takes the square from (128, 0) to (255, 128) of the 256-wide texture, its corners in
  // the same order as the screen's.
  const float texels[4][2] = {{128, 0}, {255, 0}, {255, 128}, {128, 128}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(v[i].sx, corners[i][0]);
    EXPECT_FLOAT_EQ(v[i].sy, corners[i][1]);
    EXPECT_FLOAT_EQ(v[i].tu, texels[i][0] / 256.0f);
    EXPECT_FLOAT_EQ(v[i].tv, texels[i][1] / 256.0f);
    EXPECT_EQ(v[i].color, 0x7F808080u) << "alpha 255 - grey, the tint's colour";
    EXPECT_EQ(v[4 + i].color, 0x807F0000u) << "the blend colour's alpha, modulated by the tint";
    EXPECT_FLOAT_EQ(v[4 + i].sx, corners[i][0]);
  }
}

// While restoring fails, each entry point has to come back with 1 instead of waiting, and nothing
// may be executed.
TEST_F(Stream, LostSurfacesAreTriedABoundedNumberOfTimesAndTheFrameIsSkipped) {
  plat::LoseVideoSurfacesForTesting();
  plat::SetRestoreFailsForTesting(true);
  EXPECT_EQ(frame_->surfBegin(frame_), 1) << "the scene cannot begin";
  EXPECT_EQ(frame_->surfLock(frame_), 1);
  EXPECT_EQ(frame_->surfClearRect(frame_, nullptr, 0), 1);
  EXPECT_EQ(frame_->surfPresent(frame_, 0), 1);
  // The text says that something had been lost, even though restoring it failed; a null answer at
  // the end of the test means there was nothing to do.
  EXPECT_STREQ(frame_->header.restore(frame_), "Restored");
  EXPECT_TRUE(plat::RecordedExecutes().empty());

  // Once restoring works again the next frame is drawn and shown.
  plat::SetRestoreFailsForTesting(false);
  // No restore is asked for in between, so beginning the scene has to bring the surfaces back by
  // itself.
  EXPECT_EQ(frame_->surfBegin(frame_), 0);
  Triangle(0, 1);
  frame_->surfEnd(frame_);
  EXPECT_EQ(plat::RecordedExecutes().size(), 1u);
  EXPECT_EQ(frame_->surfPresent(frame_, 0), 0);
  EXPECT_EQ(frame_->header.restore(frame_), nullptr) << "nothing was lost";
}

TEST_F(Stream, AnExecuteBufferThatStaysRefusedDropsItsBatch) {
  // Four refusals use up all the tries of one flush, so the batch goes and no refusal is left over
  // for the next.
  plat::FailExecuteBufferLocksForTesting(4, DDERR_SURFACELOST);
  frame_->surfBegin(frame_);
  Triangle(0, 1);
  frame_->surfEnd(frame_);
  EXPECT_TRUE(plat::RecordedExecutes().empty()) << "given up after four tries";
  // Granted at the fourth try: drawn.
  plat::FailExecuteBufferLocksForTesting(3, DDERR_SURFACELOST);
  const plat::RecordedExecute e = Frame([&] { Triangle(0, 1); });
  // Three vertices and not six: the dropped batch left nothing behind in the staging area.
  EXPECT_EQ(e.data.dwVertexCount, 3u);
}

}  // namespace
}  // namespace acceltest
