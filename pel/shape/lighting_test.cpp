#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "pel/shape/draw_state.h"
#include "pel/shape/lighting.h"
#include "pel/shape/shading.h"
#include "testing/pel_fixture.h"

namespace {

using pel::LightIntensity;
using pel::LightMode;

// The lighting of one object with hand-made normals: face normal 0 and the
// vertex normals of slots 0-3 point along +z (512 = 1.0), and the combined
// matrix is exactly 1.0 (32768) so that a normal turned into camera space is
// 256 long.
class LightingTest : public qortest::PelTest {
 protected:
  void SetUp() override {
    PelTest::SetUp();
    _pelClearObjects();
    for (pelNormal& n : faces_) n = {0, 0, 512, 0};
    for (pelNormal& n : vertices_) n = {0, 0, 512, 0};
    pel::drawState = {};
    pel::drawState.faceNormals = faces_;
    pel::drawState.vertexNormals = vertices_;
    pel::drawState.vertexNormalCount = 4;
    pel::drawState.litFlags = lit_;
    for (int i = 0; i < 9; i += 4) pel::drawState.combined[i] = 32768;
  }
  void TearDown() override {
    pel::drawState = {};
    PelTest::TearDown();
  }

  // A light inserted into this frame's light list, after those before it. A
  // new object counts as updated for the frame it is made in, so the frame
  // moves on before it is inserted.
  static pelLightParams* AddLight(int32_t kind, int32_t intensity, int32_t cone = 0) {
    pelObject* light = _pelCreateLight(kind, intensity, cone);
    _pelClearDrawList();
    _pelInsertObject(light);
    return static_cast<pelLightParams*>(light->internal->parameters);
  }
  static void SetCentre(int32_t x, int32_t y, int32_t z) {
    pel::polygonCentre[0] = x;
    pel::polygonCentre[1] = y;
    pel::polygonCentre[2] = z;
  }

  pelNormal faces_[2];
  pelNormal vertices_[4];
  uint8_t lit_[8] = {};
};

TEST_F(LightingTest, VectorLightsAddTheirShareAlongTheNormal) {
  const struct {
    int32_t forward[3];
    int32_t expected;
  } cases[] = {
      {{0, 0, 1024}, 200},   // along the normal: dot 2^19, the full intensity
      {{1024, 0, 0}, 0},     // across it
      {{0, 0, -1024}, 0},    // against it
      {{0, 724, 724}, 141},  // at 45 degrees: 512 x 724 x 200 >> 19
  };
  for (const auto& c : cases) {
    _pelClearObjects();
    pelLightParams* p = AddLight(PEL_KIND_VECTOR_LIGHT, 200);
    for (int j = 0; j < 3; ++j) p->forward[j] = c.forward[j];
    EXPECT_EQ(LightIntensity(0, LightMode::kFace), c.expected) << c.forward[0] << " " << c.forward[1];
  }
}

// Omni and spot lights at the camera-space origin; the polygon centre lies
// at distance D along +z, so the light falls along the normal and adds
// 4096 x intensity / D.
TEST_F(LightingTest, PositionalLightsFallOffWithDistance) {
  const struct {
    int32_t kind, intensity;
    int32_t centre[3];
    int32_t expected;
  } cases[] = {
      {PEL_KIND_OMNI_LIGHT, 100, {0, 0, 4096}, 100},
      {PEL_KIND_OMNI_LIGHT, 100, {0, 0, 2048}, 200},
      {PEL_KIND_OMNI_LIGHT, 100, {0, 0, 1024}, 255},   // 400, capped
      {PEL_KIND_OMNI_LIGHT, 100, {0, 0, -2048}, 0},    // behind the face
      {PEL_KIND_SPOT_LIGHT, 100, {0, 0, 2048}, 200},   // on the axis: as an omni light
      {PEL_KIND_SPOT_LIGHT, 100, {2048, 0, 200}, 0},   // outside the cone
      {PEL_KIND_SPOT_LIGHT, 100, {0, 0, -2048}, 0},    // behind the spot
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " at " << c.centre[0] << ", " << c.centre[2]);
    _pelClearObjects();
    pelLightParams* p = AddLight(c.kind, c.intensity, 8192);  // an eighth of a turn each side
    p->cameraForward[2] = 1024;
    SetCentre(c.centre[0], c.centre[1], c.centre[2]);
    EXPECT_EQ(LightIntensity(0, LightMode::kFace), c.expected);
  }
}

