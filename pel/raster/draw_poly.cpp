// The polygon routines of the render functions and the rasteriser they hand
// the clipped ring to.
#include <initializer_list>

#include "pel/core/state.h"
#include "pel/display/screen.h"
#include "pel/raster/edges.h"
#include "pel/raster/poly_clip.h"
#include "pel/raster/polygon_routines.h"
#include "pel/shape/polygon.h"

namespace {

// Counts the vertices behind the near plane into the working code word and
// remembers the last of them; true when every vertex is behind.
bool AllBehind(pelVertex* head) {
  uint32_t behind = 0;
  pelVertex* v = head;
  for (uint32_t i = 0; i < pelPolygon.vertexCount; ++i, v = v->next) {
    if (v->z < PEL_NEAR_Z) {
      ++behind;
      pelPolygon.behindNear = v;
    }
  }
  pelCurrentMethodCode = (pelCurrentMethodCode & 0xFFFF0000u) | (behind & 0xFFFF);
  return behind == pelPolygon.vertexCount;
}

// The x clips, then the y clips that are still needed; false when nothing of
// the ring is left.
bool ClipToScreen(uint32_t code) {
  bool clippedX = false;
  for (uint32_t edge : {pel::kClipLeft, pel::kClipRight}) {
    if (!(code & edge)) continue;
    if (!pel::ClipScreenEdge(edge)) return false;
    clippedX = true;
  }
  if (clippedX) {
    uint32_t yCode;
    if (!pel::VerticalBounds(&yCode)) return false;
    code = (code & (pel::kClipLeft | pel::kClipRight)) | yCode;
  }
  for (uint32_t edge : {pel::kClipBottom, pel::kClipTop})
    if ((code & edge) && !pel::ClipScreenEdge(edge)) return false;
  return true;
}

}  // namespace

extern "C" {

pelVertex pelClipVertices[PEL_CLIP_VERTICES];
int32_t pelClipVertexCount;
int32_t pelFacingResult;

int32_t pelDrawPolyClipped(pelVertex* head, uint32_t) {
  const uint32_t flags = pelPolygon.flags;
  const pelRenderMethod* method = pelCurrentMethod;
  pelClipVertexCount = 0;
  pelPolygon.ringHead = head;
  pelCurrentMethodCode &= 0xFFFF0000u;

  uint32_t clipCode = 0;
  if ((flags & PEL_POLY_NEAR_TESTED) && AllBehind(head)) {
    pelFacingResult = 0;
    return 0;
  }
  if (pelCurrentMethodCode & 0xFFFF) {
    // Shading sees the whole ring before the near clip cuts it.
    if (method->setUp) method->setUp(pelPolygon.ringHead);
    if (!pel::ClipNear()) {
      pelFacingResult = 0;
      return 0;
    }
    if (!pel::FacingAndBounds(&clipCode)) return 0;
  } else {
    if (!pel::FacingAndBounds(&clipCode)) return 0;
    if (method->setUp) method->setUp(pelPolygon.ringHead);
  }
  if (method->secondSetUp) method->secondSetUp(pelPolygon.ringHead);

  int32_t top, bottom;
  if (!ClipToScreen(clipCode) || !pel::TopVertex(&top, &bottom)) return pelFacingResult;
  const uint32_t code = (pelCurrentMethodCode >> 16) & 0xFF;
  pelPolygon.vertexCount += static_cast<uint32_t>(pelClipVertexCount);
  _pelrender_function.rasterisePoly(pelPolygon.ringHead, (flags | code) & ~PEL_POLY_SHADED, top, bottom);
  return pelFacingResult;
}

void pelRasterisePoly(pelVertex* top, uint32_t flags, int32_t topY, int32_t bottomY) {
  const int16_t height = static_cast<int16_t>(bottomY - topY);
  const pelRenderMethod* method = pelCurrentMethod;
  if (height <= 0 || !method->span) return;
  pelScanline = topY;
  uint8_t* row = pelScreen.pixels + ((static_cast<intptr_t>(topY) * pelScreen.pitch) << _pelrender_function.pixelShift);
  if (!method->edgeBuilder(top, PEL_LINK_PREVIOUS, pelRasterLeftEdges, height) ||
      !method->edgeBuilder(top, PEL_LINK_NEXT, pelRasterRightEdges, height))
    return;
  method->scanLoop(pelRasterLeftEdges, pelRasterRightEdges, row, (height - 1) * 65536);
}

// The outline's lines are near-clipped like the polygon would be, so that a
// vertex behind the viewer, which has no screen position, is never drawn to.
int32_t pelDrawPolyOutline(pelVertex* head, uint32_t flags) {
  if ((flags & PEL_POLY_NEAR_TESTED) && AllBehind(head)) return 0;
  if (pel::FacingCross(head) < 0) return 0;
  const uint32_t lineFlags =
      ((pelState.methodBits & PEL_POLY_DEPTH_TEST) ? PEL_POLY_DEPTH_TEST | PEL_POLY_LINE_DEPTH : 0) |
      (flags & PEL_POLY_NEAR_TESTED);
  pelPolygon.colour8 = pelState.outlineColour;
  pelPolygon.colour32 = pelState.outlineColour;
  pelVertex* v = head;
  for (uint32_t i = 0; i < pelPolygon.vertexCount; ++i, v = v->next)
    _pelrender_function.drawClippedLine(v->next, v, lineFlags);
  return 1;
}

}  // extern "C"
