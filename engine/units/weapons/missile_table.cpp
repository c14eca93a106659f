// The missile table, built in code each time the Missile class registers,
// and the range figures the HUD and the launchers read from it.
#include <cmath>

#include "engine/units/weapons/missile.h"

namespace {

// Stored for "no limit": any value of pi or more passes every cone test.
constexpr double kNone = 4.141592654;

// The flight half of a row. The kMotion initialisers are positional, so a field added, removed or
// moved here shifts the values in every filled row; neighbouring fields of the same type would
// swap without a compile error.
struct Motion {
  const char* shape;
  uint32_t maxSpeed, burn, ignition, guidance, thrust, drag;
  double turnRate;
};
// The damage, seeker and range half of a row, joined to Motion only by sharing its array index. It
// is filled by position too, so field order matters here as well.
struct Warhead {
  uint32_t damage;
  int16_t strength;
  uint32_t blastRadius;
  uint8_t trail;
  uint32_t value;
  uint8_t seeker, law;
  uint16_t kinds;
  double seekerHalfAngle, aspectLimit, reliability;
  uint32_t maxRange;
};

// Row 11 is never filled.
const Motion kMotion[MISSILE_TYPE_COUNT] = {
    {"Aim-9.3dw", 800000, 8192, 128, 256, 370000, 50000, 0.00025132741232},
    {"Aim-9.3dw", 800000, 10240, 128, 256, 370000, 50000, 0.0002792526803555556},
    {"Aim-9.3dw", 800000, 30720, 128, 256, 370000, 50000, 0.0003909537524977778},
    {"Aim-9-2.3dw", 800000, 32768, 128, 128, 370000, 50000, 0.0004188790205333333},
    {"Aim-9-2.3dw", 800000, 40960, 128, 128, 370000, 50000, 0.0004886921906222222},
    {"Aim-9.3dw", 700000, 20480, 256, 1024, 600000, 50000, 0.0002094395102666666},
    {"Aim-9.3dw", 800000, 25600, 256, 1024, 600000, 50000, 0.0003490658504444444},
    {"Aim-7.3dw", 1280000, 40960, 256, 2048, 600000, 50000, 0.0001675516082133334},
    {"Aim-9.3dw", 950000, 25600, 256, 1024, 600000, 50000, 0.0004886921906222222},
    {"Aim-9-2.3dw", 950000, 35840, 256, 1024, 600000, 50000, 0.0005585053607111111},
    {"Aim-9.3dw", 900000, 35840, 256, 1024, 600000, 50000, 0.0004188790205333333},
    {},
    {"Aim-7.3dw", 1180000, 122880, 256, 2048, 450000, 50000, 0.0001396263401777778},
    {"Aim-7.3dw", 1180000, 122880, 256, 2048, 450000, 50000, 0.0002094395102666666},
    {"Aim-7.3dw", 1280000, 286720, 256, 2048, 500000, 50000, 0.0002792526803555556},
    {"Aim-7.3dw", 1280000, 286720, 256, 2048, 500000, 50000, 0.0003490658504444444},
    {"Aim-7.3dw", 410000, 28672, 256, 2048, 180000, 50000, 0.0001396263401777778},
    {"Aim-7.3dw", 700000, 20480, 256, 2048, 400000, 50000, 0.0002094395102666666},
    {"Aim-7.3dw", 700000, 30720, 256, 2048, 400000, 50000, 0.0002792526803555556},
    {"Aim-7.3dw", 1280000, 133120, 256, 2048, 600000, 50000, 0.0001535889741955556},
    {"Aim-9.3dw", 900000, 61440, 256, 1024, 600000, 50000, 0.0003490658504444444},
    {"Aim-9.3dw", 900000, 204800, 256, 1024, 600000, 50000, 0.0004607669225866667},
    {"Aim-120.3dw", 1200000, 81920, 256, 2048, 500000, 50000, 0.0004188790205333333},
    {"Agm-45.3dw", 550000, 53248, 256, 2048, 200000, 40000, 0.0004188790205333333},
    {"Agm-65a.3dw", 400000, 35840, 256, 2048, 100000, 50000, 0.0001396263401777778},
    {"Agm-88.3dw", 650000, 75776, 256, 2048, 200000, 40000, 0.0002094395102666666},
    {"Agm-84.3dw", 290000, 460800, 256, 4096, 50000, 40000, 0.00006981317008888889},
    {"Agm-119.3dw", 230000, 256000, 256, 4096, 50000, 40000, 0.00006981317008888889},
    {"Agm-45.3dw", 800000, 20480, 0, 512, 300000, 50000, 0.0002792526803555556},
    {"Durandal.3dw", 260000, 4096, 0, 0, 200000, 1000, 0},
    {"Scd_1_m.3dw", 300000, 204800, 0, 204800, 160000, 30000, 0},
};

// Degrees converted to radians, the unit the rows hold: k20 is 20 * pi / 180 = 0.349. Even k90, at
// 1.571, stays below MISSILE_NO_LIMIT and so still limits a cone test.
constexpr double k10 = 0.1745329252222222, k15 = 0.2617993878333334, k20 = 0.3490658504444444,
                 k25 = 0.4363323130555556, k30 = 0.5235987756666667, k32 = 0.5585053607111111,
                 k35 = 0.6108652382777777, k40 = 0.6981317008888889, k50 = 0.8726646261111111,
                 k55 = 0.9599310887222222, k90 = 1.570796327;

// Entry i must describe the same weapon as kMotion[i]. The array size catches a surplus entry, but
// a shortfall compiles and leaves zeros at the end, so insert or remove rows in both arrays
// together and keep the empty and ballistic row constants in step.
const Warhead kWarhead[MISSILE_TYPE_COUNT] = {
    {105, 2, 1500, 2, 70, 0, 1, 0x10, k20, k30, 0.935, 400000},
    {125, 2, 2000, 2, 75, 0, 1, 0x10, k20, k40, 0.958, 500000},
    {125, 2, 2000, 2, 78, 0, 1, 0x10, k25, k90, 0.9715, 1500000},
    {125, 2, 2000, 2, 85, 0, 1, 0x10, k25, kNone, 0.984, 1800000},
    {125, 2, 2500, 1, 85, 0, 2, 0x10, k40, kNone, 0.992, 1800000},
    {125, 2, 600, 2, 70, 0, 0, 0x10, k10, k30, 0.93, 400000},
    {125, 2, 1800, 2, 75, 0, 1, 0x10, k20, k35, 0.94, 600000},
    {250, 2, 5000, 3, 750, 0, 1, 0x10, k20, k30, 0.95, 2000000},
    {105, 2, 1000, 2, 55, 0, 1, 0x10, k30, k40, 0.96, 500000},
    {125, 2, 2500, 1, 125, 0, 2, 0x10, k40, kNone, 0.98, 750000},
    {105, 2, 2500, 2, 155, 0, 1, 0x10, k32, kNone, 0.97, 750000},
    {},
    {150, 2, 2500, 3, 200, 1, 0, 0x70, k20, kNone, 0.9715, 3700000},
    {175, 2, 4500, 3, 205, 1, 1, 0x70, k25, kNone, 0.984, 3700000},
    {175, 2, 5500, 3, 230, 1, 2, 0x70, k30, kNone, 0.9915, 8000000},
    {175, 2, 5500, 3, 250, 1, 2, 0x70, k40, kNone, 0.994, 8000000},
    {105, 2, 2500, 3, 250, 1, 0, 0x70, k10, kNone, 0.935, 600000},
    {105, 2, 600, 2, 75, 1, 0, 0x70, k15, kNone, 0.958, 650000},
    {105, 2, 2000, 2, 80, 1, 1, 0x70, k20, kNone, 0.965, 900000},
    {250, 2, 6500, 2, 800, 1, 1, 0x10, k20, kNone, 0.9715, 6500000},
    {105, 2, 2500, 2, 155, 1, 1, 0x10, k32, kNone, 0.984, 1400000},
    {300, 2, 3000, 2, 105, 1, 2, 0x10, k35, kNone, 0.9915, 5000000},
    {175, 2, 4500, 1, 150, 2, 2, 0x70, k55, kNone, 0.996, 4000000},
    {100, 2, 2000, 2, 180, 2, 0, 0x0e, k50, kNone, 0.987, 2800000},
    {200, 5, 3500, 2, 250, 3, 3, 0x0e, k50, kNone, 0.99, 1200000},
    {150, 3, 4000, 2, 360, 3, 0, 0x0e, k50, kNone, 0.9915, 4800000},
    {400, 5, 6000, 2, 555, 2, 3, 0x0e, k50, kNone, 0.995, 8000000},
    {300, 5, 4000, 2, 350, 2, 3, 0x0e, k50, kNone, 0.9915, 4000000},
    {125, 2, 2500, 3, 70, 2, 0, 0x10, k40, kNone, 0.95, 1000000},
    {300, 10, 2500, 2, 204, 5, 0, 0x0e, kNone, kNone, 1.1, 0},
    {2000, 3, 30000, 3, 2500, 5, 0, 0x08, kNone, kNone, 1.1, 0},
};

}  // namespace

