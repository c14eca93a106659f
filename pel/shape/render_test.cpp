// Rendered-image tests: small lit scenes drawn into memory screens and
// compared with the reference pictures in testdata/ (QOR_UPDATE_REFERENCES=1
// rewrites them; look at them before committing).
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "pel/fill/colour_tables.h"
#include "pel/io/resources.h"
#include "pel/shape/draw_test_fixture.h"
#include "testing/reference_image.h"
#include "tools/formats/pel_formats.h"

namespace {

using qorfmt::ShapeColour;

// The 8-bit palette of the scenes: eight hues of 32 levels each, index
// hue x 32 + level, level 0 black and level 31 the full hue.
constexpr std::array<std::array<uint8_t, 3>, 8> kHues = {{
    {255, 255, 255}, {230, 60, 50}, {70, 200, 80}, {70, 110, 230},
    {240, 210, 70},  {200, 90, 220}, {80, 210, 220}, {240, 150, 60},
}};
constexpr uint8_t Full(int hue) { return static_cast<uint8_t>(hue * 32 + 31); }

qortest::Palette ScenePalette() {
  qortest::Palette palette{};
  for (int h = 0; h < 8; ++h)
    for (int l = 0; l < 32; ++l)
      for (int k = 0; k < 3; ++k) palette[h * 32 + l][k] = static_cast<uint8_t>(kHues[h][k] * l / 31);
  return palette;
}

// The shading table of that palette: row L takes every colour to its hue at
// level L / 255 of its own.
std::vector<uint8_t> SceneShading() {
  std::vector<uint8_t> table(256 * 256);
  for (int row = 0; row < 256; ++row)
    for (int c = 0; c < 256; ++c) table[row * 256 + c] = static_cast<uint8_t>((c & ~31) | ((c & 31) * row / 255));
  return table;
}

// Textured methods beside the shape writer's: the affine lit one drawn
// translucently (translucency mode 1), and the perspective-correct lit one.
constexpr uint32_t kMethodTexturedLitTranslucent = qorfmt::kMethodTexturedLit | 0x100;
constexpr uint32_t kMethodPerspectiveLit = 0x1040;

uint32_t Colour(int hue) {
  const auto& rgb = kHues[hue];
  return ShapeColour(Full(hue), rgb[0], rgb[1], rgb[2]);
}

class RenderTest : public drawtest::DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    shading_ = SceneShading();
    pelState.gradientTables = shading_.data();
  }

  // The scene drawn at both depths and compared with <name>8.png and
  // <name>32.png.
  void DrawAndCompare(std::initializer_list<pelObject*> roots, const std::string& name) {
    DrawTest::DrawAndCompare(roots, ScenePalette(), "pel/shape/testdata/" + name);
  }

  // The checked texture of the textured scenes, in its 8-bit and 32-bit
  // files; the texture item of the shape.
  size_t PutChecker(qorfmt::ShapeFile& shape) {
    std::vector<uint8_t> indices(256 * 256);
    std::vector<uint32_t> pixels(256 * 256);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        const int hue = ((x / 64 + y / 64) % 2) ? 1 : 6;
        indices[y * 256 + x] = Full(hue);
        const auto& rgb = kHues[hue];
        pixels[y * 256 + x] = 0xFF000000u | uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2];
      }
    Put("CHECKER.TM", qorfmt::WriteTm(indices));
    Put("CHECKER.T32", qorfmt::WriteT32(pixels));
    return shape.Texture("CHECKER.T32");
  }

  std::vector<uint8_t> shading_;
};

TEST_F(RenderTest, FlatLitCube) {
  qorfmt::ShapeFile shape;
  shape.Level(0x7FFFFFFE).Box({-100, -100, -100}, {100, 100, 100}, {qorfmt::kMethodFlatLit, Colour(3), {}});
  pelObject* cube = Load("CUBE.3DW", shape, 0, 0, 420);
  _pelRotateTo(cube, 60000, 7000, 0);
  AddLights(50, 205);
  DrawAndCompare({cube}, "cube");
}

// Gouraud shading, lit also by an omni light close to the cube's right side.
TEST_F(RenderTest, GouraudLitCube) {
  qorfmt::ShapeFile shape;
  shape.Level(0x7FFFFFFE).Box({-100, -100, -100}, {100, 100, 100}, {qorfmt::kMethodGouraud, Colour(4), {}});
  pelObject* cube = Load("CUBE.3DW", shape, 0, 0, 420);
  _pelRotateTo(cube, 60000, 7000, 0);
  AddLights(30, 150);
  pelObject* lamp = _pelCreateLight(PEL_KIND_OMNI_LIGHT, 120, 0);
  _pelMoveTo(lamp, 260, -60, 300);
  lights_.push_back(lamp);
  DrawAndCompare({cube}, "gouraud");
}

