#include "tools/mission/map_missions.h"

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>

#include "tools/landscape/script_missions.h"
#include "tools/landscape/training_missions.h"
#include "tools/mission/script_blocks.h"

namespace qormap {

namespace {

using qordata::MissionKind;

uint32_t Add(qorfmt::MissionFile& file, const qorfmt::MisMission& mission) {
  file.missions.push_back(mission);
  return static_cast<uint32_t>(file.missions.size() - 1);
}

const qorfmt::MisMission& TheatreMission(const MapFile& map, uint32_t number) {
  return map.theatreMissions.at(number < map.theatreMissions.size() ? number : 0);
}

// Demo mission 0 again.
uint32_t DemoMission(MapFile& map, int) { return Add(map.file, TheatreMission(map, 0)); }

// The theatre file's missions that hold no fight: the instant-action
// scenario (its enemies come only from the front end's set-up) and
// Madagascar's airfield traffic (friendly aircraft only).
std::vector<uint32_t> MissionsWithoutCombat(const std::string& theatre) {
  if (theatre == "VELT") return {qorland::kInstantActionMission, 3};
  return {qorland::kInstantActionMission};
}

// The campaign flies the theatre file's combat missions in turn: the demo's
// day and night and its script missions that hold enemies.
uint32_t CampaignMission(MapFile& map, int variant, const std::vector<uint32_t>& withoutCombat) {
  std::vector<uint32_t> flown;
  for (uint32_t i = 0; i < map.theatreMissions.size(); ++i)
    if (std::find(withoutCombat.begin(), withoutCombat.end(), i) == withoutCombat.end()) flown.push_back(i);
  return Add(map.file, TheatreMission(map, flown[static_cast<size_t>(variant) % flown.size()]));
}

// The instant-action scenario at one of the six times of day: sunrise,
// morning, midday and afternoon by day, dusk and evening by night.
uint32_t InstantMission(MapFile& map, int variant) {
  qorfmt::MisMission mission = TheatreMission(map, qorland::kInstantActionMission);
  mission.timeOfDay = variant >= 4 && map.file.timesOfDay.size() > 1 ? 1 : 0;
  return Add(map.file, mission);
}

// A multiplayer mission is flown by two pilots, one of each squadron: its
// first player's jet again, a mile to the east, for squadron 2 (slot word 1),
// in a layer of its own (reference 1100).
constexpr uint32_t kSecondPilot = 1100;
constexpr uint32_t kMile = 185200;

uint32_t ReadWord(const qorfmt::Bytes& b, size_t* at) {
  if (*at + 4 > b.size()) throw std::runtime_error("MultiplayerControl block cut short");
  const uint32_t w = b[*at] | b[*at + 1] << 8 | b[*at + 2] << 16 | static_cast<uint32_t>(b[*at + 3]) << 24;
  *at += 4;
  return w;
}

// A two-side mission's controller shows each side's texts to the players of
// its group 11 (side B) and answers their end-of-flight query from side B's
// keeper: squadron 2's pilot joins it there, so that both squadrons' verdicts
// come from the one set of events. The controller's layer is copied for the
// multiplayer mission, which alone has that pilot.
void SecondPilotOnSideB(MapFile& map, qorfmt::MisMission& mission) {
  const auto named = std::find(map.file.classes.begin(), map.file.classes.end(), "MultiplayerControl");
  if (named == map.file.classes.end()) return;
  const auto controllerClass = static_cast<uint32_t>(named - map.file.classes.begin());
  for (uint32_t& l : mission.layers) {
    qorfmt::MisLayer layer = map.file.layers.at(l);
    bool changed = false;
    for (qorfmt::MisObject& o : layer.objects) {
      if (o.classNumber != controllerClass) continue;
      size_t at = 0;
      const qorfmt::Bytes& b = o.parameters;
      at += 4 * static_cast<size_t>(ReadWord(b, &at));  // the members, rebuilt from the groups
      qorfmt::MultiplayerGuards guards;
      guards.secondaryA = ReadWord(b, &at);
      guards.secondaryB = ReadWord(b, &at);
      guards.bonusA = ReadWord(b, &at);
      guards.bonusB = ReadWord(b, &at);
      std::vector<qorfmt::References> groups(16);
      for (qorfmt::References& g : groups) {
        const uint32_t count = ReadWord(b, &at);
        for (uint32_t i = 0; i < count; ++i) g.push_back(ReadWord(b, &at));
      }
      const uint32_t owner = ReadWord(b, &at);
      groups[11].push_back(kSecondPilot);
      o.parameters = qorfmt::MultiplayerControlBlock(guards, groups, owner);
      changed = true;
    }
    if (!changed) continue;
    map.file.layers.push_back(std::move(layer));
    l = static_cast<uint32_t>(map.file.layers.size() - 1);
  }
}
uint32_t WithSecondPilot(MapFile& map, uint32_t index) {
  qorfmt::MisMission& mission = map.file.missions.at(index);
  std::optional<qorfmt::MisPlayer> first;
  for (uint32_t l : mission.layers)
    for (const qorfmt::MisPlayer& p : map.file.layers.at(l).players) {
      if (p.slotWord == 1) return index;
      if (!first) first = p;
    }
  if (!first || first->object.parameters.size() < 12) return index;
  qorfmt::MisPlayer second = *first;
  second.slotWord = 1;
  second.object.reference = kSecondPilot;
  uint8_t* x = second.object.parameters.data() + 8;
  const uint32_t east = (x[0] | x[1] << 8 | x[2] << 16 | static_cast<uint32_t>(x[3]) << 24) + kMile;
  for (int i = 0; i < 4; ++i) x[i] = static_cast<uint8_t>(east >> (8 * i));
  qorfmt::MisLayer layer;
  layer.players.push_back(second);
  map.file.layers.push_back(layer);
  mission.layers.push_back(static_cast<uint32_t>(map.file.layers.size() - 1));
  SecondPilotOnSideB(map, mission);
  return index;
}

// The multiplayer missions: the theatre's two-side mission where it has one
// (the Rift Valley's mission 3, Morocco's mission 4), else demo mission 0.
uint32_t RiftValleyTwoSideMission(MapFile& map, int) {
  return WithSecondPilot(map, Add(map.file, TheatreMission(map, 3)));
}
uint32_t MoroccoTwoSideMission(MapFile& map, int) {
  return WithSecondPilot(map, Add(map.file, TheatreMission(map, 4)));
}
uint32_t MultiplayerDemoMission(MapFile& map, int) { return WithSecondPilot(map, DemoMission(map, 0)); }

// The lessons in the order of the training screen's pictures: take-off,
// landing, navigation (the waypoint lesson), escort, air-to-air.
uint32_t TrainingMission(MapFile& map, int variant) {
  using Lesson = uint32_t (*)(qorfmt::MissionFile&, const qorland::Landscape&);
  static const Lesson kLessons[5] = {qorland::AddTakeoffLesson, qorland::AddLandingLesson,
                                     qorland::AddWaypointLesson, qorland::AddEscortLesson,
                                     qorland::AddAttackLesson};
  return kLessons[static_cast<size_t>(variant) % 5](map.file, map.land);
}

}  // namespace

std::vector<std::string> TheatreScriptClasses(const std::string& theatre) {
  if (theatre == "SARN") return {"MasterControl", "MissionState", "DeathManager", "IndentificationDatabase"};
  if (theatre == "VELT") return {"MasterControl", "MissionState", "DeathManager", "timerActive"};
  if (theatre == "ORIM") return {"MasterControl", "MissionState", "DeathManager", "HeliLand"};
  if (theatre == "TESK") return {"MasterControl", "MissionState", "DeathManager", "FollowMe"};
  return {"MasterControl", "MissionState", "DeathManager"};
}

MissionWriter WriterFor(const std::string& theatre, MissionKind kind) {
  switch (kind) {
    case MissionKind::Campaign:
      return [withoutCombat = MissionsWithoutCombat(theatre)](MapFile& map, int variant) {
        return CampaignMission(map, variant, withoutCombat);
      };
    case MissionKind::Instant: return InstantMission;
    case MissionKind::Training: return TrainingMission;
    case MissionKind::Multiplayer:
      if (theatre == "ORIM") return RiftValleyTwoSideMission;
      if (theatre == "TESK") return MoroccoTwoSideMission;
      return MultiplayerDemoMission;
  }
  return DemoMission;
}

std::vector<MapMission> TheatreMapMissions(const std::string& theatre, const std::string& fileName) {
  // The kinds in order of precedence where numbers meet: a training mission
  // also serves an instant-action description of its number.
  auto rank = [](MissionKind k) {
    switch (k) {
      case MissionKind::Training: return 0;
      case MissionKind::Instant: return 1;
      case MissionKind::Multiplayer: return 2;
      case MissionKind::Campaign: return 3;
    }
    return 4;
  };
  std::map<int, qordata::DescribedMission> chosen;
  for (const qordata::DescribedMission& d : qordata::DescribedMissions()) {
    if (d.theatre != theatre || d.file != fileName) continue;
    auto [at, inserted] = chosen.emplace(d.number, d);
    if (!inserted && rank(d.kind) < rank(at->second.kind)) at->second = d;
  }
  std::vector<MapMission> table;
  const int last = chosen.empty() ? 1 : std::max(1, chosen.rbegin()->first);
  for (int n = 0; n <= last; ++n) {
    if (const auto it = chosen.find(n); it != chosen.end())
      table.push_back({n, true, it->second.kind, it->second.variant});
    else
      table.push_back({n, false, MissionKind::Campaign, n});
  }
  return table;
}

std::vector<uint32_t> MapPicture512(const qorland::Landscape& land) {
  constexpr int32_t kSide = qorland::kGrid;
  std::vector<uint32_t> pixels(static_cast<size_t>(kSide) * kSide);
  const qorland::Strip& s = land.strip;
  for (int32_t row = 0; row < kSide; ++row) {
    // The picture row of map y is 512 - y; the top row shows the last cells.
    const int32_t z = std::min(kSide - 1, kSide - row);
    for (int32_t x = 0; x < kSide; ++x) {
      const uint8_t code = qorland::SeaCodeAt(land.map.seaCodes, x, z);
      const uint32_t h = land.map.heights[static_cast<size_t>(z) * kSide + static_cast<size_t>(x)];
      uint32_t colour;
      if (x >= s.x0 && x <= s.x1 && z >= s.z0 && z <= s.z1)
        colour = 0xFF909090u;
      else if (code == qorland::SEA)
        colour = 0xFF1E3C8Cu + ((h / 8) << 8);
      else if (code == qorland::SEA_COAST)
        colour = 0xFFC8B478u;
      else
        colour = 0xFF000000u | (40 + h / 3) << 16 | (90 + h / 2) << 8 | (30 + h / 4);
      // A faint grid every 32 cells, as on a chart. Its lines are two cells
      // wide: the briefing map shrinks the picture by plain sampling (512
      // cells onto 269 pixels at the whole map), which would drop a line one
      // cell wide at some zooms and keep it at others, so that the grid
      // seemed to move on its own while the map was zoomed.
      if (x % 32 < 2 || z % 32 < 2) colour = (colour & 0xFEFEFEFEu) >> 1 | 0xFF000000u;
      pixels[static_cast<size_t>(row) * kSide + static_cast<size_t>(x)] = colour;
    }
  }
  return pixels;
}

namespace {

qorfmt::Bytes WriteDescribedFile(const std::string& theatre, const std::string& fileName) {
  qorfmt::MissionFile file = qorland::TheatreMissionFile(theatre, TheatreScriptClasses(theatre));
  const qorland::Landscape land = qorland::GenerateLandscape(qorland::TheatreCharacter(theatre));
  MapFile map{file, land, file.missions};
  file.missions.clear();
  for (const MapMission& m : TheatreMapMissions(theatre, fileName)) {
    const uint32_t index = m.described ? WriterFor(theatre, m.kind)(map, m.variant) : DemoMission(map, 0);
    if (index != static_cast<uint32_t>(m.number))
      throw std::logic_error(theatre + ": mission " + std::to_string(m.number) + " landed at " + std::to_string(index));
  }
  if (file.missions.size() > 25) throw std::logic_error(theatre + ": more than 25 missions");
  // The map picture goes after everything the file holds; the header's
  // third and fourth front-end words say where.
  const uint32_t mapBytes = qorland::kGrid * qorland::kGrid * 4;
  file.frontEndWords[2] = static_cast<uint32_t>(qorfmt::WriteMissionFile(file).size());
  file.frontEndWords[3] = mapBytes;
  qorfmt::Bytes bytes = qorfmt::WriteMissionFile(file);
  for (uint32_t p : MapPicture512(land))
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(p >> (8 * i)));
  return bytes;
}

}  // namespace

qorfmt::Bytes WriteTheatreMapFile(const std::string& theatre) {
  return WriteDescribedFile(theatre, qordata::MissionFileName(theatre, MissionKind::Instant));
}

qorfmt::Bytes WriteTheatreCampaignFile(const std::string& theatre) {
  return WriteDescribedFile(theatre, qordata::MissionFileName(theatre, MissionKind::Campaign));
}

}  // namespace qormap
