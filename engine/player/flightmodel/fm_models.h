// The force models of the physics step: engines and propellers, lifting
// surfaces, body drag and side force, tail moments, landing gear and contact
// points, flight-control laws and flaps.
#pragma once

#include <cstdint>

#include "engine/player/flightmodel/flightmodel.h"

// --- Engines and propellers ---------------------------------------------------------

// Runs engine e for one step: shaft power in horsepower (0 for jets and type
// 4); leaves the engine's body force in `engineForce[e]`.
float fmEngine_(int32_t e, FlightInputs* inputs, AircraftState* state, FlightModelRecord* record);
// Target thrust of a jet from its three altitude-by-Mach tables.
float fmJetThrust_(int32_t e, const FlightInputs* inputs, const AircraftState* state,
                   const FlightModelRecord* record);
// Rows and columns of the jet thrust tables that the description fills.
int32_t fmJetRows_(const FlightModelRecord* record);
int32_t fmJetColumns_(const FlightModelRecord* record);
// Fuel a jet burns in one step, fuel units.
float fmJetFuel_(int32_t e, const FlightInputs* inputs, const AircraftState* state, const FlightModelRecord* record);
// Propeller force of an engine turning at `engineSpeed` with shaft power P.
void fmPropellerThrust_(int32_t e, float power, AircraftState* state, const FlightModelRecord* record);
// Engine-speed target and lag of the piston types.
void fmPistonSpeed_(int32_t e, FlightInputs* inputs, AircraftState* state, const FlightModelRecord* record);
// Power of the unsupercharged piston engine (type 0).
float fmPistonPower_(int32_t e, const FlightInputs* inputs, AircraftState* state, const FlightModelRecord* record);
// Power of the supercharged piston engines (types 1 and 2).
float fmSuperchargedPower_(int32_t e, const FlightInputs* inputs, AircraftState* state,
                           const FlightModelRecord* record);
// One step of a heat balance: heat in horsepower, cooling per degree.
void fmEngineHeat_(float* temperature, float heat, float cooling, float capacity, float ambient);
// Fuel a piston engine burns in one step at power P.
float fmPistonFuel_(int32_t e, float power, const FlightInputs* inputs, const FlightModelRecord* record);

// --- Lifting surfaces, body aerodynamics and tails --------------------------------

// Lift, drag and moments of the eight lifting surfaces: world force and body
// moment; also sets `liftCoefficient` and `dragCoefficient`.
void fmSurfaces_(AircraftState* state, const FlightInputs* inputs, const FlightModelRecord* record,
                 float force[3], float moment[3]);
// Body drag along the airspeed, world axes.
void fmBodyDrag_(const float airspeedVector[3], float airspeed, float dragCoefficient, float density,
                 const FlightModelRecord* record, float out[3]);
// Side force across the airspeed, world axes.
void fmSideForce_(const float airspeedVector[3], const float attitude[9], float airspeed, float coefficient,
                  float density, const FlightModelRecord* record, float out[3]);
// Pitching moment of the horizontal tail (direct control surfaces only).
float fmHorizontalTail_(const AircraftState* state, const FlightInputs* inputs, const float* tableF,
                        const float propwash[3], const float bodyAirspeed[3], float liftCoefficient,
                        float tailTerm, float tailEfficiency, const FlightModelRecord* record);
// Yawing moment of the vertical tail, before the table-H factor.
float fmVerticalTail_(const AircraftState* state, const FlightInputs* inputs, const float* tableG,
                      const float propwash[3], const float bodyAirspeed[3], float sidewashLag, float sidewash,
                      const FlightModelRecord* record);

// --- Landing gear and contact points --------------------------------------------

// Longitudinal position of a leg's wheel with the leg extended.
float fmWheelbaseX_(int32_t leg, const FlightModelRecord* record);
// A leg's wheel in body axes at its current gear position.
void fmWheelPosition_(int32_t leg, const AircraftState* state, const FlightModelRecord* record, float out[3]);
// Lateral force of a tyre with normal force, the side force it must carry
// and its side speed.
float fmTyreSideForce_(float normal, float needed, float sideSpeed, float stiffness, float staticFriction,
                       float slidingFriction);
// Forces of the three legs from the step's body force and yawing moment:
// world force and body moment; writes each wheel's world position.
void fmGear_(const float bodyForce[3], float yawMoment, AircraftState* state, FlightInputs* inputs,
             const FlightModelRecord* record, float force[3], float moment[3]);
// Adds the forces of the five contact points.
void fmContactPoints_(float force[3], float moment[3], AircraftState* state, const FlightInputs* inputs,
                      const FlightModelRecord* record);
// Moves the gear towards its levers.
void fmGearTravel_(const FlightInputs* inputs, AircraftState* state, const FlightModelRecord* record);

// --- Flight-control laws and flaps -----------------------------------------------

// The flap notch as an index of the per-notch tables.
int32_t fmFlapNotchIndex_(int32_t notch);
// Commanded angle of attack, radians; sets the record's alpha-rate gain.
float fmPitchLaw_(const FlightInputs* inputs, const AircraftState* state, FlightModelRecord* record, float weight);
// Commanded sideslip, radians.
float fmYawLaw_(const FlightInputs* inputs, const AircraftState* state);
// Writes the aileron command of the commanded roll rate into `rollInput`.
void fmRollLaw_(const AircraftState* state, FlightInputs* inputs, const FlightModelRecord* record);
// Flaps tied to the gear and the airspeed (control-law aircraft).
void fmAutoFlaps_(FlightInputs* inputs, AircraftState* state, const FlightModelRecord* record);
// Flaps following the flap lever.
void fmManualFlaps_(FlightInputs* inputs, AircraftState* state, const FlightModelRecord* record);
