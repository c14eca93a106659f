// Screen projection. Products are taken in 64 bits and divisions truncate
// toward zero; a parallel camera (parallel divisor not 0) divides by its
// divisor instead of the depth.
#include "pel/shape/projection.h"

#include "pel/core/state.h"
#include "pel/display/screen.h"
#include "pel/raster/polygon_routines.h"
#include "pel/scene/fixed_point.h"

namespace {

using pel::Low32;

constexpr int32_t kNearUnits = 32;
constexpr int64_t kReciprocalDividend = (int64_t{1} << 44) - 1;

int32_t ScreenX(int64_t x, int64_t divisor) { return Low32(x * pelState.focalScaleX / divisor + pelScreen.centreX); }
int32_t ScreenY(int64_t y, int64_t divisor) { return Low32(y * pelState.focalScaleY / divisor + pelScreen.centreY); }

// The divisor of a perspective camera is the depth, that of a parallel one
// its parallel divisor.
int64_t Divisor(int32_t z) { return pelState.parallelDivisor ? pelState.parallelDivisor : z; }

// x x scale x 256 + 128 with the 64-bit wrap-around of the dividend.
int64_t Scaled8(int32_t v, int32_t scale) {
  return static_cast<int64_t>(static_cast<uint64_t>(int64_t{v} * scale) * 256 + 128);
}

// Screen x and y of a vertex, whatever its depth.
void ProjectPosition(pelVertex* v) {
  const int64_t divisor = Divisor(v->z);
  v->screenX = ScreenX(v->x, divisor);
  v->screenY = ScreenY(v->y, divisor);
}

int32_t g_staticOut[3];

}  // namespace

extern "C" {

void pelProjectVertex(pelVertex* v) {
  if (v->z < PEL_NEAR_Z) return;
  v->reciprocalDepth = pelState.parallelDivisor ? -pelState.parallelDivisor : Low32(kReciprocalDividend / v->z);
  ProjectPosition(v);
}

void pelProjectVertexList(pelVertex* first, int32_t count) {
  pelVertex* v = first;
  do {
    ProjectPosition(v);
    v = v->next;
  } while (--count > 0);
}

int32_t PELSCREENX(int32_t x, int32_t z) { return z < kNearUnits ? PEL_TOO_NEAR : ScreenX(x, z); }
int32_t _pelScreenX(int32_t x, int32_t z) { return PELSCREENX(x, z); }

int32_t PELSCREENY(int32_t y, int32_t z) { return z < kNearUnits ? PEL_TOO_NEAR : ScreenY(y, z); }
int32_t _pelScreenY(int32_t y, int32_t z) { return PELSCREENY(y, z); }

int32_t PELDEPTHTOZ(int32_t z) {
  return z < kNearUnits ? PEL_TOO_NEAR : Low32(kReciprocalDividend / (int64_t{z} * 256));
}
int32_t _pelDepthToZ(int32_t z) { return PELDEPTHTOZ(z); }

int32_t PELPROJECTTOSCREEN(int32_t* out, const int32_t* point) {
  if (!pelState.parallelDivisor && point[2] <= 0) return 0;
  if (!out) out = g_staticOut;
  const int64_t divisor = Divisor(point[2]);
  out[0] = ScreenX(point[0], divisor);
  out[1] = ScreenY(point[1], divisor);
  out[2] = 0;
  return -1;
}
int32_t _pelProjectToScreen(int32_t* out, const int32_t* point) { return PELPROJECTTOSCREEN(out, point); }

int32_t PELPROJECTTOSCREEN8(int32_t* out, const int32_t* point) {
  if (!pelState.parallelDivisor && point[2] <= 0) return 0;
  if (!out) out = g_staticOut;
  const int64_t divisor = Divisor(point[2]);
  out[0] = Low32(Scaled8(point[0], pelState.focalScaleX) / divisor + int64_t{pelScreen.centreX} * 256);
  out[1] = Low32(Scaled8(point[1], pelState.focalScaleY) / divisor + int64_t{pelScreen.centreY} * 256);
  out[2] = 0;
  return -1;
}
int32_t _pelProjectToScreen8(int32_t* out, const int32_t* point) { return PELPROJECTTOSCREEN8(out, point); }

}  // extern "C"
