// The description loader: the main file base + ".dat" with the component files
// it names, the ".bdr" cache and the ".icd" initial conditions.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/player/flightmodel/fm_cache.h"
#include "engine/player/flightmodel/fm_description.h"
#include "engine/player/flightmodel/fm_maths.h"
#include "engine/player/flightmodel/fm_models.h"

namespace {

constexpr int32_t kOk = 0;
constexpr int32_t kFailed = -1;

// How a parse went: faulty ends the load; a component that could not be read
// lets it go on but keeps the cache from being written.
struct Parse {
  bool faulty = false;
  bool componentFailed = false;

  // Takes a component reader's result; true while the parse can go on.
  bool Component(int32_t result) {
    if (result == FM_FAULTY) faulty = true;
    else if (result != kOk) componentFailed = true;
    return !faulty;
  }
};

// Names 1 to 13 of the main file, in their order.
enum ComponentName { kTableF, kTableG, kTableC, kTableD, kTableE, kTableA, kTableB, kWing, kGear, kContacts,
                     kMachDrag, kTableH, kEngine, kComponentNames };

// Reads the main description; false when it is faulty.
bool ParseMain(fmFileSource& files, fmText& text, FlightModelRecord* r, Parse* parse) {
  if (!fmReadName_(text, r->name, sizeof r->name) || !fmReadName_(text, r->engineName, sizeof r->engineName))
    return false;

  float g[10];  // tokens 3 to 12
  if (!fmReadNumbers_(text, g, 10)) return false;
  r->referenceArea = g[0];
  r->sideArea1 = g[2] + g[3];
  r->sideArea2 = g[5];
  r->span = g[6];
  r->aspectRatio = r->span * r->span / r->referenceArea;
  const float meanChord = r->referenceArea / r->span;
  r->wingCentre = g[9];
  r->tailArm = g[9] + g[7];
  r->finArm = g[9] + g[8];

  float count;
  if (!fmReadNumber_(text, &count)) return false;
  r->engineCount = fmTrunc_(count);
  if (r->engineCount < 0 || r->engineCount > FM_MAX_ENGINES) return false;
  for (int i = 0; i < r->engineCount; ++i) {
    float e[4];
    if (!fmReadNumbers_(text, e, 4)) return false;
    r->thrustPoint[i][0] = e[0];
    r->thrustPoint[i][1] = e[1];
    r->thrustPoint[i][2] = -e[2];
    r->rotation[i] = e[3];
  }

  char names[kComponentNames][80];
  for (auto& name : names)
    if (!fmReadName_(text, name, sizeof name)) return false;

  if (!parse->Component(fmReadEngine_(files, names[kEngine], r))) return false;
  char extra[80];
  if (r->engineType != FM_ENGINE_JET) {
    if (!fmReadName_(text, extra, sizeof extra) || !parse->Component(fmReadPropeller_(files, extra, r)))
      return false;
  }
  if (!fmReadName_(text, extra, sizeof extra) || !parse->Component(fmReadIceCurves_(files, extra, r))) return false;

  const struct {
    float* table;
    ComponentName name;
  } tables[] = {{r->tableC, kTableC}, {r->tableD, kTableD}, {r->tableE, kTableE}, {r->tableA, kTableA},
                {r->tableB, kTableB}, {r->tableF, kTableF}, {r->tableG, kTableG}};
  for (const auto& t : tables) parse->Component(fmReadAngleTable_(files, t.table, names[t.name]));
  if (!parse->Component(fmReadWing_(files, names[kWing], r)) ||
      !parse->Component(fmReadGear_(files, names[kGear], r)) ||
      !parse->Component(fmReadContactPoints_(files, names[kContacts], r)))
    return false;
  parse->Component(fmReadMachDragTable_(files, names[kMachDrag], r));
  parse->Component(fmReadAngleTable_(files, r->tableH, names[kTableH]));

  // Tokens 20 to 23: the lift curve per flap step.
  if (!fmReadNumbers_(text, r->liftSlope, FM_FLAP_STEPS) || !fmReadNumber_(text, &r->sideForceCoefficient) ||
      !fmReadNumbers_(text, r->maxLift, FM_FLAP_STEPS) || !fmReadNumbers_(text, r->zeroLift, FM_FLAP_STEPS))
    return false;
  for (int i = 0; i < FM_FLAP_STEPS; ++i) r->stallAngle[i] = (r->maxLift[i] - r->zeroLift[i]) / r->liftSlope[i];

  float a[11];  // tokens 24 to 34
  if (!fmReadNumbers_(text, a, 11)) return false;
  r->sideslipDrag = a[0];
  r->gearDrag = static_cast<float>(a[1] * 0.3333333333333333);
  r->groundEffectDrag = a[2];
  r->groundEffectLift = a[3];
  r->inducedDragExponent = a[4];
  r->speedBrakeDrag = a[5];
  r->tailDownwash = a[6];
  r->finSidewash = a[7];
  r->finSidewashLag = a[7] * r->finArm;
  r->wingIncidence = static_cast<float>(a[8] * 0.01745329251994);
  r->tailIncidence = a[9];
  r->flapRate = a[10];
  for (int i = 0; i < FM_FLAP_STEPS; ++i) r->tailTerm[i] = r->tailArm * r->liftSlope[i] * r->tailDownwash;

  float b[19];  // tokens 35 to 53
  if (!fmReadNumbers_(text, b, 19)) return false;
  r->pitchInertia = b[0];
  r->rollInertia = b[1];
  r->yawInertia = b[2];
  r->productOfInertia = b[3];
  r->emptyWeight = b[4];
  r->thrustLine = b[5];
  r->unused4690 = b[6];
  r->finDamping = b[7];
  r->pitchRateGain = b[8];
  r->unused2DBC = b[9];
  r->unused2880 = b[10];
  r->criticalMach = b[11];
  r->machMoment = b[12];
  r->rudderScale = b[13];
  r->aileronScale = b[14] * meanChord * r->span * r->span;
  r->elevatorScale = b[15];
  r->unused4700 = b[16];
  r->brakeForce = static_cast<float>(b[17] * 0.01);
  r->flightControlSystem = fmTrunc_(b[18]);

  for (int i = 0; i < FM_TANKS; ++i)
    if (!fmReadNumber_(text, &r->tankCapacity[i]) || !fmReadNumber_(text, &r->tankArm[i])) return false;
  if (!fmReadNumbers_(text, r->gearTravelTime, FM_LEGS)) return false;

  if (r->flightControlSystem != 0) {
    float k[6];
    if (!fmReadNumbers_(text, k, 6)) return false;
    r->pitchGain = k[0];
    r->alphaRateGain = k[1];
    r->sideslipGain = k[2];
    r->sideslipRateGain = k[3];
    r->rollRateGain = k[4];
    r->rollAccelerationGain = k[5];
  }

  return fmReadEndMarker_(text);
}

int32_t ReadInitialConditions(fmFileSource& files, const std::string& base, AircraftState* s,
                              const FlightModelRecord* r) {
  const std::string name = base + ".icd";
  std::string bytes;
  if (!files.Read(name, &bytes)) return kFailed;
  fmText text(std::move(bytes));
  float v[21];
  if (!fmReadNumbers_(text, v, 21)) {
    std::printf("Error in initial conditions file %s\n", name.c_str());
    return kFailed;
  }
  fmInitialX = v[0];
  fmInitialY = v[1];
  fmInitialAirspeed = v[4];
  s->pitch = static_cast<float>(v[5] * 0.01745329237161969);
  s->bank = static_cast<float>(v[6] * 0.01745329237161969);
  s->heading = static_cast<float>(v[7] * 0.01745329237161969);
  fmInitialAltitude = v[8];
  fmSeaLevelTemperature = v[9];
  fmLapseRate = v[10];
  fmSeaLevelPressure = v[11];
  fmSeaLevelDensity =
      static_cast<float>(v[11] * 0.0023769 * 0.03342245989304813 * 518.7 / (static_cast<double>(v[9]) + 459.7));
  s->windDirection = v[12];
  s->windSpeed = v[13];
  s->verticalWind = 0.0f;
  const double direction = v[12] * 0.01745, speed = v[13] * 1.688;
  s->windVector[0] = static_cast<float>(-speed * std::cos(direction));
  s->windVector[1] = static_cast<float>(speed * std::sin(direction));
  s->windVector[2] = 0.0f;
  s->totalFuel = 0.0f;
  for (int i = 0; i < FM_TANKS; ++i) {
    s->tankFuel[i] = v[14 + i] * r->tankCapacity[i];
    s->totalFuel += s->tankFuel[i];
  }
  return kOk;
}

}  // namespace

