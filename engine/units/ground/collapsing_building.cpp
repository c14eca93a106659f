// The CollapsingBuilding class.
#include "engine/units/ground/collapsing_building.h"

#include <cstring>

#include "engine/units/effects/shape_hooks.h"
#include "engine/units/ground/static_objects.h"
#include "engine/units/ground/static_pool.h"
#include "pel/core/bytes.h"
#include "pel/fill/terrain.h"
#include "pel/scene/maths.h"

namespace {

// Sinks a destroyed static into the ground and then lets go of it. Setup finds the record by its
// handle, takes it over and works out the depth to sink and two random tilt rates. The AI handler
// moves the record a little each tick until the depth is used up, then asks for the object's end
// with a kill argument made from the record. The kill handler turns that argument back into the
// record and clears its owner.
constexpr int kHalfHeightWord = 5;  // of the information block

CollapseData* Me() { return static_cast<CollapseData*>(OM_MyData); }

void InitCollapseClass() {
  OM_InitFunctionTable_(&collapsingBuildingClass);
  OM_Handler* h = collapsingBuildingClass.handlers;
  h[OMSlot::Setup] = collapseSetup_;
  h[OMSlot::Kill] = collapseKill_;
  h[OMSlot::AI] = collapseAI_;
  h[OMSlot::MyDirection] = multiDirection_;
}

int32_t AddAngle(int32_t rate, float a, uint16_t angle) {
  // The sum may leave the 16-bit range and the caller's cast wraps it. A rate of -63 over 32 ms
  // from angle 10 gives -53, which becomes 65483.
  return static_cast<int32_t>(static_cast<float>(rate) * a + static_cast<float>(angle));
}

}  // namespace

extern "C" {

ObjectClass collapsingBuildingClass = {
    .name = "CollapsingBuilding", .size = sizeof(CollapseData), .flags = OCF_POOLED, .init = InitCollapseClass};
uint16_t collapsingBuildingClassId = 0xFFFF;

int32_t collapseShapeHeight_(pelObject* object) {
  const auto* info = static_cast<const uint8_t*>(PELGETSHAPEINFO(object));
  if (!info) return 0;
  // The word number is scaled by four to a byte offset, here 20.
  return static_cast<int32_t>(pelGet32(info + 4 * kHalfHeightWord)) * 2;
}

OM_Word collapseSetup_(OM_Word blockWord, OM_Word, OM_Word, OM_Word) {
  CollapseData* c = Me();
  uint32_t handle;
  std::memcpy(&handle, reinterpret_cast<const void*>(blockWord), sizeof handle);
  c->sinkSpeed = 0.0f;
  c->depth = 0;
  c->pitchRate = 0;
  c->rollRate = 0;
  GameObject3D* record = staticRecord_(handle);
  if (!record) {
    // Nothing to sink: the object goes at the next tick.
    OM_DelayKillMe_(OM_MyId, 0);
    return 0;
  }
  staticTakeRecord_(record);
  record->owner = OM_MyId;
  pelObject& o = record->object;
  if (PELGETSHAPEINFO(&o))
    c->depth = 3 * collapseShapeHeight_(&o) / 4;
  else
    c->depth = PELGETMAXEXTENT(&o) / 2;
  // The mask leaves 0 to 127, so the rate lies between -63 and 64.
  c->pitchRate = static_cast<int32_t>(PELRND() & 127) - 63;
  c->rollRate = static_cast<int32_t>(PELRND() & 127) - 63;
  // The ground height is taken once. That is enough, as the AI handler changes y and the angles
  // but not x or z.
  shapeSetClipHook_(&o, HeightAt(o.x, o.z));
  return 0;
}

OM_Word collapseKill_(OM_Word argument, OM_Word, OM_Word, OM_Word) {
  const GameObject3D* own = OM_Object3DOf(OM_MyData);
  // A collapse that never took a record goes with the one it was made with.
  const bool keepsRecord = staticIsListRecord_(own) != 0;
  OM_ReleaseObject_(OM_MyId, keepsRecord ? 0 : 1);
  if (GameObject3D* record = staticFromKillArgument_(static_cast<int32_t>(argument))) record->owner = OM_NO_OBJECT;
  return 0;
}

OM_Word collapseAI_(OM_Word, OM_Word, OM_Word, OM_Word) {
  CollapseData* c = Me();
  const int32_t t = OM_TickLength;
  const float a = static_cast<float>(t) / 32.0f;
  // Speed grows by half a unit per 32 ms: 0.5, 1.0, 1.5 on successive ticks of that length. The
  // cut to a whole number below turns a depth of 100 into 99 on the first of them.
  c->sinkSpeed += static_cast<float>(t) / 64.0f;
  c->depth = static_cast<int32_t>(static_cast<float>(c->depth) - c->sinkSpeed);
  if (c->depth <= 0) {
    OM_DelayKillMe_(OM_MyId, staticKillArgument_(c->object));
    return 0;
  }
  pelObject& o = c->object->object;
  // Adding to y moves the object down.
  o.y = static_cast<int32_t>(static_cast<float>(o.y) + c->sinkSpeed);
  o.pitch = static_cast<uint16_t>(AddAngle(c->pitchRate, a, o.pitch));
  o.roll = static_cast<uint16_t>(AddAngle(c->rollRate, a, o.roll));
  return 0;
}

}  // extern "C"
