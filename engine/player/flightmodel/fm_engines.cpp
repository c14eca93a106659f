// Engines and propellers: the jet with its thrust tables, spool and
// afterburner stages; the piston engines (type 0 with its heat model, types 1
// and 2 with superchargers) driving a propeller; and type 4, no engine.
#include <algorithm>
#include <cmath>

#include "engine/player/flightmodel/fm_maths.h"
#include "engine/player/flightmodel/fm_models.h"
#include "pel/scene/maths.h"

namespace {

// A draw of 0..32767 for the rough running, from the library's generator,
// which every peer seeds alike before a mission.
int32_t RoughDraw() { return static_cast<int32_t>(_pelRnd() & 0x7FFFu); }

// Index of a percent-indexed engine curve (0..100).
int32_t Percent(double v) { return std::clamp(fmTrunc_(v), 0, FM_CURVE_SIZE - 1); }

// The tank an engine draws from; a selector outside the seven tanks reads the
// first, so that no input can reach outside them.
float& Tank(const FlightInputs* in, AircraftState* s, int32_t e) {
  const int32_t t = in->tankSelect[e];
  return s->tankFuel[t >= 0 && t < FM_TANKS ? t : 0];
}

// Turns degrees Rankine into Celsius with rounded constants: 518.7 gives 27 × 0.556, about 15.
float AmbientCelsius(const AircraftState* s) { return (s->ambientTemperature - 491.7f) * 0.556f; }

// Takes an engine's fuel from its tank and the total: no more than the tank
// holds, so that a dry tank stays at zero and the weight never falls below the
// empty weight while a stopped engine winds down (its thrust, and so its burn,
// lasts a while after the tank ran dry).
void Burn(float fuel, const FlightInputs* in, AircraftState* s, int32_t e) {
  float& tank = Tank(in, s, e);
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires even if the tank is ever negative.
  const float taken = std::clamp(fuel, 0.0f, std::max(tank, 0.0f));
  tank -= taken;
  s->totalFuel -= taken;
}

// Returns 0 because a jet has no shaft power; its result is the force and fuel left in the state.
float Jet(int32_t e, FlightInputs* in, AircraftState* s, const FlightModelRecord* r) {
  const float tau = r->engineTimeConstant;
  float* force = s->engineForce[e];
  // The thrust must be lagged before the fuel is worked out, since fmJetFuel_ reads this stored
  // force and not the table value.
  fmLag_(&force[0], fmJetThrust_(e, in, s, r), tau);
  force[1] = force[2] = 0.0f;
  // The running flag multiplies the whole target: 60 at zero throttle and 110 at 100 while
  // running, 0 once stopped, so the speed winds down by the same lag.
  fmLag_(&s->engineSpeed[e], static_cast<float>(s->engineRunning[e]) * (0.5f * in->throttle[e] + 60.0f), tau);
  // Truncation makes any speed below 1 count as stopped, which ends the burn although the lag only
  // approaches zero.
  if (fmTrunc_(s->engineSpeed[e]) != 0) {
    const float fuel = fmJetFuel_(e, in, s, r);
    Burn(fuel, in, s, e);
    s->fuelFlow[e] = fuel / fmStepLength * 3600.0f * r->fuelWeight;
  } else {
    s->fuelFlow[e] = 0.0f;
  }
  // Tested after the burn, so the step that empties the tank still gives its thrust, and the
  // spool-down begins with the next one.
  if (Tank(in, s, e) <= 0.0f) s->engineRunning[e] = 0;
  return 0.0f;
}

// Restarts a stopped engine that the airflow still turns. The mixture must be above 5 here while
// fmPistonSpeed_ stops the engine below 5, so at exactly 5 a running engine goes on but a stopped
// one stays stopped.
void WindmillRestart(int32_t e, bool ignitionOn, const FlightInputs* in, AircraftState* s) {
  if (ignitionOn && !s->engineRunning[e] && s->carburettorFuel[e] > 0.0f && s->engineSpeed[e] > 100.0f &&
      in->mixture[e] > 5 && Tank(in, s, e) > 0.0f)
    s->engineRunning[e] = 1;
}

// The carburettor feeds the engine on its own while its supply is cut: each
// draw takes the step's fuel from it and stops the engine when it runs dry.
void CarburettorDraw(int32_t e, float fuel, AircraftState* s) {
  s->carburettorFuel[e] -= fuel;
  if (s->carburettorFuel[e] <= 0.0f) s->engineRunning[e] = 0;
}

// The speed comes first because the power is computed from it, and because fmPistonSpeed_ may stop
// the engine on a lean mixture, which then gives no power in the same step. The supercharger stage
// goes the other way: fmSuperchargedPower_ chooses it and fmPistonSpeed_ sees it one step later.
float Supercharged(int32_t e, FlightInputs* in, AircraftState* s, const FlightModelRecord* r) {
  WindmillRestart(e, in->ignition[e] == 3, in, s);
  fmPistonSpeed_(e, in, s, r);
  const float power = fmSuperchargedPower_(e, in, s, r);
  const float ambient = AmbientCelsius(s);
  float fuel = 0.0f;
  if (s->engineRunning[e]) {
    fuel = fmPistonFuel_(e, power, in, r);
    Burn(fuel, in, s, e);
    s->fuelFlow[e] = fuel / fmStepLength * 3600.0f;
    // The rise over ambient is proportional to speed: half of maxEngineSpeed settles at half of
    // temperatureARise.
    fmLag_(&s->engineTemperatureA[e], ambient + s->engineSpeed[e] / r->maxEngineSpeed * r->temperatureARise, 120.0f);
    fmLag_(&s->enginePressureA, r->pressureA, 5.0f);
    fmLag_(&s->enginePressureB[e], r->pressureB, 2.0f);
    fmLag_(&s->engineTemperatureB[e], ambient + r->temperatureBRise, 100.0f);
  } else {
    s->fuelFlow[e] = 0.0f;
    // A stopped engine's readings fall back with longer time constants than they rose with, 1000
    // against 120 here.
    fmLag_(&s->engineTemperatureA[e], ambient, 1000.0f);
    fmLag_(&s->enginePressureA, 0.0f, 10.0f);
    fmLag_(&s->enginePressureB[e], 0.0f, 18.0f);
    fmLag_(&s->engineTemperatureB[e], ambient, 1200.0f);
  }
  // The carburettor: drawn on while the tank is empty, refilled while it has
  // fuel; then once more by its kind, a float carburettor also starving under
  // negative g.
  const bool tankEmpty = Tank(in, s, e) <= 0.0f;
  // The draw uses the step's full demand, not the part Burn could take from the tank. A stopped
  // engine comes here with fuel 0 and so draws nothing. An empty tank does not itself stop this
  // engine, as it does in Jet and Piston; an empty carburettor does.
  if (tankEmpty) CarburettorDraw(e, fuel, s);
  else s->carburettorFuel[e] = r->carburettorCapacity;
  if (r->carburettorType == 0.0f) {
    if (tankEmpty || s->normalLoadFactor < 0.0f) CarburettorDraw(e, fuel, s);
    else s->carburettorFuel[e] = r->carburettorCapacity;
  } else if (tankEmpty) {
    CarburettorDraw(e, fuel, s);
  }
  fmLag_(&s->enginePressureC[e], r->pressureCFactor * s->engineSpeed[e], 4.0f);
  // Called for a stopped engine too, with power 0, so that a windmilling propeller still gets its
  // force from the table.
  fmPropellerThrust_(e, power, s, r);
  return power;
}

// Takes the record as writable because the consumption for the present mixture is stored in it
// below. As in Supercharged, speed must come before power.
float Piston(int32_t e, FlightInputs* in, AircraftState* s, FlightModelRecord* r) {
  WindmillRestart(e, in->ignition[e] != 0, in, s);
  fmPistonSpeed_(e, in, s, r);
  const float power = fmPistonPower_(e, in, s, r);
  const int32_t mixture = Percent(in->mixture[e]);
  const float v = s->trueAirspeed;
  // A quarter of the power, scaled by the mixture curve, goes in as heat. Cooling grows with
  // airspeed and flap opening, and its constant 40 still cools the engine at a standstill.
  fmEngineHeat_(&s->engineTemperatureC[e], r->curveHeat[mixture] * power * 0.25f,
                (static_cast<float>(in->coolingFlap[e]) * 0.0125f + 0.517f) * v + 40.0f, 39200.0f,
                s->ambientTemperature);
  const float fuelBase = power * r->curveFuel[mixture];
  // Each engine's call overwrites this record field, so it must be set before the fuel below is
  // computed from it.
  r->fuelConsumption = r->curveConsumption[mixture];
  const float cooling = (static_cast<float>(in->coolingFlap[e]) * 0.05f + 2.0f) * v + 70.0f;
  float fuel = 0.0f;
  if (s->engineRunning[e]) {
    // The curves give weight per hour: 100 power × 0.5 × 0.6 is 30, which at a fuelWeight of 6
    // makes 5 units of volume per hour, the figure fuelFlow then shows.
    fuel = fuelBase * r->fuelConsumption * fmStepLength / (r->fuelWeight * 3600.0f);
    Burn(fuel, in, s, e);
    s->fuelFlow[e] = fuel * 3600.0f / fmStepLength;
    fmEngineHeat_(&s->engineTemperatureA[e], fuelBase * 0.25f, cooling, 39200.0f, s->ambientTemperature);
    fmLag_(&s->enginePressureA, r->pressureA, 5.0f);
    fmLag_(&s->enginePressureB[e], r->pressureB, 2.0f);
    fmLag_(&s->enginePressureC[e], r->pressureCFactor * s->engineSpeed[e], 4.0f);
    fmLag_(&s->engineTemperatureD[e], r->curveGaugeMixture[mixture] * r->curveGaugeThrottle[Percent(in->throttle[e])],
           4.0f);
  } else {
    s->fuelFlow[e] = 0.0f;
    fmEngineHeat_(&s->engineTemperatureA[e], 0.0f, cooling, 39200.0f, s->ambientTemperature);
    fmLag_(&s->engineTemperatureD[e], s->engineTemperatureC[e], 4.0f);
    fmLag_(&s->enginePressureA, 0.0f, 10.0f);
    fmLag_(&s->enginePressureB[e], 0.0f, 18.0f);
    fmLag_(&s->enginePressureC[e], 0.0f, 10.0f);
  }
  if (Tank(in, s, e) <= 0.0f) s->engineRunning[e] = 0;
  if (r->carburettorType == 0.0f) {
    // This type starves by the sign of the lift coefficient, where Supercharged goes by the load
    // factor.
    if (s->liftCoefficient < 0.0f) CarburettorDraw(e, fuel, s);
    else s->carburettorFuel[e] = r->carburettorCapacity;
  }
  fmPropellerThrust_(e, power, s, r);
  return power;
}

// Table rows or columns filled: every whole step up to the top.
int32_t CountUpTo(float top, float step) {
  const float ratio = top / step;
  // Written as a negated test so that NaN, from 0 / 0, also counts as an empty table.
  if (!(ratio >= 0.0f)) return 0;
  // Caps the ratio before the conversion to an integer, as a zero step makes it infinite.
  if (ratio >= 1000.0f) return 1000;
  return fmTrunc_(std::floor(ratio)) + 1;
}

}  // namespace