// A hull that draws its turret as a sub-object: the turret sits on top,
// turned, in its own colour, and is not drawn a second time from the list.
TEST_F(RenderTest, SubObject) {
  qorfmt::ShapeFile hullShape;
  qorfmt::ShapeLevel& hull = hullShape.Level(0x7FFFFFFE);
  hull.Box({-120, -40, -160}, {120, 40, 160}, {qorfmt::kMethodFlatLit, Colour(2), {}});
  hull.SubObject("TURRET");
  qorfmt::ShapeFile turretShape;
  qorfmt::ShapeLevel& turret = turretShape.Level(0x7FFFFFFE);
  turret.Box({-60, -40, -60}, {60, 0, 60}, {qorfmt::kMethodFlatLit, Colour(1), {}});
  turret.Box({-12, -30, 60}, {12, -10, 200}, {qorfmt::kMethodFlatLit, Colour(0), {}});

  pelObject* body = Load("HULL.3DW", hullShape, 0, 60, 620);
  pelObject* top = Load("TURRET.3DW", turretShape);
  ASSERT_EQ(_pelAttachObject(top, body, "TURRET", 0, -40, 0, 0, 9000, 0), 1);
  _pelRotateTo(body, 10000, 42000, 0);
  AddLights(50, 205);
  DrawAndCompare({body}, "subobject");
}

// A cube whose faces show a checked texture, lit per face: at 8 bits from
// its 8-bit file, at true colour from its 32-bit one.
TEST_F(RenderTest, TexturedCube) {
  qorfmt::ShapeFile shape;
  const size_t checker = PutChecker(shape);
  shape.Level(0x7FFFFFFE).Box({-100, -100, -100}, {100, 100, 100},
                              {qorfmt::kMethodTexturedLit, Colour(0), checker});
  pelObject* cube = Load("TEXCUBE.3DW", shape, 0, 0, 420);
  _pelRotateTo(cube, 60000, 7000, 0);
  AddLights(50, 205);
  DrawAndCompare({cube}, "textured");
}

// A long slab seen at a slant, close up, with the perspective-correct texture
// method: the checks shrink with depth and their edges stay straight.
TEST_F(RenderTest, PerspectiveTexturedSlab) {
  qorfmt::ShapeFile shape;
  const size_t checker = PutChecker(shape);
  shape.Level(0x7FFFFFFE).Box({-120, -120, -400}, {120, 120, 400}, {kMethodPerspectiveLit, Colour(0), checker});
  pelObject* slab = Load("SLAB.3DW", shape, 0, 0, 1000);
  _pelRotateTo(slab, 3000, 8192, 0);
  AddLights(50, 205);
  DrawAndCompare({slab}, "hyperbolic");
}

// A translucent textured cube in front of an opaque box: the box shows
// through every face of the cube, at 8 bits through the transparency table
// of the scene's palette, at true colour by halving channels.
TEST_F(RenderTest, TranslucentCubeBeforeABox) {
  uint8_t saved[256][256];
  std::memcpy(saved, pelTransparencyTable, sizeof saved);
  pelPalette palette{};
  const qortest::Palette scene = ScenePalette();
  for (int i = 0; i < 256; ++i) palette.entries[i] = {scene[i][0], scene[i][1], scene[i][2], 0};
  _pelCreateTransparencyTable(&palette);

  qorfmt::ShapeFile cubeShape;
  const size_t checker = PutChecker(cubeShape);
  cubeShape.Level(0x7FFFFFFE).Box({-80, -80, -80}, {80, 80, 80}, {kMethodTexturedLitTranslucent, Colour(0), checker});
  qorfmt::ShapeFile boxShape;
  boxShape.Level(0x7FFFFFFE).Box({-300, -40, -40}, {300, 40, 40}, {qorfmt::kMethodFlatLit, Colour(4), {}});
  pelObject* box = Load("BOX.3DW", boxShape, 0, 20, 700);
  pelObject* cube = Load("GLASS.3DW", cubeShape, 0, 0, 420);
  _pelRotateTo(cube, 60000, 7000, 0);
  AddLights(50, 205);
  DrawAndCompare({box, cube}, "translucent");
  std::memcpy(pelTransparencyTable, saved, sizeof saved);
}

}  // namespace
