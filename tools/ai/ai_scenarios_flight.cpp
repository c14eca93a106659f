// The flight of four: a PlaneFormation built from its 60-byte record leads
// four Planes round a circuit of four route points in line astern. The tool
// listens to what the controller tells the aircraft and to the radio its
// leader hears, and plays the leader's pilot: it orders echelon to starboard,
// tightens the flight and sends the wingman after a target that is gone (the
// wingman answers that it sees none). Then an enemy fighter comes at the
// flight; the leader sights it and the flight splits into two sections to
// attack.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/ai/plane.h"
#include "engine/ai/plane_formation.h"
#include "engine/objects/engine_classes.h"
#include "pel/core/bytes.h"
#include "pel/pel.h"
#include "tools/ai/ai_content.h"
#include "tools/ai/ai_scenario.h"
#include "tools/ai/ai_scenarios.h"

namespace qorai {

namespace {

FlightLog* g_log = nullptr;
int32_t g_ms = 0;
ObjectId g_form = OM_NO_OBJECT;
std::map<ObjectId, std::string> g_names;
OM_Handler g_saved[OMSlot::Count] = {};
int32_t g_radioLines = 0;  // lines the leader has heard

std::string NameOf(ObjectId id) {
  for (const auto& [k, v] : g_names)
    if ((k & 0xFFFF) == (id & 0xFFFF)) return v;
  return id == OM_NO_OBJECT ? "nobody" : "object " + std::to_string(id & 0xFFFF);
}

std::string Describe(int slot, OM_Word a, OM_Word b, OM_Word c) {
  switch (slot) {
    case OMSlot::FormationOrder: {
      const auto code = static_cast<int32_t>(a & 0xFF);
      const auto value = static_cast<int16_t>(b);
      const bool names = code == 0 || code == 1 || code == 2 || code == 8;
      return "order " + std::to_string(code) + " " +
             (names ? NameOf(static_cast<ObjectId>(static_cast<int32_t>(value))) : std::to_string(value));
    }
    case OMSlot::AttackOrder: {
      const auto* o = reinterpret_cast<const int32_t*>(b);
      return "station " + std::to_string(o[0]) + " " + std::to_string(o[1]) + " " + std::to_string(o[2]) + " on " +
             NameOf(static_cast<ObjectId>(a)) + ", mode " + std::to_string(c);
    }
    case OMSlot::SetTarget: return "fly to " + NameOf(static_cast<ObjectId>(a));
    case OMSlot::SetSecondaryTarget: return "attack " + NameOf(static_cast<ObjectId>(a));
    case OMSlot::BecomeWingman: return "fly as wingman of " + NameOf(static_cast<ObjectId>(a));
    case OMSlot::GoHome: return "go home";
    case OMSlot::ShowMessage: return std::string("radio \"") + reinterpret_cast<const char*>(a) + "\"";
    case OMSlot::SpeakMessage: return std::string("speech ") + (a ? reinterpret_cast<const char*>(a) : "none");
    default: return "slot " + std::to_string(slot);
  }
}

// What the controller sends an aircraft, written down, then handled as the
// Plane handles it.
template <int Slot>
OM_Word Listen(OM_Word a, OM_Word b, OM_Word c, OM_Word d) {
  if (g_log && OM_SenderId == g_form) {
    g_log->Note(g_ms, "to " + NameOf(OM_MyId) + ": " + Describe(Slot, a, b, c));
    if (Slot == OMSlot::ShowMessage) ++g_radioLines;
  }
  return g_saved[Slot](a, b, c, d);
}

constexpr int kListened[] = {OMSlot::FormationOrder, OMSlot::AttackOrder,   OMSlot::SetTarget,
                             OMSlot::SetSecondaryTarget, OMSlot::BecomeWingman, OMSlot::GoHome,
                             OMSlot::ShowMessage,    OMSlot::SpeakMessage};

template <int Slot>
void Tap() {
  g_saved[Slot] = planeClass.handlers[Slot];
  planeClass.handlers[Slot] = Listen<Slot>;
}

void Untap() {
  for (const int slot : kListened)
    if (g_saved[slot]) planeClass.handlers[slot] = g_saved[slot];
}

PlaneData* DataOf(ObjectId id) {
  const uint16_t heap = OM_HeapIndexOf(id);
  if (heap == OM_NULL_HEAP_INDEX || _OM_HandlerHeap[heap].objectClass != &planeClass) return nullptr;
  return static_cast<PlaneData*>(_OM_HandlerHeap[heap].data);
}

ObjectId Dummy(int32_t x, int32_t y, int32_t z) {
  uint8_t block[12];
  pelPut32(block, static_cast<uint32_t>(x));
  pelPut32(block + 4, static_cast<uint32_t>(y));
  pelPut32(block + 8, static_cast<uint32_t>(z));
  const ObjectId id = _OM_idCreateObject(_OM_GetClassId("Dummy"));
  if (id == OM_NO_OBJECT) return id;
  OM_Send(id, OMSlot::Setup, reinterpret_cast<OM_Word>(block), 0);
  _OM_MakeActive(id);
  return id;
}

class Flight : public Scenario {
 public:
  bool Start(FlightLog& log) override {
    g_log = &log;
    g_ms = 0;
    g_names.clear();
    Tap<OMSlot::FormationOrder>();
    Tap<OMSlot::AttackOrder>();
    Tap<OMSlot::SetTarget>();
    Tap<OMSlot::SetSecondaryTarget>();
    Tap<OMSlot::BecomeWingman>();
    Tap<OMSlot::GoHome>();
    Tap<OMSlot::ShowMessage>();
    Tap<OMSlot::SpeakMessage>();

    // The circuit: a square of route points south of the ridge, flown
    // clockwise from the south-west corner.
    const int32_t west = 240 * kCell, east = 260 * kCell, south = 150 * kCell, north = 170 * kCell;
    const int32_t corners[4][2] = {{west, north}, {east, north}, {east, south}, {west, south}};
    for (int i = 0; i < 4; ++i) {
      route_[i] = Dummy(corners[i][0], kFlatY - 60000, corners[i][1]);
      g_names[route_[i]] = "point " + std::to_string(i);
    }
    g_form = _OM_idCreateObject(planeFormationClassId);
    g_names[g_form] = "the flight";
    const int32_t start[3] = {west, kFlatY - 60000, south};
    for (int i = 0; i < 4; ++i) {
      PlaneSetupBlock b{};
      b.side = 1;
      b.mode = static_cast<uint32_t>(i == 0 ? PLANE_MODE_TRANSIT : PLANE_MODE_FORMATION_RIGHT);
      b.formationSide = 1;
      b.skill = 100;
      b.target = b.destination = b.homeRunway = b.leader = OM_NO_OBJECT;
      b.controller = g_form;
      b.position[0] = start[0];
      b.position[1] = start[1];
      b.position[2] = start[2] - 20000 * i;
      b.shape = planeShapeHandle_(kFighterShape);
      uint8_t bytes[PLANE_SETUP_BYTES];
      planeWriteSetupBlock_(&b, bytes);
      members_[i] = CreatePlane(bytes);
      if (members_[i] == OM_NO_OBJECT) return false;
      const std::string name = i == 0 ? "leader" : "member " + std::to_string(i);
      g_names[members_[i]] = name;
      log.Watch(members_[i], name);
    }
    PlaneFormationPlacement p{};
    for (int i = 0; i < 4; ++i) {
      p.members[i] = members_[i];
      p.targets[i] = OM_NO_OBJECT;
      p.route[i] = route_[i];
    }
    p.task = PLANE_FORM_TASK_PATROL;
    p.shape = PLANE_FORM_ASTERN;
    p.owner = OM_NO_OBJECT;
    uint8_t record[PLANE_FORM_PLACEMENT_BYTES];
    planeFormWritePlacement_(&p, record);
    OM_Send(g_form, OMSlot::Setup, reinterpret_cast<OM_Word>(record), 0);
    return true;
  }