// Lights are taken from the last inserted to the first; an exact 255 ends
// the sum (a light of negative intensity shows whether it was taken).
TEST_F(LightingTest, AnExact255EndsTheSumAndMoreIsCapped) {
  const struct {
    int32_t first, second;  // in insertion order
    int32_t expected;
  } cases[] = {{-10, 255, 255}, {-10, 254, 244}, {10, 254, 255}, {0, 0, 0}, {-10, 5, 0}};
  for (const auto& c : cases) {
    _pelClearObjects();
    AddLight(PEL_KIND_AMBIENT_LIGHT, c.first);
    AddLight(PEL_KIND_AMBIENT_LIGHT, c.second);
    EXPECT_EQ(LightIntensity(0, LightMode::kFace), c.expected) << c.first << ", " << c.second;
  }
}

TEST_F(LightingTest, FlatShadingSetsTheShadeRowAndGrey) {
  uint8_t table[256 * 256];
  pelState.gradientTables = table;
  pelLightParams* p = AddLight(PEL_KIND_OMNI_LIGHT, 100);
  for (int j = 0; j < 3; ++j) p->cameraPosition[j] = 0;
  // A triangle at depth 2048 (8 fraction bits) around the z axis.
  pelVertex ring[3] = {};
  const int32_t xy[3][2] = {{-10, -10}, {20, -10}, {-10, 20}};
  for (int i = 0; i < 3; ++i) {
    ring[i].x = xy[i][0] * 256;
    ring[i].y = xy[i][1] * 256;
    ring[i].z = 2048 * 256;
    ring[i].next = &ring[(i + 1) % 3];
  }
  pelPolygon.vertexCount = 3;
  pelLightNormalIndex = 0;
  EXPECT_EQ(pelShadingTable[0](ring), 200);
  EXPECT_EQ(pel::polygonCentre[2], 2048);
  EXPECT_EQ(pelPolygon.shade, reinterpret_cast<uintptr_t>(table + 200 * 256));
  EXPECT_EQ(pelPolygon.intensity, 200u);
  EXPECT_EQ(pelPolygon.grey, 0xC8C8C8u & 0xFEFEFEu);

  // A ring of 32 vertices is lit where the last polygon was.
  SetCentre(0, 0, 4096);
  pelPolygon.vertexCount = 32;
  EXPECT_EQ(pelShadeFlat(ring), 100);
  EXPECT_EQ(pel::polygonCentre[2], 4096);
}

TEST_F(LightingTest, AVertexIsLitOncePerObjectDraw) {
  pelLightParams* ambient = AddLight(PEL_KIND_AMBIENT_LIGHT, 100);
  pelVertex ring[3] = {};
  for (uint32_t i = 0; i < 3; ++i) {
    ring[i].slot = i;
    ring[i].next = &ring[(i + 1) % 3];
  }
  EXPECT_EQ(pelShadingTable[1](ring), 100);
  EXPECT_EQ(ring[2].attributes[0], 100 * 65536);
  ambient->intensity = 50;
  // A second polygon on slots 1 and 2 and a new one, 3.
  ring[0].slot = 3;
  pelShadeGouraud2(ring);
  EXPECT_EQ(ring[0].attributes[1], 50 * 65536) << "slot 3 is lit now";
  EXPECT_EQ(ring[1].attributes[1], 100 * 65536) << "slot 1 keeps what it was lit with";
  // Transforming the vertices again (the next object draw) clears the flags.
  std::fill(std::begin(lit_), std::end(lit_), 0);
  EXPECT_EQ(LightIntensity(1, LightMode::kVertex), 50);
}

