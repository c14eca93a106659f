// Flies a flight-model description headless with fixed controls and prints
// one line per second, so that a person can see the aircraft fly.
//
// usage: fm_fly <base path> [options]
//   --time S        seconds to fly (default 10)
//   --tick MS       game tick in milliseconds (default 40)
//   --throttle P    throttle percent (default 25)
//   --stage N       afterburner stage 0..4 (default 0)
//   --pitch N, --roll N, --rudder N   stick and pedal inputs (default 0)
//   --ground        start at rest on flat ground at the standing height, gear
//                   down, brakes set and the engine not started
//   --ignition N    ignition switch (default 4, start; on the ground 0)
//   --brakes N      wheel brakes 0..200 (default 100 on the ground, else 0)
// The aircraft starts from the description's initial conditions, re-trimmed
// with the gear up (unless on the ground). The base path is read from the
// current folder, as the game reads it from its own.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/player/flightmodel/fm_flight.h"
#include "engine/player/flightmodel/fm_maths.h"

namespace {

constexpr int32_t kWheelHeight = 200;  // the jet's standing height, world units

struct Options {
  float time = 10.0f, throttle = 25.0f, brakes = -1.0f;
  int32_t tick = 40, stage = 0, pitch = 0, roll = 0, rudder = 0, ignition = -1;
  bool ground = false;
};

bool Parse(int argc, char** argv, Options* o) {
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--ground") {
      o->ground = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const char* v = argv[++i];
    if (a == "--time") o->time = std::strtof(v, nullptr);
    else if (a == "--tick") o->tick = std::atoi(v);
    else if (a == "--throttle") o->throttle = std::strtof(v, nullptr);
    else if (a == "--stage") o->stage = std::atoi(v);
    else if (a == "--pitch") o->pitch = std::atoi(v);
    else if (a == "--roll") o->roll = std::atoi(v);
    else if (a == "--rudder") o->rudder = std::atoi(v);
    else if (a == "--ignition") o->ignition = std::atoi(v);
    else if (a == "--brakes") o->brakes = std::strtof(v, nullptr);
    else return false;
  }
  return o->tick > 0 && o->time >= 0.0f;
}

void PrintLine(float t, const fmFlight& f) {
  const AircraftState& s = f.state;
  std::printf("%6.1f %9.1f %7.1f %7.2f %7.2f %6.2f %8.1f %5.2f %9.1f\n", t, s.position[2], s.trueAirspeedKnots,
              s.pitch * FM_RAD_TO_DEG, s.alpha * FM_RAD_TO_DEG, s.normalLoadFactor, s.totalFuel, s.weightOnWheels,
              s.position[0]);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (argc < 2 || !Parse(argc, argv, &o)) {
    std::fprintf(stderr,
                 "usage: %s <base path> [--time s] [--tick ms] [--throttle pct] [--stage n] [--pitch n] [--roll n]\n"
                 "       [--rudder n] [--ground] [--ignition n] [--brakes n]\n",
                 argv[0]);
    return 2;
  }
  auto record = std::make_unique<FlightModelRecord>();
  auto flight = std::make_unique<fmFlight>();
  flight->record = record.get();
  flight->terrain = fmFlatGround;
  flight->wheelHeight = kWheelHeight;
  if (fmLoadFlight_(flight.get(), argv[1]) != 0) {
    std::fprintf(stderr, "%s: cannot load %s\n", argv[0], argv[1]);
    return 1;
  }

  FlightInputs& in = flight->inputs;
  AircraftState& s = flight->state;
  const int32_t lever = o.ground ? 1 : 0;
  for (int leg = 0; leg < FM_LEGS; ++leg) {
    in.gearLever[leg] = lever;
    s.gearPosition[leg] = static_cast<float>(lever);
  }
  const float brakes = o.brakes >= 0.0f ? o.brakes : (o.ground ? 100.0f : 0.0f);
  in.brakeLeg1 = in.brakeLeg2 = brakes;
  if (o.ground) {
    s.position[2] = static_cast<float>(kWheelHeight / 30.48);
    s.trueAirspeedKnots = 0.0f;
    s.pitch = s.bank = 0.0f;
  }
  fmResetFlight_(flight.get());

  const int32_t ignition = o.ignition >= 0 ? o.ignition : (o.ground ? 0 : 4);
  for (int e = 0; e < FM_MAX_ENGINES; ++e) {
    in.ignition[e] = ignition;
    in.throttle[e] = o.throttle;
    in.boostStage[e] = o.stage;
  }
  in.pitchInput = o.pitch;
  in.rollInput = o.roll;
  in.rudderInput = o.rudder;

  std::printf("  time  altitude     tas   pitch     aoa      g     fuel   wow     north\n");
  std::printf("     s        ft      kt     deg     deg      g       lb            ft\n");
  PrintLine(0.0f, *flight);
  int32_t elapsed = 0, nextSecond = 1000;
  const int32_t end = static_cast<int32_t>(o.time * 1000.0f);
  while (elapsed < end) {
    if (fmStepTick_(flight.get(), o.tick) != 0) {
      std::fprintf(stderr, "%s: the model refused a step\n", argv[0]);
      return 1;
    }
    elapsed += o.tick;
    if (elapsed >= nextSecond) {
      PrintLine(static_cast<float>(elapsed) / 1000.0f, *flight);
      nextSecond += 1000;
    }
  }
  return 0;
}
