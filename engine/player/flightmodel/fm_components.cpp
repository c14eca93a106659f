// The component files a description names: engine with its curves or jet
// thrust tables, propeller with its thrust table, ice curves, wing, gear,
// contact points, Mach drag and the angle tables.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "engine/player/flightmodel/fm_cache.h"
#include "engine/player/flightmodel/fm_description.h"
#include "engine/player/flightmodel/fm_maths.h"
#include "engine/player/flightmodel/fm_models.h"

namespace {

// Integers in the text are read as floats and converted by fmTrunc_, so whole numbers are exact
// only up to 2^24. On failure *out keeps its old value.
bool Integer(fmText& text, int32_t* out) {
  float v;
  if (!fmReadNumber_(text, &v)) return false;
  *out = fmTrunc_(v);
  return true;
}

// The text of a component file, or nothing when it cannot be opened; then the
// message (when there is one) is printed with the file's name.
// A table reader's failure: its file could not be read (the system says
// why), or its data ended early.
constexpr char kTableIncomplete[] = "the table could not be read whole";

// Reads the whole file at once, so later failures concern the text and not the disk. A null
// missing makes the failure silent, for files that may be absent. Each reader gets its own fmText,
// so opening a nested file does not move the position in the file that named it.
std::optional<fmText> Open(fmFileSource& files, const char* name, const char* missing) {
  std::string bytes;
  if (!files.Read(name, &bytes)) {
    if (missing) std::printf("%s %s\n", missing, name);
    return std::nullopt;
  }
  return fmText(std::move(bytes));
}

}  // namespace

// Returns 1 when the file cannot be opened, FM_FAULTY when its text is malformed, and -1 when the
// curves fail; for a jet it hands on the thrust table's result. Fields are stored as they are
// read, so after a failure the record may be partly changed.
int32_t fmReadEngine_(fmFileSource& files, const char* name, FlightModelRecord* r) {
  std::optional<fmText> file = Open(files, name, "Cannot open engine description file");
  if (!file) return 1;
  fmText& text = *file;
  float v[12];
  if (!fmReadName_(text, r->engineName, sizeof r->engineName) || !Integer(text, &r->engineType) ||
      !fmReadNumbers_(text, v, 12))
    return FM_FAULTY;
  r->fuelWeight = v[0];
  // Multiplying by the rounded reciprocal and dividing by 3600, as the next line does, can differ
  // in the last bit, so the two forms are not interchangeable. An input of 7200 gives about 2
  // either way.
  r->fuelConsumption = v[1] * (1.0f / 3600.0f);  // the float nearest to 1/3600
  r->fixedFuelFlow = v[2] / 3600.0f;
  // The pointers follow the order of the numbers in the file, not that of the record: v[3] is the
  // time constant and v[11] the temperature rise of B.
  float* const group[] = {&r->engineTimeConstant, &r->fullThrottleSpeed, &r->maxEngineSpeed,
                          &r->idleSpeed,          &r->pressureCFactor,   &r->temperatureARise,
                          &r->pressureA,          &r->pressureB,         &r->temperatureBRise};
  for (int i = 0; i < 9; ++i) *group[i] = v[3 + i];

  // Stays 0 unless a jet thrust table fails. That failure is held back until the end marker has
  // been checked, so FM_FAULTY takes precedence over it.
  int32_t result = 0;
  const int32_t type = r->engineType;
  // A type that is neither one of these three nor a jet has no further data, and the end marker
  // must follow directly.
  if (type == FM_ENGINE_PISTON || type == FM_ENGINE_SUPERCHARGED || type == FM_ENGINE_TWO_STAGE) {
    float p[21];
    if (!fmReadNumbers_(text, p, 21)) return FM_FAULTY;
    // File order again: the emergency pressure comes before the normal one, and magnetoDrop2
    // before magnetoDrop1.
    float* const piston[] = {&r->carburettorType,   &r->unused3344,        &r->exhaustThrust,
                             &r->ratedPressureEmergency, &r->ratedPressureNormal, &r->unused34FC,
                             &r->pressureOffset[0], &r->speedOffset[0],    &r->ramFactor,
                             &r->propellerLoss,     &r->magnetoDrop2,      &r->magnetoDrop1,
                             &r->carburettorCapacity};
    for (int i = 0; i < 13; ++i) *piston[i] = p[i];
    r->torqueFactor = static_cast<float>(p[13] * 0.15);
    r->gearRatio = p[14];
    // Computed in double and rounded to float once at the end. An input of 36 gives 0.36 / 3600 =
    // 0.0001.
    r->fuelPerMixture = static_cast<float>(p[15] * 0.01 / 3600.0);
    r->pressureExponent[0] = p[16];
    r->speedExponent[0] = p[17];
    r->temperatureExponent[0] = p[18];
    r->powerConstant[0] = p[19];
    r->criticalPressure[0] = p[20];
    // Only the two-stage type fills index 1 of the per-stage arrays and the two switching
    // altitudes. The other types leave whatever the record held there.
    if (type == FM_ENGINE_TWO_STAGE) {
      float s[9];
      if (!fmReadNumbers_(text, s, 9)) return FM_FAULTY;
      float* const stage[] = {&r->pressureOffset[1],      &r->speedOffset[1],  &r->pressureExponent[1],
                              &r->speedExponent[1],       &r->temperatureExponent[1], &r->powerConstant[1],
                              &r->criticalPressure[1],    &r->stageUpAltitude, &r->stageDownAltitude};
      for (int i = 0; i < 9; ++i) *stage[i] = s[i];
    }
    char curves[80];
    if (!fmReadName_(text, curves, sizeof curves)) return FM_FAULTY;
    if (fmReadEngineCurves_(files, curves, r) != 0) {
      fmSystemError_("Engine data tables returned an error", files.LastError(), kTableIncomplete);
      return -1;
    }
  } else if (type == FM_ENGINE_JET) {
    char table[80];
    float j[4];
    if (!fmReadName_(text, table, sizeof table) || !fmReadNumbers_(text, j, 4)) return FM_FAULTY;
    r->jetMaxMach = j[0];
    r->jetMaxAltitude = j[1];
    r->jetMachStep = j[2];
    r->jetAltitudeStep = j[3];
    // The table read next loops over row and column counts taken from the record, while jetThrust
    // is fixed at 23 rows by 7 columns, so the fit has to be settled first.
    if (!fmJetTablesFit_(r)) return FM_FAULTY;
    result = fmReadJetThrustTable_(files, table, r);
  }
  if (!fmReadEndMarker_(text)) return FM_FAULTY;
  return result;
}

