/*
 * Turns the parameters of mission script objects into byte blocks, and gives a MissionFile the
 * class names, strings and mission records that such objects refer to. Most builders chain calls
 * on a fresh ScriptBlockWriter: leading words, then groups of references, then the owner, then
 * bytes() for the result. No names go into a block, so the order of the calls is the layout, and
 * swapping two groups of the same type still compiles but gives them each other's meaning. The
 * builders keep no state between calls. ClassNumber, StringNumber and AddScriptMission instead
 * change the file passed in and return an index into one of its tables.
 */
#include "tools/mission/script_blocks.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace qorfmt {

namespace {

// Maps the "none" reference 0 to an empty group, so One(7) gives {7} and One(0) gives {}. The
// callers still make the Group call for an empty result, which keeps the groups after it in their
// places. Only single references pass through here; a 0 inside a References list reaches the
// writer unchanged.
References One(uint32_t reference) { return reference ? References{reference} : References{}; }

// Appends the three service groups in the fixed order death manager, mission state,
// identification. The writer comes in by value, so a controller whose block begins with a word can
// hand over a writer that already holds it; by default the services open the block.
ScriptBlockWriter Services(const ControllerServices& s, ScriptBlockWriter w = {}) {
  w.Group(One(s.deathManager)).Group(One(s.missionState)).Group(One(s.identification));
  return w;
}

}  // namespace

Bytes TakeoffBlock(int32_t firstDelay, int32_t interval, const References& aircraft, uint32_t owner) {
  // The casts to uint32_t keep the bit pattern of a negative value, so -1 is stored as 0xFFFFFFFF.
  // The same holds for the other signed delays, ranges and counts below.
  return ScriptBlockWriter()
      .Word(static_cast<uint32_t>(firstDelay))
      .Word(static_cast<uint32_t>(interval))
      .Group(aircraft)
      .Owner(owner)
      .bytes();
}

Bytes LandtaxiBlock(const References& taxiway, const References& parking, uint32_t owner) {
  return ScriptBlockWriter().Group(taxiway).Group(parking).Owner(owner).bytes();
}

Bytes AwacBlock(const References& aircraft, const References& circuit, uint32_t owner) {
  // The whole aircraft list is written, even though a single aircraft flies the circuit; nothing
  // here trims it or checks that it has an entry.
  return ScriptBlockWriter().Group(aircraft).Group(circuit).Owner(owner).bytes();
}

Bytes BombwayformBlock(const References& bombers, const References& route, const References& landing,
                       const References& watchers, uint32_t owner) {
  return ScriptBlockWriter().Group(bombers).Group(route).Group(landing).Group(watchers).Owner(owner).bytes();
}

Bytes WayPointJourneyBlock(const References& units, const References& waypoints, uint32_t owner) {
  return ScriptBlockWriter().Group(units).Group(waypoints).Owner(owner).bytes();
}

Bytes ShipwayformBlock(const References& ships, const References& waypoints, uint32_t owner) {
  return ScriptBlockWriter().Group(ships).Group(waypoints).Owner(owner).bytes();
}

Bytes Ethiopia10ControlBlock(const ControllerServices& s, int32_t minimumRemaining, uint32_t messageTarget,
                             const References& limited, const References& untouchable, const References& detectors,
                             uint32_t owner) {
  // The minimum goes into the writer before Services adds its groups, which puts it at the very
  // start of the block. The message target comes straight after the services here, while several
  // of the other controllers have it last.
  return Services(s, ScriptBlockWriter().Word(static_cast<uint32_t>(minimumRemaining)))
      .Group(One(messageTarget))
      .Group(limited)
      .Group(untouchable)
      .Group(detectors)
      .Owner(owner)
      .bytes();
}

Bytes Eth7ContBlock(const ControllerServices& s, const References& groundTargets, const References& fighters,
                    const References& wingmen, uint32_t sideChanger, uint32_t messageTarget, uint32_t owner) {
  return Services(s)
      .Group(groundTargets)
      .Group(fighters)
      .Group(wingmen)
      .Group(One(sideChanger))
      .Group(One(messageTarget))
      .Owner(owner)
      .bytes();
}

Bytes Eth8ControlBlock(const ControllerServices& s, const References& fighters, const References& guns,
                       const References& transport, uint32_t messageTarget, uint32_t owner) {
  return Services(s).Group(fighters).Group(guns).Group(transport).Group(One(messageTarget)).Owner(owner).bytes();
}

Bytes SimpleControllerBlock(const ControllerServices& s, const References& primary, const References& secondary,
                            const References& bonus, uint32_t messageTarget, uint32_t owner) {
  return Services(s).Group(primary).Group(secondary).Group(bonus).Group(One(messageTarget)).Owner(owner).bytes();
}

Bytes Ethiopia3ControlBlock(const ControllerServices& s, uint32_t messageTarget, const References& fighters,
                            const References& blockade, const References& cargo, const References& guns,
                            const References& spare, uint32_t owner) {
  // The message target precedes the object groups, as in Ethiopia10ControlBlock but unlike
  // Eth7ContBlock, Eth8ControlBlock and SimpleControllerBlock.
  return Services(s)
      .Group(One(messageTarget))
      .Group(fighters)
      .Group(blockade)
      .Group(cargo)
      .Group(guns)
      .Group(spare)
      .Owner(owner)
      .bytes();
}

