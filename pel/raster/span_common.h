// What the span fillers of both pixel depths share: the twelve members of a
// family, and the stipple pattern the Stippled families read.
//
// A family has one colour source and twelve members: plain, Z, Lit, LitZ,
// Gouraud, GouraudZ, Trans, TransZ, LitTrans, LitTransZ, GouraudTrans,
// GouraudTransZ (Lit: lit by the polygon's flat light; Gouraud: lit by the
// interpolated shade; Trans: blended with the pixel below; Z: depth test and
// write). Every filler has the span routine signature of the render methods.
#pragma once

#include "pel/raster/render_functions.h"

extern "C" {

constexpr int32_t PEL_SPAN_MEMBERS = 12;

// X(family, suffix, light, translucent, depthTested) for each member, in member
// order; light is kNone, kFlat or kGouraud.
#define PEL_SPAN_FAMILY_MEMBERS(X, family)       \
  X(family, , kNone, false, false)               \
  X(family, Z, kNone, false, true)               \
  X(family, Lit, kFlat, false, false)            \
  X(family, LitZ, kFlat, false, true)            \
  X(family, Gouraud, kGouraud, false, false)     \
  X(family, GouraudZ, kGouraud, false, true)     \
  X(family, Trans, kNone, true, false)           \
  X(family, TransZ, kNone, true, true)           \
  X(family, LitTrans, kFlat, true, false)        \
  X(family, LitTransZ, kFlat, true, true)        \
  X(family, GouraudTrans, kGouraud, true, false) \
  X(family, GouraudTransZ, kGouraud, true, true)

#define PEL_DECLARE_SPAN(family, suffix, ...)                                                         \
  void family##suffix(uint8_t* destination, int32_t count, const int32_t* steps, const pelEdge* left, \
                      const pelEdge* right);
#define PEL_SPAN_ENTRY(family, suffix, ...) family##suffix,

// Declares the twelve members of a family and its member table
// <family>Family, in member order.
#define PEL_DECLARE_SPAN_FAMILY(family)             \
  PEL_SPAN_FAMILY_MEMBERS(PEL_DECLARE_SPAN, family) \
  extern const pelSpanFn family##Family[PEL_SPAN_MEMBERS];

// Defines the member table of a family whose members are defined.
#define PEL_DEFINE_SPAN_TABLE(family) \
  const pelSpanFn family##Family[PEL_SPAN_MEMBERS] = {PEL_SPAN_FAMILY_MEMBERS(PEL_SPAN_ENTRY, family)};

// The current stipple pattern: byte y mod 8 belongs to screen row y, and in
// it bit 7 - (x mod 8) to screen column x; a set bit lets the pixel be drawn.
PEL_API uint8_t pelStipplePattern[8];

}  // extern "C"
