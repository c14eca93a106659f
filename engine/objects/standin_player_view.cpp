// Stand-in for the player aircraft's view record lookup: the record is the
// scene object embedded in the instance data right after its first word.
#include "engine/objects/neighbours.h"

extern "C" pelObject* p_PlayerCommon_ViewObject_(void* playerData) {
  return reinterpret_cast<pelObject*>(static_cast<char*>(playerData) + sizeof(void*));
}