Bytes DeathManagerBlock(uint32_t owner) { return Words({0, owner}); }
Bytes MissionStateBlock(uint32_t owner) { return Words({0, owner}); }
// Member table, side 0, no named objects, no next database, the owner.
Bytes PlainIdentificationBlock(uint32_t owner) { return Words({0, 0, 0, 0, owner}); }

// Looks the name up from the front and returns the first match, so repeated calls give the same
// number and add no duplicate. A new name goes at the end, which leaves the numbers already handed
// out valid: with three classes in the file, an unknown name becomes number 3.
uint32_t ClassNumber(MissionFile& file, const char* name) {
  const auto at = std::find(file.classes.begin(), file.classes.end(), name);
  if (at != file.classes.end()) return static_cast<uint32_t>(at - file.classes.begin());
  file.classes.push_back(name);
  return static_cast<uint32_t>(file.classes.size() - 1);
}

// Works as ClassNumber does, on the string table. The comparison is exact, so texts that differ
// only in case get separate entries.
uint32_t StringNumber(MissionFile& file, const std::string& text) {
  const auto at = std::find(file.strings.begin(), file.strings.end(), text);
  if (at != file.strings.end()) return static_cast<uint32_t>(at - file.strings.begin());
  file.strings.push_back(text);
  return static_cast<uint32_t>(file.strings.size() - 1);
}

// Grows the mission list as far as the number, then overwrites the entry there. With only mission
// 0 present, number 3 first adds copies at 1, 2 and 3, and then 3 gets the new layer. A mission
// already at that number is replaced, but its layers stay in the file. Number 0 replaces mission 0
// itself, so later calls copy the replaced record.
uint32_t AddScriptMission(MissionFile& file, uint32_t number) {
  if (file.missions.empty()) throw std::logic_error("a script mission needs mission 0 to copy");
  // This must be a copy and not a reference: the push_back calls below can reallocate the vector,
  // and mission 0's record is needed again after them.
  const MisMission first = file.missions[0];
  while (file.missions.size() <= number) file.missions.push_back(first);
  // Taken before the layer is added, so the old size is the new layer's index.
  const uint32_t layer = static_cast<uint32_t>(file.layers.size());
  file.layers.emplace_back();
  MisMission mission = first;
  // Replaces the layer list copied from mission 0, whose objects would otherwise appear in this
  // mission too.
  mission.layers = {layer};
  file.missions[number] = mission;
  return layer;
}

Bytes MultiplayerControlBlock(const MultiplayerGuards& guards, const std::vector<References>& groups, uint32_t owner) {
  ScriptBlockWriter w;
  w.Word(guards.secondaryA).Word(guards.secondaryB).Word(guards.bonusA).Word(guards.bonusB);
  // Writes sixteen groups whatever the caller passes: missing ones become empty and any past the
  // sixteenth are ignored. With ten groups given, numbers 10 to 15 are empty and the owner still
  // follows the sixteenth.
  for (size_t g = 0; g < 16; ++g) w.Group(g < groups.size() ? groups[g] : References{});
  return w.Owner(owner).bytes();
}

Bytes GroupsBlock(const std::vector<References>& groups, uint32_t owner) {
  ScriptBlockWriter w;
  // Nothing is padded here, unlike in MultiplayerControlBlock, so a caller must pass an empty list
  // for an unused group to keep the later ones in position.
  for (const References& g : groups) w.Group(g);
  return w.Owner(owner).bytes();
}

Bytes WordGroupsBlock(uint32_t word, const std::vector<References>& groups, uint32_t owner) {
  ScriptBlockWriter w;
  w.Word(word);
  for (const References& g : groups) w.Group(g);
  return w.Owner(owner).bytes();
}

Bytes FollowMeBlock(int32_t arrival, uint32_t follower, uint32_t leader, uint32_t landing, uint32_t destination,
                    uint32_t owner) {
  return ScriptBlockWriter()
      .Word(static_cast<uint32_t>(arrival))
      .Group(One(follower))
      .Group(One(leader))
      .Group(One(landing))
      .Group(One(destination))
      .Owner(owner)
      .bytes();
}

// The stop times follow the owner, so this block does not end with it as the other writer-built
// blocks do.
Bytes HeliLandBlock(const References& points, const References& landings, const References& helicopters,
                    uint32_t owner, const std::vector<int32_t>& stopSeconds) {
  ScriptBlockWriter w;
  w.Group(points).Group(landings).Group(helicopters).Owner(owner);
  // Writes one word per point, so the count always matches the points group. Missing times become
  // 0 and surplus ones are dropped: three points with {20} give 20, 0, 0.
  for (size_t i = 0; i < points.size(); ++i) w.Word(static_cast<uint32_t>(i < stopSeconds.size() ? stopSeconds[i] : 0));
  return w.bytes();
}

