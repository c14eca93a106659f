// The generic filler's tables and its entries: the fill methods with their
// override, the kinds, installation into the render functions, the polygon
// routine, the triangle and ring operations, and the pixel routines.
#include "pel/fill/fill_methods.h"

#include "pel/core/state.h"
#include "pel/fill/filler_work.h"
#include "pel/fill/generic_filler.h"
#include "pel/fill/lines.h"
#include "pel/raster/polygon_routines.h"
#include "pel/shape/polygon.h"
#include "pel/shape/shading.h"

namespace {

using pel::filler::work;

// The span routine of a method for the current pixel depth; 16-bit screens
// have none.
pelSpanFn SpanFor(const pelFillMethod& m) {
  return pelPixelDepthIndex == 0 ? m.fill8 : pelPixelDepthIndex == 2 ? m.fillWide : nullptr;
}

// The polygon-state word a selector names, for the current pixel depth.
uintptr_t Parameter(uint32_t selector) {
  const bool bytes = pelPixelDepthIndex == 0;
  if (selector == PEL_FILL_PARAMETER_COLOUR) return bytes ? pelPolygon.colour8 : pelPolygon.colour32;
  if (selector == PEL_FILL_PARAMETER_TEXTURE)
    return reinterpret_cast<uintptr_t>(bytes ? pelPolygon.texture8 : pelPolygon.texture32);
  return 0;
}

// The selector of the method whose span routine this is (the override's
// while it is on), or 0.
uint32_t SelectorOf(pelSpanFn span) {
  if (!span) return 0;
  if (pelFillOverride.on && SpanFor(pelFillOverride.method) == span) return pelFillOverride.method.parameterSelector;
  for (const pelFillMethod& m : pelFillMethodTable)
    if (SpanFor(m) == span) return m.parameterSelector;
  return 0;
}

// The triangle and ring operations hand their parameter to the span routine
// in word 1; a texture is also put where textured span routines read it.
int32_t DispatchOwnRing(pelVertex* head, int32_t count, uint32_t flags, pelSpanFn span, uintptr_t parameter,
                        uint32_t stepperIndex) {
  work.count = count;
  work.pending = nullptr;
  if (SelectorOf(span) == PEL_FILL_PARAMETER_TEXTURE) {
    void* texture = reinterpret_cast<void*>(parameter);
    (pelPixelDepthIndex == 0 ? pelPolygon.texture8 : pelPolygon.texture32) = texture;
  }
  return pelDispatchPolygon(head, stepperIndex, parameter, span, flags);
}

void LinkInOrder(pelVertex* vertices, int32_t count) {
  for (int32_t k = 0; k < count; ++k) {
    pelVertex* next = &vertices[(k + 1) % count];
    vertices[k].next = next;
    next->previous = &vertices[k];
  }
}

}  // namespace

