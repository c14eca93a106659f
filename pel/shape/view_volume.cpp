// The view-volume test of objects, and the two queries built on it.
#include "pel/core/state.h"
#include "pel/display/screen.h"
#include "pel/scene/fixed_point.h"
#include "pel/shape/draw_state.h"

namespace pel {
namespace {

int32_t g_viewPosition[3];

// Where the object is in the world: a root's own position, an attached
// object's position as its last update worked it out.
const int32_t* WorldPosition(const pelObject* object) {
  return object->parent ? object->internal->worldPosition : &object->x;
}

// One screen axis of the sphere: outside when it projects wholly beyond
// 0 .. size - 1; the box edges are stored for the detail measure.
bool AxisInside(int32_t centre, int32_t extent, int64_t scale, int64_t divisor, int32_t screenCentre,
                uint32_t size, int32_t* low, int32_t* high) {
  *low = Low32((centre * scale - extent * scale) / divisor + screenCentre);
  *high = Low32((centre * scale + extent * scale) / divisor + screenCentre);
  return Sub32(*low, static_cast<int32_t>(size)) < 0 && *high >= 0;
}

}  // namespace

// Comparisons take the sign of the 32-bit difference, as the machine words
// of the original arithmetic did.
bool InViewVolume(const pelObject* object, ViewBox* box) {
  const int32_t extent = PELGETMAXEXTENT(const_cast<pelObject*>(object));
  const int32_t* world = WorldPosition(object);
  int32_t d[3];
  for (int j = 0; j < 3; ++j) {
    d[j] = Sub32(world[j], pelState.cameraPosition[j]);
    if (Sub32(d[j], pelState.range) >= 0 || Sub32(d[j], pelState.negativeRange) < 0) return false;
  }
  for (int r = 0; r < 3; ++r) {
    const int32_t* row = pelState.cameraMatrix + r * 3;
    box->sums[r] = row[0] * (2 * int64_t{d[0]}) + row[1] * (2 * int64_t{d[1]}) + row[2] * (2 * int64_t{d[2]});
  }
  box->depth = Low32(box->sums[2] >> 16);
  const int32_t far = Add32(box->depth, extent);
  if (far <= 0 || Sub32(far, pelState.range) >= 0) return false;
  const int64_t divisor = pelState.parallelDivisor ? pelState.parallelDivisor : far;
  return AxisInside(Low32(box->sums[0] >> 16), extent, pelState.focalScaleX, divisor, pelScreen.centreX,
                    pelScreen.width, &box->left, &box->right) &&
         AxisInside(Low32(box->sums[1] >> 16), extent, pelState.focalScaleY, divisor, pelScreen.centreY,
                    pelScreen.height, &box->top, &box->bottom);
}

}  // namespace pel

extern "C" {

int32_t* PELGETVIEWPOSITION(pelObject* object, int32_t* out) {
  pel::ViewBox box;
  if (!pel::InViewVolume(object, &box)) return nullptr;
  if (!out) out = pel::g_viewPosition;
  for (int j = 0; j < 3; ++j) out[j] = pel::Low32(box.sums[j] >> 16);
  return out;
}
int32_t* _pelGetViewPosition(pelObject* object, int32_t* out) { return PELGETVIEWPOSITION(object, out); }

// The measure counts the shape's levels up to the first whose threshold the
// squared size of the projected box reaches; it is independent of the level
// drawing chooses. Only a shape object with vertices has a level list.
int32_t PELGETDETAILLEVEL(pelObject* object) {
  pel::ViewBox box;
  if (!pel::InViewVolume(object, &box)) return 0;
  if (box.depth < 0) return 1;
  const int32_t w = pel::Sub32(box.left, box.right), h = pel::Sub32(box.top, box.bottom);
  const int32_t size = pel::Add32(pel::Mul32(w, w), pel::Mul32(h, h));
  const auto* image = static_cast<const uint8_t*>(object->shape);
  if ((object->flags & PEL_OBJECT_KIND_MASK) != PEL_KIND_SHAPE || !image || pelGet32(image + PEL_SHAPE_VERTEX_COUNT) == 0) return 0;
  int32_t count = 0;
  for (const uint8_t* entry = image + PEL_SHAPE_LEVEL_LIST; pelGet32(entry) != PEL_SHAPE_END;
       entry += PEL_SHAPE_LEVEL_ENTRY_BYTES) {
    ++count;
    if (static_cast<int32_t>(pelGet32(entry)) <= size) break;
  }
  return count;
}
int32_t _pelGetDetailLevel(pelObject* object) { return PELGETDETAILLEVEL(object); }

}  // extern "C"