// A top of 10000 with a step of 10000 gives 2 rows, since both ends count. The result may exceed
// the array, so it has to be limited to FM_JET_ROWS before use, as fmJetThrust_ does.
int32_t fmJetRows_(const FlightModelRecord* r) { return CountUpTo(r->jetMaxAltitude, r->jetAltitudeStep); }

int32_t fmJetColumns_(const FlightModelRecord* r) { return CountUpTo(r->jetMaxMach, r->jetMachStep); }

// Runs one engine for one step and returns its shaft power, which is 0 for a jet or no engine. The
// switch is handled before the engine's own step, so that step can still stop an engine just
// started, for instance on a dry tank.
float fmEngine_(int32_t e, FlightInputs* in, AircraftState* s, FlightModelRecord* r) {
  const int32_t type = r->engineType;
  if (type != FM_ENGINE_NONE) {
    // Start is a momentary position: it is written back as 3, so the engine is not started afresh
    // in every step.
    if (in->ignition[e] == 4) {
      s->engineRunning[e] = 1;
      in->ignition[e] = 3;
    } else if (in->ignition[e] == 0) {
      s->engineRunning[e] = 0;
    }
  }
  switch (type) {
    case FM_ENGINE_JET:
      return Jet(e, in, s, r);
    case FM_ENGINE_SUPERCHARGED:
    case FM_ENGINE_TWO_STAGE:
      return Supercharged(e, in, s, r);
    case FM_ENGINE_PISTON:
      return Piston(e, in, s, r);
    case FM_ENGINE_NONE:
      for (float& f : s->engineForce[e]) f = 0.0f;
      if (Tank(in, s, e) <= 0.0f) s->engineRunning[e] = 0;
      return 0.0f;
    default:
      return 0.0f;
  }
}

