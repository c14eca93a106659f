// The MFDs' contact list: the jet's two track lists turned into display
// records around the jet, heading up, scaled to the chosen map range.
#include <cmath>

#include "engine/objects/objects.h"
#include "engine/player/cockpit/cockpit.h"
#include "pel/pel.h"

namespace {

// A contact exactly at the chosen range lands 0.45 display units from the centre.
constexpr double kMapRadius = 0.45;     // display units of the map range
constexpr double kRadarLimit = 7408000;  // 40 nautical miles
constexpr uint8_t kKindHidden = 11;

// Fills one contact from a live tracked object; false when it is not live
// or gives no 3D object.
bool Contact(const CockpitRecord* c, const PlayerData* d, uint32_t id, float cosH, float sinH, double range,
             int32_t rangeInt, MfdContact& out) {
  const auto object = static_cast<ObjectId>(id);
  if (!OM_IsLive(object)) return false;
  auto* main = reinterpret_cast<GameObject3D*>(OM_SendKeep(object, OMSlot::Get3DObject));
  const pelObject* view = OM_p_GetViewObject_(object);
  if (!main || !view) return false;
  uint32_t flags = 0;
  if (d->object && main->side == d->object->side) flags |= 1u << 1;
  out.flags = flags;
  // Both differences are taken from the eye position that cockpitDraw_ stored this frame, so the
  // list is centred on the followed jet.
  const double dx = static_cast<double>(view->x) - c->display.eyePosition[0];
  const double dz = static_cast<double>(view->z) - c->display.eyePosition[2];
  // Turns the world offset so that the heading points along z. With a heading of a quarter turn,
  // cosine 0 and sine 1, an object at dx 1000, dz 0 gives rx 0 and rz 1000, dead ahead.
  const auto rx = static_cast<int32_t>(dx * cosH - dz * sinH);
  const auto rz = static_cast<int32_t>(dx * sinH + dz * cosH);
  // The cast wraps the difference into one turn of 65536 units: yaw 100 less eye yaw 65500 gives
  // 136, a small turn and not nearly a full one.
  const uint16_t angles[3] = {0, static_cast<uint16_t>(view->yaw - c->display.eyeAngles[1]), 0};
  int32_t point[3] = {0, 0, 0};
  _pelProjectPoint(point, angles, rangeInt / 10);
  // At a range of 1852000 units a contact 926000 ahead gets z 0.225, halfway to the map's edge.
  // The range divides here, so a table entry must not be zero.
  const double scale = kMapRadius / range;
  out.x = rx * scale;
  out.z = rz * scale;
  out.headingX = (rx + point[0]) * scale;
  out.headingZ = (rz + point[2]) * scale;
  return true;
}

}  // namespace

extern "C" {

void cockpitBuildContactList_(CockpitRecord* c, PlayerData* d) {
  const float heading = d->state.heading;
  const float cosH = std::cos(heading);
  const float sinH = std::sin(heading);
  int index = c->display.rangeIndex;
  if (index < 0 || index >= COCKPIT_RANGES) index = 0;
  const MapRangeEntry& entry = MapView_RangeTable[index];
  // The 40-mile limit in display units of the present range: 0.225 on the 80-mile map, 0.9 on the
  // 20-mile map, where it lies outside the map radius.
  const double limit = kMapRadius * kRadarLimit / entry.rangeValue;

  uint32_t n = 0;
  const SensorUnit* units[2] = {&d->sensors.units[0], &d->sensors.units[1]};
  for (int list = 0; list < 2; ++list) {
    const SensorUnit* unit = units[list];
    if (!unit->trackArray) continue;
    // Both lists share the 64 slots and the first list fills them first, so the second list's
    // tracks are the ones dropped when space runs out.
    for (int32_t i = 0; i < unit->trackCount && n < COCKPIT_CONTACTS; ++i) {
      const uint32_t id = unit->trackArray[i].id;
      MfdContact& contact = c->contacts[n];
      const uint32_t kept = contact.flags & 1u;
      // A rejected track leaves n as it is, so the next one takes the same slot and the list has
      // no gaps.
      if (!Contact(c, d, id, cosH, sinH, entry.rangeValue, entry.range, contact)) continue;
      if (id == unit->targetId) contact.flags |= 1u << 3;
      if (list == 0) {
        const auto* main =
            reinterpret_cast<GameObject3D*>(OM_SendKeep(static_cast<ObjectId>(id), OMSlot::Get3DObject));
        // Contact() returned true, so the same query has just given an object and the result is
        // not tested again.
        const bool hidden = (main->kind & OBJ_KIND_MASK) == kKindHidden;
        if (!hidden && std::sqrt(contact.x * contact.x + contact.z * contact.z) <= limit) contact.flags |= 1u;
      } else {
        contact.flags |= (1u << 2) | kept;
      }
      ++n;
    }
  }
  c->contactCount = n;
  c->left.contactCount = static_cast<int32_t>(n);
  c->right.contactCount = static_cast<int32_t>(n);
}

}  // extern "C"
