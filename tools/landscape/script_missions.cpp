// The instant-action and border missions of the theatre files. Their
// objects take the references 500 to 599, the instant-action mission's
// further players 1000 to 1049 and the beacons along its strip 1050 on.
#include "tools/landscape/script_missions.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "tools/ai/ai_content.h"
#include "tools/formats/byte_writer.h"
#include "tools/formats/demo_shapes.h"
#include "tools/formats/ship_shapes.h"

namespace qorland {

namespace {

using qorfmt::ScriptBlockWriter;
using qorfmt::Words;

constexpr int32_t kMile = 185200;  // a nautical mile in world units
constexpr int32_t kHeight = -304800;  // 10000 ft
constexpr uint32_t kNothing = 0xFFFF;

uint32_t At(int32_t gridPoint) { return static_cast<uint32_t>(gridPoint) << 16 | 0x8000; }

uint32_t IndexOf(std::vector<std::string>& table, const std::string& name) {
  for (uint32_t i = 0; i < table.size(); ++i)
    if (table[i] == name) return i;
  table.push_back(name);
  return static_cast<uint32_t>(table.size() - 1);
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Embeds a shape under a name unless the file has one of that name already
// (names compare without regard to case, as the loader finds them).
void Embed(qorfmt::MissionFile& f, const std::string& name, const qorfmt::Bytes& data) {
  for (const qorfmt::MisShape& s : f.shapes)
    if (Upper(s.name) == Upper(name)) return;
  f.shapes.push_back({name, data});
}

qorfmt::Bytes ShapeData(const std::vector<std::pair<std::string, qorfmt::Bytes>>& files, const std::string& name) {
  for (const auto& [n, data] : files)
    if (Upper(n) == Upper(name)) return data;
  return {};
}

// The jet's block of the demo missions, started elsewhere.
qorfmt::Bytes JetBlock(const qorfmt::MissionFile& f, int32_t x, int32_t z) {
  qorfmt::Bytes block = f.layers.at(0).players.at(0).object.parameters;
  qorfmt::PatchU32(block, 8, static_cast<uint32_t>(x));
  qorfmt::PatchU32(block, 16, static_cast<uint32_t>(z));
  return block;
}

int32_t Ground(const Landscape& land, int32_t column, int32_t row) {
  return -land.map.heightTable[land.map.heights[static_cast<size_t>(row) * kGrid + static_cast<size_t>(column)]];
}

}  // namespace

void SetMission(qorfmt::MissionFile& f, uint32_t number, const qorfmt::MisMission& mission) {
  while (f.missions.size() < number) f.missions.push_back(f.missions.at(0));
  if (f.missions.size() == number)
    f.missions.push_back(mission);
  else
    f.missions[number] = mission;
}

void AddInstantActionMission(qorfmt::MissionFile& f, const Landscape& land) {
  enum : uint32_t {
    kJet = 500, kFat, kPlayers, kStartPoints, kDeaths, kPlaneControl, kHeliControl, kTransportControl, kShipControl,
    kVehicleControl, kTankControl, kIdentification,
    kVehicleGenerator = 520, kTankGenerator, kPlaneGenerator, kHeliGenerator, kTransportGenerator, kLaserGenerator,
    kShipGenerator,
    kRoadStart = 530, kRoadEnd, kHangar, kTower, kStartFirst, kStartSecond, kBeacon, kStartThird,
  };
  // Sixteen player slots, four for each squadron a hosted game can have
  // (slot s of squadron s / 4): slot 0 is the single player's jet, the
  // others' jets and aircraft generators take references of their own.
  constexpr uint32_t kSlots = 16, kSlotsPerSquadron = 4;
  constexpr uint32_t kFirstJet = 1000, kFirstPlaneGenerator = 1020, kStartLast = 1040, kStripBeacons = 1050;
  auto jetOf = [](uint32_t slot) { return slot == 0 ? uint32_t{kJet} : kFirstJet + slot; };
  auto planeGeneratorOf = [](uint32_t slot) {
    return slot == 0 ? uint32_t{kPlaneGenerator} : kFirstPlaneGenerator + slot;
  };
  // Start points 0 and 1, then 2 onwards from kStartThird to the end of the
  // mission's first references, then two more: one for each slot in flight
  // (entry i takes point i + 1).
  constexpr uint32_t kLastReference = 549;
  constexpr uint32_t kStartCount = 2 + (kLastReference + 1 - kStartThird) + 2;
  static_assert(kStartCount == kSlots + 1, "a start point for every slot in flight");
  const uint32_t layerIndex = static_cast<uint32_t>(f.layers.size());
  f.layers.emplace_back();
  qorfmt::MisLayer& layer = f.layers.back();
  auto classOf = [&f](const char* name) { return IndexOf(f.classes, name); };
  const Strip& s = land.strip;
  const int32_t midColumn = (s.x0 + s.x1) / 2, midRow = (s.z0 + s.z1) / 2;
  const int32_t ground = -f.map.heightTable[land.stripHeight];

  // The start points in the air: a line abreast half a mile apart 6 miles
  // south of the airfield, point 0 in the middle, then east and west of it
  // in turn.
  auto startX = [&](uint32_t k) {
    const int32_t side = (k % 2 ? 1 : -1) * static_cast<int32_t>((k + 1) / 2);
    return static_cast<int32_t>(At(midColumn)) + side * kMile / 2;
  };
  const int32_t startZ = static_cast<int32_t>(At(midRow)) - 6 * kMile;

  // The jets in the air 6 miles south of the airfield, heading north for
  // it, slot s at start point s: the single player's (slot 0) in the middle.
  // A slot no player flies has no jet.
  for (uint32_t slot = 0; slot < kSlots; ++slot)
    layer.players.push_back({slot / kSlotsPerSquadron, {jetOf(slot), 0, 1, JetBlock(f, startX(slot), startZ)}});

  // The system object and the leaders of its ten groups.
  ScriptBlockWriter fat;
  for (uint32_t leader : {kPlayers, kStartPoints, kDeaths, kPlaneControl, kHeliControl, kTransportControl,
                          kShipControl, kVehicleControl, kTankControl, kIdentification})
    fat.Group({leader});
  layer.objects.push_back({kFat, classOf("instantFatController"), 1, fat.Owner(kJet).bytes()});
  std::vector<uint32_t> jets;
  for (uint32_t slot = 0; slot < kSlots; ++slot) jets.push_back(jetOf(slot));
  layer.objects.push_back(
      {kPlayers, classOf("instantPlayerManager"), 1, ScriptBlockWriter().Group(jets).Owner(kFat).bytes()});
  std::vector<uint32_t> startPoints = {kStartFirst, kStartSecond};
  for (uint32_t r = kStartThird; r <= kLastReference; ++r) startPoints.push_back(r);
  startPoints.push_back(kStartLast);
  startPoints.push_back(kStartLast + 1);
  layer.objects.push_back({kStartPoints, classOf("instantStartPointManager"), 1,
                           ScriptBlockWriter().Group(startPoints).Owner(kFat).bytes()});
  layer.objects.push_back({kDeaths, classOf("DeathManager"), 1, ScriptBlockWriter().Owner(kFat).bytes()});
  layer.objects.push_back({kIdentification, classOf("IndentificationDatabase"), 1,
                           ScriptBlockWriter().Word(0).Group({}).Group({}).Owner(kFat).bytes()});

  // The spawn controllers: the most alive at once, the total, their
  // generators. The file's values stand until the front end's set-up.
  auto controller = [&](uint32_t reference, const char* className, uint32_t ceiling, uint32_t budget,
                        std::vector<uint32_t> generators) {
    layer.objects.push_back({reference, classOf(className), 1,
                             ScriptBlockWriter().Word(ceiling).Word(budget).Group(generators).Owner(kFat).bytes()});
  };
  std::vector<uint32_t> planeGenerators;
  for (uint32_t slot = 0; slot < kSlots; ++slot) planeGenerators.push_back(planeGeneratorOf(slot));
  controller(kPlaneControl, "instantcontrol", 2, 8, planeGenerators);
  controller(kHeliControl, "instantcontrol", 1, 3, {kHeliGenerator});
  controller(kTransportControl, "instanttransportcontrol", 1, 2, {kTransportGenerator});
  controller(kShipControl, "instantshipcontrol", 1, 2, {kShipGenerator});
  controller(kVehicleControl, "instanttankcontrol", 3, 8, {kVehicleGenerator, kLaserGenerator});
  controller(kTankControl, "instanttankcontrol", 2, 6, {kTankGenerator});

  // The generators: interval in seconds, most near, the anchor, the
  // controller. The aircraft generators may spawn on their first tick; each
  // is anchored on one slot's jet, so the enemy aircraft appear on the ring
  // round every player and are sent at that player (their target is the
  // anchor), wherever the set-up starts the jet. A generator whose jet is not
  // flown, or is lost, ends itself: the others go on while any player flies.
  auto generator = [&](uint32_t reference, const char* className, uint32_t interval, uint32_t mostNear,
                       uint32_t anchor, uint32_t owner) {
    layer.objects.push_back({reference, classOf(className), 1,
                             ScriptBlockWriter().Word(interval).Word(mostNear).Group({anchor}).Owner(owner).bytes()});
  };
  generator(kVehicleGenerator, "InstantTankAction", 15, 3, kRoadStart, kVehicleControl);
  generator(kTankGenerator, "InstantTankAction", 15, 2, kRoadEnd, kTankControl);
  for (uint32_t slot = 0; slot < kSlots; ++slot)
    generator(planeGeneratorOf(slot), "InstantPlaneAction", 20, 2, jetOf(slot), kPlaneControl);
  generator(kHeliGenerator, "InstantHeliAction", 30, 1, kTower, kHeliControl);
  generator(kTransportGenerator, "InstantTransportAction", 40, 1, kHangar, kTransportControl);
  generator(kLaserGenerator, "InstantLaserAction", 30, 1, kTower, kVehicleControl);
  generator(kShipGenerator, "InstantShipAction", 30, 1, kHangar, kShipControl);

  // The anchors: two friendly buildings on the apron beyond the demo's, and
  // the two ends of the road beside the strip (road nodes wait benign, where
  // the vehicle generators look for them), joined by the road's route.
  const uint32_t buildingClass = classOf("Building");
  const uint32_t buildingShape = IndexOf(f.strings, qorfmt::kDemoBuildingFile);
  const int32_t apronRow = s.z0 - 2;
  for (auto [reference, column] : {std::pair{kHangar, s.x0 + 18}, {kTower, s.x0 + 24}})
    layer.objects.push_back({reference, buildingClass, 1,
                             Words({At(column), static_cast<uint32_t>(ground), At(apronRow), 0, 0, 0, buildingShape})});
  const uint32_t roadNode = classOf("RoadNode");
  const int32_t roadRow = s.z1 + 1;
  layer.objects.push_back({kRoadStart, roadNode, 0, Words({At(s.x0), static_cast<uint32_t>(ground), At(roadRow)})});
  layer.objects.push_back({kRoadEnd, roadNode, 0, Words({At(s.x1 - 1), static_cast<uint32_t>(ground), At(roadRow)})});
  qorfmt::MisRoute route{kRoadStart, kRoadEnd, {}};
  for (int32_t x = s.x0; x < s.x1; ++x) route.points.push_back({At(x), At(roadRow)});
  f.routes.push_back(route);
  // The road is drawn in this mission too.
  for (auto& cell : f.roads.cells)
    for (qorfmt::MisRoadPatch& patch : cell) {
      std::vector<qorfmt::MisRoadEntry> more;
      for (const qorfmt::MisRoadEntry& e : patch.entries)
        if (e.layer == 0) more.push_back({layerIndex, e.a, e.b});
      patch.entries.insert(patch.entries.end(), more.begin(), more.end());
    }

  // The runway's beacon at the strip's western end, landing eastward: the
  // transports' destination.
  layer.objects.push_back({kBeacon, classOf("ILS"), 1,
                           Words({At(s.x0 + 1), static_cast<uint32_t>(ground), At(midRow), 0x4000, 3000,
                                  At(s.x1 - s.x0 - 2) & ~0xFFFFu, 0, 0})});
  // More along the strip, so that a landing's roll-out stays on the airfield.
  AddStripBeacons(f, layer, land, kStripBeacons, 0);

  // The start points: a start point has a position and no angles, so the
  // jet placed on one heads north, for the airfield and the enemy aircraft
  // round it. Point 0 is the single player's file start (a new pilot in
  // flight takes point 1).
  const uint32_t dummy = classOf("Dummy");
  for (uint32_t k = 0; k < kStartCount; ++k)
    layer.objects.push_back({startPoints[k], dummy, 0,
                             Words({static_cast<uint32_t>(startX(k)), static_cast<uint32_t>(kHeight),
                                    static_cast<uint32_t>(startZ)})});
  (void)Ground;

  // A shape under every name the generators draw.
  const auto ai = qorai::AiContentFiles();
  const qorfmt::Bytes fighter = ShapeData(ai, qorai::kFighterShape);
  for (const char* name : {"Qor_AI_1.3DW", "MIG19_1.3DW", "MIG21_1.3DW", "SU27_1.3DW", "MIG29_1.3DW", "C130_1.3DW"})
    Embed(f, name, fighter);
  Embed(f, "COBRA_1.3DW", ShapeData(qorai::HelicopterFiles(), qorai::kHelicopterShape));
  for (auto& [name, data] : qorai::HelicopterFiles()) Embed(f, name, data);  // its rotors
  Embed(f, "IOWA_1.3DW", ShapeData(qorfmt::ShipShapeFiles(), qorfmt::kCruiserFile));
  const qorfmt::Bytes vehicle = ShapeData(qorfmt::DemoShapeFiles(), qorfmt::kDemoTankFile);
  for (const char* name : {"ZSU23_1.3DW", "T63_1.3DW", "T72_1.3DW", "T80_1.3DW", "JEEP_1.3DW", "M113_1.3DW",
                           "TRUCK1_1.3DW", "TRUCK2_1.3DW"})
    Embed(f, name, vehicle);

  SetMission(f, kInstantActionMission, {0, 0, 0, {layerIndex}, {kInstantActionMission + 1, 0, 0, 0, 0, 0}});
}

void AddBorderMission(qorfmt::MissionFile& f, const Landscape& land) {
  enum : uint32_t {
    kJet = 550, kMaster, kDeaths, kState, kIdentification, kWest, kEast, kBorder, kInterceptor1, kInterceptor2,
    kRecall1, kRecall2, kTargets, kVehicle1, kVehicle2, kAttacker1, kAttacker2, kAttack,
  };
  const uint32_t layerIndex = static_cast<uint32_t>(f.layers.size());
  f.layers.emplace_back();
  qorfmt::MisLayer& layer = f.layers.back();
  auto classOf = [&f](const char* name) { return IndexOf(f.classes, name); };
  constexpr int32_t kMiddle = 0x1000000;

  // The jet as in the demo: over the map's middle heading north.
  layer.players.push_back({0, {kJet, 0, 1, JetBlock(f, kMiddle, kMiddle)}});

  ScriptBlockWriter master;
  for (int g = 0; g < 5; ++g) master.Group({});
  master.Group({kDeaths}).Group({kState}).Group({kIdentification}).Group({kJet}).Owner(kJet);
  layer.objects.push_back({kMaster, classOf("MasterControl"), 1, master.bytes()});
  layer.objects.push_back({kState, classOf("MissionState"), 1, ScriptBlockWriter().Owner(kMaster).bytes()});
  layer.objects.push_back({kDeaths, classOf("DeathManager"), 1, ScriptBlockWriter().Owner(kMaster).bytes()});
  layer.objects.push_back({kIdentification, classOf("IndentificationDatabase"), 1,
                           ScriptBlockWriter().Word(0).Group({}).Group({}).Owner(kMaster).bytes()});

  // The border: 3 miles ahead of the jet, from 20 miles west to 20 east;
  // beyond it (larger z) is across.
  const uint32_t dummy = classOf("Dummy");
  const int32_t borderZ = kMiddle + 3 * kMile;
  layer.objects.push_back({kWest, dummy, 0, Words({static_cast<uint32_t>(kMiddle - 20 * kMile), 0,
                                                   static_cast<uint32_t>(borderZ)})});
  layer.objects.push_back({kEast, dummy, 0, Words({static_cast<uint32_t>(kMiddle + 20 * kMile), 0,
                                                   static_cast<uint32_t>(borderZ)})});
  // Where the interceptors go back to: their base beyond the border.
  for (auto [reference, dx] : {std::pair{kRecall1, -2}, {kRecall2, 2}})
    layer.objects.push_back({reference, dummy, 0, Words({static_cast<uint32_t>(kMiddle + dx * kMile),
                                                         static_cast<uint32_t>(kHeight),
                                                         static_cast<uint32_t>(kMiddle + 30 * kMile)})});
  layer.objects.push_back({kBorder, classOf("bordercheck"), 1,
                           ScriptBlockWriter()
                               .Word(0)  // warning 21, welcome 20
                               .Word(1)  // beyond the line is across
                               .Word(1)  // announced
                               .Group({kInterceptor1, kInterceptor2})
                               .Group({kJet})
                               .Group({kRecall1, kRecall2})
                               .Group({kWest, kEast})
                               .Owner(kMaster)
                               .bytes()});

  // Enemy aircraft: side 1, in transit, at 10000 ft; the interceptors wait
  // beyond the border for their target, the attackers ask their group for
  // one.
  const uint32_t plane = classOf("Plane");
  const uint32_t fighterShape = IndexOf(f.strings, qorai::kFighterShape);
  auto aircraft = [&](uint32_t reference, bool active, int32_t x, int32_t z, uint32_t target, uint32_t controller) {
    layer.objects.push_back({reference, plane, active ? 1u : 0u,
                             Words({1, 7, 1, 100, target, kNothing, static_cast<uint32_t>(x),
                                    static_cast<uint32_t>(kHeight), static_cast<uint32_t>(z), 0, 0x8000, 0,
                                    controller, kNothing, 0, kNothing, fighterShape, 0, 0})});
  };
  aircraft(kInterceptor1, false, kMiddle - kMile, kMiddle + 28 * kMile, kNothing, kBorder);
  aircraft(kInterceptor2, false, kMiddle + kMile, kMiddle + 28 * kMile, kNothing, kBorder);

  // Two friendly vehicles south of the border, the attackers' targets.
  const uint32_t tank = classOf("Tank");
  const uint32_t tankShape = IndexOf(f.strings, qorfmt::kDemoTankFile);
  for (auto [reference, dx] : {std::pair{kVehicle1, -1}, {kVehicle2, 1}})
    layer.objects.push_back({reference, tank, 1, Words({static_cast<uint32_t>(kMiddle + dx * kMile / 2),
                                                        static_cast<uint32_t>(kMiddle - 2 * kMile), 0, 0, 0, 0, 0, 0,
                                                        0, 0, kTargets, tankShape})});
  layer.objects.push_back({kTargets, classOf("targetGroup"), 1,
                           ScriptBlockWriter().Word(2048).Group({kVehicle1, kVehicle2}).Owner(kMaster).bytes()});
  layer.objects.push_back({kAttack, classOf("attackGroup"), 1,
                           ScriptBlockWriter().Group({kTargets}).Group({kAttacker1, kAttacker2}).Owner(kMaster).bytes()});
  aircraft(kAttacker1, true, kMiddle - 3 * kMile, kMiddle + 40 * kMile, kNothing, kAttack);
  aircraft(kAttacker2, true, kMiddle + 3 * kMile, kMiddle + 40 * kMile, kNothing, kAttack);
  (void)land;

  SetMission(f, kBorderMission, {0, 0, 0, {layerIndex}, {kBorderMission + 1, 0, 0, 0, 0, 0}});
}

}  // namespace qorland