// Gives the thrust the engine would settle at; Jet applies the lag.
float fmJetThrust_(int32_t e, const FlightInputs* in, const AircraftState* s, const FlightModelRecord* r) {
  if (!s->engineRunning[e]) return 0.0f;
  float mach = s->mach;
  // The step back is a whole Mach number: with a top of 2, Mach 1.99 is read as it is but 2.0 and
  // 2.5 are read at 1.0.
  if (mach >= r->jetMaxMach) mach = r->jetMaxMach - 1.0f;  // kept as the tables were made for it
  // Stops just short of the top row: 20000 ft against a top of 10000 is read at 9999.99.
  float altitude = std::min(s->position[2], r->jetMaxAltitude - 0.01f);
  if (altitude < 0.0f) altitude = 0.0f;
  const float row = altitude / r->jetAltitudeStep, column = mach / r->jetMachStep;
  const int32_t rows = std::max(1, std::min(fmJetRows_(r), FM_JET_ROWS));
  const int32_t columns = std::max(1, std::min(fmJetColumns_(r), FM_JET_COLUMNS));
  float t[3];
  // The three tables are interleaved, hence a stride of 3 between columns. They hold the thrust at
  // zero throttle, at full throttle and at full afterburner.
  for (int k = 0; k < 3; ++k)
    t[k] = fmBilinear_(row, column, &r->jetThrust[0][0][k], FM_JET_COLUMNS * 3, 3, rows, columns);
  const float throttle = in->throttle[e];
  // Below 100 the afterburner stage has no effect: tables reading 1000 and 2000 give 1500 at
  // throttle 50.
  if (throttle < 100.0f) {
    const float f = throttle / 100.0f;
    return (1.0f - f) * t[0] + f * t[1];
  }
  switch (in->boostStage[e]) {
    case 0: return t[1];
    case 1: return 0.75f * t[1] + 0.25f * t[2];
    case 2: return 0.5f * (t[1] + t[2]);
    case 3: return 0.25f * t[1] + 0.75f * t[2];
    default: return in->boostStage[e] < 0 ? t[1] : t[2];
  }
}

