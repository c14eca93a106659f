// The Ethiopia theatre's controller missions: each has its controller as the
// mission's system object with a death manager, a mission state and an
// identification database, the player as the one its radio speaks to, and
// the objects it watches: vehicles, fighters, guns, ships, a transport and
// detectors, ahead of the jet's start over the map's middle.
#include <cstdlib>
#include <utility>
#include <vector>

#include "tools/ai/bomber_content.h"
#include "tools/formats/site_shapes.h"
#include "tools/landscape/script_mission_places.h"
#include "tools/landscape/script_missions.h"

namespace qorland {

namespace {

using namespace places;

constexpr uint32_t kFriendly = 0, kEnemy = 1;
constexpr int32_t kStart = kGrid / 2;  // the grid point under the jet's start

// The references of one mission: twenty from its base.
struct Refs {
  uint32_t base;
  uint32_t player() const { return base; }
  uint32_t controller() const { return base + 1; }
  qorfmt::ControllerServices services() const { return {base + 2, base + 3, base + 4}; }
  uint32_t unit(uint32_t i) const { return base + 5 + i; }  // 0 to 14
};

// A new mission at its number: the player and the controller's services.
qorfmt::MisLayer& Begin(qorfmt::MissionFile& f, uint32_t number, const Refs& r) {
  qorfmt::MisLayer& layer = f.layers.at(qorfmt::AddScriptMission(f, number));
  AddPlayer(f, layer, r.player());
  AddServices(f, layer, r.services(), r.controller());
  return layer;
}

void AddController(qorfmt::MissionFile& f, qorfmt::MisLayer& layer, const Refs& r, const char* className,
                   qorfmt::Bytes block) {
  layer.objects.push_back({r.controller(), qorfmt::ClassNumber(f, className), 1, std::move(block)});
}

// Enemy fighters ahead of the jet, coming for it.
std::vector<uint32_t> AddFighters(qorfmt::MissionFile& f, qorfmt::MisLayer& layer, const Refs& r, uint32_t first,
                                  uint32_t count) {
  std::vector<uint32_t> refs;
  for (uint32_t i = 0; i < count; ++i) {
    Flight k;
    k.side = kEnemy;
    k.target = r.player();
    AddAircraft(f, layer, r.unit(first + i), {kStart - 2 + 4 * static_cast<int32_t>(i), kStart + 60 + 6 * static_cast<int32_t>(i)}, k);
    refs.push_back(r.unit(first + i));
  }
  return refs;
}

// Vehicles of a side on land near a grid point, a cell or two apart.
std::vector<uint32_t> AddVehicles(qorfmt::MissionFile& f, qorfmt::MisLayer& layer, const Landscape& land, const Refs& r,
                                  uint32_t first, uint32_t count, uint32_t side, int32_t x, int32_t z) {
  std::vector<uint32_t> refs;
  const auto at = NearestLand(land, x, z);
  for (uint32_t i = 0; i < count; ++i) {
    AddVehicle(f, layer, r.unit(first + i), NearestLand(land, at.first + 2 * static_cast<int32_t>(i), at.second), side, 0);
    refs.push_back(r.unit(first + i));
  }
  return refs;
}

// Enemy light anti-aircraft guns on land near a grid point.
std::vector<uint32_t> AddGuns(qorfmt::MissionFile& f, qorfmt::MisLayer& layer, const Landscape& land, const Refs& r,
                              uint32_t first, uint32_t count, int32_t x, int32_t z) {
  std::vector<uint32_t> refs;
  for (uint32_t i = 0; i < count; ++i) {
    const auto at = NearestLand(land, x + 3 * static_cast<int32_t>(i), z);
    layer.objects.push_back({r.unit(first + i), qorfmt::ClassNumber(f, "AA_Base_Gun"), 1,
                             qorfmt::Words({At(at.first), static_cast<uint32_t>(Ground(land, at.first, at.second)),
                                            At(at.second), 120000, kEnemy, 0, 0,
                                            qorfmt::StringNumber(f, qorfmt::kAAGunFile)})});
    refs.push_back(r.unit(first + i));
  }
  return refs;
}

// How far apart (cells) a mission's ships start.
constexpr int32_t kShipsApart = 8;
using Starts = std::vector<std::pair<int32_t, int32_t>>;

// Ships of a side sailing alone, each to a waypoint of its own (the
// waypoint takes the reference after the ship's).
std::vector<uint32_t> AddShips(qorfmt::MissionFile& f, qorfmt::MisLayer& layer, const Landscape& land, const Refs& r,
                               uint32_t first, std::initializer_list<int> types, uint32_t side, int32_t x, int32_t z,
                               Starts& shipStarts) {
  std::vector<uint32_t> refs;
  int32_t i = 0;
  for (int type : types) {
    // Each ship on water of its own, clear of the ships placed before it
    // (of this mission's other groups too), so that none rams another.
    const SeaCourse course = FindSeaCourse(land, x, z, 6, [&](int32_t px, int32_t pz) {
      for (const auto& [sx, sz] : shipStarts)
        if (std::abs(px - sx) < kShipsApart && std::abs(pz - sz) < kShipsApart) return false;
      return true;
    });
    shipStarts.push_back(course.start);
    const uint32_t ship = r.unit(first + 2 * static_cast<uint32_t>(i)), waypoint = ship + 1;
    AddWaypoint(f, layer, waypoint, course.Ahead(6), 0);
    AddShip(f, layer, ship, type, side, course.start, waypoint,
            static_cast<uint32_t>(course.direction < 0 ? 0 : course.direction) * 0x4000, 0, 0xFFFF, 0, 2);
    refs.push_back(ship);
    ++i;
  }
  return refs;
}

}  // namespace

void AddEthiopia10ControlMission(qorfmt::MissionFile& f, const Landscape& land, uint32_t number) {
  const Refs r{700};
  qorfmt::MisLayer& layer = Begin(f, number, r);
  // Three friendly vehicles of which two must survive, one the player must
  // not hit, and two detectors that meet the objective when they see the
  // jet; enemy fighters come for it on the way.
  const auto limited = AddVehicles(f, layer, land, r, 0, 3, kFriendly, kStart + 4, kStart + 12);
  const auto untouchable = AddVehicles(f, layer, land, r, 3, 1, kFriendly, kStart - 4, kStart + 12);
  std::vector<uint32_t> detectors;
  for (uint32_t i = 0; i < 2; ++i) {
    const auto at = NearestLand(land, kStart - 3 + 6 * static_cast<int32_t>(i), kStart + 24);
    const uint32_t ref = r.unit(4 + i);
    layer.objects.push_back({ref, qorfmt::ClassNumber(f, "Detector"), 1,
                             qorfmt::Words({0x1, 250000, 500, r.controller(), At(at.first),
                                            static_cast<uint32_t>(Ground(land, at.first, at.second) - 1000), At(at.second),
                                            0, 0, 0, 0, 0})});
    detectors.push_back(ref);
  }
  AddFighters(f, layer, r, 6, 2);
  AddController(f, layer, r, "Ethiopia10Control",
                qorfmt::Ethiopia10ControlBlock(r.services(), 2, r.player(), limited, untouchable, detectors, r.player()));
}

void AddEth7ContMission(qorfmt::MissionFile& f, const Landscape& land, uint32_t number) {
  const Refs r{720};
  qorfmt::MisLayer& layer = Begin(f, number, r);
  const auto ground = AddVehicles(f, layer, land, r, 0, 3, kEnemy, kStart + 2, kStart + 20);
  const auto fighters = AddFighters(f, layer, r, 3, 2);
  // Two wingmen beside the jet, flying with it until they turn.
  std::vector<uint32_t> wingmen;
  for (uint32_t i = 0; i < 2; ++i) {
    Flight k;
    k.side = kFriendly;
    k.mode = i == 0 ? 23 : 24;
    k.leader = r.player();
    k.heading = 0;
    AddAircraft(f, layer, r.unit(5 + i), {kStart + (i == 0 ? -1 : 1), kStart - 1}, k);
    wingmen.push_back(r.unit(5 + i));
  }
  const uint32_t changer = r.unit(7);
  layer.objects.push_back({changer, qorfmt::ClassNumber(f, "changeSide"), 1,
                           qorfmt::ScriptBlockWriter().Group(wingmen).Owner(r.controller()).bytes()});
  AddController(f, layer, r, "Eth7Cont",
                qorfmt::Eth7ContBlock(r.services(), ground, fighters, wingmen, changer, r.player(), r.player()));
}

void AddEth8ControlMission(qorfmt::MissionFile& f, const Landscape& land, uint32_t number) {
  const Refs r{740};
  qorfmt::MisLayer& layer = Begin(f, number, r);
  const auto fighters = AddFighters(f, layer, r, 0, 2);
  const Strip& s = land.strip;
  const int32_t cz = (s.z0 + s.z1) / 2;
  const auto guns = AddGuns(f, layer, land, r, 2, 2, s.x0 - 8, cz + 10);
  // The transport flies in from the west to a point off the strip and lands
  // on the beacon at its western end, telling the controller when its
  // roll-out is over.
  const uint32_t transport = r.unit(4), point = r.unit(5), beacon = r.unit(6);
  layer.objects.push_back({beacon, qorfmt::ClassNumber(f, "ILS"), 1,
                           qorfmt::Words({At(s.x0 + 1), static_cast<uint32_t>(Ground(land, s.x0 + 1, cz)), At(cz), 0x4000,
                                          3000, static_cast<uint32_t>(s.x1 - s.x0 - 2) << 16, 0, kFriendly})});
  // More along the strip, so that a landing's roll-out stays on the airfield.
  AddStripBeacons(f, layer, land, r.unit(7), kFriendly);
  const std::pair<int32_t, int32_t> off = {s.x0 - 12, cz - 6};
  AddWaypoint(f, layer, point, off, Ground(land, off.first, off.second));
  constexpr int32_t kClearance = 100000;
  const int32_t y = Ground(land, off.first, off.second) - kClearance;
  layer.objects.push_back({transport, qorfmt::ClassNumber(f, "TyvBomber"), 1,
                           qorfmt::Words({kFriendly, 0, point, 0, At(s.x0 - 26), static_cast<uint32_t>(y), At(cz - 20), 0,
                                          0x2000, 0, r.controller(), beacon, 0, 5, 0, 0,
                                          qorfmt::StringNumber(f, qorai::kBomberShapes[1]),
                                          static_cast<uint32_t>(kClearance), 0})});
  AddController(f, layer, r, "Eth8Control",
                qorfmt::Eth8ControlBlock(r.services(), fighters, guns, {transport}, r.player(), r.player()));
}

void AddSimpleControllerMission(qorfmt::MissionFile& f, const Landscape& land, uint32_t number) {
  const Refs r{760};
  Starts shipStarts;
  qorfmt::MisLayer& layer = Begin(f, number, r);
  const auto ships = AddShips(f, layer, land, r, 0, {2, 3}, kEnemy, kStart, kStart + 24, shipStarts);
  const auto fighters = AddFighters(f, layer, r, 4, 2);
  const auto bonus = AddVehicles(f, layer, land, r, 6, 2, kEnemy, kStart - 6, kStart + 16);
  AddController(f, layer, r, "SimpleController",
                qorfmt::SimpleControllerBlock(r.services(), ships, fighters, bonus, r.player(), r.player()));
}

void AddEthiopia3ControlMission(qorfmt::MissionFile& f, const Landscape& land, uint32_t number) {
  const Refs r{780};
  Starts shipStarts;
  qorfmt::MisLayer& layer = Begin(f, number, r);
  const auto fighters = AddFighters(f, layer, r, 0, 2);
  const auto blockade = AddShips(f, layer, land, r, 2, {3, 3}, kEnemy, kStart + 6, kStart + 20, shipStarts);
  const auto cargo = AddShips(f, layer, land, r, 6, {0}, kFriendly, kStart - 6, kStart + 16, shipStarts);
  const auto guns = AddGuns(f, layer, land, r, 8, 2, kStart + 2, kStart + 14);
  AddController(f, layer, r, "Ethiopia3Control",
                qorfmt::Ethiopia3ControlBlock(r.services(), r.player(), fighters, blockade, cargo, guns, {}, r.player()));
}

void AddEthiopiaControllerMissions(qorfmt::MissionFile& f, const Landscape& land, uint32_t first) {
  AddEthiopia10ControlMission(f, land, first);
  AddEth7ContMission(f, land, first + 1);
  AddEth8ControlMission(f, land, first + 2);
  AddSimpleControllerMission(f, land, first + 3);
  AddEthiopia3ControlMission(f, land, first + 4);
}

}  // namespace qorland
