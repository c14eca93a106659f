#include "pel/raster/recording_device.h"

#include "pel/shape/shape.h"

namespace rastertest {
namespace {

DeviceCalls g_calls;

int32_t GetPixel(int32_t) {
  ++g_calls.getPixel;
  return 0;
}
int32_t Plot(int32_t) {
  ++g_calls.plot;
  return 0;
}
void Line(pelVertex*, pelVertex*, uint32_t) { ++g_calls.line; }
// Both fill steps: the device fills whatever it is handed.
int32_t Fill(pelVertex*, uint32_t, int32_t, int32_t) { return 1; }
int32_t Poly(pelVertex* head, uint32_t flags) {
  ++g_calls.poly;
  g_calls.lastHead = head;
  g_calls.lastFlags = flags;
  return 1;
}
// A Vertices chunk: type, first slot, count, then count x (x, y, z).
const void* VertexBlock(const void* chunk) {
  ++g_calls.vertexBlock;
  const uint32_t count = pelGet32(static_cast<const uint8_t*>(chunk) + 8);
  g_calls.verticesHanded += count;
  return static_cast<const uint8_t*>(chunk) + 12 + 12 * size_t{count};
}

// The device's routines in the slots it takes; the other slots are unused.
constexpr pelRenderFunctions kDeviceSlots = {GetPixel, Plot, Line, nullptr, Fill, Poly, Fill, nullptr, nullptr, 0,
                                             VertexBlock};

// Puts the slots a device takes, from `source`, into the live record.
void TakeSlots(const pelRenderFunctions& source) {
  _pelrender_function.getPixel = source.getPixel;
  _pelrender_function.plot = source.plot;
  _pelrender_function.drawLine = source.drawLine;
  _pelrender_function.rasterisePoly = source.rasterisePoly;
  _pelrender_function.drawPoly = source.drawPoly;
  _pelrender_function.rasteriseKindPoly = source.rasteriseKindPoly;
  _pelrender_function.vertexBlockHook = source.vertexBlockHook;
}

}  // namespace

void RecordingDevice::SurfBegin() {
  if (drawing_) return;
  drawing_ = true;
  g_calls = {};
  kept_ = _pelrender_function;
  TakeSlots(kDeviceSlots);
}

void RecordingDevice::SurfEnd() {
  if (!drawing_) return;
  drawing_ = false;
  TakeSlots(kept_);
}

const DeviceCalls& RecordingDevice::calls() const { return g_calls; }

}  // namespace rastertest