// ---- The Madagascar theatre's triggers and naval controller ----

Bytes TimerActiveBlock(int32_t delay, const References& held, uint32_t owner) {
  return ScriptBlockWriter().Word(static_cast<uint32_t>(delay)).Group(held).Owner(owner).bytes();
}

Bytes GoneHomeBlock(uint32_t watched, uint32_t target, uint32_t owner) {
  // The third group is always empty; no parameter fills it, but it keeps its place before the
  // owner.
  return ScriptBlockWriter().Group(One(watched)).Group(One(target)).Group({}).Owner(owner).bytes();
}

Bytes GoChinookGoBlock(int32_t delay, const References& transports, const References& attackers,
                       const References& mustFall, uint32_t messageTarget, uint32_t owner) {
  return ScriptBlockWriter()
      .Word(static_cast<uint32_t>(delay))
      .Group(transports)
      .Group(attackers)
      .Group(mustFall)
      .Group(One(messageTarget))
      .Owner(owner)
      .bytes();
}

Bytes DetectGoBlock(const References& attackers, const References& targets, const References& stopped, uint32_t owner) {
  return ScriptBlockWriter().Group(attackers).Group(targets).Group(stopped).Owner(owner).bytes();
}

Bytes ShipsretreatBlock(const References& ships, const References& groupB, const References& waypoints, uint32_t owner) {
  return ScriptBlockWriter().Group(ships).Group(groupB).Group(waypoints).Owner(owner).bytes();
}

Bytes Mad3ContBlock(const ControllerServices& s, int32_t minimumSurvivors, const References& enemyShips,
                    const References& fighters, const References& friendlyShips, uint32_t player, uint32_t owner) {
  ScriptBlockWriter w;
  w.Word(static_cast<uint32_t>(minimumSurvivors));
  // Services takes its writer by value, so w is moved in with the minimum already written and is
  // not used again here.
  return Services(s, std::move(w)).Group(enemyShips).Group(fighters).Group(friendlyShips).Group(One(player)).Owner(owner).bytes();
}

Bytes ZedriCPBlock(int32_t range, const References& a, const References& b, const References& c, const References& d,
                   uint32_t owner) {
  return ScriptBlockWriter().Word(static_cast<uint32_t>(range)).Group(a).Group(b).Group(c).Group(d).Owner(owner).bytes();
}

// ---- The Ethiopia and Rift Valley theatres' triggers ----

Bytes ReturnFireBlock(int32_t range, const References& sleepers, uint32_t site, uint32_t owner) {
  return ScriptBlockWriter().Word(static_cast<uint32_t>(range)).Group(sleepers).Group(One(site)).Owner(owner).bytes();
}

Bytes DetectimertakeoffBlock(int32_t firstDelay, int32_t interval, const References& aircraft,
                             const References& detectors, uint32_t owner) {
  // The layout is that of TakeoffBlock with the detectors between the aircraft and the owner, so
  // the two blocks are not interchangeable.
  return ScriptBlockWriter()
      .Word(static_cast<uint32_t>(firstDelay))
      .Word(static_cast<uint32_t>(interval))
      .Group(aircraft)
      .Group(detectors)
      .Owner(owner)
      .bytes();
}

Bytes HercInterceptorBlock(int32_t delay, uint32_t interceptor, const References& woken, uint32_t owner) {
  return ScriptBlockWriter().Word(static_cast<uint32_t>(delay)).Group(One(interceptor)).Group(woken).Owner(owner).bytes();
}

Bytes DelayedAttackBlock(int32_t delay, const References& attackers, const References& targets, uint32_t fallback,
                         uint32_t owner) {
  return ScriptBlockWriter()
      .Word(static_cast<uint32_t>(delay))
      .Group(attackers)
      .Group(targets)
      .Group(One(fallback))
      .Owner(owner)
      .bytes();
}

Bytes CircWyPntJrnyBlock(const References& units, const References& waypoints, const References& starts, uint32_t owner) {
  // The starts are written as given, without a check that there is one for each unit.
  return ScriptBlockWriter().Group(units).Group(waypoints).Group(starts).Owner(owner).bytes();
}

Bytes EscortGroupBlock(uint32_t fallback, uint32_t escorted, const References& escorts, uint32_t owner) {
  // The fallback comes first here, whereas DelayedAttackBlock puts its own after the lists.
  return ScriptBlockWriter().Group(One(fallback)).Group(One(escorted)).Group(escorts).Owner(owner).bytes();
}

Bytes BomberRefuelBlock(uint32_t bomber, const References& second, uint32_t secondGoal, uint32_t stand, uint32_t onward,
                        uint32_t owner) {
  return ScriptBlockWriter()
      .Group(One(bomber))
      .Group(second)
      .Group(One(secondGoal))
      .Group(One(stand))
      .Group(One(onward))
      .Owner(owner)
      .bytes();
}

Bytes SideSwitchBlock(const References& objects, uint32_t owner) {
  return ScriptBlockWriter().Group(objects).Owner(owner).bytes();
}

}  // namespace qorfmt