// Works from the lagged thrust, so a stopped engine goes on burning while its thrust fades. With
// thrust 1000, consumption 0.0002 and fixed flow 0.1 it burns 0.3 per second, or 0.3404 with the
// afterburner, where the fixed flow is left out.
float fmJetFuel_(int32_t e, const FlightInputs* in, const AircraftState* s, const FlightModelRecord* r) {
  const float thrust = s->engineForce[e][0];
  if (thrust == 0.0f) return 0.0f;
  if (in->boostStage[e] != 0) return thrust * r->fuelConsumption * 1.702f * fmStepLength;
  return (std::max(thrust, 0.0f) * r->fuelConsumption + r->fixedFuelFlow) * fmStepLength;
}

void fmPistonSpeed_(int32_t e, FlightInputs* in, AircraftState* s, const FlightModelRecord* r) {
  const float v = s->trueAirspeed;
  // Runs from idle at throttle 0 to full speed at 100: with 600 and 2600, throttle 50 gives 2600 −
  // 2000 × 0.435, about 1729. The throttle must not exceed 100, as a negative base with a
  // fractional exponent yields NaN.
  float target = static_cast<float>((r->idleSpeed - r->fullThrottleSpeed) *
                                    std::pow(1.0 - in->throttle[e] * 0.01, 1.2) + r->fullThrottleSpeed);
  if (v > 74.8f) target += (v - 74.8f) * r->windmillFactor;
  // Must precede the next test, so that an engine stopped here already takes the windmilling
  // target in this step.
  if (in->mixture[e] < 5) s->engineRunning[e] = 0;
  if (!s->engineRunning[e]) target = r->windmillFactor * v;
  if (r->engineType == FM_ENGINE_TWO_STAGE) {
    float& shift = s->stageShift[e];
    if (s->superchargerStage[e] == 1) {
      // While the second stage engages, the target is held at 1000. The shift closes on 100 by the
      // step's share of the gap, so from 0 it needs about 4.6 time units to pass 99. In the other
      // stage it decays, and a quick return is held for less.
      if (shift < 99.0f) target = 1000.0f;
      shift += (100.0f - shift) * fmStepLength;
    } else {
      shift -= shift * fmStepLength;
    }
  }
  if (s->engineRunning[e]) {
    if (in->ignition[e] == 1) target -= r->magnetoDrop1;
    if (in->ignition[e] == 2) target -= r->magnetoDrop2;
  }
  // The lever limits the target, not the speed itself, so pulling it back slows the engine through
  // the lag.
  target = std::min(target, static_cast<float>(in->speedLever[e]));
  fmLag_(&s->engineSpeed[e], target, r->engineTimeConstant);
  if (in->mixture[e] < 10) {
    // Rough running on a lean mixture: the speed drops by a random share of
    // up to 0.375 % each step.
    s->engineSpeed[e] *= 1.0f - 0.75f * static_cast<float>(RoughDraw()) / (32767.0f * 200.0f);
  }
}

