// Loads a flight-model description and prints its main values and the
// atmosphere of its initial conditions at a few altitudes.
//
// usage: fm_info <base path> [altitude ft ...]
// The base path is the game's (for instance "FlightModels\Qor\Qor") and is
// read from the current folder, as the game reads it from its own; loading
// writes the ".bdr" cache beside the description.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/player/flightmodel/flightmodel.h"
#include "engine/player/flightmodel/fm_maths.h"

namespace {

// Each result is a string literal, so the pointer stays valid for good. A type outside the five
// named ones gives "unknown" instead of failing the listing.
const char* EngineTypeName(int32_t type) {
  switch (type) {
    case FM_ENGINE_PISTON: return "piston";
    case FM_ENGINE_SUPERCHARGED: return "piston, single-stage supercharger";
    case FM_ENGINE_TWO_STAGE: return "piston, two-stage supercharger";
    case FM_ENGINE_JET: return "jet";
    case FM_ENGINE_NONE: return "none";
    default: return "unknown";
  }
}

// Needs both halves of a loaded description: the fixed figures sit in the record, while the fuel
// aboard and the attitude sit in the state. Both hold angles in radians, hence the conversions to
// degrees.
void PrintRecord(const FlightModelRecord& r, const AircraftState& s) {
  std::printf("aircraft           %s\n", r.name);
  std::printf("engine             %s (%s), %d fitted\n", r.engineName, EngineTypeName(r.engineType), r.engineCount);
  std::printf("wing               area %.1f ft2, span %.1f ft, aspect ratio %.2f, incidence %.2f deg\n",
              r.referenceArea, r.span, r.aspectRatio, r.wingIncidence * FM_RAD_TO_DEG);
  std::printf("lift per flap step slope/rad  CL0   CLmax  stall deg\n");
  // Row k stands for 10·k degrees of flap, so row 0 is the wing with flaps up and row 3 the wing
  // at 30 degrees.
  for (int k = 0; k < FM_FLAP_STEPS; ++k)
    std::printf("  %2d deg           %6.3f  %6.3f %6.3f %6.2f\n", 10 * k, r.liftSlope[k], r.zeroLift[k], r.maxLift[k],
                r.stallAngle[k] * FM_RAD_TO_DEG);
  std::printf("mass               empty %.0f lb, fuel %.0f (x %.3f lb), inertias %.0f %.0f %.0f, product %.0f\n",
              r.emptyWeight, s.totalFuel, r.fuelWeight, r.rollInertia, r.pitchInertia, r.yawInertia,
              r.productOfInertia);
  std::printf("tanks              ");
  // Each pair is the fuel aboard over the tank's capacity.
  for (int t = 0; t < FM_TANKS; ++t) std::printf("%.0f/%.0f ", s.tankFuel[t], r.tankCapacity[t]);
  std::printf("\n");
  // Only a jet has these tables. The first two indices at 0 pick the lowest altitude and Mach 0;
  // the last index chooses one of the three thrust tables.
  if (r.engineType == FM_ENGINE_JET) {
    std::printf("jet tables         %.0f ft by %.0f, Mach %.2f by %.2f; sea-level static %.0f / %.0f / %.0f lb\n",
                r.jetMaxAltitude, r.jetAltitudeStep, r.jetMaxMach, r.jetMachStep, r.jetThrust[0][0][0],
                r.jetThrust[0][0][1], r.jetThrust[0][0][2]);
    // The record keeps consumption per second, so 0.00025 prints as 0.900 per hour.
    std::printf("jet engine         time constant %.2f s, consumption %.3f per hour\n", r.engineTimeConstant,
                r.fuelConsumption * 3600.0f);
  }
  if (r.flightControlSystem)
    std::printf("control laws       pitch %.1f, alpha rate %.1f, sideslip %.1f/%.1f, roll %.2f/%.2f\n",
                r.pitchGain, r.alphaRateGain, r.sideslipGain, r.sideslipRateGain, r.rollRateGain,
                r.rollAccelerationGain);
  else
    std::printf("control            direct surfaces\n");
  for (int leg = 0; leg < FM_LEGS; ++leg) {
    const fmGearLeg& g = r.gearLegs[leg];
    std::printf("gear leg %d         strut %.2f ft at (%.1f, %.1f, %.1f), spring %.0f, damping %.0f, steering %.0f deg\n",
                leg, g.strutLength, g.attachment[0], g.attachment[1], g.attachment[2], g.springRate, g.damping,
                g.steeringLimit);
  }
  // Position, height and speed come from variables outside the record and the state, so a
  // description has to be loaded before this prints anything meaningful.
  std::printf("initial conditions x %.0f, y %.0f, altitude %.0f ft, %.0f kt, pitch %.2f, bank %.2f, heading %.2f deg\n",
              fmInitialX, fmInitialY, fmInitialAltitude, fmInitialAirspeed, s.pitch * FM_RAD_TO_DEG,
              s.bank * FM_RAD_TO_DEG, s.heading * FM_RAD_TO_DEG);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <base path> [altitude ft ...]\n", argv[0]);
    return 2;
  }
  // Static storage keeps the record and its tables off the stack and starts it zeroed.
  static FlightModelRecord record;
  AircraftState state{};
  // Any result but 0 means failure. It ends with exit code 1, while wrong usage gives 2.
  const int32_t result = fmLoadDescription_(argv[1], &state, &record);
  if (result != 0) {
    std::fprintf(stderr, "%s: cannot load %s (result %d)\n", argv[0], argv[1], result);
    return 1;
  }
  PrintRecord(record, state);

  std::vector<float> altitudes;
  // Text that is not a number becomes 0, which prints the sea-level row.
  for (int i = 2; i < argc; ++i) altitudes.push_back(std::strtof(argv[i], nullptr));
  // 36089 ft is the tropopause of the standard atmosphere, where the temperature stops falling.
  if (altitudes.empty()) altitudes = {0.0f, 10000.0f, 36089.0f, 40000.0f};
  std::printf("\n  altitude ft  temp R  density slug/ft3  pressure inHg  sound ft/s  theta    sigma    delta\n");
  for (float h : altitudes) {
    // The altitude goes in through the state, and the results come back in the same state. This
    // overwrites the loaded position, so the record has to be printed before this loop.
    state.position[2] = h;
    fmAtmosphere_(&state);
    std::printf("  %11.0f  %6.1f  %16.7f  %13.3f  %10.1f  %.5f  %.5f  %.5f\n", h, state.ambientTemperature,
                state.airDensity, state.airPressure, state.speedOfSound, state.temperatureRatio, state.densityRatio,
                state.pressureRatio);
  }
  return 0;
}
