// The flight model of the aircraft the player flies: its records and its entry
// points.
//
// A description (text files under a base path such as "FlightModels\Qor\Qor")
// is parsed once into a `FlightModelRecord`; `aircraftPhysics_` then integrates
// the aircraft as a rigid body from that record, the pilot's `FlightInputs` and
// the `AircraftState` it owns. Units are feet, seconds, pounds, slugs and
// radians; the model's world frame has x north, y west and z up (altitude), the
// body frame x forward, y left and z up.
//
// The module keeps one set of step values (the globals below), so it serves one
// aircraft at a time; every peer of a game runs it from the same inputs and
// must get the same bits, so everything here is plain single precision with no
// clock and no randomness.
#pragma once

#include <cstdint>

// --- The parsed description -------------------------------------------------

// One of the eight lifting surfaces of the wing file. The six table addresses
// point into the record that holds the surface; they are set again after every
// load and are stored as zero words in the cache.
struct fmLiftingSurface {
  float area;                   // ft²
  float chord;                  // ft, arm of the panel's pitching moment
  float position[3];            // body axes, ft; the sign of y sets the aileron's direction
  float normal[3];              // unit normal from incidence and dihedral
  float spanDirection[3];       // (0, cos dihedral, sin dihedral)
  float zero;                   // always 0
  const float* liftTable;       // table A for surfaces 2 and 5, B for the others
  const float* momentTable;     // table E
  const float* dragTable;       // table C for surfaces 2 and 5, D for the others
  float aileronDeflection;      // degrees per unit of aileron input
  float unused;                 // read, not used by the model
  const float* liftIncrements;  // per 10 degrees of flap
  const float* momentIncrements;
  const float* dragIncrements;
};

// A landing-gear leg (0 the nose leg, 1 and 2 the main legs).
struct fmGearLeg {
  float strutLength;        // extended strut length, ft
  float attachment[3];      // body axes, ft
  float retractionAxis[3];  // unit vector, body axes
  float strutVector[3];     // attachment to wheel with the leg extended, ft
  float retractionAngle;    // radians
  float springRate;         // lb/ft
  float damping;            // lb per ft/s
  float steeringLimit;      // degrees; 0 = the leg does not steer
  float rollingResistance;  // lb
  float staticFriction;
  float slidingFriction;
  float lateralStiffness;  // lb per ft/s
};

// A place of the airframe besides the wheels that can touch the ground.
struct fmContactPoint {
  float position[3];  // body axes, ft
  float springRate;   // lb/ft
  float damping;      // lb per ft/s
  float friction;     // lb
};

constexpr int FM_TABLE_SIZE = 361;  // angle tables: entry i at i - 180 degrees
constexpr int FM_CURVE_SIZE = 101;  // engine curves: by percent 0..100
constexpr int FM_FLAP_STEPS = 6;    // flap tables: entry k at 10·k degrees
constexpr int FM_MAX_ENGINES = 4;
constexpr int FM_TANKS = 7;
constexpr int FM_LEGS = 3;
constexpr int FM_CONTACT_POINTS = 5;
constexpr int FM_SURFACES = 8;
constexpr int FM_JET_ROWS = 23;  // altitude steps of the jet thrust tables
constexpr int FM_JET_COLUMNS = 7;  // Mach steps
constexpr int FM_PROP_ROWS = 25;  // advance-ratio steps of the propeller table
constexpr int FM_PROP_COLUMNS = 13;  // power-coefficient steps
constexpr int FM_MACH_DRAG_SIZE = 300;

// Engine types.
constexpr int32_t FM_ENGINE_PISTON = 0;
constexpr int32_t FM_ENGINE_SUPERCHARGED = 1;
constexpr int32_t FM_ENGINE_TWO_STAGE = 2;
constexpr int32_t FM_ENGINE_JET = 3;
constexpr int32_t FM_ENGINE_NONE = 4;

