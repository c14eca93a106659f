// The render-method tables, one per pixel depth, and their registration.
//
// A record number r is read as group r / 32 and variant bits s = r mod 32:
// bit 0 depth test (slot 0 interpolated), bit 1 flat shading, bit 2 gouraud
// shading (one more slot, written by the set-up), bits 3-4 the translucency
// mode, which only selects the span routine. The group gives the slots its
// span routines interpolate and whether slot 0 and the perspective set-up
// come always.
#include "pel/raster/edges.h"
#include "pel/raster/render_functions.h"
#include "pel/raster/spans32.h"
#include "pel/raster/spans8.h"
#include "pel/shape/shading.h"

namespace {

struct Group {
  uint8_t ownSlots;
  bool perspective;        // slot 0 always, and the perspective set-up
  const pelSpanFn* spans;  // the family's members
};

// The 8-bit groups: Flat, Stippled, Ramp, Tex, Persp, Tile, PerspTile,
// TexKey, PerspKey, TileKey, PerspTileKey, Flat.
constexpr Group kGroups8[12] = {
    {0, false, pelSpan8FlatFamily},
    {0, false, pelSpan8StippledFamily},
    {1, false, pelSpan8RampFamily},
    {2, false, pelSpan8TexFamily},
    {2, true, pelSpan8PerspFamily},
    {2, false, pelSpan8TileFamily},
    {2, true, pelSpan8PerspTileFamily},
    {2, false, pelSpan8TexKeyFamily},
    {2, true, pelSpan8PerspKeyFamily},
    {2, false, pelSpan8TileKeyFamily},
    {2, true, pelSpan8PerspTileKeyFamily},
    {0, false, pelSpan8FlatFamily},
};

// The 32-bit groups: Flat, Stippled, Ramp, Tex, Persp, TexKey, PerspKey,
// Flat. Their fillers are all 32-bit ones: the 8-bit fillers would write
// bytes and miss the depth entries of 32-bit pixels. The keyed texture groups
// draw with Tex and Persp, whose transparent texels are their key.
constexpr Group kGroups32[8] = {
    {0, false, pelSpan32FlatFamily},
    {0, false, pelSpan32StippledFamily},
    {1, false, pelSpan32RampFamily},
    {2, false, pelSpan32TexFamily},
    {2, true, pelSpan32PerspFamily},
    {2, false, pelSpan32TexFamily},
    {2, true, pelSpan32PerspFamily},
    {0, false, pelSpan32FlatFamily},
};

// Records whose code word says more slots than their routines step: the
// clipper interpolates what the code word says.
struct CodeException {
  uint16_t record;
  uint8_t code;
};
constexpr CodeException kCodeExceptions8[] = {{16, 1}, {17, 9},  {18, 1}, {19, 9}, {20, 2}, {21, 10},
                                              {22, 2}, {23, 10}, {32, 2}, {48, 2}, {49, 10}};
constexpr CodeException kCodeExceptions32[] = {{16, 1}, {17, 9}, {18, 1},  {19, 9}, {20, 2},
                                               {21, 9}, {22, 2}, {23, 10}, {32, 2}};

pelSetUpFn GouraudSetUp(uint32_t slot) {
  return slot == 1 ? pelShadeGouraud1 : slot == 2 ? pelShadeGouraud2 : pelShadeGouraud3;
}

// Member order: plain, Z, Lit, LitZ, Gouraud, GouraudZ, then the same six
// translucent. Translucency modes 1 and 2 are translucent.
int MemberOf(uint32_t s) {
  const int lighting = (s & 4) ? 2 : (s & 2) ? 1 : 0;
  const uint32_t mode = (s >> 3) & 3;
  return (mode == 1 || mode == 2 ? 6 : 0) + lighting * 2 + static_cast<int>(s & 1);
}

template <size_t kGroups, size_t kExceptions>
void Build(pelRenderMethod* table, const Group (&groups)[kGroups], const CodeException (&exceptions)[kExceptions]) {
  for (uint32_t r = 0; r < kGroups * 32; ++r) {
    const Group& g = groups[r / 32];
    const uint32_t s = r % 32;
    const uint32_t code = g.ownSlots + ((s & 4) ? 1 : 0) + ((s & 1) || g.perspective ? 8 : 0);
    pelRenderMethod& m = table[r];
    m = {};
    m.code = code << 16;
    m.setUp = (s & 4) ? GouraudSetUp(g.ownSlots + 1u) : (s & 2) ? pelShadeFlat : nullptr;
    m.secondSetUp = g.perspective ? pelShadePerspective : nullptr;
    m.edgeBuilder = pelDefaultEdgeBuilders[code];
    m.scanLoop = pelDefaultScanLoops[code];
    m.span = g.spans[MemberOf(s)];
  }
  for (const CodeException& e : exceptions) table[e.record].code = uint32_t{e.code} << 16;
}

bool BuildTables() {
  Build(pelRenderMethods8, kGroups8, kCodeExceptions8);
  Build(pelRenderMethods32, kGroups32, kCodeExceptions32);
  // The first record of the keyed texture group draws a keyed tile.
  pelRenderMethods32[160].span = pelSpan32TileKey;
  return true;
}

}  // namespace

extern "C" {

pelRenderMethod pelRenderMethods8[PEL_METHOD_COUNT8];
pelRenderMethod pelRenderMethods32[PEL_METHOD_COUNT32];

pelRenderMethod* pelRenderMethodAt(uint32_t flags) {
  pelRenderMethod* table = _pelrender_function.methodTable;
  const uint32_t count = table == pelRenderMethods8 ? PEL_METHOD_COUNT8 : PEL_METHOD_COUNT32;
  const uint32_t index = (flags & PEL_METHOD_MASK) >> PEL_METHOD_SHIFT;
  return table && index < count ? table + index : nullptr;
}

void PELSETRENDERMETHODENTRY(uint32_t method, uint32_t code, pelSetUpFn setUp, pelSetUpFn submissionSetUp,
                             pelSetUpFn secondSetUp, pelEdgeBuilderFn edgeBuilder, pelScanLoopFn scanLoop,
                             pelSpanFn span, uintptr_t spare) {
  pelRenderMethod* m = pelRenderMethodAt(method);
  if ((method & ~PEL_METHOD_MASK) || code > 15 || !m) return;
  m->code = code << 16;
  m->setUp = setUp;
  m->secondSetUp = secondSetUp;
  m->edgeBuilder = edgeBuilder ? edgeBuilder : pelDefaultEdgeBuilders[code];
  m->scanLoop = scanLoop ? scanLoop : pelDefaultScanLoops[code];
  m->span = span;
  m->spareWord = spare;
  m->submissionSetUp = submissionSetUp;
}
void _pelSetRenderMethodEntry(uint32_t method, uint32_t code, pelSetUpFn setUp, pelSetUpFn submissionSetUp,
                              pelSetUpFn secondSetUp, pelEdgeBuilderFn edgeBuilder, pelScanLoopFn scanLoop,
                              pelSpanFn span, uintptr_t spare) {
  PELSETRENDERMETHODENTRY(method, code, setUp, submissionSetUp, secondSetUp, edgeBuilder, scanLoop, span, spare);
}

}  // extern "C"

namespace {
// The tables are complete before any code of the library runs.
[[maybe_unused]] const bool g_tablesBuilt = BuildTables();
}  // namespace