float fmPistonPower_(int32_t e, const FlightInputs* in, AircraftState* s, const FlightModelRecord* r) {
  // The throttle's suction grows with speed: at throttle 100 and speed 2000 it is 1.2 × 0.928,
  // leaving an intake of about 28.81 from 29.92.
  const double vacuum = (27.5 - 0.263 * in->throttle[e]) * (1.0 - std::exp(-s->engineSpeed[e] * 0.0013157894736842105));
  const float intake = static_cast<float>(fmSeaLevelPressure + s->dynamicPressure * r->ramFactor - vacuum);
  if (in->ignition[e] == 0 || !s->engineRunning[e]) {
    s->manifoldPressure[e] = intake * s->pressureRatio;
    return 0.0f;
  }
  // Keeps the base of the power law from going negative, which would give NaN with a fractional
  // exponent.
  float speed = s->engineSpeed[e] + r->speedOffset[0];
  if (speed < 0.0f) speed = 0.01f;
  const double power = std::pow(std::max(intake + r->pressureOffset[0], 0.0f), static_cast<double>(r->pressureExponent[0])) *
                       std::pow(static_cast<double>(s->densityRatio), 1.3) * r->powerConstant[0] *
                       std::pow(static_cast<double>(speed), static_cast<double>(r->speedExponent[0]));
  fmLag_(&s->manifoldPressure[e], intake * s->pressureRatio, 0.5f);
  return static_cast<float>(power);
}

float fmSuperchargedPower_(int32_t e, const FlightInputs* in, AircraftState* s, const FlightModelRecord* r) {
  // Maps throttle 0 to 1/3 and 100 to 1, so a closed throttle still commands a third of the rated
  // pressure.
  const float t = static_cast<float>((in->throttle[e] + 50.0f) * 0.006666666666666666);
  const float ram = s->dynamicPressure * r->ramFactor + s->airPressure;
  const float propSpeed = s->engineSpeed[e] * r->gearRatio;
  const float loss = propSpeed * propSpeed * r->propellerLoss;
  // Returns before the stage is chosen, so a stopped engine keeps its last supercharger stage.
  if (in->ignition[e] == 0 || !s->engineRunning[e]) {
    s->manifoldPressure[e] = ram - loss;
    return 0.0f;
  }
  const float commanded = t * (in->boostStage[e] == 0 ? r->ratedPressureNormal : r->ratedPressureEmergency);
  // The height at which still air would have the ram pressure: 0 at sea-level pressure, and lower
  // than the true height when speed adds ram.
  const double h =
      (std::pow(static_cast<double>(ram) / fmSeaLevelPressure, 0.1901140684411) * 518.67 - 518.67) * -280.8767849719685;

  int32_t& stage = s->superchargerStage[e];
  if (r->engineType == FM_ENGINE_SUPERCHARGED) {
    stage = 0;
  } else if (in->superchargerSwitch[e] == 2) {
    // The two heights and the sign of the climb form a hysteresis: with 15000 up and 12000 down,
    // an aircraft that climbed past 15000 keeps stage 1 while descending through 13000.
    if (h > r->stageUpAltitude && s->verticalSpeed > 0.0f) stage = 1;
    else if (h < r->stageDownAltitude && s->verticalSpeed < 0.0f) stage = 0;
  } else if (in->superchargerSwitch[e] == 0) {
    stage = 0;
  } else if (in->superchargerSwitch[e] == 1) {
    stage = 1;
  }
  const int st = stage == 1 ? 1 : 0;

  const double seaLevelRankine = static_cast<double>(fmSeaLevelTemperature) + 459.7;
  double theta, sigma;
  // Temperature falls linearly up to 36089 ft and is constant above; the second density formula
  // starts near 0.297, where the first one ends.
  if (h <= 36089.0) {
    theta = 1.0 + fmLapseRate * h / seaLevelRankine;
    sigma = std::pow(theta, 4.25602188);
  } else {
    theta = 390.0 / seaLevelRankine;
    sigma = std::exp(-4.807993e-05 * (h - 36089.0)) * 0.0007061 * 420.71605873196177;
  }
  const double a = r->pressureExponent[st], b = r->speedExponent[st], k = r->powerConstant[st];
  const double critical = r->criticalPressure[st];
  // The height up to which the commanded pressure can be held. A higher command lowers it; 40
  // against a critical 60 with exponent 1 gives about 8380 ft.
  const double fullThrottleHeight =
      (std::pow(commanded / critical, a * 0.14635) * 518.7 - fmSeaLevelTemperature - 459.7) / fmLapseRate;
  const double fullThrottlePressure =
      fmSeaLevelPressure * std::pow(1.0 + fmLapseRate * fullThrottleHeight / seaLevelRankine, 5.25602188);
  if (h > fullThrottleHeight) {
    // Above that height the manifold pressure drops by as much as the outside pressure has fallen
    // since, and the power follows density instead of the command.
    s->manifoldPressure[e] = static_cast<float>(commanded + s->airPressure - fullThrottlePressure +
                                                s->dynamicPressure * r->ramFactor - loss);
    return static_cast<float>(std::pow(critical, a) * k * std::pow(sigma, 1.3) * std::pow(double{s->engineSpeed[e]}, b));
  }
  float speed = s->engineSpeed[e] + r->speedOffset[st];
  if (speed < 0.0f) speed = 0.01f;
  s->manifoldPressure[e] = commanded;
  return static_cast<float>(std::pow(std::max(commanded + r->pressureOffset[st], 0.0f), a) *
                            std::pow(double{speed}, b) * k * std::pow(theta, double{r->temperatureExponent[st]}));
}

