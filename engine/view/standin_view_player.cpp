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

CockpitRecord* p_PlayerCommon_NavRecord_(PlayerData* data) { return data ? data->cockpit : nullptr; }
uint32_t uiPlayerCommon_State_(PlayerData* data) { return data ? data->redOut : 0; }
uint32_t uiPlayerCommon_SubState_(PlayerData* data) { return data ? data->blackOut : 0; }
float fPlayerCommon_Airspeed_(PlayerData* data) { return data ? data->airspeed : 0.0f; }
float fPlayerCommon_Altitude_(PlayerData* data) { return data ? data->altitude : 0.0f; }

void PlayerCommon_SetViewBit_(PlayerData* data, int32_t flag) {
  if (data) data->viewBit = flag;
}

void QorPlayer_ViewUpdate_(PlayerData* data, Camera* camera) { NoteViewCall(viewNeighbourCalls.events, "jet view"); }

void cockpitDrawView_(CockpitRecord* cockpit, PlayerData* data, Camera* camera) {
  NoteViewCall(viewNeighbourCalls.events, "cockpit");
}

void cockpitInit_(void) {}

}  // extern "C"
