// The instance data of a player's jet (class "Player_Plane") and the records
// it embeds. Fields keep their order; address fields are pointer-sized.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/net/byte_queue.h"
#include "engine/objects/objects.h"
#include "engine/player/targeting/autopilot.h"
#include "engine/player/flightmodel/flightmodel.h"
#include "engine/player/targeting/targeting.h"
#include "engine/sound/sound.h"
#include "engine/units/weapons/weapon_records.h"

// A loadout: nine pylons of {units, store}; an empty pylon is {0, 30}.
struct ArmamentPylon {
  uint32_t units;
  uint8_t store;
  uint8_t spare[3];
};
struct ArmamentConfiguration {
  ArmamentPylon pylons[9];
};
static_assert(sizeof(ArmamentConfiguration) == 72, "loadouts are exchanged with the front end");

// The jet's stores: its model, its loadout and four store objects per pylon
// (three stores and the rack).
struct PlayerArmament {
  pelObject* parent;
  ArmamentConfiguration configuration;
  void* stores[36];
};

enum : int { SENSOR_AIR_TO_GROUND = 0, SENSOR_AIR_TO_AIR = 1, SENSOR_ANTI_RADIATION = 2 };


// The head of a 3D object: position and three angles, the layout other
// objects read through Get3DObject (as a pelObject, so aligned like one).
struct alignas(pelObject) PlayerPose {
  int32_t position[3];
  uint16_t angles[3];
};

// The jet's moving parts: handles into its model's object tree (null where
// the shape lacks the part), and the muzzle flash, a shape of its own.
struct JetModelParts {
  pelObject* leftAileron;
  pelObject* rightAileron;
  pelObject* leftElevator;
  pelObject* rightElevator;
  pelObject* rudder;
  pelObject* leftTopBrake;
  pelObject* leftBottomBrake;
  pelObject* rightTopBrake;
  pelObject* rightBottomBrake;
  pelObject* head;
  pelObject* nozzle;
  pelObject* leftDoor;
  pelObject* rightDoor;
  pelObject* noseDoor;
  pelObject* leftLeg;
  pelObject* rightLeg;
  pelObject* noseLeg;
  pelObject* leftWheel;
  pelObject* rightWheel;
  pelObject* noseWheel;
  pelObject* leftPiston;
  pelObject* rightPiston;
  pelObject* nosePiston;
  pelObject* leftGear;
  pelObject* rightGear;
  pelObject* noseGear;
  pelObject* flame;
  pelObject* muzzleFlash;
};

constexpr int PLAYER_FAILURE_WORDS = 34;
constexpr int PLAYER_WAYPOINTS = 10;
constexpr int PLAYER_WEAPON_STATIONS = 11;

// State bits.
enum : uint16_t {
  PSB_NO_LANDSCAPE_COLLISIONS = 0x01,
  PSB_NO_OBJECT_COLLISIONS = 0x02,
  PSB_ON_GROUND = 0x04,
  PSB_PARKED = 0x08,
  PSB_CRASHED = 0x10,
  PSB_GEAR_COLLAPSE = 0x20 | 0x40 | 0x80 | 0x100,
};

// What the pilot has set and where the jet heads, as one tick of the flight
// leaves them: the training lessons read these of the jet.
struct PlayerPilotState {
  float throttle;           // percent
  int32_t afterburner;      // stage, 0 = none
  int32_t gearLever;        // the nose leg's lever: 1 down, 0 up
  float heading;            // radians, clockwise from north
  uint8_t wheelBrakes;      // 1 = on
  uint8_t currentWaypoint;  // the waypoint the jet flies to
  uint8_t waypointStepped;  // 1 when the pilot stepped to it, 0 when the navigation moved on
};

