// The Rift Valley theatre's scripts of its own: the demo missions'
// helicopter landing round (HeliLand), and the steering mission, in which a
// neutral aircraft follows whichever side has more aircraft near it
// (MM3FollowMe), detectors report it to the mission's controller
// (hercdetect) and an enemy flight is held until a detector sees the jet
// (Wait).
#include <utility>
#include <vector>

#include "tools/ai/ai_content.h"
#include "tools/landscape/script_mission_places.h"
#include "tools/landscape/script_missions.h"

namespace qorland {

namespace {

using namespace places;

constexpr uint32_t kFriendly = 0, kEnemy = 1, kNeutral = 2;
constexpr int32_t kStart = kGrid / 2;  // the grid point under the jet's start
constexpr uint32_t kNothing = 0xFFFF;

void AddScript(qorfmt::MissionFile& f, qorfmt::MisLayer& layer, uint32_t reference, const char* className,
               qorfmt::Bytes block, uint32_t active = 1) {
  layer.objects.push_back({reference, qorfmt::ClassNumber(f, className), active, std::move(block)});
}

// A detector on land near a grid point: what it selects (0 everything but
// buildings, 1 players only), its range and its controller.
void AddDetector(qorfmt::MissionFile& f, qorfmt::MisLayer& layer, const Landscape& land, uint32_t reference, int32_t x,
                 int32_t z, uint32_t select, uint32_t controller) {
  const auto at = NearestLand(land, x, z);
  layer.objects.push_back({reference, qorfmt::ClassNumber(f, "Detector"), 1,
                           qorfmt::Words({select, 250000, 500, controller, At(at.first),
                                          static_cast<uint32_t>(Ground(land, at.first, at.second) - 1000), At(at.second),
                                          0, 0, 0, 0, 0})});
}

}  // namespace

void AddRiftValleyHeliLanding(qorfmt::MissionFile& f, const Landscape& land) {
  qorfmt::MisLayer& layer = f.layers.at(0);
  const uint32_t heliLandClass = qorfmt::ClassNumber(f, "HeliLand");
  uint32_t heliLand = 0;
  for (const qorfmt::MisObject& o : layer.objects)
    if (o.classNumber == heliLandClass) heliLand = o.reference;
  if (!heliLand) return;
  constexpr uint32_t kMasterControl = 3;
  // Three points around the strip: beyond its near end, on the apron (where
  // they land) and beyond its far end.
  const Strip& s = land.strip;
  const std::pair<int32_t, int32_t> spots[] = {NearestLand(land, s.x0 - 4, s.z1 + 4),
                                               NearestLand(land, (s.x0 + s.x1) / 2, s.z0 - 3),
                                               NearestLand(land, s.x1 + 4, s.z1 + 4)};
  std::vector<uint32_t> points;
  for (uint32_t i = 0; i < 3; ++i) {
    AddWaypoint(f, layer, 872 + i, spots[i], Ground(land, spots[i].first, spots[i].second));
    points.push_back(872 + i);
  }
  // Two enemy gunships on the ground beside the first point, reporting to
  // HeliLand, which sends them on.
  const uint32_t helicopterClass = qorfmt::ClassNumber(f, "Helicopter");
  const uint32_t shape = qorfmt::StringNumber(f, qorai::kHelicopterShape);
  std::vector<uint32_t> helicopters;
  for (uint32_t i = 0; i < 2; ++i) {
    const auto at = NearestLand(land, spots[0].first + 3 * static_cast<int32_t>(i), spots[0].second - 3);
    layer.objects.push_back({870 + i, helicopterClass, 1,
                             qorfmt::Words({kEnemy, 500, 0, 160, 0, 0, 1, 20, 0, points[0], points[0], At(at.first), 0,
                                            At(at.second), 0, 0, 0, heliLand, shape})});
    helicopters.push_back(870 + i);
  }
  for (qorfmt::MisObject& o : layer.objects)
    if (o.reference == heliLand)
      o.parameters = qorfmt::HeliLandBlock(points, {points[1]}, helicopters, kMasterControl, {20, 30, 10});
}

void AddRiftValleySteeringMission(qorfmt::MissionFile& f, const Landscape& land, uint32_t number) {
  constexpr uint32_t kPlayer = 840, kMaster = 841, kDeaths = 842, kState = 843, kIdentification = 844;
  constexpr uint32_t kNeutralPlane = 845, kHome = 846, kSteering = 847, kTheirBase = 848, kOurBase = 849;
  constexpr uint32_t kHerc = 855, kWait = 860;
  qorfmt::MisLayer& layer = f.layers.at(qorfmt::AddScriptMission(f, number));
  AddPlayer(f, layer, kPlayer);
  AddServices(f, layer, {kDeaths, kState, kIdentification}, kMaster);
  // MasterControl: reports, state, describe and the player's radio.
  qorfmt::ScriptBlockWriter master;
  for (int g = 0; g < 5; ++g) master.Group({});
  master.Group({kDeaths}).Group({kState}).Group({kIdentification}).Group({kPlayer}).Owner(kPlayer);
  AddScript(f, layer, kMaster, "MasterControl", master.bytes());

  // The destinations: home far to the west, the enemy's base far north and
  // the player's strip.
  AddWaypoint(f, layer, kHome, NearestLand(land, kStart - 80, kStart), -304800);
  AddWaypoint(f, layer, kTheirBase, NearestLand(land, kStart, kStart + 150), -304800);
  const Strip& s = land.strip;
  const std::pair<int32_t, int32_t> strip{(s.x0 + s.x1) / 2, (s.z0 + s.z1) / 2};
  AddWaypoint(f, layer, kOurBase, strip, Ground(land, strip.first, strip.second));

  // The neutral aircraft ahead of the jet, steered by MM3FollowMe, which
  // also hears its landing and loss.
  Flight neutral;
  neutral.side = kNeutral;
  neutral.destination = kHome;
  neutral.controller = kSteering;
  neutral.heading = 0;
  AddAircraft(f, layer, kNeutralPlane, {kStart + 2, kStart + 16}, neutral);
  // Side B of the steering: the jet and two wingmen; side C: two enemy
  // fighters further on, and the flight Wait holds.
  std::vector<uint32_t> ours = {kPlayer}, theirs, held;
  for (uint32_t i = 0; i < 2; ++i) {
    Flight k;
    k.side = kFriendly;
    k.heading = 0;
    AddAircraft(f, layer, 850 + i, {kStart - 3 + 6 * static_cast<int32_t>(i), kStart - 2}, k);
    ours.push_back(850 + i);
  }
  for (uint32_t i = 0; i < 2; ++i) {
    Flight k;
    k.side = kEnemy;
    k.target = kPlayer;
    AddAircraft(f, layer, 852 + i, {kStart - 4 + 8 * static_cast<int32_t>(i), kStart + 60}, k);
    theirs.push_back(852 + i);
  }
  AddScript(f, layer, kSteering, "MM3FollowMe",
            qorfmt::WordGroupsBlock(0, {{kNeutralPlane}, ours, theirs, {kTheirBase}, {kOurBase}, {kHome}, {}, {kMaster}},
                                    kMaster));

  // Two detectors under the neutral aircraft's way report it (and anything
  // else they see) to hercdetect, which tells MasterControl once.
  for (uint32_t i = 0; i < 2; ++i) AddDetector(f, layer, land, 856 + i, kStart - 4 + 8 * static_cast<int32_t>(i), kStart + 30, 0, kHerc);
  AddScript(f, layer, kHerc, "hercdetect", qorfmt::GroupsBlock({{856, 857}, {kNeutralPlane}}, kMaster));

  // An enemy flight held on the ground's watch: Wait (placed active) puts
  // it to sleep at once and wakes it when its detector sees the jet.
  for (uint32_t i = 0; i < 2; ++i) {
    Flight k;
    k.side = kEnemy;
    k.target = kPlayer;
    AddAircraft(f, layer, 861 + i, {kStart + 20 + 4 * static_cast<int32_t>(i), kStart + 40}, k);
    held.push_back(861 + i);
  }
  AddDetector(f, layer, land, 863, kStart, kStart + 20, 1, kWait);
  AddScript(f, layer, kWait, "Wait", qorfmt::GroupsBlock({held, {863}}, kMaster));
}

}  // namespace qorland