  int32_t Seconds() const override { return 300; }

  bool Finished(const FlightLog& log, int32_t ms) override {
    g_ms = ms;
    if (ms == 60000) Command(13, 100, "echelon to starboard");
    if (ms == 90000) Command(6, 0, "tighten up");
    if (ms == 120000) {
      // A target that is gone: its slot holds no object.
      Command(21, 0x7FF0, "wingman, engage my target");
    }
    if (ms == kEnemyAt) MakeEnemy();
    if (ms % 10000 == 0 && ms < kEnemyAt) Stations(ms);
    if (ms % 1000 == 0 && Settled(ms)) WorstStation();
    const PlaneFormationData* f = FormationData();
    if (f && f->routeIndex == 0 && lastRouteIndex_ == 3) ++laps_;
    if (f) lastRouteIndex_ = f->routeIndex;
    if (f && !f->inFormation[0] && splitAt_ < 0) {
      splitAt_ = ms;
      g_log->Note(ms, "the flight splits to attack");
    }
    (void)log;
    return splitAt_ >= 0 && ms >= splitAt_ + 20000;
  }

  // The route went round, the members held their stations on it, the
  // wingman answered, and the flight split to attack.
  bool Passed(const FlightLog&) const override {
    return laps_ >= 1 && worst_ < kStationTolerance && splitAt_ >= 0 && answered_;
  }

