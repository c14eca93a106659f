// Stand-in for the player aircraft's accessors, globals and cockpit hook
// until the player aircraft lands: a player aircraft is an object whose kind
// byte has the player bit, and its instance data is a PlayerData.
#include <cstring>

#include "engine/view/game_view.h"

extern "C" {

uint32_t PlayerCommon_ArmamentCount;
void* PlayerCommon_ArmamentTable;
uint32_t PlayerCommon_RouteCount;
int32_t (*PlayerCommon_Route)[3];

PlayerData* p_PlayerCommon_PlayerData_(ObjectId id) {
  if (!OM_IsLive(id)) return nullptr;
  void* data = _OM_HandlerHeap[OM_HeapIndexOf(id)].data;
  if (!(OM_Object3DOf(data)->kind & OBJ_KIND_PLAYER)) return nullptr;
  return static_cast<PlayerData*>(data);
}

CockpitRecord* p_PlayerCommon_NavRecordOfObject_(ObjectId id) {
  PlayerData* data = p_PlayerCommon_PlayerData_(id);
  return data ? data->cockpit : nullptr;
}

int32_t bPlayerCommon_GetPosition_(PlayerData* data, int32_t* out) {
  if (!data || !out) return 0;
  std::memcpy(out, data->position, sizeof data->position);
  return 1;
}

int32_t bPlayerCommon_IsDown_(PlayerData* data) { return data && data->isDown; }

void cockpitInit_(void) {}

}  // extern "C"
