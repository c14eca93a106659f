// The ShipGenPoint class: a count of the ships near it, rebuilt every tick,
// and claims settled first come, first served.
#include "engine/units/ships/ship_gen_point.h"

#include <cstring>

#include "pel/core/bytes.h"
#include "pel/scene/object.h"

namespace {

// Counts the ships around a point and grants the place to one claimant at a time. Each AI tick
// zeroes the count and starts a box scan; its hits then raise the count, the first one also naming
// the claimant. Claim answers from those two fields, so a grant lasts until the next tick clears
// the count, and a claimant that is still wanted must ask again or be found by the scan.
ShipGenPointData* Me() { return static_cast<ShipGenPointData*>(OM_MyData); }

void InitShipGenPointClass() {
  OM_InitFunctionTable_(&shipGenPointClass);
  OM_Handler* h = shipGenPointClass.handlers;
  h[OMSlot::Setup] = shipGenPointSetup_;
  h[OMSlot::AI] = shipGenPointAI_;
  h[OMSlot::Get3DObject] = shipGenPointGet3DObject_;
  h[OMSlot::GetMain3DObject] = classGetMainObject_;
  h[OMSlot::AreaScanHit] = shipGenPointAreaScanHit_;
  h[OMSlot::Claim] = shipGenPointClaim_;
}

}  // namespace

extern "C" {

OM_Word shipGenPointSetup_(OM_Word blockWord, OM_Word, OM_Word, OM_Word) {
  ShipGenPointData* p = Me();
  pelObject& o = p->object->game.object;
  int32_t at[3] = {};
  if (blockWord) {
    const auto* b = reinterpret_cast<const uint8_t*>(blockWord);
    for (int k = 0; k < 3; ++k) at[k] = static_cast<int32_t>(pelGet32(b + 4 * k));
  }
  _pelMoveTo(&o, at[0], at[1], at[2]);
  _pelRotateTo(&o, 0, 0, 0);
  // Equal positions keep the collision pass from seeing a move from elsewhere.
  std::memcpy(p->object->previousPosition, at, sizeof at);
  p->object->game.kind = 9;
  p->claimant = OM_NO_OBJECT;
  p->count = 0;
  return 0;
}

OM_Word shipGenPointAI_(OM_Word, OM_Word, OM_Word, OM_Word) {
  ShipGenPointData* p = Me();
  p->count = 0;
  // The hits arrive in this tick's collision pass.
  lookInAreaForTypesEx_(&p->object->game.object.x, OM_MyId, nullptr, SHIP_GEN_POINT_REACH, SHIP_GEN_POINT_KINDS,
                        nullptr);
  return 0;
}

OM_Word shipGenPointGet3DObject_(OM_Word, OM_Word, OM_Word, OM_Word) {
  return reinterpret_cast<OM_Word>(Me()->object);
}

OM_Word shipGenPointAreaScanHit_(OM_Word hitWord, OM_Word, OM_Word, OM_Word) {
  ShipGenPointData* p = Me();
  const auto* hit = reinterpret_cast<const GameObject3D*>(hitWord);
  if (!hit) return 0;
  // After a claim the count is already 1, so a hit raises it to 2 and leaves the claimant alone.
  if (p->count++ == 0) p->claimant = hit->owner;
  return 0;
}

OM_Word shipGenPointClaim_(OM_Word, OM_Word, OM_Word, OM_Word) {
  ShipGenPointData* p = Me();
  if (p->count == 0) {
    p->claimant = OM_SenderId;
    p->count = 1;
    return 1;
  }
  // With no ships near, A asks and gets 1, B then gets 0, and A asking again still gets 1. Two or
  // more ships refuse everyone.
  return p->count == 1 && p->claimant == OM_SenderId ? 1 : 0;
}

ObjectClass shipGenPointClass = {
    .name = "ShipGenPoint", .size = sizeof(ShipGenPointData), .flags = OCF_COLLIDABLE, .init = InitShipGenPointClass};

}  // extern "C"