int32_t fmReadEngineCurves_(fmFileSource& files, const char* name, FlightModelRecord* r) {
  std::optional<fmText> file = Open(files, name, "Cannot open engine profile curves");
  if (!file) return -1;
  fmText& text = *file;
  // Each row of the file gives one value to each of these five curves, in this order. A value's
  // index comes from the row's position alone, so the rows must be complete and in ascending
  // order.
  float* const curves[] = {r->curveHeat, r->curveGaugeMixture, r->curveFuel, r->curveConsumption,
                           r->curveGaugeThrottle};
  for (int i = 0; i < FM_CURVE_SIZE; ++i) {
    std::string_view percent;  // the line's percent, not used
    if (!text.NextToken(&percent)) return -1;
    for (float* curve : curves)
      if (!fmReadValue_(text, &curve[i])) return -1;
  }
  return 0;
}

int32_t fmReadJetThrustTable_(fmFileSource& files, const char* name, FlightModelRecord* r) {
  std::optional<fmText> file = Open(files, name, "Cannot open file");
  if (!file) return -1;
  fmText& text = *file;
  // The counts come from the record, so the jet limits and steps must be set before the call.
  const int32_t rows = fmJetRows_(r), columns = fmJetColumns_(r);
  // The file holds three full grids one after another, although k is the innermost index in
  // memory. With 2 rows and 3 columns, the seventh value goes to [0][0][1].
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < columns; ++j)
        if (!fmReadValue_(text, &r->jetThrust[i][j][k])) {
          fmSystemError_("Unexpected end of file in prop thrust data", 0, kFmFileShort);
          return -1;
        }
  return 0;
}

