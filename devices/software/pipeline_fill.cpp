// The fill of the floating-point pipeline: a clipped ring of device vertices
// is stepped down in floats, one edge record per descending edge on each
// side, and every non-empty span is handed to the span routine of the
// polygon's fill method as the library's rasterisers hand them: the
// destination, the pixel count, the per-pixel steps and the two edge
// records, with the row and the span's first pixel in the span state. Affine
// methods get integer starts and steps; perspective methods (stepper index
// 8 and up) float values with their steps in the span state.
#include <algorithm>
#include <cstring>

#include "devices/software/software.h"

namespace soft {

namespace {

constexpr int kEdgesPerSide = 32;
constexpr uint32_t kFlatLit = 0x40;  // the flat-lit variant of a render method
constexpr int kSlots = 6;  // slot 0, the depth word, and the five attributes
constexpr int kMaxFillRing = 40;  // the most vertices a clipped ring holds

struct Edge {
  int32_t rows;
  float x, xStep;
  float slot[kSlots], slotStep[kSlots];
};

struct Side {
  Edge edges[kEdgesPerSide];
  int count = 0;
  int32_t rows = 0;
};

// The value of slot k of a prepared vertex: the depth word, then the
// attributes as floats.
float SlotOf(const devVertex* v, int k) {
  if (k == 0) return v->depth;
  float f;
  std::memcpy(&f, &v->attributes[k - 1], sizeof f);
  return f;
}

// Edges from the top vertex along one side until the ring closes or an edge
// rises. An edge covers the rows whose centres lie between its ends.
bool BuildSide(devVertex* top, bool forward, int ringSize, Side& side) {
  devVertex* a = top;
  for (int i = 0; i < ringSize; ++i) {
    devVertex* b = forward ? a->next : a->previous;
    if (b == top || b->screenY < a->screenY) break;
    const auto firstRow = Chop(a->screenY + 0.5f);
    const int32_t rows = Chop(b->screenY + 0.5f) - firstRow;
    if (rows > 0) {
      if (side.count == kEdgesPerSide) return false;
      Edge& e = side.edges[side.count++];
      const float dy = b->screenY - a->screenY;
      const float prestep = static_cast<float>(firstRow) + 0.5f - a->screenY;
      e.rows = rows;
      e.xStep = (b->screenX - a->screenX) / dy;
      e.x = a->screenX + prestep * e.xStep;
      for (int k = 0; k < kSlots; ++k) {
        e.slotStep[k] = (SlotOf(b, k) - SlotOf(a, k)) / dy;
        e.slot[k] = SlotOf(a, k) + prestep * e.slotStep[k];
      }
      side.rows += rows;
    }
    a = b;
  }
  return true;
}

void Step(Edge& e) {
  e.x += e.xStep;
  for (int k = 0; k < kSlots; ++k) e.slot[k] += e.slotStep[k];
  --e.rows;
}

int32_t FloatBits(float f) {
  int32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

// True-colour lighting: flat-lit methods scale the polygon colour by its
// light, gouraud-lit methods give each vertex its scaled blue, green and red
// as 16.16 attributes.
uint32_t LightForTrueColour(const Library& lib, devVertex* ring, int ringSize, uint32_t flags) {
  uint32_t method = flags & PEL_METHOD_MASK;
  pelPolygonState& polygon = lib.Polygon();
  if (!(flags & DEV_POLY_RENDER_METHOD)) return method == 0 && lib.DepthIndex() == 2 ? 64 : method;
  if (method == 64 || method == 320) polygon.colour32 = Scale(polygon.intensity & 0xFF, polygon.colour32);
  if (method == 128 || method == 384) {
    devVertex* v = ring;
    for (int i = 0; i < ringSize; ++i, v = v->next) {
      const uint32_t c = Scale((v->attributes[0] >> 16) & 0xFF, polygon.colour32);
      v->attributes[0] = (c & 0xFF) << 16;
      v->attributes[1] = ((c >> 8) & 0xFF) << 16;
      v->attributes[2] = ((c >> 16) & 0xFF) << 16;
    }
  }
  return method;
}

}  // namespace

void FillPolygon(pelSurface* s, devVertex* ring, uint32_t flags) {
  const Library lib = Of(s);
  if (!lib.table[PEL_SLOT_FILL_METHODS] || !s->pixels) return;
  int ringSize = 1;
  for (devVertex* v = ring->next; v != ring && ringSize <= kMaxFillRing; v = v->next) ++ringSize;
  if (ringSize > kMaxFillRing) return;
  // The fill prepares the attributes (lighting, floats) in copies of the
  // vertices: a caller's own vertices stay as they were handed in, for the
  // next polygon that shares them (a terrain tile's second triangle).
  devVertex copies[kMaxFillRing];
  devVertex* from = ring;
  for (int i = 0; i < ringSize; ++i, from = from->next) copies[i] = *from;
  for (int i = 0; i < ringSize; ++i) {
    copies[i].next = &copies[(i + 1) % ringSize];
    copies[i].previous = &copies[(i + ringSize - 1) % ringSize];
  }
  ring = &copies[0];
  const uint8_t depthIndex = lib.DepthIndex();
  uint32_t method = flags & PEL_METHOD_MASK;
  // The library's flat shading leaves the polygon's row of the gradient
  // tables in word 2, as its own 8-bit render methods read it; the fill
  // methods read a shade level 0-63 there, the level the generic filler
  // makes of the same light. Without it every flat-lit polygon would be
  // filled at a level taken from an address.
  if ((flags & DEV_POLY_RENDER_METHOD) && (method & kFlatLit))
    lib.Polygon().shade = (lib.Polygon().intensity & 0xFF) >> 2;
  if (depthIndex != 0) method = LightForTrueColour(lib, ring, ringSize, flags);
  const pelFillMethod& fill = lib.Data<pelFillMethod>(PEL_SLOT_FILL_METHODS)[method >> PEL_METHOD_SHIFT];
  const pelSpanFn routine = depthIndex == 0 ? fill.fill8 : fill.fillWide;
  if (!routine) return;
  const bool gouraudTrueColour = depthIndex != 0 && (flags & DEV_POLY_RENDER_METHOD) && (method == 128 || method == 384);
  const uint32_t stepper = gouraudTrueColour ? 3 : fill.stepperIndex & 0x1F;
  const bool perspective = stepper >= 8;
  const int attributes = std::min<int>(stepper & 7, kSlots - 1);

  // The attributes as floats, multiplied by the depth word for perspective.
  devVertex* v = ring;
  for (int i = 0; i < ringSize; ++i, v = v->next)
    for (int k = 0; k < attributes; ++k) {
      float f = static_cast<float>(static_cast<int32_t>(v->attributes[k]));
      if (perspective) f *= v->depth;
      std::memcpy(&v->attributes[k], &f, sizeof f);
    }

  pelPolygonState& polygon = lib.Polygon();
  if (fill.parameterSelector == PEL_FILL_PARAMETER_COLOUR && depthIndex != 0) polygon.colour8 = polygon.colour32;

  devVertex* top = ring;
  v = ring->next;
  for (int i = 1; i < ringSize; ++i, v = v->next)
    if (v->screenY < top->screenY) top = v;
  Side left, right;
  if (!BuildSide(top, false, ringSize, left) || !BuildSide(top, true, ringSize, right)) return;

  const pelScreenState& screen = lib.Screen();
  const uint32_t shift = lib.Render().pixelShift;
  const auto width = static_cast<int32_t>(Format(s).width), height = static_cast<int32_t>(Format(s).height);
  pelSpanState& span = *lib.Data<pelSpanState>(PEL_SLOT_SPAN_STATE);
  int32_t row = Chop(top->screenY + 0.5f);
  const int32_t rows = std::min(left.rows, right.rows);
  int li = 0, ri = 0;
  pelEdge leftRecord{}, rightRecord{};
  int32_t steps[8]{};
  for (int32_t n = 0; n < rows; ++n, ++row) {
    Edge& l = left.edges[li];
    Edge& r = right.edges[ri];
    const int32_t xl = std::clamp(Chop(l.x + 0.5f), 0, width);
    const int32_t xr = std::clamp(Chop(r.x + 0.5f), 0, width);
    const int32_t count = xr - xl;
    if (count > 0 && row >= 0 && row < height) {
      leftRecord.x = xl << 16;
      rightRecord.x = xr << 16;
      if (perspective) {
        for (int k = 0; k <= attributes; ++k) {
          leftRecord.slots[k] = FloatBits(l.slot[k]);
          rightRecord.slots[k] = FloatBits(r.slot[k]);
          span.gradients[k] = (r.slot[k] - l.slot[k]) / static_cast<float>(count + 1);
        }
      } else {
        const float dx = r.x - l.x;
        const float offset = static_cast<float>(xl) + 0.5f - l.x;
        for (int k = 1; k <= attributes; ++k) {
          const float step = dx != 0 ? (r.slot[k] - l.slot[k]) / dx : 0.0f;
          leftRecord.slots[k] = Chop(l.slot[k] + step * offset);
          rightRecord.slots[k] = Chop(r.slot[k]);
          steps[k - 1] = Chop(step);
        }
      }
      span.scanline = row;
      span.left = xl;
      uint8_t* destination =
          screen.pixels + ((static_cast<intptr_t>(row) * screen.pitch + static_cast<intptr_t>(xl)) << shift);
      routine(destination, count, steps, &leftRecord, &rightRecord);
    }
    Step(l);
    Step(r);
    if (l.rows == 0 && li + 1 < left.count) ++li;
    if (r.rows == 0 && ri + 1 < right.count) ++ri;
  }
}

}  // namespace soft
