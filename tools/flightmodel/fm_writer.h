// Writer of flight-model descriptions: the main ".dat" file, the component
// files it names and the ".icd" initial conditions, from the values of a
// description. The files come out as the game reads them: whitespace-separated
// tokens with a parenthesised remark after each value.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

namespace fmw {

// An angle table: a value per whole degree from −180 to +180.
using AngleTable = std::array<float, 361>;
// An engine curve: a value per percent 0..100.
using Curve = std::array<float, 101>;

struct EngineMount {
  float x = 0, y = 0, z = 0;  // ft, body axes (z up)
  float rotation = 1;         // sign of propeller torque and gyroscopic terms
};

struct Surface {
  float area = 0, chord = 0;
  float x = 0, y = 0, z = 0;
  float incidence = 0, dihedral = 0;  // degrees
  float aileron = 0;                  // degrees per unit of aileron input
  float unused = 0;
};

struct GearLeg {
  float strutLength = 0;
  std::array<float, 3> attachment{}, retractionAxis{}, strutVector{};
  float retractionAngle = 0;  // degrees
  float springRate = 0, damping = 0, steeringLimit = 0, rollingResistance = 0;
  float staticFriction = 0, slidingFriction = 0, lateralStiffness = 0;
};

struct ContactPoint {
  std::array<float, 3> position{};
  float springRate = 0, damping = 0, friction = 0;
};

struct Tank {
  float capacity = 0, arm = 0;
};

// The engine file. Piston values (types 0 to 2) follow the file's tokens 14 to
// 34, the second supercharger stage tokens 35 to 43; a jet (type 3) has its
// three thrust tables, row by altitude step, column by Mach step.
struct Engine {
  std::string name;
  int type = 3;
  float fuelWeight = 1, consumption = 0, fixedFlow = 0;  // consumption and flow per hour
  float timeConstant = 1, fullThrottleSpeed = 0, maxSpeed = 0, idleSpeed = 0;
  float pressureC = 0, temperatureARise = 0, pressureA = 0, pressureB = 0, temperatureBRise = 0;
  std::array<float, 21> piston{};
  std::array<float, 9> secondStage{};
  std::array<Curve, 5> curves{};  // columns 1 to 5 of the curve file
  float maxMach = 0, maxAltitude = 0, machStep = 1, altitudeStep = 1;
  std::array<std::vector<float>, 3> thrust;  // rows × columns each
};

struct Propeller {
  float diameter = 0, inertia = 0, normalForce = 0, windmill = 0;
  float maxAdvance = 0, maxPower = 0, advanceStep = 1, powerStep = 1;
  int rows = 1, columns = 1;
  std::vector<float> thrust;  // rows × columns
};

struct Description {
  std::string name;
  float wingArea = 0, sideAreaA = 0, sideAreaB = 0, sideArea2 = 0, span = 0;
  float tailOffset = 0, finOffset = 0, wingCentre = 0;
  std::vector<EngineMount> engines;
  // Angle tables; F shapes the pitch command of the flight-control laws.
  AngleTable tableA{}, tableB{}, tableC{}, tableD{}, tableE{}, tableF{}, tableG{}, tableH{};
  std::array<float, 300> machDrag{};
  // Wing file.
  std::array<float, 5> flapLift{}, flapMoment{}, flapDrag{};  // per 10° of flap, 10..50
  std::array<float, 6> minDragLift{}, spanEfficiency{};
  std::array<Surface, 8> surfaces{};
  std::array<GearLeg, 3> gear{};
  std::array<ContactPoint, 5> contacts{};
  Engine engine;
  Propeller propeller;  // only for engine types other than 3
  Curve ice{};
  // Main file, tokens 20 onwards.
  std::array<float, 6> liftSlope{}, maxLift{}, zeroLift{};
  float sideForce = 0, sideslipDrag = 0, gearDrag = 0, groundEffectDrag = 0, groundEffectLift = 0;
  float inducedExponent = 2, speedBrakeDrag = 0, tailDownwash = 0, finSidewash = 0;
  float wingIncidence = 0, tailIncidence = 0, flapRate = 0;
  float pitchInertia = 0, rollInertia = 0, yawInertia = 0, productOfInertia = 0, emptyWeight = 0;
  float thrustLine = 0, finDamping = 0, pitchRateGain = 0, criticalMach = 1, machMoment = 0;
  float rudderScale = 0, aileronScale = 0, elevatorScale = 0, brakeForce = 0;
  bool flightControlSystem = false;
  std::array<Tank, 7> tanks{};
  std::array<float, 3> gearTravel{};
  // Control-law gains (only with the flight-control system).
  float pitchGain = 0, alphaRateGain = 0, sideslipGain = 0, sideslipRateGain = 0;
  float rollRateGain = 0, rollAccelerationGain = 0;
};

struct InitialConditions {
  float x = 0, y = 0, airspeed = 0;  // ft, ft, knots
  float pitch = 0, bank = 0, heading = 0;  // degrees
  float altitude = 0;
  float seaLevelTemperature = 59.0f, lapseRate = -0.00356616f, seaLevelPressure = 29.92f;
  float windDirection = 0, windSpeed = 0;
  std::array<float, 7> fill{};
};

// The files of a description as name → bytes. `base` is the game's
// Windows-style base path ("FlightModels\Qor\Qor"); the component files are
// named after it and the main file refers to them by those names.
std::map<std::string, std::string> DescriptionFiles(const std::string& base, const Description& d,
                                                    const InitialConditions& ic);

// Writes files under a folder, turning '\' into '/'; false on a write error.
bool WriteFiles(const std::string& folder, const std::map<std::string, std::string>& files);

// Tables made from a function of the angle in degrees.
template <class F>
AngleTable MakeAngleTable(F f) {
  AngleTable t{};
  for (int i = 0; i < 361; ++i) t[i] = static_cast<float>(f(i - 180));
  return t;
}

}  // namespace fmw
