/*
 * Runs each filler test against global tables and render slots, which set-up copies and tear-down
 * puts back so that no test's methods reach the next. Tests draw through the installed filler and
 * either look at the pixels the solid spans wrote or at the ring copied by the capture routine.
 */
#include "pel/fill/filler_fixture.h"

namespace filltest {

void Solid8(uint8_t* destination, int32_t count, const int32_t*, const pelEdge*, const pelEdge*) {
  // Only the low byte is written: a parameter of 0x0107 fills with 7.
  std::memset(destination, static_cast<uint8_t>(pelPolygon.colour8), static_cast<size_t>(count));
}

void Solid32(uint8_t* destination, int32_t count, const int32_t*, const pelEdge*, const pelEdge*) {
  for (int32_t i = 0; i < count; ++i) std::memcpy(destination + 4 * i, &pelPolygon.colour8, 4);
}

void FillerTest::SetUp() {
  ScreenTest::SetUp();
  std::memcpy(savedMethods_, pelFillMethodTable, sizeof savedMethods_);
  std::memcpy(savedKinds_, pelFillKindTable, sizeof savedKinds_);
  std::memcpy(savedShading_, pelShadingTable, sizeof savedShading_);
  pelFillOverride = {};
  captured.clear();
  capturedWord = 0;
  captures = 0;
  UseScreen(32, 16);
}

void FillerTest::TearDown() {
  // Runs before the saved record is cleared, because removal takes the polygon routines from it.
  _pelRemoveGenericFiller();
  pelGenericFillerSaved = {};
  pelFillOverride = {};
  _PolygonHardwareOverride = 0;
  pelFillNearPlane = 32;
  std::memcpy(pelFillMethodTable, savedMethods_, sizeof savedMethods_);
  std::memcpy(pelFillKindTable, savedKinds_, sizeof savedKinds_);
  std::memcpy(pelShadingTable, savedShading_, sizeof savedShading_);
  ScreenTest::TearDown();
}

void FillerTest::UseScreen(uint16_t width, uint16_t height, int bytesPerPixel) {
  Select(width, height, bytesPerPixel);
  _pelSetBitsPerPixel(bytesPerPixel * 8);
  _pelSetMyClipArea(0, 0, width, height);
  // Install skips a group already saved, so clearing the record makes it set every slot again.
  pelGenericFillerSaved = {};
  _pelInstallGenericFiller();
}

// Call it after UseScreen, whose install overwrites this slot.
void FillerTest::CaptureRings() { _pelrender_function.rasterisePoly = Capture; }

int32_t FillerTest::Capture(pelVertex* top, uint32_t stepperWord, int32_t, int32_t) {
  ++captures;
  capturedWord = stepperWord;
  captured.clear();
  pelVertex* v = top;
  do {
    captured.push_back(*v);
    v = v->next;
  } while (v != top && captured.size() < 64);
  return 1;
}

std::vector<pelVertex> Ring(const std::vector<std::pair<int32_t, int32_t>>& points) {
  std::vector<pelVertex> ring = qortest::ScreenRing(points);
  for (pelVertex& v : ring) v.reciprocalDepth = 0;
  return ring;
}

}  // namespace filltest