// Settles where heat and cooling balance: a heat of 10 horsepower, 7457 W, against a cooling of 70
// ends about 106.5 degrees above ambient. The explicit step is stable only while cooling × step
// stays small against the capacity.
void fmEngineHeat_(float* temperature, float heat, float cooling, float capacity, float ambient) {
  const float ambientCelsius = static_cast<float>(ambient * 0.55555555556 - 273.15);
  *temperature += (heat * 745.7f - (*temperature - ambientCelsius) * cooling) * fmStepLength / capacity;
}

// The fixed and mixture parts do not depend on power, so the caller must ask only for a running
// engine.
float fmPistonFuel_(int32_t e, float power, const FlightInputs* in, const FlightModelRecord* r) {
  return (power * r->fuelConsumption + r->fixedFuelFlow +
          static_cast<float>(in->mixture[e]) * r->fuelPerMixture) * fmStepLength;
}

void fmPropellerThrust_(int32_t e, float power, AircraftState* s, const FlightModelRecord* r) {
  float* force = s->engineForce[e];
  const float n = static_cast<float>(s->engineSpeed[e] * r->gearRatio * 0.016666666666666666);
  // Slow propellers give no force at all, which also keeps the divisions by n and its cube below
  // away from zero.
  if (n <= 1.0f) {
    force[0] = force[1] = force[2] = 0.0f;
    return;
  }
  const float d = r->propDiameter, rho = s->airDensity;
  const float d4 = d * d * d * d;
  // 550 turns horsepower into foot-pounds per second. Power 1000 at 20 turns per second and
  // diameter 10 gives about 0.289 at sea level; the limit below keeps the column within the table.
  float cp = power * 550.0f / (rho * n * n * n * d4 * d);
  cp = std::min(cp, r->propMaxPower);
  float j = s->trueAirspeed / (n * d);
  j = std::max(std::min(j, r->propMaxAdvance), 0.0f);  // a description's top below 0 reads row 0
  const float ct = fmBilinear_(j / r->propAdvanceStep, cp / r->propPowerStep, &r->propThrust[0][0], FM_PROP_COLUMNS, 1,
                               r->propRows, r->propColumns);
  force[0] = ct * rho * n * n * d4 + power * r->exhaustThrust;
  // The sideways forces oppose sideslip and follow angle of attack, whatever the power: beta −0.02
  // with a factor of 100 gives +2.
  force[1] = -s->beta * r->propNormalForce;
  force[2] = s->alpha * r->propNormalForce;
}
