// The player aircraft's shared state: player table, game-message handler
// table, the id-to-PlayerData lookup, accessors and the handlers the jet's
// class shares with them.
#include "engine/player/player_common.h"

#include <cstring>

#include "engine/net/lockstep.h"
#include "engine/net/network.h"
#include "engine/objects/class_registry.h"
#include "engine/objects/dvector_maths.h"
#include "engine/objects/neighbours.h"
#include "engine/objects/start_services.h"
#include "engine/units/ground/ils.h"
#include "engine/view/game_view.h"
#include "engine/view/overlay/notify.h"
#include "pel/scene/maths.h"

// Joins a jet's object id, its PlayerData record and its lobby number. Requests by id pass through
// p_PlayerCommon_PlayerData_, which checks the player flag before it hands out a record; the name
// and lobby lookups then search playerTable, which the fill builds from the lobby and the lockstep
// layer. The beacon search keeps its state in the record: a reset opens it, candidates are offered
// one at a time, and the approach-point function reads the winner. Message handlers act on the
// addressed object through OM_MyId and OM_MyData.
PlayerTableEntry playerTable[PLAYER_TABLE_SIZE];

namespace {

// The viewed-player bit of the view object's caller-data word, whose low bits
// mark the loaded pylons.
constexpr uint32_t kViewedPlayerBit = 1u << 30;

void NoGameMessage(void*, int32_t, uint8_t*, int32_t) {}

// The entry whose object id is the id of a live player jet, or null.
const PlayerTableEntry* EntryOf(uint32_t id) {
  // The jet lookup comes first, so a dead or non-player id is refused even when a table entry
  // still holds it.
  if (!p_PlayerCommon_PlayerData_(id)) return nullptr;
  for (const PlayerTableEntry& e : playerTable)
    if (e.objectId == id) return &e;
  return nullptr;
}

bool IsLocal(const PlayerData* d) {
  return d->object && d->object->owner == GameView_LocalPlayerId_();
}

// The main 3D object of a live object, asked through its handler; null for a
// dead id.
GameObject3D* Main3DObject(uint32_t id, int slot) {
  if (!OM_IsLive(id)) return nullptr;
  return reinterpret_cast<GameObject3D*>(OM_SendKeep(id, slot));
}

}  // namespace