// The parsed description of one aircraft type, in the order of its cache image
// (see fm_cache.h for the byte offsets). Pairs of values indexed [2] belong to
// supercharger stages 0 and 1.
struct FlightModelRecord {
  float aileronScale;  // roll input to degrees: value × mean chord × span²
  char name[20];
  float stallAngle[FM_FLAP_STEPS];  // radians, per flap step
  float aspectRatio;
  float brakeForce;  // lb per unit of brake input
  float tableA[FM_TABLE_SIZE];  // lift of surfaces 2 and 5; searched for the trim angle
  float tableB[FM_TABLE_SIZE];  // lift of the other surfaces
  float minDragLift[FM_FLAP_STEPS];  // lift coefficient of least induced drag per 10° of flap
  float tableC[FM_TABLE_SIZE];  // drag of surfaces 2 and 5
  float tableD[FM_TABLE_SIZE];  // drag of the other surfaces
  float tableE[FM_TABLE_SIZE];  // pitching moment of every surface
  float wingCentre;  // longitudinal position of the aerodynamic centre, ft
  fmContactPoint contactPoints[FM_CONTACT_POINTS];
  float maxLift[FM_FLAP_STEPS];
  float tableF[FM_TABLE_SIZE];  // pitch command shaping (flight-control laws) or tail lift
  float tableG[FM_TABLE_SIZE];  // fin (yawing-moment) table
  float groundEffectLift;
  float sideForceCoefficient;
  float tailTerm[FM_FLAP_STEPS];  // downwash lag of the horizontal tail per flap notch
  float unused2880;
  float machDrag[FM_MACH_DRAG_SIZE];  // zero-lift drag at Mach n/100 (first 160 used)
  float flapDrag[FM_FLAP_STEPS];
  float groundEffectDrag;
  float gearDrag;  // per leg
  float sideslipDrag;
  float liftSlope[FM_FLAP_STEPS];  // per radian
  float zeroLift[FM_FLAP_STEPS];
  float flapMoment[FM_FLAP_STEPS];
  float flapLift[FM_FLAP_STEPS];
  float tailDownwash;  // per unit of lift coefficient
  float unused2DBC;
  float finSidewash;
  float finSidewashLag;
  float elevatorScale;
  float emptyWeight;  // lb
  char engineName[80];
  uint8_t reserved2E20[20];
  // Engines and propellers.
  float stageUpAltitude;    // two-stage supercharger: climb above this goes to the high stage
  float stageDownAltitude;  // and descent below this returns to the low stage
  float jetMachStep;
  float curveConsumption[FM_CURVE_SIZE];  // curve 4, by mixture percent
  float curveHeat[FM_CURVE_SIZE];         // curve 1, by mixture percent
  float fuelPerMixture;
  float propellerLoss;  // manifold-pressure loss per (propeller rev/min)²
  float magnetoDrop1;
  float magnetoDrop2;
  float curveGaugeMixture[FM_CURVE_SIZE];  // curve 2
  float torqueFactor;
  float gearRatio;  // propeller turns per engine turn
  float pressureExponent[2];
  float speedExponent[2];
  float temperatureExponent[2];
  float powerConstant[2];
  float fuelWeight;  // lb per fuel unit
  float idleSpeed;
  float fixedFuelFlow;  // per second
  float carburettorType;  // 0 float carburettor, otherwise injection
  float unused3344;
  float exhaustThrust;  // lb per horsepower
  float jetAltitudeStep;
  float jetMaxMach;
  float jetMaxAltitude;
  float fullThrottleSpeed;
  float maxEngineSpeed;
  float curveFuel[FM_CURVE_SIZE];  // curve 3
  float pressureOffset[2];
  float unused34FC;
  float ratedPressureNormal;
  float ratedPressureEmergency;
  float temperatureBRise;
  float pressureB;
  float temperatureARise;
  float pressureA;
  float pressureCFactor;
  float curveGaugeThrottle[FM_CURVE_SIZE];  // curve 5, by throttle percent
  float ramFactor;
  float speedOffset[2];
  float criticalPressure[2];
  float fuelConsumption;  // per second
  float carburettorCapacity;
  float jetThrust[FM_JET_ROWS][FM_JET_COLUMNS][3];  // altitude × Mach × tables 0..2
  float engineTimeConstant;  // s
  int32_t engineType;
  // Airframe, mass and control.
  float inducedDragExponent;
  float flapRate;  // degrees per second
  int32_t flightControlSystem;  // 0 direct control surfaces, otherwise control laws
  float tankCapacity[FM_TANKS];
  float tankArm[FM_TANKS];
  float sideArea2;
  float tailArm;
  float iceCurve[100];  // not used by the model
  float pitchInertia;   // slug·ft²
  float rollInertia;
  float yawInertia;
  float productOfInertia;  // roll-yaw
  float gearTravelTime[FM_LEGS];
  fmGearLeg gearLegs[FM_LEGS];
  float criticalMach;
  float machMoment;
  int32_t engineCount;
  float thrustLine;
  float pitchRateGain;
  float alphaRateGain;  // rewritten by the pitch law
  float pitchGain;
  float propPowerStep;
  float propMaxPower;
  float propDiameter;
  float windmillFactor;  // engine rev/min per ft/s
  float propInertia;
  float propAdvanceStep;
  float propMaxAdvance;
  float propThrust[FM_PROP_ROWS][FM_PROP_COLUMNS];  // advance ratio × power coefficient
  float propNormalForce;
  int32_t unused4680;
  int32_t propColumns;
  int32_t propRows;
  int32_t unused468C;
  float unused4690;
  float rollAccelerationGain;
  float rollRateGain;
  float rotation[FM_MAX_ENGINES];  // sign of propeller torque and gyroscopic terms
  float rudderScale;
  float spanEfficiency[FM_FLAP_STEPS];
  float speedBrakeDrag;
  float tailIncidence;  // degrees
  float thrustPoint[FM_MAX_ENGINES][3];  // z stored with its sign reversed
  float unused4700;
  float sideArea1;
  float finArm;
  float tableH[FM_TABLE_SIZE];  // yaw table of the direct-control model
  float referenceArea;
  fmLiftingSurface surfaces[FM_SURFACES];
  float wingIncidence;  // radians
  float span;
  float finDamping;
  float sideslipRateGain;
  float sideslipGain;
};