int32_t fmReadPropeller_(fmFileSource& files, const char* name, FlightModelRecord* r) {
  std::optional<fmText> file = Open(files, name, "Cannot open prop description file");
  if (!file) return -1;
  fmText& text = *file;
  float v[12];
  if (!fmReadNumbers_(text, v, 12)) return FM_FAULTY;
  r->unused468C = fmTrunc_(v[0]);
  r->propDiameter = v[1];
  r->propInertia = v[2];
  r->unused4680 = fmTrunc_(v[3]);
  r->propNormalForce = v[4];
  r->windmillFactor = v[5];
  r->propMaxAdvance = v[6];
  r->propMaxPower = v[7];
  // The counts arrive as floats like the rest of the file and are stored as integers, ready to
  // serve as loop bounds.
  r->propRows = fmTrunc_(v[8]);
  r->propColumns = fmTrunc_(v[9]);
  r->propAdvanceStep = v[10];
  r->propPowerStep = v[11];
  // Must come before the table is read, because fmReadPropThrustTable_ trusts these counts to stay
  // within the 25 by 13 array.
  if (!fmPropTableFits_(r)) return FM_FAULTY;
  // Clears cells outside the rows and columns in use, so nothing from an earlier propeller remains
  // there or goes into a cache image.
  std::memset(r->propThrust, 0, sizeof r->propThrust);
  char table[80];
  if (!fmReadName_(text, table, sizeof table)) return FM_FAULTY;
  if (fmReadPropThrustTable_(files, table, r) != 0) {
    fmSystemError_("prop table returned an error", files.LastError(), kTableIncomplete);
    return -1;
  }
  return 0;
}

int32_t fmReadPropThrustTable_(fmFileSource& files, const char* name, FlightModelRecord* r) {
  std::optional<fmText> file = Open(files, name, "Cannot open prop thrust table");
  if (!file) return -1;
  fmText& text = *file;
  // Values run along each row in turn: with 3 columns, the fourth value goes to [1][0]. The bounds
  // are not checked again here.
  for (int i = 0; i < r->propRows; ++i)
    for (int j = 0; j < r->propColumns; ++j)
      if (!fmReadValue_(text, &r->propThrust[i][j])) {
        fmSystemError_("Unexpected end of file in prop thrust data", 0, kFmFileShort);
        return -1;
      }
  return 0;
}

int32_t fmReadIceCurves_(fmFileSource& files, const char* name, FlightModelRecord* r) {
  std::optional<fmText> file = Open(files, name, "Cannot open ice profile curves");
  if (!file) return -1;
  fmText& text = *file;
  // The file holds 101 values; the last would lie on the pitch inertia, which
  // the main file sets afterwards, so it never survives.
  float last;
  // Index 100 goes to the spare variable because iceCurve has only 100 elements. All 101 values
  // must still be present: a file with 100 makes the call fail.
  for (int i = 0; i <= 100; ++i)
    if (!fmReadValue_(text, i < 100 ? &r->iceCurve[i] : &last)) return -1;
  return 0;
}