  ~Flight() override {
    Untap();
    g_log = nullptr;
    g_form = OM_NO_OBJECT;
  }

 private:
  static constexpr int32_t kEnemyAt = 200000;
  static constexpr int32_t kStationTolerance = 5000;

  const PlaneFormationData* FormationData() const {
    const uint16_t heap = OM_HeapIndexOf(g_form);
    if (heap == OM_NULL_HEAP_INDEX) return nullptr;
    return static_cast<const PlaneFormationData*>(_OM_HandlerHeap[heap].data);
  }

  // The leader's pilot gives an order: sent to the controller from the
  // leader's own message frame.
  void Command(int32_t code, int32_t argument, const char* what) {
    PlaneData* leader = DataOf(members_[0]);
    if (!leader) return;
    g_log->Note(g_ms, std::string("leader orders: ") + what);
    const int32_t before = g_radioLines;
    *++OM_FrameTop = {leader, members_[0]};
    OM_MyData = leader;
    OM_MyId = members_[0];
    OM_Send(g_form, OMSlot::FormationOrder, code, argument);
    --OM_FrameTop;
    OM_MyData = OM_FrameTop->data;
    OM_MyId = OM_FrameTop->id;
    answered_ = answered_ || (code == 21 && before != g_radioLines);
  }

  // Distance of each member from its station now.
  int32_t OffStation(int i) const {
    const PlaneData* w = DataOf(members_[i]);
    const PlaneData* l = DataOf(members_[0]);
    if (!w || !l) return -1;
    const pelObject& lo = l->object3D->object;
    const uint16_t angles[3] = {lo.pitch, lo.yaw, lo.roll};
    int32_t station[3];
    planeFormStationPoint_(w->stationOffset, &lo.x, angles, station);
    const pelObject& wo = w->object3D->object;
    const double dx = double(station[0]) - wo.x, dy = double(station[1]) - wo.y, dz = double(station[2]) - wo.z;
    return static_cast<int32_t>(std::sqrt(dx * dx + dy * dy + dz * dz));
  }
  void Stations(int32_t ms) {
    std::string line = "off station:";
    for (int i = 1; i < 4; ++i) (line += ' ') += std::to_string(OffStation(i));
    g_log->Note(ms, line);
  }
  // Stations are judged on straight legs, once the members have had time to
  // reach them after the start, a shape order or a turn at a route point.
  static bool Settled(int32_t ms) { return ms == 40000 || ms == 80000 || ms == 130000 || ms == 180000; }
  void WorstStation() {
    for (int i = 1; i < 4; ++i) worst_ = std::max(worst_, OffStation(i));
  }

  // An enemy fighter ahead of the flight, coming at its leader.
  void MakeEnemy() {
    const PlaneData* l = DataOf(members_[0]);
    if (!l) return;
    const pelObject& lo = l->object3D->object;
    int32_t at[3] = {lo.x, lo.y, lo.z};
    const uint16_t course[3] = {0, lo.yaw, 0};
    PELPROJECTPOINT(at, course, 400000);
    uint8_t bytes[PLANE_SETUP_BYTES];
    FighterBlock(2, members_[0], at, static_cast<uint16_t>(lo.yaw + 0x8000), 90, bytes, kFighterShape);
    enemy_ = CreatePlane(bytes);
    g_names[enemy_] = "enemy";
    g_log->Watch(enemy_, "enemy");
    g_log->Note(g_ms, "an enemy fighter comes at the flight");
  }

  RidgeLand land_;
  ObjectId members_[4] = {OM_NO_OBJECT, OM_NO_OBJECT, OM_NO_OBJECT, OM_NO_OBJECT};
  ObjectId route_[4] = {OM_NO_OBJECT, OM_NO_OBJECT, OM_NO_OBJECT, OM_NO_OBJECT};
  ObjectId enemy_ = OM_NO_OBJECT;
  int32_t worst_ = 0, laps_ = 0, splitAt_ = -1;
  uint8_t lastRouteIndex_ = 0;
  bool answered_ = false;
};

}  // namespace

std::unique_ptr<Scenario> MakeFlightScenario(const std::string& name) {
  if (name == "flight") return std::make_unique<Flight>();
  return nullptr;
}

}  // namespace qorai
