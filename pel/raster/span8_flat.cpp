// The Flat family of 8-bit span fillers: the polygon colour, lit by the
// polygon's shade row or by the shading table row of an interpolated shade,
// drawn opaque or through the transparency table, with or without the depth
// test. Slot 0 is the depth, slot 1 the gouraud shade.
#include "pel/core/state.h"
#include "pel/display/screen.h"
#include "pel/fill/colour_tables.h"
#include "pel/raster/edges.h"
#include "pel/raster/spans8.h"
#include "pel/shape/polygon.h"

namespace {

enum class Light { kNone, kFlat, kGouraud };

template <Light kLight, bool kTrans, bool kDepth>
void SpanFlat(uint8_t* destination, int32_t count, const int32_t* steps, const pelEdge* left, const pelEdge*) {
  const uint8_t colour = static_cast<uint8_t>(pelPolygon.colour8);
  const auto* shadeRow = reinterpret_cast<const uint8_t*>(pelPolygon.shade);
  const uint8_t* shading = pelState.gradientTables;
  uint16_t* depthEntry = pelScreen.depth + (destination - pelScreen.pixels);
  uint32_t depth = static_cast<uint32_t>(left->slots[0]);
  uint32_t shade = static_cast<uint32_t>(left->slots[1]);
  const uint32_t depthStep = kDepth ? static_cast<uint32_t>(steps[0]) : 0;
  const uint32_t shadeStep = kLight == Light::kGouraud ? static_cast<uint32_t>(steps[kDepth ? 1 : 0]) : 0;

  for (int32_t i = 0; i < count; ++i) {
    if (!kDepth || (depth >> 16) >= depthEntry[i]) {
      uint8_t c = colour;
      if constexpr (kLight == Light::kFlat) c = shadeRow[c];
      if constexpr (kLight == Light::kGouraud) c = shading[((shade >> 16) & 0xFF) * 256 + c];
      if constexpr (kTrans) c = pelTransparencyTable[destination[i]][c];
      destination[i] = c;
      if constexpr (kDepth) depthEntry[i] = static_cast<uint16_t>(depth >> 16);
    }
    depth += depthStep;
    shade += shadeStep;
  }
}

}  // namespace

extern "C" {

#define PEL_SPAN_FLAT(name, light, trans, depth)                                                              \
  void pelSpan8Flat##name(uint8_t* destination, int32_t count, const int32_t* steps, const pelEdge* left, \
                          const pelEdge* right) {                                                         \
    SpanFlat<light, trans, depth>(destination, count, steps, left, right);                                \
  }
PEL_SPAN_FLAT(, Light::kNone, false, false)
PEL_SPAN_FLAT(Z, Light::kNone, false, true)
PEL_SPAN_FLAT(Lit, Light::kFlat, false, false)
PEL_SPAN_FLAT(LitZ, Light::kFlat, false, true)
PEL_SPAN_FLAT(Gouraud, Light::kGouraud, false, false)
PEL_SPAN_FLAT(GouraudZ, Light::kGouraud, false, true)
PEL_SPAN_FLAT(Trans, Light::kNone, true, false)
PEL_SPAN_FLAT(TransZ, Light::kNone, true, true)
PEL_SPAN_FLAT(LitTrans, Light::kFlat, true, false)
PEL_SPAN_FLAT(LitTransZ, Light::kFlat, true, true)
PEL_SPAN_FLAT(GouraudTrans, Light::kGouraud, true, false)
PEL_SPAN_FLAT(GouraudTransZ, Light::kGouraud, true, true)
#undef PEL_SPAN_FLAT

const pelSpanFn pelSpan8FlatFamily[PEL_SPAN_MEMBERS] = {
    pelSpan8Flat,      pelSpan8FlatZ,      pelSpan8FlatLit,      pelSpan8FlatLitZ,
    pelSpan8FlatGouraud, pelSpan8FlatGouraudZ, pelSpan8FlatTrans,    pelSpan8FlatTransZ,
    pelSpan8FlatLitTrans, pelSpan8FlatLitTransZ, pelSpan8FlatGouraudTrans, pelSpan8FlatGouraudTransZ,
};

}  // extern "C"
