// Test fixture of the landscape and perspective span routines: the generic
// filler's fixture with the mission tables built and the scene renderer's
// start-up run, and calls of single span routines on a row of the screen.
#pragma once

#include <bit>
#include <vector>

#include "pel/fill/filler_fixture.h"
#include "engine/view/render/renderer.h"
#include "testing/renderer_doubles.h"

namespace filltest {

class LandscapeTest : public FillerTest {
 public:
  // The edge records and gradients of a perspective span (see below).
  static void PerspectiveEdges(int32_t count, float q0, const std::vector<double>& left, float q1,
                               const std::vector<double>& right, pelEdge& l, pelEdge& r) {
    l.slots[0] = std::bit_cast<int32_t>(q0);
    r.slots[0] = std::bit_cast<int32_t>(q1);
    pelSpanGradients[0] = (q1 - q0) / static_cast<float>(count);
    for (size_t k = 0; k < left.size(); ++k) {
      const float a = static_cast<float>(left[k] * q0), b = static_cast<float>(right[k] * q1);
      l.slots[k + 1] = std::bit_cast<int32_t>(a);
      r.slots[k + 1] = std::bit_cast<int32_t>(b);
      pelSpanGradients[k + 1] = static_cast<float>((double{b} - a) / count);
    }
  }

 protected:
  void SetUp() override {
    FillerTest::SetUp();
    rendererInit_();
    qortest::BuildMissionTables(32);
    texture8_.assign(256 * 256, 0);
    texture32_.assign(256 * 256, 0);
    pelPolygon.texture8 = texture8_.data();
    pelPolygon.texture32 = texture32_.data();
  }
  void TearDown() override {
    pelLevelTable = nullptr;
    pelLevelTableRows = 0;
    pelShadeOffset = 0;
    pelPolygon = {};
    FillerTest::TearDown();
  }

  // The address of pixel (x, y) of the screen; the span state set for a span
  // starting there.
  uint8_t* At(int32_t x, int32_t y) {
    pelScanline = y;
    pelSpanLeft = x << pelPixelDepthIndex;
    return pelScreen.pixels + ((intptr_t{y} * pelScreen.pitch + x) << pelPixelDepthIndex);
  }
  // An integer-attribute span: slot values 1..n at the first pixel and their
  // per-pixel steps.
  void Span(pelSpanFn routine, int32_t x, int32_t y, int32_t count, std::vector<int32_t> starts,
            std::vector<int32_t> steps = {}) {
    pelEdge left{}, right{};
    for (size_t k = 0; k < starts.size(); ++k) left.slots[k + 1] = starts[k];
    steps.resize(8, 0);
    routine(At(x, y), count, steps.data(), &left, &right);
  }
  // A perspective span: q and the attributes (in 16.16, as integers) at the
  // first pixel and at the exclusive right end, count pixels apart; the
  // slots hold q and the attributes times q as floats.
  void PerspectiveSpan(pelSpanFn routine, int32_t x, int32_t y, int32_t count, float q0,
                       std::vector<double> left, float q1, std::vector<double> right) {
    pelEdge l{}, r{};
    PerspectiveEdges(count, q0, left, q1, right, l, r);
    routine(At(x, y), count, nullptr, &l, &r);
  }
  // The same span with q = 1 at both ends: the attributes run linearly.
  void FlatSpan(pelSpanFn routine, int32_t x, int32_t y, int32_t count, std::vector<double> left,
                std::vector<double> right) {
    PerspectiveSpan(routine, x, y, count, 1.0f, left, 1.0f, right);
  }
  void SetPixel(int32_t x, int32_t y, uint32_t value) {
    std::memcpy(At(x, y), &value, size_t{1} << pelPixelDepthIndex);
  }

  std::vector<uint8_t> texture8_;
  std::vector<uint32_t> texture32_;
};

constexpr int32_t Fixed(double value) { return static_cast<int32_t>(value * 65536.0); }

}  // namespace filltest
