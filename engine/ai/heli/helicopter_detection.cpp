// What the Helicopter makes of the objects its area searches find: every
// building lowers the obstacle top it flies over, anything close puts it in
// close quarters, and the nearest enemy of a search may become its target.
#include "engine/ai/heli/helicopter.h"
#include "engine/ai/heli/helicopter_internal.h"
#include "engine/objects/class_registry.h"
#include "engine/objects/vector_maths.h"

namespace {

using namespace heli;

constexpr double kCloseRangeSquared = 20000.0 * 20000.0;

// Whether the direction from o to the helicopter lies within 45 degrees of
// o's own direction. An object that gives no direction points nowhere.
bool PointsAtMe(HelicopterData* h, const GameObject3D& o) {
  int32_t direction[3] = {0, 0, 0};
  OM_Send(o.owner, OMSlot::MyDirection, reinterpret_cast<OM_Word>(direction));
  if (direction[0] == 0x7FFFFFFF) return false;
  const pelObject& me = Body(h);
  const int32_t toMe[3] = {pel::Sub32(me.x, o.object.x), pel::Sub32(me.y, o.object.y), pel::Sub32(me.z, o.object.z)};
  return bVectorInCone45_(direction, toMe) != 0;
}

void Choose(HelicopterData* h, GameObject3D* o, uint8_t state) {
  h->target3D = o;
  h->target = o->owner;
  h->state = state;
}

}  // namespace

extern "C" {

OM_Word Helicopter_AreaScanHit(OM_Word hitWord, OM_Word, OM_Word, OM_Word) {
  HelicopterData* h = heli::Me();
  auto* o = reinterpret_cast<GameObject3D*>(hitWord);
  if (h->state == HS_TAKE_OFF || h->state == HS_LAND || !o) return 0;
  const pelObject& me = Body(h);
  const double dx = static_cast<double>(o->object.x) - me.x;
  const double dy = static_cast<double>(o->object.y) - me.y;
  const double dz = static_cast<double>(o->object.z) - me.z;
  const double d2 = dx * dx + dy * dy + dz * dz;
  const uint8_t kind = o->kind & OBJ_KIND_MASK;
  const bool enemy = classIsObjectEnemy_(Game(h).side, o->side) != 0;

  // A building raises the level the helicopter holds its height over.
  if (kind == 3) {
    const int64_t top = int64_t{o->object.y} - 2 * int64_t{Helicopter_ShapeHeight(&o->object)};
    if (top < h->obstacleTop) h->obstacleTop = static_cast<int32_t>(top);
  }

  if (d2 < kCloseRangeSquared) {
    if (!enemy && (kind == 7 || kind == 8)) return 0;
    Choose(h, o, HS_CLOSE_QUARTERS);
    return 0;
  }

  // The nearest enemy so far, kept as an unsigned 32-bit word: from its
  // first value only objects nearer than 65536 qualify.
  if (!enemy || !OM_IsLive(o->owner) || o->hitPoints <= 0) return 0;
  if (!(d2 < static_cast<double>(h->nearestEnemy))) return 0;
  h->nearestEnemy = static_cast<uint32_t>(d2);
  switch (kind) {
    case 2:
    case 3:
      if (!h->groundAttack || Report(h, OMSlot::EnemySighted, o->owner) == 0) break;
      Choose(h, o, h->gunEnable > 0 ? HS_GUN_RUN : HS_FLEE);
      Report(h, OMSlot::TargetReport, h->target);
      break;
    case 4:
      OM_Send(o->owner, OMSlot::RadarLockOnMe, 0);
      if (!PointsAtMe(h, *o)) break;
      Choose(h, o, HS_FIGHTER_THREAT);
      Report(h, OMSlot::TargetReport, h->target);
      break;
    case 5:
      Choose(h, o, HS_HELI_DUEL);
      Report(h, OMSlot::TargetReport, h->target);
      break;
    case 7:
      h->target = o->owner;
      h->state = HS_MISSILE_EVADE;
      break;
    case 8:
      Choose(h, o, HS_CLOSE_QUARTERS);
      break;
    default:
      break;
  }
  return 0;
}

}  // extern "C"
