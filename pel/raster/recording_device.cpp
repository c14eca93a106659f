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
int32_t Rasterise(pelVertex*, uint32_t, int32_t, int32_t) {
  ++g_calls.rasterise;
  return 1;
}
int32_t KindPoly(pelVertex*, uint32_t, int32_t, int32_t) {
  ++g_calls.kindPoly;
  return 1;
}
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

}  // namespace

void RecordingDevice::SurfBegin() {
  if (drawing_) return;
  drawing_ = true;
  g_calls = {};
  kept_ = _pelrender_function;
  _pelrender_function.getPixel = GetPixel;
  _pelrender_function.plot = Plot;
  _pelrender_function.drawLine = Line;
  _pelrender_function.rasterisePoly = Rasterise;
  _pelrender_function.drawPoly = Poly;
  _pelrender_function.rasteriseKindPoly = KindPoly;
  _pelrender_function.vertexBlockHook = VertexBlock;
}

void RecordingDevice::SurfEnd() {
  if (!drawing_) return;
  drawing_ = false;
  _pelrender_function.getPixel = kept_.getPixel;
  _pelrender_function.plot = kept_.plot;
  _pelrender_function.drawLine = kept_.drawLine;
  _pelrender_function.rasterisePoly = kept_.rasterisePoly;
  _pelrender_function.drawPoly = kept_.drawPoly;
  _pelrender_function.rasteriseKindPoly = kept_.rasteriseKindPoly;
  _pelrender_function.vertexBlockHook = kept_.vertexBlockHook;
}

const DeviceCalls& RecordingDevice::calls() const { return g_calls; }

}  // namespace rastertest
