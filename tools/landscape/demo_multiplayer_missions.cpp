// The two-side missions of the Rift Valley and Morocco theatres, and
// Morocco's interception: MultiplayerControl is each mission's system
// object, with an objective keeper per side, a death manager and an
// identification database; watchers over enemy aircraft, trucks and a
// vehicle parked on the runway signal it which objective of which side
// their event concerns.
#include <utility>
#include <vector>

#include "tools/landscape/script_mission_places.h"
#include "tools/landscape/script_missions.h"

namespace qorland {

namespace {

using namespace places;

constexpr uint32_t kSideA = 0, kSideB = 1;
constexpr int32_t kStart = kGrid / 2;  // the grid point under the jet's start

// The references every two-side mission shares.
struct TwoSideRefs {
  uint32_t player = 800, controller = 801, keeperA = 802, keeperB = 803, deaths = 804, identification = 805;
};

qorfmt::MisLayer& BeginTwoSide(qorfmt::MissionFile& f, uint32_t number, const TwoSideRefs& r) {
  qorfmt::MisLayer& layer = f.layers.at(qorfmt::AddScriptMission(f, number));
  AddPlayer(f, layer, r.player);
  auto add = [&](uint32_t reference, const char* className, qorfmt::Bytes block) {
    layer.objects.push_back({reference, qorfmt::ClassNumber(f, className), 1, std::move(block)});
  };
  add(r.keeperA, "MissionState", qorfmt::MissionStateBlock(r.controller));
  add(r.keeperB, "MissionState", qorfmt::MissionStateBlock(r.controller));
  add(r.deaths, "DeathManager", qorfmt::DeathManagerBlock(r.controller));
  add(r.identification, "IndentificationDatabase", qorfmt::PlainIdentificationBlock(r.controller));
  return layer;
}

void AddScript(qorfmt::MissionFile& f, qorfmt::MisLayer& layer, uint32_t reference, const char* className,
               qorfmt::Bytes block) {
  layer.objects.push_back({reference, qorfmt::ClassNumber(f, className), 1, std::move(block)});
}

// Enemy fighters ahead of the jet, coming for it, reporting to a controller.
std::vector<uint32_t> AddEnemyFighters(qorfmt::MissionFile& f, qorfmt::MisLayer& layer, uint32_t first, uint32_t count,
                                       uint32_t target, uint32_t controller) {
  std::vector<uint32_t> refs;
  for (uint32_t i = 0; i < count; ++i) {
    Flight k;
    k.side = kSideB;
    k.target = target;
    k.controller = controller;
    AddAircraft(f, layer, first + i, {kStart - 6 + 4 * static_cast<int32_t>(i), kStart + 60 + 6 * static_cast<int32_t>(i)}, k);
    refs.push_back(first + i);
  }
  return refs;
}

// Enemy trucks on land near a grid point, two cells apart.
std::vector<uint32_t> AddTrucks(qorfmt::MissionFile& f, qorfmt::MisLayer& layer, const Landscape& land, uint32_t first,
                                uint32_t count, int32_t x, int32_t z, uint32_t controller) {
  std::vector<uint32_t> refs;
  const auto at = NearestLand(land, x, z);
  for (uint32_t i = 0; i < count; ++i) {
    AddVehicle(f, layer, first + i, NearestLand(land, at.first + 2 * static_cast<int32_t>(i), at.second), kSideB,
               controller);
    refs.push_back(first + i);
  }
  return refs;
}

// A vehicle parked on the strip stands for the runway: its destruction is
// the runway's.
uint32_t AddRunwayObject(qorfmt::MissionFile& f, qorfmt::MisLayer& layer, const Landscape& land, uint32_t reference,
                         uint32_t controller) {
  const Strip& s = land.strip;
  AddVehicle(f, layer, reference, {(s.x0 + s.x1) / 2, (s.z0 + s.z1) / 2}, kSideB, controller);
  return reference;
}

}  // namespace

void AddRiftValleyTwoSideMission(qorfmt::MissionFile& f, const Landscape& land, uint32_t number) {
  const TwoSideRefs r;
  qorfmt::MisLayer& layer = BeginTwoSide(f, number, r);
  // Side A's primary: more than three of side B's four fighters shot down;
  // the same loss fails side B.
  constexpr uint32_t kPlanesDead = 810;
  const auto fighters = AddEnemyFighters(f, layer, 806, 4, r.player, r.deaths);
  AddScript(f, layer, kPlanesDead, "Moroc_multi_planes_dead", qorfmt::GroupsBlock({fighters}, r.controller));
  std::vector<qorfmt::References> groups(16);
  groups[0] = {kPlanesDead};
  groups[4] = {r.keeperA};
  groups[5] = {r.player};
  groups[9] = {kPlanesDead};
  groups[10] = {r.keeperB};
  groups[13] = {r.deaths};
  groups[14] = {r.identification};
  AddScript(f, layer, r.controller, "MultiplayerControl", qorfmt::MultiplayerControlBlock({}, groups, r.controller));
}

void AddMoroccoTwoSideMission(qorfmt::MissionFile& f, const Landscape& land, uint32_t number) {
  const TwoSideRefs r;
  qorfmt::MisLayer& layer = BeginTwoSide(f, number, r);
  constexpr uint32_t kPlanesDead = 810, kTruckWatch = 816, kRunwayWatch = 818, kPlaneCheck = 819;
  // Side A's primary: four of the fighters reported down; secondary: fewer
  // than four of five trucks left; bonus: the runway hit (guarded: it
  // counts from the start and its loss fails it); failure: both wingmen
  // lost, which is side B's primary. Side B fails when its fighters are
  // down.
  const auto fighters = AddEnemyFighters(f, layer, 806, 4, r.player, kPlanesDead);
  AddScript(f, layer, kPlanesDead, "Moroc_Multi_2_PlanesDead", qorfmt::GroupsBlock({fighters}, r.controller));
  const auto trucks = AddTrucks(f, layer, land, 811, 5, kStart + 6, kStart + 30, r.deaths);
  AddScript(f, layer, kTruckWatch, "Moroc_multi_Truck", qorfmt::GroupsBlock({trucks}, r.controller));
  const uint32_t runway = AddRunwayObject(f, layer, land, 817, kRunwayWatch);
  AddScript(f, layer, kRunwayWatch, "Moroc_Multi_2_RwayDead", qorfmt::GroupsBlock({{runway}}, r.controller));
  // Two wingmen of side A, flying beside the jet toward the fighters.
  std::vector<uint32_t> wingmen;
  for (uint32_t i = 0; i < 2; ++i) {
    Flight k;
    k.side = kSideA;
    k.target = fighters[i];
    k.heading = 0;
    AddAircraft(f, layer, 820 + i, {kStart - 3 + 6 * static_cast<int32_t>(i), kStart - 2}, k);
    wingmen.push_back(820 + i);
  }
  AddScript(f, layer, kPlaneCheck, "Moroc_multi_planecheck", qorfmt::GroupsBlock({wingmen}, r.controller));
  std::vector<qorfmt::References> groups(16);
  groups[0] = {kPlanesDead};
  groups[1] = {kTruckWatch};
  groups[3] = {kPlaneCheck};
  groups[4] = {r.keeperA};
  groups[5] = {r.player};
  groups[6] = {kPlaneCheck};
  groups[9] = {kPlanesDead};
  groups[10] = {r.keeperB};
  groups[13] = {r.deaths};
  groups[14] = {r.identification};
  groups[15] = {};
  groups[2] = {kRunwayWatch};
  qorfmt::MultiplayerGuards guards;
  guards.bonusA = 1;
  AddScript(f, layer, r.controller, "MultiplayerControl", qorfmt::MultiplayerControlBlock(guards, groups, r.controller));
}

void AddMoroccoInterception(qorfmt::MissionFile& f, const Landscape& land) {
  qorfmt::MisLayer& layer = f.layers.at(0);
  // The demo's FollowMe object (placed without members) gets its groups.
  const uint32_t followMeClass = qorfmt::ClassNumber(f, "FollowMe");
  uint32_t followMeReference = 0;
  for (const qorfmt::MisObject& o : layer.objects)
    if (o.classNumber == followMeClass) followMeReference = o.reference;
  if (!followMeReference) return;
  constexpr uint32_t kFollower = 830, kDestination = 831, kLanding = 832;
  constexpr uint32_t kJet = 1, kMasterControl = 3;
  // An aircraft of its own side flying north ahead of the jet's start,
  // bound for a point far off; the strip is where it is talked down to.
  const auto destination = NearestLand(land, kStart - 40, kStart + 120);
  AddWaypoint(f, layer, kDestination, destination, -304800);
  const Strip& s = land.strip;
  AddWaypoint(f, layer, kLanding, {(s.x0 + s.x1) / 2, (s.z0 + s.z1) / 2}, Ground(land, (s.x0 + s.x1) / 2, (s.z0 + s.z1) / 2));
  Flight k;
  k.side = 2;
  k.destination = kDestination;
  k.controller = followMeReference;
  k.heading = 0;
  AddAircraft(f, layer, kFollower, {kStart + 2, kStart + 14}, k);
  for (qorfmt::MisObject& o : layer.objects)
    if (o.reference == followMeReference)
      o.parameters = qorfmt::FollowMeBlock(0, kFollower, kJet, kLanding, kDestination, kMasterControl);
}

}  // namespace qorland
