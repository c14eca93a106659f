// The description loader and its component readers.
//
// Results: 0 read; FM_FAULTY the description is faulty (a number or name that
// cannot be read, a name too long for its buffer, a count or table size beyond
// the record, a missing end marker), which fails the whole load; any other
// value means the component could not be read: its message has been printed,
// its part of the record stays as it was and no cache is written.
#pragma once

#include <cstdint>

#include "engine/player/flightmodel/flightmodel.h"
#include "engine/player/flightmodel/fm_text.h"

constexpr int32_t FM_FAULTY = 2;
constexpr float FM_END_MARKER = -999.0f;

// fmLoadDescription_ over the given files.
int32_t fmLoadDescriptionFrom_(fmFileSource& files, const char* base, AircraftState* state,
                               FlightModelRecord* record);

// The description's values that the model divides by, its counts and its
// table sizes; false when the record cannot be flown.
bool fmCheckRecord_(const FlightModelRecord* record);
// The jet thrust tables' steps and tops, and the rows and columns they give,
// fit the record; the propeller table's counts and steps likewise.
bool fmJetTablesFit_(const FlightModelRecord* record);
bool fmPropTableFits_(const FlightModelRecord* record);

// Reads the end marker that closes a description file; false when the next
// number is missing or not the marker.
bool fmReadEndMarker_(fmText& text);
// Prints a message of the system kind to the error stream: the text, ": "
// and the reason, which is the system's text for `error` when a call failed
// and set it (error not 0), or else `reason`. A file that merely ends early
// failed no call, and errno then holds whatever an earlier call left there.
void fmSystemError_(const char* text, int error, const char* reason);
// What a file that ends before its data does is reported as.
inline constexpr char kFmFileShort[] = "the file is shorter than expected";

int32_t fmReadEngine_(fmFileSource& files, const char* name, FlightModelRecord* record);
int32_t fmReadEngineCurves_(fmFileSource& files, const char* name, FlightModelRecord* record);
int32_t fmReadJetThrustTable_(fmFileSource& files, const char* name, FlightModelRecord* record);
int32_t fmReadPropeller_(fmFileSource& files, const char* name, FlightModelRecord* record);
int32_t fmReadPropThrustTable_(fmFileSource& files, const char* name, FlightModelRecord* record);
int32_t fmReadIceCurves_(fmFileSource& files, const char* name, FlightModelRecord* record);
int32_t fmReadWing_(fmFileSource& files, const char* name, FlightModelRecord* record);
int32_t fmReadGear_(fmFileSource& files, const char* name, FlightModelRecord* record);
int32_t fmReadContactPoints_(fmFileSource& files, const char* name, FlightModelRecord* record);
int32_t fmReadMachDragTable_(fmFileSource& files, const char* name, FlightModelRecord* record);
int32_t fmReadAngleTable_(fmFileSource& files, float* table, const char* name);