// --- The aircraft's state and the pilot's controls ---------------------------

// The flight model's state and outputs; only the flight model writes it.
struct AircraftState {
  float liftCoefficient;
  float dragCoefficient;
  float verticalSpeed;  // ft/s
  float trueAirspeedKnots;
  float indicatedAirspeedKnots;
  float equivalentAirspeedKnots;
  float trueAirspeed;  // ft/s
  float dynamicPressure;  // lb/ft²
  float mach;
  float engineSpeed[FM_MAX_ENGINES];  // piston rev/min; jet percent
  float reserved0[FM_MAX_ENGINES];
  float manifoldPressure[FM_MAX_ENGINES];  // inches of mercury
  float pitch;  // radians
  float bank;
  float stageShift[FM_MAX_ENGINES];  // percent
  float heading;  // 0 to 2π, clockwise from north
  float rollRate;
  float pitchRate;
  float yawRate;
  float yawRateOutput;
  float lateralLoadFactor;
  float longitudinalLoadFactor;
  float normalLoadFactor;
  float reserved1;
  float gearPosition[FM_LEGS];  // 0 retracted .. 1 extended
  float acceleration[3];  // world, ft/s²
  float velocity[3];  // world ground velocity, ft/s
  float position[3];  // x north, y west, altitude, ft
  float attitude[9];  // body to world, row by row
  float tankFuel[FM_TANKS];
  float totalFuel;
  int32_t stallWarning;  // 0 none, 1 near the stall angle, 3 beyond it
  int32_t engineRunning[FM_MAX_ENGINES];
  float fuelFlow[FM_MAX_ENGINES];  // per hour
  float windSpeed;  // knots
  float windDirection;  // degrees, blowing from
  float verticalWind;
  float reserved2;
  float alphaRate;
  float alpha;
  float reserved3;
  float betaRate;
  float beta;
  float pitchIntegrator[3];  // acceleration, rate, angle
  float yawIntegrator[3];
  float enginePressureC[FM_MAX_ENGINES];
  float engineTemperatureA[FM_MAX_ENGINES];  // °C
  float engineTemperatureC[FM_MAX_ENGINES];
  float ambientTemperature;  // °R
  float airDensity;  // slug/ft³
  float airPressure;  // inches of mercury
  float enginePressureB[FM_MAX_ENGINES];
  float enginePressureA;
  float engineTemperatureB[FM_MAX_ENGINES];
  float engineTemperatureD[FM_MAX_ENGINES];
  float weightOnWheels;
  float pitchCommand;
  float alphaTarget;
  float reserved4[3];
  float steeringHeading;
  float reserved5[14];
  float flightTime;
  float flapAngle;  // degrees
  float reserved6[2];
  float weightForce;  // -(weight), lb
  float bodyAirspeed[3];  // u, v, w
  float reserved7[3];
  float engineForce[FM_MAX_ENGINES][3];  // body axes, lb
  float bodyGroundVelocity[3];
  float airspeedVector[3];  // world
  float windVector[3];  // world, ft/s
  int32_t wheelOnGround[FM_LEGS];
  float rollAcceleration;
  float carburettorFuel[FM_MAX_ENGINES];
  float temperatureRatio;
  float densityRatio;
  float pressureRatio;
  float speedOfSound;  // ft/s
  float groundEffect;
  int32_t superchargerStage[FM_MAX_ENGINES];
};

