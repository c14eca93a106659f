// Test helpers of the scene renderer: a device surface double that records
// the polygons, tints and projections it is asked for, and a fixture that
// keeps the renderer's settings and frame state apart between tests.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/view/render/renderer.h"
#include "pel/pel.h"
#include "testing/pel_fixture.h"

namespace rendertest {

// One polygon handed to the surface: its method, texture word and vertices
// with their attribute words as they were at the call.
struct DrawnPolygon {
  uint32_t method;
  uintptr_t texture;
  std::vector<const devVertex*> vertices;
  std::vector<std::array<uint32_t, 5>> attributes;
};

struct SurfaceDouble {
  pelSurface surface{};
  static inline std::vector<DrawnPolygon> polygons;
  static inline std::vector<uint32_t> tints;
  static inline int32_t projections;        // vertices projected
  static inline uint32_t projectsItself;    // the answer to a request without a vertex
  static inline float nearPlane = 32.0f;    // the double's own near plane

  SurfaceDouble() {
    polygons.clear();
    tints.clear();
    projections = 0;
    projectsItself = 0;
    surface.surfDrawPolygon = Draw;
    surface.surfProjectVertex = Project;
    surface.surfSetTint = Tint;
  }
  static int32_t Draw(pelSurface*, uint32_t method, uintptr_t texture, int32_t count, ...) {
    DrawnPolygon p{method, texture, {}, {}};
    va_list args;
    va_start(args, count);
    for (int32_t i = 0; i < count; ++i) {
      const auto* v = va_arg(args, const devVertex*);
      p.vertices.push_back(v);
      std::array<uint32_t, 5> a;
      std::memcpy(a.data(), v->attributes, sizeof a);
      p.attributes.push_back(a);
    }
    va_end(args);
    polygons.push_back(p);
    return 1;
  }
  static uint32_t Project(pelSurface*, void* vertex) {
    if (!vertex) return projectsItself;
    ++projections;
    const auto* v = static_cast<const devVertex*>(vertex);
    return v->z < nearPlane ? DEV_CLIP_NEAR : DEV_CLIP_BEYOND_NEAR;
  }
  static int32_t Tint(pelSurface*, uint32_t colour) {
    tints.push_back(colour);
    return 0;
  }
};

// The library set up at 32 bits; the renderer's settings, depth and frame
// state put back after each test.
class RendererTest : public qortest::PelTest {
 protected:
  void SetUp() override {
    PelTest::SetUp();
    detail_ = rendererDetail;
    rendererDetail = {};
    rendererBitsPerPixel = 32;
    _PolygonHardwareOverride = 0;
    rendererSetMipmapping_(1);
    rendererApplyDetail_();
  }
  void TearDown() override {
    rendererDetail = detail_;
    rendererBitsPerPixel = 32;
    _PolygonHardwareOverride = 0;
    rendererSetMipmapping_(1);
    rendererApplyDetail_();
    renderer_tileTypes = nullptr;
    renderer_landTiles = nullptr;
    renderer_landTileTypeCount = 0;
    renderer_intensityMap = nullptr;
    _HeightData = nullptr;
    _HeightTable = nullptr;
    _p_longViewerMatrix = nullptr;
    rendererNodePool = nullptr;
    rendererAmbientLight = nullptr;
    PelTest::TearDown();
  }

  RenderDetail detail_{};
};

}  // namespace rendertest