void fmSystemError_(const char* text, int error, const char* reason) {
  std::fprintf(stderr, "%s: %s\n", text, error != 0 ? std::strerror(error) : reason);
}

bool fmReadEndMarker_(fmText& text) {
  float marker;
  return fmReadNumber_(text, &marker) && marker == FM_END_MARKER;
}

bool fmJetTablesFit_(const FlightModelRecord* r) {
  // The thrust lookup replaces a Mach number at the tables' top by the top
  // less 1.0, so a top below 1.0 would look up a negative Mach number.
  return r->jetMachStep > 0.0f && r->jetAltitudeStep > 0.0f && r->jetMaxMach >= 1.0f && r->jetMaxAltitude >= 0.0f &&
         fmJetRows_(r) <= FM_JET_ROWS && fmJetColumns_(r) <= FM_JET_COLUMNS;
}

bool fmPropTableFits_(const FlightModelRecord* r) {
  return r->propRows >= 1 && r->propRows <= FM_PROP_ROWS && r->propColumns >= 1 && r->propColumns <= FM_PROP_COLUMNS &&
         r->propAdvanceStep > 0.0f && r->propPowerStep > 0.0f;
}

bool fmCheckRecord_(const FlightModelRecord* r) {
  if (r->engineCount < 0 || r->engineCount > FM_MAX_ENGINES) return false;
  // Values the model divides by.
  if (!(r->referenceArea > 0.0f) || !(r->span > 0.0f) || !(r->pitchInertia > 0.0f) || !(r->rollInertia > 0.0f) ||
      !(r->yawInertia > 0.0f) || !(r->emptyWeight > 0.0f))
    return false;
  for (float e : r->spanEfficiency)
    if (!(e > 0.0f)) return false;
  for (float slope : r->liftSlope)  // the stall angles
    if (slope == 0.0f) return false;
  // The tails' forces of direct control surfaces, and the pitch command of
  // the control laws.
  if (r->flightControlSystem == 0 ? r->tailArm == 0.0f || r->finArm == 0.0f : r->pitchGain == 0.0f) return false;
  // The gear shares side loads by the wheelbase between the nose and main legs.
  if (!(fmWheelbaseX_(0, r) != fmWheelbaseX_(1, r))) return false;
  const int32_t type = r->engineType;
  if (r->engineCount > 0 && type >= FM_ENGINE_PISTON && type <= FM_ENGINE_JET && !(r->engineTimeConstant > 0.0f))
    return false;
  // Table sizes, which the lookups rely on.
  if (type == FM_ENGINE_JET && !fmJetTablesFit_(r)) return false;
  if (type >= FM_ENGINE_PISTON && type <= FM_ENGINE_TWO_STAGE && (!fmPropTableFits_(r) || !(r->propDiameter > 0.0f)))
    return false;
  if (type == FM_ENGINE_PISTON && r->fuelWeight == 0.0f) return false;  // its burn is in pounds
  return true;
}