extern "C" {

// Starts with a handler that does nothing, so entry 0 can be called without a null check.
GameMessageHandler gameMessageHandlerTable[1] = {NoGameMessage};

uint32_t GameView_LocalPlayerId_(void) { return GameView_LocalPlayerId; }

// Leaves lobbyId as it was; an entry counts as empty by its object id and name.
void PlayerCommon_ClearPlayerTable_(void) {
  for (PlayerTableEntry& e : playerTable) {
    e.objectId = OM_NO_OBJECT;
    e.name[0] = 0;
  }
}

// Lobby numbers start at 1, so player n has entry n - 1. A jet is found in two steps: the lobby
// gives the name, then the lockstep player of the same number gives the PlayerData.
void PlayerCommon_FillPlayerTable_(void) {
  for (uint32_t n = 1; n <= PLAYER_TABLE_SIZE; ++n) {
    PlayerTableEntry& e = playerTable[n - 1];
    NetPlayerRecord record;
    if (!_GetPlayerFromID(n, &record)) {
      e.name[0] = 0;
      e.objectId = OM_NO_OBJECT;
      continue;
    }
    e.lobbyId = n;
    std::memcpy(e.name, record.name, sizeof e.name);
    // The copy takes 20 bytes whatever the name's length, so the last is forced to 0 and at most
    // 19 characters remain.
    e.name[sizeof e.name - 1] = 0;
    // A listed player without a lockstep entry, or whose record has no object yet, keeps the name
    // but no jet.
    e.objectId = OM_NO_OBJECT;
    if (const SyncPlayer* sync = vnFindPlayerByNumber_(n)) {
      // The lockstep key is the PlayerData pointer the player was added with, so the cast holds
      // only while players are registered that way.
      const auto* data = static_cast<const PlayerData*>(sync->key);
      if (data && data->object) e.objectId = data->object->owner;
    }
  }
}

// The result points into playerTable, so the next fill or clear changes the text under a caller
// that kept it.
const char* p_cPlayerCommon_PlayerName_(uint32_t id) {
  const PlayerTableEntry* e = EntryOf(id);
  return e ? e->name : nullptr;
}

int32_t iPlayerCommon_LobbyPlayerId_(uint32_t id) {
  const PlayerTableEntry* e = EntryOf(id);
  return e ? static_cast<int32_t>(e->lobbyId) : -1;
}

void Network_SetGameMessageHandler_(int32_t, int32_t index, GameMessageHandler handler) {
  // The table has one entry; any other index would write past it.
  if (index != 0) return;
  gameMessageHandlerTable[0] = handler ? handler : NoGameMessage;
}

// Sends a message to the object on the way, so OM_LastResult holds its main 3D object afterwards.
PlayerData* p_PlayerCommon_PlayerData_(uint32_t id) {
  const uint16_t heap = OM_HeapIndexOf(id);
  if (heap == OM_NULL_HEAP_INDEX) return nullptr;
  auto* object = reinterpret_cast<GameObject3D*>(OM_SendKeep(id, OMSlot::GetMain3DObject));
  // The class data may be read as PlayerData only once the player flag is seen; another class's
  // data has a different layout.
  if (!object || !(object->kind & OBJ_KIND_PLAYER)) return nullptr;
  return static_cast<PlayerData*>(_OM_HandlerHeap[heap].data);
}

uint32_t uiPlayerCommon_State_(const PlayerData* d) { return d ? d->redOut : 0; }
uint32_t uiPlayerCommon_SubState_(const PlayerData* d) { return d ? d->blackOut : 0; }

// The sense is inverted: flag 0 sets bit 30 and any other value clears it. The pylon bits in the
// same word stay untouched.
void PlayerCommon_SetViewBit_(PlayerData* d, int32_t flag) {
  if (!d) return;
  if (flag == 0)
    d->view.object.data |= kViewedPlayerBit;
  else
    d->view.object.data &= ~kViewedPlayerBit;
}

void* p_PlayerCommon_NavRecord_(const PlayerData* d) { return d ? d->cockpit : nullptr; }
void* p_PlayerCommon_NavRecordOfObject_(uint32_t id) { return p_PlayerCommon_NavRecord_(p_PlayerCommon_PlayerData_(id)); }

int32_t bPlayerCommon_ToggleLandscapeCollisions_(PlayerData* d) {
  if (!d) return 0;
  d->stateBits ^= PSB_NO_LANDSCAPE_COLLISIONS;
  // Returns the state after the toggle, where 1 means that landscape collisions are now off.
  return (d->stateBits & PSB_NO_LANDSCAPE_COLLISIONS) ? 1 : 0;
}

void PlayerCommon_ToggleObjectCollisions_(PlayerData* d) {
  if (d) d->stateBits ^= PSB_NO_OBJECT_COLLISIONS;
}

uint32_t uiPlayerCommon_ObjectId_(const PlayerData* d) {
  return d && d->object ? d->object->owner : OM_NO_OBJECT;
}
int32_t iPlayerCommon_Side_(const PlayerData* d) { return d && d->object ? d->object->side : -1; }
GameObject3D* p_PlayerCommon_Object3D_(const PlayerData* d) { return d ? d->object : nullptr; }

pelObject* p_PlayerCommon_ViewObject_(void* playerData) {
  return playerData ? &static_cast<PlayerData*>(playerData)->view.object : nullptr;
}

// Copies the cockpit's world position, whereas p_PlayerCommon_Position_ points at the view
// object's own coordinates inside the record.
int32_t bPlayerCommon_GetPosition_(const PlayerData* d, int32_t* out) {
  if (!d || !out) return 0;
  std::memcpy(out, d->cockpitWorld, sizeof d->cockpitWorld);
  return 1;
}
const int32_t* p_PlayerCommon_Position_(const PlayerData* d) { return &d->view.object.x; }

// From here to the toggle byte the accessors read the record without a null check, so the caller
// must hold a valid one.
float fPlayerCommon_AngleOfAttack_(const PlayerData* d) { return d->state.alpha; }
float fPlayerCommon_Sideslip_(const PlayerData* d) { return d->state.beta; }
float fPlayerCommon_VerticalSpeed_(const PlayerData* d) { return d->state.verticalSpeed; }
float fPlayerCommon_VerticalSpeedPerMinute_(const PlayerData* d) { return d->state.verticalSpeed * 60.0f; }
float fPlayerCommon_Pitch_(const PlayerData* d) { return d->state.pitch; }
float fPlayerCommon_Roll_(const PlayerData* d) { return d->state.bank; }
float fPlayerCommon_Heading_(const PlayerData* d) { return d->state.heading; }
// Counts tank 0 and the transfer pool only; the next accessor starts from state.totalFuel instead.
float fPlayerCommon_TotalFuel_(const PlayerData* d) { return d->state.tankFuel[0] + d->transferPool; }
float fPlayerCommon_Fuel_(const PlayerData* d) { return d->state.totalFuel + d->transferPool; }

float fPlayerCommon_FuelFlow_(const PlayerData* d) {
  const float flow = d->state.fuelFlow[0];
  return d->flightModelType == 0 ? flow * 0.1529051987768f : flow;
}

// The two gauges differ by the factor 6.54 for either kind of flight model, since 0.1529051988 is
// 1 / 6.54. With a non-zero model type an engine speed of 10 reads 65.4 here and 10 on the MFD;
// with type 0 a speed of 65.4 gives the same pair.
float fPlayerCommon_EngineGauge_(const PlayerData* d, int32_t engine) {
  const float value = d->state.engineSpeed[engine];
  return d->flightModelType == 0 ? value : value * 6.54f;
}
float fPlayerCommon_EngineGaugeMfd_(const PlayerData* d, int32_t engine) {
  const float value = d->state.engineSpeed[engine];
  return d->flightModelType == 0 ? value * 0.1529051988f : value;
}

uint32_t uiPlayerCommon_WheelBrakes_(const PlayerData* d) { return d->wheelBrakes; }
int32_t bPlayerCommon_NoseGearDown_(const PlayerData* d) { return d->inputs.gearLever[0] == 1 ? 1 : 0; }
int32_t bPlayerCommon_StoppedOnGround_(const PlayerData* d) { return d->inputs.stoppedOnGround == 1 ? 1 : 0; }

int32_t bPlayerCommon_IsDown_(const PlayerData* d) {
  return (d->stateBits & (PSB_CRASHED | PSB_GEAR_COLLAPSE)) ? 1 : 0;
}
// A crash takes precedence: with both bits set the jet is down, but its gear is not reported as
// collapsed.
int32_t bPlayerCommon_GearCollapsed_(const PlayerData* d) {
  return (d->stateBits & PSB_GEAR_COLLAPSE) && !(d->stateBits & PSB_CRASHED) ? 1 : 0;
}

// Negative heights read as 0, so -40 gives 0; the height in feet below is passed on unclamped.
int32_t iPlayerCommon_HeightAboveGround_(const PlayerData* d) {
  return d->heightAboveGround > 0 ? d->heightAboveGround : 0;
}
float fPlayerCommon_Altitude_(const PlayerData* d) { return d->heightAboveGroundFt; }
float fPlayerCommon_SpeedFeetPerSecond_(const PlayerData* d) { return d->state.trueAirspeed; }
float fPlayerCommon_TrueAirspeed_(const PlayerData* d) { return d->state.trueAirspeedKnots; }
float fPlayerCommon_TrueAirspeedFps_(const PlayerData* d) { return d->state.trueAirspeed; }
float fPlayerCommon_Airspeed_(const PlayerData* d) { return d->state.indicatedAirspeedKnots; }
uint32_t uiPlayerCommon_NearestBeacon_(const PlayerData* d) { return d->nearestBeacon; }
uint32_t uiPlayerCommon_ToggleByte_(const PlayerData* d) { return d->sensors.systemFlags & 0xFF; }

uint32_t uiPlayerCommon_IlsBeacon_(const PlayerData* d) {
  // Scratch room only: the function called refuses null outputs, and just the beacon's id is
  // wanted here. Passing 0 lets enemy beacons count as well.
  int32_t point[3];
  uint16_t angles[3];
  return idPlayerCommon_BeaconApproachPoint_(d, 0, point, angles);
}

int32_t iPlayerCommon_FlightModelType_(const PlayerData* d) { return d ? d->flightModelType : 0; }
uint32_t uiPlayerCommon_ControlWord_(const PlayerData* d) { return d ? d->controlWord : 0; }
void PlayerCommon_ToggleControlBits_(PlayerData* d, uint32_t bits) {
  if (d) d->controlWord ^= bits;
}
uint32_t uiPlayerCommon_MasterMode_(const PlayerData* d) { return d ? d->masterMode : 0; }
uint32_t uiPlayerCommon_AutopilotMode_(const PlayerData* d) { return d ? d->autopilot.apMode : 0; }
int32_t bPlayerCommon_Crashed_(const PlayerData* d) { return d && (d->stateBits & PSB_CRASHED) ? 1 : 0; }
uint32_t uiPlayerCommon_DeathBits_(const PlayerData* d) { return d ? d->deathBits : 0; }

void PlayerCommon_SensorTargets_(const PlayerData* d, uint32_t* out3) {
  if (!out3) return;
  if (!d) {
    // A null record still fills the three slots, so the caller never reads leftover ids.
    out3[0] = out3[1] = out3[2] = OM_NO_OBJECT;
    return;
  }
  const SensorUnit* units = d->sensors.units;
  out3[0] = units[SENSOR_AIR_TO_AIR].targetId;
  out3[1] = units[SENSOR_AIR_TO_GROUND].targetId;
  out3[2] = units[SENSOR_ANTI_RADIATION].targetId;
}

static_assert(sizeof(ArmamentConfiguration) == PLAYER_LOADOUT_BYTES, "the front end's table holds whole loadouts");
// The destination must have room for PLAYER_LOADOUT_BYTES; with either pointer null nothing is
// written.
void PlayerCommon_CopyLoadout_(const PlayerData* d, void* out) {
  if (d && out) std::memcpy(out, &d->armament.configuration, sizeof d->armament.configuration);
}

OM_Word PlayerCommon_RadioText_(OM_Word text, OM_Word, OM_Word, OM_Word) {
  // The text is shown only when the receiving jet is the local player's, and then only while it is
  // neither down nor marked by the two low death bits.
  if (OM_MyId != GameView_LocalPlayerId_()) return 0;
  const PlayerData* d = p_PlayerCommon_PlayerData_(OM_MyId);
  if (!d || bPlayerCommon_IsDown_(d) || (d->deathBits & 3)) return 0;
  UserNotify_AddMessage_(1, reinterpret_cast<const char*>(text));
  return 0;
}

OM_Word PlayerCommon_RadioSpeech_(OM_Word name, OM_Word, OM_Word, OM_Word) {
  if (name) smPlayFile_(reinterpret_cast<const char*>(name), 1);
  return 0;
}

OM_Word PlayerCommon_Order_(OM_Word code, OM_Word value, OM_Word, OM_Word) {
  // Only the low byte selects the order, so 0x100 counts as code 0. The leader is the value's low
  // 16 bits with sign: 0xFFFF is stored as -1. Other codes are ignored.
  if ((code & 0xFF) == 0)
    static_cast<PlayerData*>(OM_MyData)->formationLeader = static_cast<int16_t>(value & 0xFFFF);
  return 0;
}

OM_Word bPlayerCommon_IsAlive_(OM_Word, OM_Word, OM_Word, OM_Word) {
  return (static_cast<PlayerData*>(OM_MyData)->deathBits & 3) ? 0 : 1;
}

void PlayerCommon_NotifyLocal_(const PlayerData* d, int32_t messageId) {
  if (IsLocal(d)) UserNotify_AddEnumeratedMessage_(1, messageId);
}

void PlayerCommon_WingmanOrder_(const PlayerData* d, int32_t command, uint32_t target) {
  struct Order {
    int32_t code, value;
  };
  // Commands 1 to 15; code -1 sends nothing; value -1 passes the target.
  static constexpr Order kOrders[15] = {{9, 100}, {10, 100}, {12, 100}, {13, 100}, {14, 100},
                                        {6, 0},   {7, 0},    {17, 0},   {-1, 0},   {-1, 0},
                                        {-1, 0},  {-1, 0},   {21, -1},  {20, -1},  {19, -1}};
  // Must precede the table access, since command 0 would read before the table and 16 past it.
  if (command < 1 || command > 15) return;
  const Order& o = kOrders[command - 1];
  if (o.code < 0) return;
  // The target is cut to 16 bits and sign-extended: 0x1234FFFE goes out as -2. Command 6, by
  // contrast, sends code 6 with the fixed value 0.
  const int32_t value = o.value < 0 ? static_cast<int16_t>(target & 0xFFFF) : o.value;
  OM_Send(static_cast<uint32_t>(d->formationLeader), OMSlot::FormationOrder, o.code, value);
}

// Call this before offering candidates. Starting the distance at the range means that only beacons
// strictly inside it can win; without the reset an earlier winner would go on blocking farther
// ones.
void PlayerCommon_ResetNearestBeacon_(PlayerData* d) {
  d->nearestBeacon = OM_NO_OBJECT;
  d->beaconDistance = d->beaconRange;
}

void PlayerCommon_TrackNearestBeacon_(uint32_t playerId, uint32_t candidate) {
  PlayerData* d = p_PlayerCommon_PlayerData_(playerId);
  if (!d || !OM_IsLive(candidate)) return;
  const GameObject3D* own = Main3DObject(playerId, OMSlot::Get3DObject);
  const GameObject3D* other = Main3DObject(candidate, OMSlot::Get3DObject);
  if (!own || !other) return;
  // The fraction is dropped, so distances within the same whole unit count as equal, and the
  // strict comparison below then keeps the beacon offered first.
  const auto distance = static_cast<uint32_t>(
      static_cast<int64_t>(dVectorDistanceXZ_(&own->object.x, &other->object.x)));
  if (distance < d->beaconDistance) {
    d->beaconDistance = distance;
    d->nearestBeacon = candidate;
  }
}

// Neither reads nor changes the nearestBeacon and beaconDistance kept by the tracking above.
uint32_t idPlayerCommon_PlacedBeaconNear_(const PlayerData* d, uint32_t range) {
  const runway::PlacedBeacon* b = runway::NearestPlacedBeacon(&d->view.object.x, range);
  return b ? b->id : OM_NO_OBJECT;
}

// Projects one point out along the beacon's heading and one the opposite way, then returns the one
// nearer to the jet with the heading that leads to it. When it returns OM_NO_OBJECT the outputs
// are left unwritten.
uint32_t idPlayerCommon_BeaconApproachPoint_(const PlayerData* d, int32_t excludeEnemy, int32_t* outPosition,
                                             uint16_t* outAngles) {
  if (!d || !outPosition || !outAngles || !d->object) return OM_NO_OBJECT;
  const uint32_t beacon = d->nearestBeacon;
  // The tracked beacon may have died since the search, so it is asked for afresh.
  const GameObject3D* b = Main3DObject(beacon, OMSlot::GetMain3DObject);
  if (!b) return OM_NO_OBJECT;
  if (excludeEnemy == 1 && classIsObjectEnemy_(d->object->side, b->side) == 1) return OM_NO_OBJECT;
  const uint16_t heading = b->object.yaw;
  // Half a turn in 16-bit angles, wrapping as needed: 0 becomes 0x8000 and 0xC000 becomes 0x4000.
  const uint16_t reverse = static_cast<uint16_t>(heading - 0x8000);
  int32_t a[3], c[3];
  // The projection moves the point it is given, so each direction works on a copy and the beacon
  // stays in place.
  std::memcpy(a, &b->object.x, sizeof a);
  std::memcpy(c, &b->object.x, sizeof c);
  const uint16_t anglesA[3] = {0, heading, 0}, anglesB[3] = {0, reverse, 0};
  PELPROJECTPOINT(a, anglesA, 65535);
  PELPROJECTPOINT(c, anglesB, 65535);
  const double toA = dVectorDistanceSqXZ_(&d->object->object.x, a);
  const double toB = dVectorDistanceSqXZ_(&d->object->object.x, c);
  // Squared distances are enough to order the two points; a tie goes to the reverse one.
  const bool takeA = toB > toA;
  std::memcpy(outPosition, takeA ? a : c, sizeof a);
  outAngles[0] = 0;
  outAngles[1] = takeA ? heading : reverse;
  outAngles[2] = 0;
  return beacon;
}

}  // extern "C"