extern "C" {

pelFillMethod pelFillMethodTable[PEL_FILL_METHOD_COUNT];
pelFillOverrideState pelFillOverride;
pelFillKind pelFillKindTable[32];
pelKindPolygon* pelCurrentKindPolygon;
int32_t _PolygonHardwareOverride;
int32_t pelFillNearPlane = 32;
pelSavedRenderFunctions pelGenericFillerSaved;

void PELSETFILLMETHOD(uint32_t methodBits, pelSpanFn fill8, pelSpanFn fillWide, uint32_t stepperIndex,
                      uint32_t parameterSelector) {
  pelFillMethodTable[(methodBits & PEL_METHOD_MASK) >> PEL_METHOD_SHIFT] = {fill8, fillWide, stepperIndex,
                                                                            parameterSelector};
}
void _pelSetFillMethod(uint32_t methodBits, pelSpanFn fill8, pelSpanFn fillWide, uint32_t stepperIndex,
                       uint32_t parameterSelector) {
  PELSETFILLMETHOD(methodBits, fill8, fillWide, stepperIndex, parameterSelector);
}

void PELSETFILLOVERRIDE(pelSpanFn fill8, pelSpanFn fillWide, uint32_t stepperIndex, uint32_t parameterSelector) {
  pelFillOverride = {{fill8, fillWide, stepperIndex, parameterSelector}, 1};
}
void _pelSetFillOverride(pelSpanFn fill8, pelSpanFn fillWide, uint32_t stepperIndex, uint32_t parameterSelector) {
  PELSETFILLOVERRIDE(fill8, fillWide, stepperIndex, parameterSelector);
}

void PELCLEARFILLOVERRIDE(void) { pelFillOverride.on = 0; }
void _pelClearFillOverride(void) { PELCLEARFILLOVERRIDE(); }

void PELSETFILLKIND(int32_t kind, pelKindFn kind8, pelKindFn kindWide) {
  if (kind < 0 || kind >= 32) return;
  pelFillKindTable[kind] = {kind8, kindWide};
}
void _pelSetFillKind(int32_t kind, pelKindFn kind8, pelKindFn kindWide) { PELSETFILLKIND(kind, kind8, kindWide); }

void PELINSTALLGENERICFILLER(void) {
  pelRenderFunctions& f = _pelrender_function;
  pelSavedRenderFunctions& saved = pelGenericFillerSaved;
  if (!saved.drawPoly) {
    saved.drawPoly = f.drawPoly;
    saved.rasterisePoly = f.rasterisePoly;
    f.drawPoly = pelDrawPolyGeneric;
    f.rasterisePoly = pelWalkPolygonGeneric;
    pelFillOverride.on = 0;
  }
  if (!saved.drawClippedLine) {
    saved.drawClippedLine = f.drawClippedLine;
    saved.drawLine = f.drawLine;
    // Slot 2 takes the line work record instead of two vertices.
    f.drawClippedLine = pelDrawLineGeneric;
    f.drawLine = pelAsLineSlot(pelRasteriseLineGeneric);
    saved.rasteriseKindPoly = f.rasteriseKindPoly;
    saved.plot = f.plot;
    saved.getPixel = f.getPixel;
    f.rasteriseKindPoly = pelDispatchKindPolygon;
    f.plot = pelPlotGeneric;
    f.getPixel = pelGetPixelGeneric;
  }
}
void _pelInstallGenericFiller(void) { PELINSTALLGENERICFILLER(); }

void PELREMOVEGENERICFILLER(void) {
  pelSavedRenderFunctions& saved = pelGenericFillerSaved;
  if (!saved.drawPoly) return;
  _pelrender_function.drawPoly = saved.drawPoly;
  _pelrender_function.rasterisePoly = saved.rasterisePoly;
  saved.drawPoly = nullptr;
  saved.rasterisePoly = nullptr;
}
void _pelRemoveGenericFiller(void) { PELREMOVEGENERICFILLER(); }

int32_t pelDrawPolyGeneric(pelVertex* head, uint32_t flags) {
  // Called through a reference kept from before the filler was removed.
  if (_pelrender_function.drawPoly != pelDrawPolyGeneric)
    return _pelrender_function.drawPoly ? _pelrender_function.drawPoly(head, flags) : 0;

  const pelFillMethod& m =
      pelFillOverride.on ? pelFillOverride.method : pelFillMethodTable[(flags & PEL_METHOD_MASK) >> PEL_METHOD_SHIFT];
  const pelSpanFn span = SpanFor(m);
  if (!span && !_PolygonHardwareOverride) return 0;

  pel::filler::lastFlags = flags;
  work.pending = nullptr;
  if ((flags & PEL_POLY_SHADED) && (flags & 0xC0)) {
    // Flat shading (0x40) or gouraud shading into the stepper's attributes,
    // from the four entries of the pixel depth.
    const uint32_t entry = ((flags & 0x40) ? 0 : (m.stepperIndex & 7)) + 4u * pelPixelDepthIndex;
    if (entry < PEL_SHADING_ENTRIES) work.pending = pelShadingTable[entry];
  }
  work.count = static_cast<int32_t>(pelPolygon.vertexCount);
  return pelDispatchPolygon(head, m.stepperIndex, Parameter(m.parameterSelector), span, flags & PEL_FILL_CAMERA_SPACE);
}

int32_t PELDRAWTRIANGLE(uint32_t flags, pelSpanFn spanRoutine, uintptr_t parameter, uint32_t stepperIndex,
                        pelVertex* vertices) {
  LinkInOrder(vertices, 3);
  return DispatchOwnRing(vertices, 3, flags, spanRoutine, parameter, stepperIndex);
}
int32_t _pelDrawTriangle(uint32_t flags, pelSpanFn spanRoutine, uintptr_t parameter, uint32_t stepperIndex,
                         pelVertex* vertices) {
  return PELDRAWTRIANGLE(flags, spanRoutine, parameter, stepperIndex, vertices);
}

int32_t PELDRAWPOLYGONRING(int32_t count, uint32_t flags, pelSpanFn spanRoutine, uintptr_t parameter,
                           uint32_t stepperIndex, pelVertex* vertices) {
  if (count < 2) return 0;
  LinkInOrder(vertices, count);
  return DispatchOwnRing(vertices, count, flags, spanRoutine, parameter, stepperIndex);
}
int32_t _pelDrawPolygonRing(int32_t count, uint32_t flags, pelSpanFn spanRoutine, uintptr_t parameter,
                            uint32_t stepperIndex, pelVertex* vertices) {
  return PELDRAWPOLYGONRING(count, flags, spanRoutine, parameter, stepperIndex, vertices);
}

// The built-in pixel routines of the depth; any depth index but 0 is taken
// as 32-bit pixels.
int32_t pelGetPixelGeneric(int32_t offset) {
  return pelPixelDepthIndex == 0 ? pelGetPixel8(offset) : pelGetPixel32(offset);
}
int32_t pelPlotGeneric(int32_t offset) { return pelPixelDepthIndex == 0 ? pelPlot8(offset) : pelPlot32(offset); }

}  // extern "C"
