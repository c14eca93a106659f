// Test fixture of the generic filler: a memory screen with the clip rectangle
// on it and the filler installed, span routines that fill with the polygon's
// span parameter, and a stand-in for render-function slot 4 that keeps the
// ring it is handed.
#pragma once

#include <cstring>
#include <vector>

#include "pel/pel.h"
#include "testing/screen_fixture.h"

namespace filltest {

// Fill their pixels with polygon-state word 1, the span parameter.
void Solid8(uint8_t* destination, int32_t count, const int32_t*, const pelEdge*, const pelEdge*);
void Solid32(uint8_t* destination, int32_t count, const int32_t*, const pelEdge*, const pelEdge*);

class FillerTest : public qortest::ScreenTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A screen of width x height pixels of 1 or 4 bytes, clipped to its edges,
  // with the filler freshly installed.
  void UseScreen(uint16_t width, uint16_t height, int bytesPerPixel = 1);
  // Slot 4 keeps the ring it is handed instead of filling it.
  void CaptureRings();

  // What slot 4 was handed last, the ring from its top vertex on.
  static inline std::vector<pelVertex> captured;
  static inline uint32_t capturedWord = 0;
  static inline int captures = 0;

 private:
  static int32_t Capture(pelVertex* top, uint32_t stepperWord, int32_t, int32_t);

  pelFillMethod savedMethods_[PEL_FILL_METHOD_COUNT]{};
  pelFillKind savedKinds_[32]{};
  pelSetUpFn savedShading_[PEL_SHADING_ENTRIES]{};
};

// Screen-space vertices at the points, in order.
std::vector<pelVertex> Ring(const std::vector<std::pair<int32_t, int32_t>>& points);

}  // namespace filltest
