// The flights ai_fly runs headless over the generated ridge land, by name:
// each sets its objects up, may end early, and judges at the end whether
// the aircraft did what the scenario is there to show.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/ai/ai_events.h"

namespace qorai {

class Scenario {
 public:
  virtual ~Scenario() = default;
  // Creates the scenario's objects and watches its aircraft; false when an
  // object could not be made.
  virtual bool Start(FlightLog& log) = 0;
  // Seconds the flight lasts unless it ends early.
  virtual int32_t Seconds() const = 0;
  // True once nothing more is to be seen.
  virtual bool Finished(const FlightLog&, int32_t) { return false; }
  // Whether the flight showed what it should.
  virtual bool Passed(const FlightLog& log) const = 0;
};

// The scenario of a name, or null.
std::unique_ptr<Scenario> MakeScenario(const std::string& name);
std::vector<std::string> ScenarioNames();
// The scenarios of the tasks: strike, airfield, wingman.
std::unique_ptr<Scenario> MakeTaskScenario(const std::string& name);
// The helicopters' scenarios: helicopter, tranheli.
std::unique_ptr<Scenario> MakeHelicopterScenario(const std::string& name);

// The formation's scenario: flight.
std::unique_ptr<Scenario> MakeFlightScenario(const std::string& name);

// The set-up block of a fighter of the test flight: mode 0 against a
// target, the fighter shape, loadout group 0, no formation or controller.
void FighterBlock(uint32_t side, ObjectId target, const int32_t* position, uint16_t heading, uint32_t skill,
                  uint8_t* bytes76, const char* shape);

}  // namespace qorai