extern "C" {

// Zero until missileBuildTable_ runs. Rows are rewritten in place, so a row pointer such as
// MissileData::type keeps its address through a rebuild but sees the new contents.
MissileType missileTypes[MISSILE_TYPE_COUNT];

// Merges the two constant arrays into the public rows. It can be run repeatedly, and each run
// discards whatever was changed in missileTypes since the last.
void missileBuildTable_(void) {
  for (int i = 0; i < MISSILE_TYPE_COUNT; ++i) {
    MissileType& t = missileTypes[i];
    // Clearing comes before the skip below, so that the empty row is reset as well. Its index
    // field is then 0, the same as row 0's, and cannot be used to recognise it.
    t = {};
    if (i == MISSILE_EMPTY_ROW) continue;
    const Motion& m = kMotion[i];
    const Warhead& w = kWarhead[i];
    t.maxSpeed = m.maxSpeed;
    t.burnTime = m.burn;
    t.ignitionDelay = m.ignition;
    t.guidanceDelay = m.guidance;
    t.thrust = m.thrust;
    t.drag = m.drag;
    t.turnRate = m.turnRate;
    t.damage = w.damage;
    t.strength = w.strength;
    t.blastRadius = w.blastRadius;
    t.trailClass = w.trail;
    t.value = w.value;
    t.index = static_cast<uint8_t>(i);
    t.seekerClass = w.seeker;
    t.guidanceLaw = w.law;
    t.targetKinds = w.kinds;
    t.seekerHalfAngle = w.seekerHalfAngle;
    t.aspectLimit = w.aspectLimit;
    t.reliability = w.reliability;
    t.maxRange = w.maxRange;
    // Copies the pointer only. The names are string literals that last as long as the program, so
    // nothing has to free them.
    t.shape = m.shape;
  }
}

// The shared index check for the lookups below. It tests the index, not the contents: before the
// table is built, a valid index still yields a non-null row, full of zeros.
const MissileType* missileTypeRow_(int32_t index) {
  if (index < 0 || index >= MISSILE_TYPE_COUNT || index == MISSILE_EMPTY_ROW) return nullptr;
  return &missileTypes[index];
}

const char* missileTypeShapeFile_(uint8_t missileType) {
  const MissileType* t = missileTypeRow_(missileType);
  // The row serves just as the validity check; the name comes from kMotion, so it is available
  // even before the table is built.
  return t ? kMotion[missileType].shape : nullptr;
}

// Rows 29 and 30 store a range of 0, so a zero result does not by itself mean a bad index.
uint32_t missileMaxRange_(int32_t index) {
  const MissileType* t = missileTypeRow_(index);
  return t ? t->maxRange : 0;
}

int32_t missileMinRange_(int32_t index) {
  const MissileType* t = missileTypeRow_(index);
  if (!t) return 0;
  // Roughly the distance flown at top speed during the guidance delay, ignoring the time spent
  // accelerating. Dividing before multiplying keeps the product within 32 bits, which row 30 would
  // otherwise overflow, at the cost of some rounding down: row 0 gives 25 * 781 = 19525, where the
  // exact figure is 20000.
  return static_cast<int32_t>((t->guidanceDelay / 10) * (t->maxSpeed / 1024));
}

// Models two phases, constant acceleration from the launcher's speed to top speed, then cruise.
// Ignition delay, burn time and drag are left out. A tenth of a speed is the distance covered in
// 1024 ms, so the result counts units of 1024 ms, not milliseconds.
double missileLaunchEnvelope_(int32_t index, double range, double closure, double ownSpeed) {
  const MissileType* t = missileTypeRow_(index);
  // An index without a row also gives -1, so callers cannot tell it from a launcher that is too
  // fast.
  if (!t) return -1.0;
  const double v = static_cast<double>(t->maxSpeed / 10);
  const double a = static_cast<double>(t->thrust / 10);
  const double c = closure * 0.1;
  const double s = ownSpeed * 0.1;
  if (c + v - s < 0) return -1.0;
  double time = 0, distance = 0;
  // The gap closes at c at launch and at c + v - s once top speed is reached. For row 0 with
  // ownSpeed 300000 and closure 100000, time is 50000 / 37000 = 1.35 and distance 47297. A
  // launcher already at or above v skips this phase, leaving both at 0.
  if (s < v) {
    time = (v - s) / a;
    distance = (a * time / 2 + c) * time;
  }
  // The target is reached while still accelerating, so this takes the positive root of a*t*t/2 +
  // c*t = range. In the same example a range of 20000 gives 0.80.
  if (range < distance) return (std::sqrt(c * c + 2 * a * range) - c) / a;
  // The rest of the gap closes at the final rate: a range of 107297 leaves 60000 at 60000 per
  // unit, 2.35 in all. With a fast receding target distance can be negative, which correctly
  // lengthens this leg.
  return time + (range - distance) / (v - s + c);
}

}  // extern "C"