// Entry -1 of the table: the texture coordinates of every vertex of the ring
// keep their undivided values in words 11 and 12 and become
// ((value x 2^12) / z) x 2^8, for the perspective fillers.
TEST_F(LightingTest, ThePerspectiveEntryDividesTheCoordinatesByTheDepth) {
  const struct {
    int32_t u, v, z;
    int32_t dividedU, dividedV;
  } cases[] = {
      {0x10000, 0x20000, 0x2000, 0x800000, 0x1000000},  // 1.0 and 2.0 at 32 units
      {-0x30001, 0, 0x4000, -0xC00000, 0},            // a negative quotient truncates toward zero
      {0x12345, 0x7FFF, 0x3000, 0x611700, 0x2AAA00},  // (0x12345 x 4096) / 0x3000 = 0x6117
  };
  pelVertex ring[3] = {};
  for (int i = 0; i < 3; ++i) {
    ring[i].attributes[0] = cases[i].u;
    ring[i].attributes[1] = cases[i].v;
    ring[i].z = cases[i].z;
    ring[i].next = &ring[(i + 1) % 3];
  }
  EXPECT_EQ(pelShadingTable[-1], pelShadePerspective);
  pelShadingTable[-1](&ring[1]);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ring[i].attributes[0], cases[i].dividedU);
    EXPECT_EQ(ring[i].attributes[1], cases[i].dividedV);
    EXPECT_EQ(ring[i].attributes[5], cases[i].u) << "word 11";
    EXPECT_EQ(ring[i].attributes[6], cases[i].v) << "word 12";
  }
}

// Light and object turned alike: the light's axes in the object's axes are
// the unit axes, 1024 less the rounding of the matrices.
TEST_F(LightingTest, LightsArePlacedInTheObjectsAxes) {
  const uint16_t angles[][3] = {{0, 0, 0}, {0, 16384, 0}, {3000, 20000, 9000}};
  for (const auto& a : angles) {
    SCOPED_TRACE(::testing::Message() << a[0] << " " << a[1] << " " << a[2]);
    _pelClearObjects();
    pelObject* light = _pelCreateLight(PEL_KIND_VECTOR_LIGHT, 100, 0);
    pelObject* object = _pelCreateObject(nullptr, PEL_KIND_DUMMY);
    _pelRotateTo(light, a[0], a[1], a[2]);
    _pelRotateTo(object, a[0], a[1], a[2]);
    _pelClearDrawList();
    _pelInsertObject(light);
    _pelUpdateObject(object);
    pel::PlaceLightsForObject(object);
    const auto* p = static_cast<const pelLightParams*>(light->internal->parameters);
    const int32_t* axes[3] = {p->firstAxis, p->secondAxis, p->forward};
    for (int axis = 0; axis < 3; ++axis)
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(axes[axis][j], axis == j ? 1023 : 0, 2) << axis << ", " << j;
  }
}

// The first light's axes in the object's axes are the unit axes.
TEST_F(LightingTest, EnvironmentCoordinatesFollowTheNormals) {
  pelLightParams* p = AddLight(PEL_KIND_VECTOR_LIGHT, 100);
  p->firstAxis[0] = p->secondAxis[1] = p->forward[2] = 1024;
  const struct {
    pelNormal normal;
    int32_t u, v;
  } cases[] = {
      {{0, 0, 512, 0}, 0x858000, 0x788000},  // facing the light: the centre of the map
      {{0, 0, -512, 0}, 0, 0},               // turned away, like every vertex of the ring
      // Edge on: u = 1.0 (22 fraction bits) is mirrored about the unit
      // circle to 2 x 32767 / 32768 - 1.0.
      {{512, 0, 0, 0}, (32767 * 256 - (1 << 22) + 0x858000) & 0xFFFFFF, 0x788000},
  };
  for (const auto& c : cases) {
    pelVertex ring[3] = {};
    for (uint32_t i = 0; i < 3; ++i) {
      vertices_[i] = c.normal;
      ring[i].slot = i;
      ring[i].next = &ring[(i + 1) % 3];
    }
    EXPECT_TRUE(pel::EnvironmentCoordinates(ring, 3));
    EXPECT_EQ(ring[1].attributes[0], c.u) << c.normal.x << " " << c.normal.z;
    EXPECT_EQ(ring[1].attributes[1], c.v) << c.normal.x << " " << c.normal.z;
  }
  _pelClearObjects();
  pelVertex lone{};
  lone.next = &lone;
  EXPECT_FALSE(pel::EnvironmentCoordinates(&lone, 1)) << "no light, no mapping";
}

}  // namespace
