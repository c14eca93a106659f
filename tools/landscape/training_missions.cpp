#include "tools/landscape/training_missions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "tools/ai/ai_content.h"
#include "tools/formats/demo_shapes.h"

namespace qorland {

namespace {

using qorfmt::Bytes;
using qorfmt::MisLayer;
using qorfmt::MisObject;
using qorfmt::MissionFile;
using qorfmt::ScriptBlockWriter;
using qorfmt::Words;

constexpr int32_t kMile = 185200;  // a nautical mile
constexpr int32_t Feet(int32_t feet) { return feet * 61 / 2; }  // 30.5 units a foot: 5000 ft = 152500
constexpr uint32_t kNone = 0xFFFF;  // a reference no object bears
constexpr uint16_t kEast = 16384;   // the strip runs along x, west to east

uint32_t IndexOf(std::vector<std::string>& table, const std::string& name) {
  const auto at = std::find(table.begin(), table.end(), name);
  if (at != table.end()) return static_cast<uint32_t>(at - table.begin());
  table.push_back(name);
  return static_cast<uint32_t>(table.size() - 1);
}
uint32_t Class(MissionFile& f, const char* name) { return IndexOf(f.classes, name); }
uint32_t String(MissionFile& f, const std::string& text) { return IndexOf(f.strings, text); }

// The highest ground (smallest y) of the map's grid points within a radius
// of a position: things placed over it clear every hill around.
int32_t HighestGround(const Landscape& land, int64_t x, int64_t z, int32_t radius = 2) {
  int32_t highest = INT32_MAX;
  const int64_t column = x >> 16, row = z >> 16;
  for (int64_t r = row - radius; r <= row + radius; ++r)
    for (int64_t c = column - radius; c <= column + radius; ++c) {
      const size_t i = static_cast<size_t>(std::clamp<int64_t>(r, 0, kGrid - 1) * kGrid + std::clamp<int64_t>(c, 0, kGrid - 1));
      highest = std::min(highest, -land.map.heightTable[land.map.heights[i]]);
    }
  return highest;
}

// The strip: its height, its centre line's z and its two ends' x.
struct Runway {
  int32_t y, z, west, east;
};
Runway RunwayOf(const Landscape& land) {
  const Strip& s = land.strip;
  return {-land.map.heightTable[land.stripHeight], ((s.z0 + s.z1) << 16) / 2 + 0x8000, s.x0 << 16, s.x1 << 16};
}

// A point at a bearing (degrees clockwise from north, +z) and distance.
std::array<int32_t, 2> Towards(int32_t x, int32_t z, double degrees, int32_t distance) {
  const double a = degrees * 3.14159265358979323846 / 180.0;
  return {x + static_cast<int32_t>(std::lround(std::sin(a) * distance)),
          z + static_cast<int32_t>(std::lround(std::cos(a) * distance))};
}

struct Waypoint {
  int32_t x, y, z;
};

// The jet's set-up block after its slot parameter: side 0, the position and
// heading, reporting to nobody, the speed (0: at rest on the ground), the
// jet's shape and its route (waypoint 0 first).
Bytes JetBlock(MissionFile& f, int32_t x, int32_t y, int32_t z, uint16_t heading, int32_t speed,
               const std::vector<Waypoint>& route) {
  qorfmt::ByteWriter w;
  for (uint32_t v : {0u, 0u, static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint32_t>(z), 0u,
                     uint32_t{heading}, 0u, kNone, 0u, 0u, static_cast<uint32_t>(speed), String(f, qorfmt::kDemoJetFile)})
    w.U32(v);
  for (size_t i = 0; i < 10; ++i) {
    const Waypoint p = i < route.size() ? route[i] : Waypoint{0, 0, 0};
    for (int32_t v : {p.x, p.y, p.z}) w.U32(static_cast<uint32_t>(v));
  }
  w.U32(static_cast<uint32_t>(std::min<size_t>(route.size(), 10)));
  w.U32(0);
  return w.Take();
}

// An AI aircraft: side, mode, skill, target and destination, position and
// heading, controller and home runway, the fighters' shape, restraint.
struct PlaneSpec {
  uint32_t side = 0, mode = 7, skill = 80, target = kNone, destination = kNone;
  int32_t x = 0, y = 0, z = 0;
  uint16_t heading = 0;
  uint32_t controller = kNone, home = kNone, restraint = 0;
};
Bytes PlaneBlock(MissionFile& f, const PlaneSpec& p) {
  return Words({p.side, p.mode, 1, p.skill, p.target, p.destination, static_cast<uint32_t>(p.x),
                static_cast<uint32_t>(p.y), static_cast<uint32_t>(p.z), 0, p.heading, 0, p.controller, p.home, 0,
                kNone, String(f, qorai::kFighterShape), 0, p.restraint});
}

// A player-only detector reporting to a controller: a column of the range's
// half width around its place, searched every half second.
Bytes DetectorBlock(uint32_t controller, int32_t x, int32_t y, int32_t z, int32_t range) {
  return Words({1, static_cast<uint32_t>(range), 500, controller, static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                static_cast<uint32_t>(z), 0, 0, 0, 0, 1});
}

// An ILS beacon on the strip's centre line, facing east along it.
Bytes IlsBlock(const Runway& r, const Strip& s, int32_t x) {
  const int32_t width = (s.z1 - s.z0) << 16, length = (s.x1 - s.x0) << 16;
  return Words({static_cast<uint32_t>(x), static_cast<uint32_t>(r.y), static_cast<uint32_t>(r.z), kEast,
                static_cast<uint32_t>(width), static_cast<uint32_t>(length), 0, 0});
}

// The airfield's beacons: the runway's ILS at the strip's west end (the
// first reference), and more along the strip, so that a jet anywhere on it
// stands within an airfield beacon's reach (a jet on its wheels away from
// every airfield has its gear give way). Five patches apart: no point of the
// centre line lies more than 163840 from one.
void AddAirfieldBeacons(MissionFile& f, MisLayer& layer, const Landscape& land, uint32_t firstReference) {
  const Runway r = RunwayOf(land);
  uint32_t reference = firstReference;
  for (int32_t x = r.west; x <= r.east + 0x30000; x += 5 << 16)
    layer.objects.push_back({reference++, Class(f, "ILS"), 1, IlsBlock(r, land.strip, x)});
}

uint32_t AddMission(MissionFile& f, MisLayer layer) {
  f.layers.push_back(std::move(layer));
  const auto number = static_cast<uint32_t>(f.missions.size());
  f.missions.push_back({0, 0, 0, {static_cast<uint32_t>(f.layers.size() - 1)}, {number + 1, 0, 0, 0, 0, 0}});
  return number;
}

// The jet at rest at the strip's west end, facing along it.
MisObject JetOnStrip(MissionFile& f, const Landscape& land, uint32_t reference, const std::vector<Waypoint>& route) {
  const Runway r = RunwayOf(land);
  return {reference, Class(f, "Player_Plane"), 1, JetBlock(f, r.west + 0x10000, r.y, r.z, kEast, 0, route)};
}

}  // namespace

qorfmt::MissionFile TrainingBaseFile(Landscape* land) {
  const Landscape l = GenerateLandscape(TheatreCharacter("VELT"));
  if (land) *land = l;
  // The theatre's own file gives the times of day, textures and shapes; its
  // demo layer, statics and roads stay out.
  MissionFile demo = TheatreMissionFile("VELT", {});
  MissionFile f;
  f.map = demo.map;
  f.timesOfDay = std::move(demo.timesOfDay);
  f.landTextureMaps = std::move(demo.landTextureMaps);
  f.cloudSize = demo.cloudSize;
  f.textureSets = demo.textureSets;
  f.textures = std::move(demo.textures);
  f.shapes = std::move(demo.shapes);
  f.strings = std::move(demo.strings);
  f.classes = {"Player_Plane"};
  return f;
}

qorfmt::MissionFile TrainingMissionFile() {
  Landscape land;
  MissionFile f = TrainingBaseFile(&land);
  AddAttackLesson(f, land);
  AddTakeoffLesson(f, land);
  AddEscortLesson(f, land);
  AddWaypointLesson(f, land);
  AddLandingLesson(f, land);
  return f;
}

uint32_t AddAttackLesson(MissionFile& f, const Landscape& land) {
  enum : uint32_t { kJet = 600, kLesson, kState, kDeaths, kIdentification, kDrone, kPatrol, kBeacons };
  const Runway r = RunwayOf(land);
  // Waypoint 1 on the heading the lesson gives (170 degrees), 25 miles out;
  // the drone circles a point beside it about 6000 ft above the ground.
  const auto one = Towards(r.west, r.z, 170.0, 25 * kMile);
  const int32_t patrolY = HighestGround(land, one[0], one[1], 6) - Feet(6000);
  const std::vector<Waypoint> route = {{r.west, r.y, r.z}, {one[0], patrolY, one[1]}, {r.east, r.y - Feet(3000), r.z}};
  MisLayer layer;
  layer.players.push_back({0, JetOnStrip(f, land, kJet, route)});
  AddAirfieldBeacons(f, layer, land, kBeacons);
  const uint32_t name = String(f, "MIG-19 DRONE");
  layer.objects.push_back({kLesson, Class(f, "Trainer"), 1,
                           ScriptBlockWriter()
                               .Group({})
                               .Group({kIdentification})
                               .Group({kDeaths})
                               .Group({kState})
                               .Group({kDrone})
                               .Group({kJet})
                               .Owner(kState)
                               .bytes()});
  layer.objects.push_back({kState, Class(f, "MissionState"), 1, ScriptBlockWriter().Owner(kLesson).bytes()});
  layer.objects.push_back({kDeaths, Class(f, "DeathManager"), 1, ScriptBlockWriter().Owner(kLesson).bytes()});
  layer.objects.push_back({kIdentification, Class(f, "IndentificationDatabase"), 1,
                           ScriptBlockWriter().Word(0).Group({kDrone}).Group({}).Owner(kLesson).Word(name).Word(name).bytes()});
  const auto patrol = Towards(one[0], one[1], 90.0, 2 * kMile);
  layer.objects.push_back({kPatrol, Class(f, "Dummy"), 0,
                           Words({static_cast<uint32_t>(patrol[0]), static_cast<uint32_t>(patrolY),
                                  static_cast<uint32_t>(patrol[1])})});
  // An enemy that never fights: restraint 3 takes no target and answers no
  // threat.
  PlaneSpec drone;
  drone.side = 1, drone.skill = 20, drone.destination = kPatrol, drone.restraint = 3;
  drone.x = one[0], drone.y = patrolY, drone.z = one[1] - kMile, drone.heading = 0;
  layer.objects.push_back({kDrone, Class(f, "Plane"), 1, PlaneBlock(f, drone)});
  return AddMission(f, std::move(layer));
}

uint32_t AddTakeoffLesson(MissionFile& f, const Landscape& land) {
  enum : uint32_t { kJet = 620, kLesson, kBeacons };
  const Runway r = RunwayOf(land);
  MisLayer layer;
  layer.players.push_back(
      {0, JetOnStrip(f, land, kJet, {{r.west, r.y, r.z}, {r.east + 10 * kMile, r.y - Feet(5000), r.z}})});
  layer.objects.push_back(
      {kLesson, Class(f, "Trainer_Takeoff"), 1, ScriptBlockWriter().Group({kJet}).Owner(kNone).bytes()});
  AddAirfieldBeacons(f, layer, land, kBeacons);
  return AddMission(f, std::move(layer));
}

uint32_t AddEscortLesson(MissionFile& f, const Landscape& land) {
  enum : uint32_t { kJet = 640, kLesson, kEscorted, kAmbush, kDestination, kIls, kClearance = 649 };  // 645-648 the beacons
  const Runway r = RunwayOf(land);
  // Out 30 miles north-east at 3000 ft and back to the strip; the ambush
  // waits halfway out.
  const auto out = Towards(r.east, r.z, 45.0, 30 * kMile);
  // 3000 ft over the strip or the ground out there, whichever is higher: the
  // escort begins once the aircraft has climbed well clear of the strip.
  const int32_t cruise = std::min(HighestGround(land, out[0], out[1], 6), r.y) - Feet(3000);
  const auto halfway = Towards(r.east, r.z, 45.0, 20 * kMile);
  MisLayer layer;
  layer.players.push_back({0, JetOnStrip(f, land, kJet, {{r.west, r.y, r.z}, {out[0], cruise, out[1]}})});
  layer.objects.push_back({kLesson, Class(f, "Trainer_Escort"), 1,
                           ScriptBlockWriter().Group({kEscorted}).Group({kAmbush}).Group({kJet}).Group({}).Owner(kNone).bytes()});
  AddAirfieldBeacons(f, layer, land, kIls);
  layer.objects.push_back({kDestination, Class(f, "Dummy"), 0,
                           Words({static_cast<uint32_t>(out[0]), static_cast<uint32_t>(cruise), static_cast<uint32_t>(out[1])})});
  // The escorted aircraft waits on the runway in its take-off mode until the
  // airfield's traffic object clears it, just after the briefing.
  layer.objects.push_back({kClearance, Class(f, "takeoff"), 1,
                           ScriptBlockWriter().Word(12000).Word(0).Group({kEscorted}).Owner(kNone).bytes()});
  PlaneSpec escorted;
  escorted.mode = 10;
  escorted.destination = kDestination, escorted.controller = kLesson, escorted.home = kIls, escorted.restraint = 3;
  escorted.x = r.west + 0x30000, escorted.y = r.y, escorted.z = r.z, escorted.heading = kEast;
  layer.objects.push_back({kEscorted, Class(f, "Plane"), 1, PlaneBlock(f, escorted)});
  PlaneSpec ambush;
  ambush.side = 1, ambush.mode = 0, ambush.target = kEscorted;
  ambush.x = halfway[0] + 4 * kMile, ambush.y = cruise - Feet(2000), ambush.z = halfway[1], ambush.heading = 0xC000;
  layer.objects.push_back({kAmbush, Class(f, "Plane"), 1, PlaneBlock(f, ambush)});
  return AddMission(f, std::move(layer));
}

uint32_t AddWaypointLesson(MissionFile& f, const Landscape& land) {
  enum : uint32_t { kJet = 660, kLesson, kSensor };
  const Runway r = RunwayOf(land);
  // Six waypoints on a ring 12 miles round the airfield, at 5000 ft over the
  // highest ground about each; the jet starts over the strip at 8000 ft,
  // heading for the first.
  std::vector<Waypoint> route = {{r.west, r.y - Feet(8000), r.z}};
  for (int i = 0; i < 6; ++i) {
    const auto p = Towards(r.west, r.z, 60.0 * i, 12 * kMile);
    route.push_back({p[0], HighestGround(land, p[0], p[1], 4) - Feet(5000), p[1]});
  }
  MisLayer layer;
  const uint16_t toFirst = 0;  // the first waypoint lies due north
  layer.players.push_back({0, {kJet, Class(f, "Player_Plane"), 1,
                               JetBlock(f, r.west, r.y - Feet(8000), r.z - kMile, toFirst, 350, route)}});
  layer.objects.push_back(
      {kLesson, Class(f, "Trainer_Waypoint"), 1, ScriptBlockWriter().Group({kSensor}).Group({kJet}).Owner(kNone).bytes()});
  const Waypoint& six = route[6];
  layer.objects.push_back({kSensor, Class(f, "Detector"), 1,
                           DetectorBlock(kLesson, six.x, HighestGround(land, six.x, six.z, 0), six.z, kMile)});
  return AddMission(f, std::move(layer));
}

uint32_t AddLandingLesson(MissionFile& f, const Landscape& land) {
  enum : uint32_t { kJet = 680, kLesson, kThreshold, kApproachNorth, kApproachSouth, kApproach, kIls };  // kIls and on: the beacons
  const Runway r = RunwayOf(land);
  // Waypoint 0 the threshold, waypoint 1 ten miles out on the runway's line
  // to the west at 8000 ft; the jet 8 miles further out, heading east.
  const int32_t outX = r.west - 10 * kMile;
  const int32_t approachY = HighestGround(land, outX, r.z, 4) - Feet(8000);
  const std::vector<Waypoint> route = {{r.west, r.y, r.z}, {outX, approachY, r.z}};
  MisLayer layer;
  layer.players.push_back(
      {0, {kJet, Class(f, "Player_Plane"), 1, JetBlock(f, outX - 8 * kMile, approachY, r.z, kEast, 300, route)}});
  layer.objects.push_back({kLesson, Class(f, "TrainerLanding"), 1,
                           ScriptBlockWriter()
                               .Group({kJet})
                               .Group({kApproach, kApproachNorth, kApproachSouth})
                               .Group({kThreshold})
                               .Owner(kNone)
                               .bytes()});
  AddAirfieldBeacons(f, layer, land, kIls);
  // Around waypoint 1: one on it and one a mile and a half to each side; at
  // the threshold: one on the runway's end, whose height is the runway's.
  const uint32_t detector = Class(f, "Detector");
  const int32_t ground = HighestGround(land, outX, r.z, 2);
  layer.objects.push_back({kApproach, detector, 1, DetectorBlock(kLesson, outX, ground, r.z, kMile)});
  layer.objects.push_back({kApproachNorth, detector, 1, DetectorBlock(kLesson, outX, ground, r.z + 3 * kMile / 2, kMile)});
  layer.objects.push_back({kApproachSouth, detector, 1, DetectorBlock(kLesson, outX, ground, r.z - 3 * kMile / 2, kMile)});
  layer.objects.push_back({kThreshold, detector, 1, DetectorBlock(kLesson, r.west, r.y, r.z, 40000)});
  return AddMission(f, std::move(layer));
}

}  // namespace qorland