int32_t fmLoadDescriptionFrom_(fmFileSource& files, const char* basePath, AircraftState* state,
                               FlightModelRecord* record) {
  // Regions a description does not fill hold zeros, never leftover memory.
  std::memset(record, 0, sizeof *record);
  const std::string base = basePath ? basePath : "";
  const std::string cache = base + ".bdr";

  std::string bytes;
  if (!files.Read(base + ".dat", &bytes)) {
    std::string image;
    if (!files.Read(cache, &image)) return kFailed;
    if (image.size() < FM_CACHE_SIZE) {
      fmSystemError_("Problem reading file", 0, kFmFileShort);
      return kFailed;
    }
    fmRecordFromImage_(reinterpret_cast<const uint8_t*>(image.data()), record);
    if (!fmCheckRecord_(record)) {
      std::printf("Error in description file\n");
      return FM_FAULTY;
    }
    return ReadInitialConditions(files, base, state, record);
  }

  fmText text(std::move(bytes));
  Parse parse;
  if (!ParseMain(files, text, record, &parse) || parse.faulty || !fmCheckRecord_(record)) {
    std::printf("Error in description file\n");
    return FM_FAULTY;
  }

  if (parse.componentFailed) {
    // A cache must only ever hold a complete description.
    files.Remove(cache);
  } else {
    std::vector<uint8_t> image(FM_CACHE_SIZE);
    fmRecordToImage_(*record, image.data());
    const int64_t written = files.Write(cache, image.data(), image.size());
    if (written != static_cast<int64_t>(FM_CACHE_SIZE)) {
      // Without a cache the next load parses the description again; the
      // aircraft can fly all the same.
      fmSystemError_("Problem writing file", files.LastError(), "fewer bytes were written than given");
      if (written >= 0) files.Remove(cache);
    }
  }
  return ReadInitialConditions(files, base, state, record);
}

int32_t fmLoadDescription_(const char* base, AircraftState* state, FlightModelRecord* record) {
  return fmLoadDescriptionFrom_(fmPlatformFiles_(), base, state, record);
}
