// Flies a flight-model description headless with fixed controls and prints
// one line per second, so that a person can see the aircraft fly. The jet is
// flown as the game flies it: loaded, placed and stepped tick by tick through
// the player aircraft's operations, over level ground.
//
// usage: fm_fly <base path> [options]
//   --time S        seconds to fly (default 10)
//   --tick MS       game tick in milliseconds (default 40)
//   --throttle P    throttle percent (default 25)
//   --stage N       afterburner stage 0..4 (default 0)
//   --pitch N, --roll N, --rudder N   stick and pedal inputs (default 0)
//   --ground        start at rest on the ground (gear down, wheel brakes set,
//                   engine not started) instead of at 10000 ft and 400 kt
//   --ignition N    ignition switch (default 4, start; on the ground 0)
//   --brakes N      wheel brakes: 0 releases them, any other value sets them
//                   (default: set on the ground, released in the air)
// There is no airfield here, so the landing judgement is switched off (the
// jet's landscape-collisions-off bit). The base path is read from the current
// folder, as the game reads it from its own.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/player/flightmodel/fm_maths.h"
#include "engine/player/player_flight.h"

namespace {

// The air start: 10000 ft, 400 kt, the nose 3.05 degrees up (level flight).
constexpr float kCruiseAltitude = 10000.0f, kCruiseSpeed = 400.0f, kCruisePitch = 3.05f;
// A place on the level ground, in world units.
constexpr int32_t kStartX = 8 << 20, kStartZ = 8 << 20;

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

void PrintLine(float t, const PlayerData& d) {
  const AircraftState& s = d.state;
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
  std::strncpy(flightModelTypes[0].basePath, argv[1], sizeof flightModelTypes[0].basePath - 1);
  auto data = std::make_unique<PlayerData>();
  PlayerData* d = data.get();
  std::memset(d, 0, sizeof *d);
  PlayerCommon_LoadFlightModel_(d, OM_NO_OBJECT, 0, nullptr);
  int32_t position[3] = {kStartX, o.ground ? 0 : -fmTrunc_(FM_UNITS_PER_FOOT * kCruiseAltitude), kStartZ};
  const int16_t angles[3] = {
      static_cast<int16_t>(o.ground ? 0 : fmTrunc_(-FM_ANGLE_UNITS_PER_RADIAN * kCruisePitch * FM_DEG_TO_RAD)), 0, 0};
  PlayerCommon_ResetFlightModel_(d, position, angles, o.ground ? 0.0f : kCruiseSpeed);
  if (!flightModelTypes[0].loaded) {
    std::fprintf(stderr, "%s: cannot load %s\n", argv[0], argv[1]);
    return 1;
  }
  d->stateBits |= PSB_NO_LANDSCAPE_COLLISIONS;
  if (o.brakes >= 0.0f) d->wheelBrakes = o.brakes > 0.0f ? 1 : 0;

  FlightInputs& in = d->inputs;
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
  PrintLine(0.0f, *d);
  int32_t elapsed = 0, nextSecond = 1000;
  const int32_t end = static_cast<int32_t>(o.time * 1000.0f);
  while (elapsed < end) {
    PlayerCommon_StepFlightModel_(d, o.tick);
    elapsed += o.tick;
    if (elapsed >= nextSecond) {
      PrintLine(static_cast<float>(elapsed) / 1000.0f, *d);
      nextSecond += 1000;
    }
  }
  return 0;
}
