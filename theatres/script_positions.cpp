#include "theatres/script_positions.h"

#include <cmath>
#include <limits>

namespace {

// The difference as the 32-bit machine word gives it (wrapping at the map's
// extremes, as the scripts always measured it).
long double Difference(int32_t a, int32_t b) {
  return static_cast<long double>(static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)));
}

int32_t Truncated(long double d) {
  // Three differences of at most 2^31 stay below 2^33: held at the largest
  // value rather than overflowing the conversion.
  if (d >= static_cast<long double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(d);
}

}  // namespace

bool scriptObjectExists(ObjectId id) { return missionHeapIndexOf(id) != OM_NULL_HEAP_INDEX; }

ScriptPosition scriptPositionOf(ObjectId id) {
  const auto* object = reinterpret_cast<const GameObject3D*>(missionSend(id, OMSlot::Get3DObject));
  if (!object) return {0, 0, 0};
  return {object->object.x, object->object.y, object->object.z};
}

int32_t scriptDistance3D(const ScriptPosition& a, const ScriptPosition& b) {
  const long double dx = Difference(a.x, b.x), dy = Difference(a.y, b.y), dz = Difference(a.z, b.z);
  return Truncated(std::sqrt(dx * dx + dy * dy + dz * dz));
}

int32_t scriptGroundDistance(const ScriptPosition& a, const ScriptPosition& b) {
  const long double dx = Difference(a.x, b.x), dz = Difference(a.z, b.z);
  return Truncated(std::sqrt(dx * dx + dz * dz));
}