struct PlayerData {
  GameObject3D* object;
  GameObject3D view;
  ByteQueue* tickQueue;
  int8_t flightModelType;
  uint16_t stateBits;
  uint8_t deathBits;  // bit 0 dead, bit 1 going down
  void* cockpit;      // CockpitRecord
  int32_t formationLeader;
  uint32_t contrails[2];
  int32_t contrailPoints[2][3];
  // g effects
  float gNegativeLimit, gPositiveLimit;
  int32_t gAccumulator;
  uint32_t gDivisor;
  uint8_t redOut, blackOut;
  uint32_t unconscious;
  uint8_t touchdown[3];
  SoundChannel* touchdownSounds[3];
  int32_t cockpitPoint[3];
  int32_t cockpitWorld[3];
  int32_t savedModelWord;
  // brakes
  uint8_t wheelBrakes, autoBrakeMinimum;
  uint32_t autoBrakeSpan;
  double levelCosine;
  // beacon search
  uint32_t beaconRange, nearestBeacon, beaconDistance;
  // fuel
  int8_t highestTank;
  float tankFill[7];
  float transferPool;
  int32_t stepAccumulator;  // 1/1024 s
  FlightInputs inputs;
  AircraftState state;
  int32_t heightAboveGround;
  float heightAboveGroundFt;
  uint32_t headingHoldOn;
  float headingHold;
  uint32_t reportObject;
  uint32_t publishedTime;
  PlayerPose publishedPose;
  uint32_t publishedSpeed;
  uint32_t publishedTurnRate;
  uint16_t flightPathAngles[3];
  int32_t flightPathDirection[3];
  uint32_t publishedFlags;
  Autopilot autopilot;
  int32_t flightTime;
  int32_t weaponTimes[4];
  int32_t ejectWindow;
  int32_t refusalTime;
  uint32_t lastScan;
  int32_t strainTimer;
  uint32_t strainState;
  uint32_t deathTime;
  uint32_t controlWord;
  uint32_t changeWord;
  uint32_t failures[PLAYER_FAILURE_WORDS];
  uint32_t missionClock;
  uint32_t elapsedClock;
  TargetingSystem sensors;
  TrackEntry sensorTracks[TARGET_UNITS][TARGET_TRACKS];
  uint8_t masterMode;
  int32_t waypoints[PLAYER_WAYPOINTS][3];
  uint8_t waypointCount;
  uint8_t currentWaypoint;
  uint8_t flares, chaff;
  uint8_t refusal;
  uint8_t rocketPods, rockets, nextPod;
  JetModelParts parts;
  PlayerArmament armament;
  WeaponStation stations[PLAYER_WEAPON_STATIONS];
  int8_t selectedStore;
  void* releasedMissiles;
  void* releasedBombs;
  uint8_t jettisonSelection;  // the displays' word: 0 to 8 a pylon, 9 none, 10 all
  uint32_t launchSoundTurn;
  SoundChannel* launchSounds[8];
  SoundChannel* sounds[18];
  int8_t voiceState;
  void* canopy;
  int32_t engineLevel;
  int32_t afterburnerFlame;
  int32_t flameRamp;
  // The load factor of the published tick, which the contrails are fed with.
  float publishedLoadFactor;
  // The pilot's controls, heading and waypoint of the published tick, which
  // the training lessons read.
  PlayerPilotState publishedPilot;
};

// Master modes of the jet's weapons and displays.
enum : uint8_t {
  MASTER_MODE_NAV = 1,
  MASTER_MODE_LND = 11,
};

// Published flags: the state bits as of the last published tick, and the
// no-pilot bit.
enum : uint32_t {
  PPF_NO_LANDSCAPE_COLLISIONS = 1u << 1,
  PPF_ON_GROUND = 1u << 2,
  PPF_PARKED = 1u << 3,
  PPF_CRASHED = 1u << 4,
  PPF_GEAR_COLLAPSE_20 = 1u << 5,
  PPF_GEAR_COLLAPSE_80 = 1u << 6,
  PPF_GEAR_COLLAPSE_40 = 1u << 7,
  PPF_GEAR_COLLAPSE_100 = 1u << 8,
  PPF_NO_PILOT = 1u << 9,
};

// One tick of the jet as the controls handler leaves it for the jet's tick
// handler, through the tick queue.
struct PlayerTickBlock {
  uint32_t time;  // flight time, ms
  // Head of the view object.
  int32_t position[3];
  uint16_t angles[3];
  uint16_t flags;
  uint32_t stateFlags;  // bit 0 landscape collisions off, 1 on ground, 2 parked, 3 crashed, 4-7 gear collapse
  int32_t speed;        // knots x 514
  uint32_t turnRate;    // low 16 bits
  uint16_t flightPathAngles[3];
  int32_t flightPathDirection[3];
  uint32_t switchWord;
  uint32_t actionWord;
  // The flight model's normal load factor at the end of the tick: the jet's
  // tick feeds its contrails with the intensity of the tick it publishes,
  // not of the flight state, which may have run further ahead.
  float normalLoadFactor;
  // The pilot's controls, heading and waypoint at the end of the tick: the
  // world's scripts read the jet as the tick it publishes has it, not as the
  // flight, which may have run further ahead.
  PlayerPilotState pilot;
};

// The block a theatre library passes to the jet's set-up, as the mission file
// holds it: 32-bit little-endian words.
struct PlayerSetupBlock {
  uint32_t playerNumber;
  uint32_t side;
  uint32_t spare;
  int32_t position[3];
  uint32_t angles[3];
  uint32_t reportObject;
  uint32_t references[2];
  int32_t initialSpeed;
  uint32_t shape;  // string reference, or a string handle when not from a mission
  int32_t waypoints[PLAYER_WAYPOINTS][3];
  uint8_t waypointCount;
  uint8_t spareBytes[3];
  uint32_t last;
};
static_assert(sizeof(PlayerSetupBlock) == 184, "the set-up block is read from mission files");
// Command 39 places the jet from the 13-word head alone: up to the speed.
static_assert(offsetof(PlayerSetupBlock, initialSpeed) == 48 && offsetof(PlayerSetupBlock, shape) == 52);
