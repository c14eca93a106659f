// The bombers' test flights over the ridge land of the AI test flight: route
// points as Dummy objects placed from their 12-byte blocks, TyvBombers and
// their BomberFormation made from placement records as a theatre library
// makes them, and a mission object that writes down what the bombers report
// to it. Shared by ai_fly and the bombers' tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/ai/bomber/bomber_formation.h"
#include "engine/ai/bomber/tyv_bomber.h"
#include "tools/ai/ai_scenario.h"

namespace qorai {

// A Dummy (route point or target) at a position; 0xFFFF when none can be made.
ObjectId CreateDummy(const int32_t* position);

// A placement of the airframe by type index, built in code: its shape as a
// handle, side 1, every reference 0xFFFF, skill 80, cruise height 300000.
TyvBomberPlacement BomberPlacement(int typeIndex, uint8_t state, const int32_t* position, uint16_t heading);
// Created by class name, set up from the placement (flag 0), in the
// collision lists and active.
ObjectId CreateBomber(const TyvBomberPlacement& placement);
// The same for a formation controller.
ObjectId CreateBomberFormation(const BomberFormationPlacement& placement);

// The mission object of the test flights: every report a bomber sends it
// is kept as a line (time, sender, what), and printed when `echo` is set.
struct BomberEvents {
  std::vector<std::string> lines;
  std::vector<ObjectId> landed;  // the senders of Landed, in order
  std::FILE* echo = nullptr;
  int32_t timeMs = 0;
};
// Registers its class (once per object manager start) and makes one.
ObjectId CreateEventLog(BomberEvents* events);

// The formation flight: four heavy bombers in the air south of the ridge
// heading north, slot 0 LEADER and the others IN FORM, on a route of two
// Dummy points to a target beyond the ridge.
struct BomberFlight {
  ObjectId formation = OM_NO_OBJECT;
  ObjectId bombers[4] = {OM_NO_OBJECT, OM_NO_OBJECT, OM_NO_OBJECT, OM_NO_OBJECT};
  ObjectId route[3] = {OM_NO_OBJECT, OM_NO_OBJECT, OM_NO_OBJECT};  // the last is the target
  ObjectId log = OM_NO_OBJECT;
};
constexpr int32_t kBomberStart[3] = {256 * kCell, kFlatY - 300000, 160 * kCell};
constexpr int32_t kBomberRoute[3][3] = {
    {256 * kCell, kFlatY, 172 * kCell}, {264 * kCell, kFlatY, 188 * kCell}, {262 * kCell, kFlatY, 214 * kCell}};
BomberFlight CreateBomberFlight(BomberEvents* events);

// Runs the formation flight for the time, in 40 ms ticks, with a line per
// second per bomber and the event lines; 0 when every member held its
// station within 5000 units while it flew in formation. The digest of every
// line goes to `digest`.
int RunBombersScenario(double seconds, std::FILE* out, uint64_t* digest);

// A runway beacon ("ILS") at a position on the ground, landing along the
// heading, reporting to the linked object.
ObjectId CreateRunway(const int32_t* position, uint16_t heading, ObjectId linked);
// The instance data of a live bomber, else null.
TyvBomberData* BomberDataOf(ObjectId id);

// The lines a scenario prints, kept for the digest that ends the output:
// printed lines and event lines alike.
class ScenarioLines {
 public:
  explicit ScenarioLines(std::FILE* out) : out_(out) {}
  void Print(const char* format, ...);
  // Prints the closing verdict; the digest of every line, the verdict's too.
  uint64_t Finish(const BomberEvents& events, const std::string& verdict);

 private:
  std::FILE* out_;
  std::vector<std::string> lines_;
};

// A lone heavy bomber with eight bombs on its bomb run to a target on the
// ground; a line per second, a line per bomb released and burst; 0 when the
// stick straddles the target with a burst within its blast of it.
int RunRaidScenario(double seconds, std::FILE* out, uint64_t* digest);
// A transport on the ground at a runway, cleared for take-off by the tool,
// flying to a point and home, landing and taxiing to the point the tool
// gives it after it landed; 0 when it ends taxiing, stopped at that point.
int RunAirfieldScenario(double seconds, std::FILE* out, uint64_t* digest);

}  // namespace qorai