// The terrain under one wheel (written by the caller) and the wheel's world
// position (written by the flight model).
struct fmWheelGround {
  float groundHeight;  // ft, up positive
  float wheelPosition[3];
  float groundNormal[3];  // unit vector, flight-model axes
};

// The pilot's controls and switches, and the terrain under the wheels.
struct FlightInputs {
  int32_t rollInput;  // -100..100; written by the roll law under control laws
  int32_t pitchInput;
  int32_t rudderInput;
  int32_t speedLever[FM_MAX_ENGINES];  // piston engines: highest rev/min allowed
  float throttle[FM_MAX_ENGINES];  // percent
  int32_t boostStage[FM_MAX_ENGINES];  // jets: afterburner stage 0..4; pistons: emergency boost
  int32_t gearLever[FM_LEGS];  // 1 down
  int32_t speedBrake;  // percent
  int32_t flapNotch;  // 0..5
  int32_t ignition[FM_MAX_ENGINES];  // 0 off, 1 and 2 one magneto, 3 both, 4 start
  int32_t mixture[FM_MAX_ENGINES];  // percent
  int32_t pitchTrim;
  int32_t rollTrim;
  int32_t yawTrim;
  float brakeLeg2;  // 0..200
  float brakeLeg1;
  int32_t stoppedOnGround;  // 1 while on the ground at 20 kt or less; the model does not read it
  int32_t reserved1[FM_MAX_ENGINES];
  int32_t tankSelect[FM_MAX_ENGINES];  // 0..6
  float switchedWord;  // 1.0 or 0.0, switched from the cockpit; the model does not read it
  int32_t reserved3[FM_MAX_ENGINES];
  int32_t steeringMode;  // 0 free, 1 pedal steering, 2 soft tyres on steering legs
  int32_t overrideSwitch;
  int32_t altFlapSwitch;
  int32_t reserved4[8];
  int32_t pitchLawMode;
  int32_t reserved5[9];
  int32_t reserved6[2];
  float externalForce[3];  // body axes, lb
  float externalRollMoment;
  float externalPitchMoment;
  float externalYawMoment;
  int32_t superchargerSwitch[FM_MAX_ENGINES];  // 0 low, 1 high, 2 automatic
  fmWheelGround wheelGround[FM_LEGS];
  int32_t reserved7[2];
  int32_t coolingFlap[FM_MAX_ENGINES];  // percent
};

// --- Module values --------------------------------------------------------------

extern float fmStepLength;  // s; set by the caller before every call
extern float fmStepLengthSquared;
extern float fmSimTime;
extern const char* fmBasePath;  // description of the type being loaded
// Initial conditions: position (ft) and true airspeed. Load reads the airspeed
// in knots from the initial-conditions file; reset stores it in ft/s.
extern float fmInitialX;
extern float fmInitialY;
extern float fmInitialAltitude;
extern float fmInitialAirspeed;
extern float fmSeaLevelTemperature;  // °F
extern float fmLapseRate;  // °F per ft
extern float fmSeaLevelPressure;  // inches of mercury
extern float fmSeaLevelDensity;  // slug/ft³
extern float fmGravity[3];

// --- Entry points ----------------------------------------------------------------

constexpr int32_t FM_MODE_LOAD = 0;
constexpr int32_t FM_MODE_STEP = 1;
constexpr int32_t FM_MODE_RESET = 3;
constexpr int32_t FM_MODE_AFTER_STEP = 6;

// Runs the flight model in one of its modes: load (the description at
// fmBasePath, set-up and one step), step (fmStepLength seconds), reset (re-trim
// at the current position, attitude and airspeed) and after-step (nothing).
// Load returns 1 when the description could not be loaded; a step returns 1
// when it was longer than 0.1 s; otherwise 0.
int32_t aircraftPhysics_(FlightInputs* inputs, AircraftState* state, FlightModelRecord* record, int32_t mode);

// Parses the description at base (base + ".dat" and the files it names, or the
// cache base + ".bdr" when the ".dat" is missing) and reads the initial
// conditions base + ".icd". 0 success; 2 the description is faulty; -1 a file
// could not be opened or read.
int32_t fmLoadDescription_(const char* base, AircraftState* state, FlightModelRecord* record);