int32_t fmReadWing_(fmFileSource& files, const char* name, FlightModelRecord* r) {
  std::optional<fmText> file = Open(files, name, "Cannot open wing description file");
  if (!file) return -1;
  fmText& text = *file;
  // Index 0 is the retracted flap, which adds nothing. The file leaves it out and lists only the
  // five remaining settings, stored at indices 1 to 5.
  r->flapMoment[0] = r->flapDrag[0] = r->flapLift[0] = 0.0f;
  if (!fmReadNumbers_(text, &r->flapLift[1], 5) || !fmReadNumbers_(text, &r->flapMoment[1], 5) ||
      !fmReadNumbers_(text, &r->flapDrag[1], 5) || !fmReadNumbers_(text, r->minDragLift, 6) ||
      !fmReadNumbers_(text, r->spanEfficiency, 6))
    return FM_FAULTY;
  for (fmLiftingSurface& s : r->surfaces) {
    float v[9];
    if (!fmReadNumbers_(text, v, 9)) return FM_FAULTY;
    s.area = v[0];
    s.chord = v[1];
    s.position[0] = v[2];
    s.position[1] = v[3];
    s.position[2] = v[4];
    const double incidence = v[5] * FM_DEG_TO_RAD, dihedral = v[6] * FM_DEG_TO_RAD;
    // With zero incidence and dihedral the chordwise vector is (-1, 0, 0) and the span direction
    // (0, 1, 0), whose cross product in that order is (0, 0, -1). A dihedral of 90 degrees turns
    // the span to (0, 0, 1) and the normal to (0, 1, 0). Swapping the arguments below would flip
    // every normal.
    const float chordwise[3] = {static_cast<float>(-std::cos(incidence)), 0.0f,
                                static_cast<float>(-std::sin(incidence))};
    s.spanDirection[0] = 0.0f;
    s.spanDirection[1] = static_cast<float>(std::cos(dihedral));
    s.spanDirection[2] = static_cast<float>(std::sin(dihedral));
    vecCross_(s.normal, chordwise, s.spanDirection);
    s.zero = 0.0f;
    s.aileronDeflection = v[7];
    s.unused = v[8];
  }
  // Reached only when all surfaces were read; after an early return the table pointers are as they
  // were before the call.
  fmSetSurfaceTables_(r);
  return 0;
}

int32_t fmReadGear_(fmFileSource& files, const char* name, FlightModelRecord* r) {
  std::optional<fmText> file = Open(files, name, "Cannot open gear description file");
  if (!file) return -1;
  fmText& text = *file;
  for (fmGearLeg& g : r->gearLegs) {
    float v[18];
    // Eighteen numbers per leg: the length, three vectors of three, the angle and seven
    // coefficients. The inner loop takes the vectors from indices 1, 4 and 7.
    if (!fmReadNumbers_(text, v, 18)) return FM_FAULTY;
    g.strutLength = v[0];
    for (int i = 0; i < 3; ++i) {
      g.attachment[i] = v[1 + i];
      g.retractionAxis[i] = v[4 + i];
      g.strutVector[i] = v[7 + i];
    }
    // The file gives degrees and the record keeps radians: 90 becomes about 1.5708.
    g.retractionAngle = static_cast<float>(v[10] * 0.017453530803322792);
    g.springRate = v[11];
    g.damping = v[12];
    g.steeringLimit = v[13];
    g.rollingResistance = v[14];
    g.staticFriction = v[15];
    g.slidingFriction = v[16];
    g.lateralStiffness = v[17];
  }
  return 0;
}

int32_t fmReadContactPoints_(fmFileSource& files, const char* name, FlightModelRecord* r) {
  std::optional<fmText> file = Open(files, name, "Cannot open contact point description file");
  if (!file) return -1;
  fmText& text = *file;
  // The number of points is fixed by the record, so a file with fewer is faulty, while text after
  // the last one is not looked at.
  for (fmContactPoint& c : r->contactPoints) {
    float v[6];
    if (!fmReadNumbers_(text, v, 6)) return FM_FAULTY;
    for (int i = 0; i < 3; ++i) c.position[i] = v[i];
    c.springRate = v[3];
    c.damping = v[4];
    c.friction = v[5];
  }
  return 0;
}

int32_t fmReadMachDragTable_(fmFileSource& files, const char* name, FlightModelRecord* r) {
  std::optional<fmText> file = Open(files, name, nullptr);  // no message for this one
  if (!file) {
    // A missing file leaves a table of zeros, so no values from an earlier load remain. The -1
    // still tells the caller that nothing was read.
    std::memset(r->machDrag, 0, sizeof r->machDrag);
    return -1;
  }
  fmText& text = *file;
  for (float& v : r->machDrag)
    if (!fmReadValue_(text, &v)) return -1;
  return 0;
}

// The table must have room for FM_TABLE_SIZE floats, as tableA has; the pointer carries no length.
// Values read before a failure stay in it.
int32_t fmReadAngleTable_(fmFileSource& files, float* table, const char* name) {
  std::optional<fmText> file = Open(files, name, "Cannot open file");
  if (!file) return -1;
  fmText& text = *file;
  for (int i = 0; i < FM_TABLE_SIZE; ++i)
    if (!fmReadValue_(text, &table[i])) return -1;
  return 0;
}
