// The airfield traffic mission: aircraft parked on the strip are cleared for
// take-off one after another, an aircraft flies a circuit of three points,
// a formation of transports flies a route to the strip and taxis to parking
// after landing, and off the coast a ship sails a waypoint journey and a
// formation of ships sails a route of its own.
#include "tools/ai/bomber_content.h"
#include "tools/landscape/script_mission_places.h"
#include "tools/landscape/script_missions.h"

namespace qorland {

namespace {

using namespace places;

enum : uint32_t {
  kPlayer = 700, kRunway = 701, kTakeoff = 702, kParked = 703,  // 703-705
  kAwac = 706, kPatrol = 707, kCircuit = 710,                   // 710-712
  kFormation = 715, kTransports = 716,                          // 716-718
  kRoute = 719,                                                 // 719, 720
  kTaxi = 721, kTaxiway = 722, kParking = 724,                  // 722, 723; 724-726
  kJourney = 730, kLoneShip = 731, kJourneyPoints = 732,        // 732-734
  kShipFormation = 740, kShips = 741, kShipRoute = 744,         // 741-743; 744-746
  kStripBeacons = 750,                                          // and on
};
constexpr uint32_t kNobody = 0;       // resolves to no object
constexpr int32_t kFirstDelay = 5000;  // ms before the first take-off
constexpr uint32_t kFriendly = 0;
constexpr uint32_t kTransportType = 1;
constexpr int32_t kTransportClearance = 100000;
constexpr int32_t kPatrolHeight = 150000;

}  // namespace

void AddAirfieldTrafficMission(qorfmt::MissionFile& f, const Landscape& land, uint32_t number) {
  qorfmt::MisLayer& layer = f.layers.at(qorfmt::AddScriptMission(f, number));
  AddPlayer(f, layer, kPlayer);
  const Strip& s = land.strip;
  const int32_t cz = (s.z0 + s.z1) / 2;
  const int32_t ground = Ground(land, s.x0 + 1, cz);

  // The runway beacon at the strip's western end, landing eastward.
  layer.objects.push_back({kRunway, qorfmt::ClassNumber(f, "ILS"), 1,
                           qorfmt::Words({At(s.x0 + 1), static_cast<uint32_t>(ground), At(cz), 0x4000, 3000,
                                          static_cast<uint32_t>(s.x1 - s.x0 - 2) << 16, 0, kFriendly})});
  // More along the strip, so that a landing's roll-out stays on the airfield.
  AddStripBeacons(f, layer, land, kStripBeacons, kFriendly);

  // Three aircraft parked in a row at the strip's western end, facing along
  // it, cleared for take-off one after another; each then flies to the
  // circuit's first point.
  const std::vector<uint32_t> parked = {kParked, kParked + 1, kParked + 2};
  for (uint32_t i = 0; i < parked.size(); ++i) {
    Flight k;
    k.side = kFriendly;
    k.mode = 22;  // on the ground, waiting to be cleared
    k.destination = kCircuit;
    k.homeRunway = kRunway;
    k.y = Ground(land, s.x0 + 2 + static_cast<int32_t>(i), cz);
    k.heading = 0x4000;
    AddAircraft(f, layer, parked[i], {s.x0 + 2 + static_cast<int32_t>(i) * 2, cz}, k);
  }
  layer.objects.push_back({kTakeoff, qorfmt::ClassNumber(f, "takeoff"), 1,
                           qorfmt::TakeoffBlock(kFirstDelay, 0, parked, kNobody)});

  // The circuit: three points round the strip, flown by an aircraft that
  // starts in the air over the first.
  const std::pair<int32_t, int32_t> circuit[3] = {{s.x0 - 10, cz + 12}, {s.x1 + 10, cz + 12}, {(s.x0 + s.x1) / 2, cz - 14}};
  for (uint32_t i = 0; i < 3; ++i) {
    const auto [x, z] = circuit[i];
    AddWaypoint(f, layer, kCircuit + i, circuit[i], Ground(land, x, z) - kPatrolHeight);
  }
  Flight patrol;
  patrol.side = kFriendly;
  patrol.mode = 7;  // in transit
  patrol.destination = kCircuit;
  patrol.controller = kAwac;
  patrol.y = Ground(land, circuit[2].first, circuit[2].second) - kPatrolHeight;
  AddAircraft(f, layer, kPatrol, circuit[2], patrol);
  layer.objects.push_back({kAwac, qorfmt::ClassNumber(f, "awac"), 1,
                           qorfmt::AwacBlock({kPatrol}, {kCircuit, kCircuit + 1, kCircuit + 2}, kNobody)});

  // The transports: in the air east of the strip, the first leading, on a
  // route of two points to the strip's approach; they land on the beacon and
  // the landtaxi leads them along the apron to the parking spots.
  const std::pair<int32_t, int32_t> route[2] = {{s.x1 + 20, cz + 16}, {s.x0 - 16, cz + 4}};
  for (uint32_t i = 0; i < 2; ++i)
    AddWaypoint(f, layer, kRoute + i, route[i], Ground(land, route[i].first, route[i].second) - kTransportClearance);
  const uint32_t transportShape = qorfmt::StringNumber(f, qorai::kBomberShapes[kTransportType]);
  const std::vector<uint32_t> transports = {kTransports, kTransports + 1, kTransports + 2};
  const int32_t startX = s.x1 + 30, startZ = cz + 24;
  const int32_t transportY = Ground(land, route[0].first, route[0].second) - kTransportClearance;
  for (uint32_t i = 0; i < transports.size(); ++i)
    layer.objects.push_back({transports[i], qorfmt::ClassNumber(f, "TyvBomber"), 1,
                             qorfmt::Words({kFriendly, 0xFFFF, kRoute, i, At(startX) + 20000 * i,
                                            static_cast<uint32_t>(transportY), At(startZ), 0, 0xC000, 0, kFormation,
                                            kRunway, kTransports, i == 0 ? 1u : 0u, 0, 0, transportShape,
                                            static_cast<uint32_t>(kTransportClearance), 0})});
  const std::pair<int32_t, int32_t> taxiway[2] = {{s.x0 + 4, s.z0 - 1}, {s.x0 + 10, s.z0 - 1}};
  for (uint32_t i = 0; i < 2; ++i) AddWaypoint(f, layer, kTaxiway + i, taxiway[i], Ground(land, taxiway[i].first, taxiway[i].second));
  for (uint32_t i = 0; i < 3; ++i) {
    const std::pair<int32_t, int32_t> spot = {s.x0 + 12 + 2 * static_cast<int32_t>(i), s.z0 - 2};
    AddWaypoint(f, layer, kParking + i, spot, Ground(land, spot.first, spot.second));
  }
  layer.objects.push_back({kFormation, qorfmt::ClassNumber(f, "bombwayform"), 1,
                           qorfmt::BombwayformBlock(transports, {kRoute, kRoute + 1}, {kTaxi}, {}, kNobody)});
  layer.objects.push_back({kTaxi, qorfmt::ClassNumber(f, "landtaxi"), 1,
                           qorfmt::LandtaxiBlock({kTaxiway, kTaxiway + 1}, {kParking, kParking + 1, kParking + 2}, kNobody)});

  // Off the coast nearest the strip: a freighter on a journey of three
  // points, and farther out three ships in formation on a route of their
  // own.
  const SeaCourse near = FindSeaCourse(land, (s.x0 + s.x1) / 2, cz, 12);
  for (uint32_t i = 0; i < 3; ++i) AddWaypoint(f, layer, kJourneyPoints + i, near.Ahead(4 * static_cast<int32_t>(i + 1)), 0);
  const uint32_t heading = static_cast<uint32_t>(near.direction < 0 ? 0 : near.direction) * 0x4000;
  AddShip(f, layer, kLoneShip, 0, kFriendly, near.start, kJourneyPoints, heading, kJourney, 0xFFFF, 0, 2);
  layer.objects.push_back({kJourney, qorfmt::ClassNumber(f, "wayPointJourney"), 1,
                           qorfmt::WayPointJourneyBlock({kLoneShip}, {kJourneyPoints, kJourneyPoints + 1, kJourneyPoints + 2},
                                                        kNobody)});
  const SeaCourse far = FindSeaCourse(land, near.start.first + 8, near.start.second + 8, 18);
  const uint32_t farHeading = static_cast<uint32_t>(far.direction < 0 ? 0 : far.direction) * 0x4000;
  for (uint32_t i = 0; i < 3; ++i) AddWaypoint(f, layer, kShipRoute + i, far.Ahead(2 + 5 * static_cast<int32_t>(i + 1)), 0);
  const int types[3] = {2, 3, 3};
  for (uint32_t i = 0; i < 3; ++i)
    AddShip(f, layer, kShips + i, types[i], kFriendly, far.Ahead(2 - static_cast<int32_t>(i)), kShipRoute,
            farHeading, kShipFormation, i == 0 ? 0xFFFF : uint32_t{kShips}, i, i == 0 ? 1 : 0);
  layer.objects.push_back({kShipFormation, qorfmt::ClassNumber(f, "shipwayform"), 1,
                           qorfmt::ShipwayformBlock({kShips, kShips + 1, kShips + 2},
                                                    {kShipRoute, kShipRoute + 1, kShipRoute + 2}, kNobody)});
}

}  // namespace qorland
