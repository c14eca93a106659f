/*
 * Converts a flight model record to a flat byte image and back without depending on how the
 * compiler lays out the struct. One template names every field with its offset, and the object
 * passed to it decides what happens there: store, load, or only add up sizes. The adding up runs
 * at compile time, so a misplaced offset stops the build before any image is written with it.
 * Loading ends with a separate pass that points the lifting surfaces at tables inside the same
 * record. Both directions work on a buffer of FM_CACHE_SIZE bytes that the caller owns.
 */
#include "engine/player/flightmodel/fm_cache.h"

#include <bit>
#include <cstring>

#include "pel/core/bytes.h"

namespace {

// Every field of the record with its offset in the image, in image order. The
// same list drives the writer, the reader and the compile-time layout check.
template <class Io, class Rec>
constexpr void VisitRecord(Io& io, Rec& r) {
  // The call chosen must match the member's type: the reader binds a plain float& or int32_t&, so
  // a wrong pairing does not compile there, while the layout check alone would accept any type.
  io.f32(0x0000, r.aileronScale);
  io.chars(0x0004, r.name);
  io.f32s(0x0018, r.stallAngle);
  io.f32(0x0030, r.aspectRatio);
  io.f32(0x0034, r.brakeForce);
  // Each lettered table takes 1444 bytes, which is 361 floats: tableA starts at 0x0038 and ends at
  // 0x05DC, where tableB begins.
  io.f32s(0x0038, r.tableA);
  io.f32s(0x05DC, r.tableB);
  io.f32s(0x0B80, r.minDragLift);
  io.f32s(0x0B98, r.tableC);
  io.f32s(0x113C, r.tableD);
  io.f32s(0x16E0, r.tableE);
  io.f32(0x1C84, r.wingCentre);
  for (uint32_t i = 0; i < FM_CONTACT_POINTS; ++i) {
    // The auto& takes on the record's constness, so the same line serves the writer's const record
    // and the reader's mutable one.
    auto& c = r.contactPoints[i];
    // Five points of 24 bytes take 120 bytes, from 0x1C88 up to maxLift at 0x1D00.
    const uint32_t b = 0x1C88 + 24 * i;
    io.f32s(b + 0x00, c.position);
    io.f32(b + 0x0C, c.springRate);
    io.f32(b + 0x10, c.damping);
    io.f32(b + 0x14, c.friction);
  }
  io.f32s(0x1D00, r.maxLift);
  io.f32s(0x1D18, r.tableF);
  io.f32s(0x22BC, r.tableG);
  io.f32(0x2860, r.groundEffectLift);
  io.f32(0x2864, r.sideForceCoefficient);
  io.f32s(0x2868, r.tailTerm);
  io.f32(0x2880, r.unused2880);
  io.f32s(0x2884, r.machDrag);
  io.f32s(0x2D34, r.flapDrag);
  io.f32(0x2D4C, r.groundEffectDrag);
  io.f32(0x2D50, r.gearDrag);
  io.f32(0x2D54, r.sideslipDrag);
  io.f32s(0x2D58, r.liftSlope);
  io.f32s(0x2D70, r.zeroLift);
  io.f32s(0x2D88, r.flapMoment);
  io.f32s(0x2DA0, r.flapLift);
  io.f32(0x2DB8, r.tailDownwash);
  io.f32(0x2DBC, r.unused2DBC);
  io.f32(0x2DC0, r.finSidewash);
  io.f32(0x2DC4, r.finSidewashLag);
  io.f32(0x2DC8, r.elevatorScale);
  io.f32(0x2DCC, r.emptyWeight);
  io.chars(0x2DD0, r.engineName);
  io.bytes(0x2E20, r.reserved2E20);
  io.f32(0x2E34, r.stageUpAltitude);
  io.f32(0x2E38, r.stageDownAltitude);
  io.f32(0x2E3C, r.jetMachStep);
  io.f32s(0x2E40, r.curveConsumption);
  io.f32s(0x2FD4, r.curveHeat);
  io.f32(0x3168, r.fuelPerMixture);
  io.f32(0x316C, r.propellerLoss);
  io.f32(0x3170, r.magnetoDrop1);
  io.f32(0x3174, r.magnetoDrop2);
  io.f32s(0x3178, r.curveGaugeMixture);
  io.f32(0x330C, r.torqueFactor);
  io.f32(0x3310, r.gearRatio);
  io.f32s(0x3314, r.pressureExponent);
  io.f32s(0x331C, r.speedExponent);
  io.f32s(0x3324, r.temperatureExponent);
  io.f32s(0x332C, r.powerConstant);
  io.f32(0x3334, r.fuelWeight);
  io.f32(0x3338, r.idleSpeed);
  io.f32(0x333C, r.fixedFuelFlow);
  io.f32(0x3340, r.carburettorType);
  io.f32(0x3344, r.unused3344);
  io.f32(0x3348, r.exhaustThrust);
  io.f32(0x334C, r.jetAltitudeStep);
  io.f32(0x3350, r.jetMaxMach);
  io.f32(0x3354, r.jetMaxAltitude);
  io.f32(0x3358, r.fullThrottleSpeed);
  io.f32(0x335C, r.maxEngineSpeed);
  io.f32s(0x3360, r.curveFuel);
  io.f32s(0x34F4, r.pressureOffset);
  io.f32(0x34FC, r.unused34FC);
  io.f32(0x3500, r.ratedPressureNormal);
  io.f32(0x3504, r.ratedPressureEmergency);
  io.f32(0x3508, r.temperatureBRise);
  io.f32(0x350C, r.pressureB);
  io.f32(0x3510, r.temperatureARise);
  io.f32(0x3514, r.pressureA);
  io.f32(0x3518, r.pressureCFactor);
  io.f32s(0x351C, r.curveGaugeThrottle);
  io.f32(0x36B0, r.ramFactor);
  io.f32s(0x36B4, r.speedOffset);
  io.f32s(0x36BC, r.criticalPressure);
  io.f32(0x36C4, r.fuelConsumption);
  io.f32(0x36C8, r.carburettorCapacity);
  // Each cell holds three floats (12 bytes) and each row seven cells (84 bytes). Cell [2][3]
  // therefore starts at 0x36CC + 168 + 36 = 0x3798. The 23 rows end where engineTimeConstant
  // begins.
  for (uint32_t i = 0; i < FM_JET_ROWS; ++i)
    for (uint32_t j = 0; j < FM_JET_COLUMNS; ++j) io.f32s(0x36CC + 84 * i + 12 * j, r.jetThrust[i][j]);
  io.f32(0x3E58, r.engineTimeConstant);
  io.i32(0x3E5C, r.engineType);
  io.f32(0x3E60, r.inducedDragExponent);
  io.f32(0x3E64, r.flapRate);
  io.i32(0x3E68, r.flightControlSystem);
  io.f32s(0x3E6C, r.tankCapacity);
  io.f32s(0x3E88, r.tankArm);
  io.f32(0x3EA4, r.sideArea2);
  io.f32(0x3EA8, r.tailArm);
  io.f32s(0x3EAC, r.iceCurve);
  io.f32(0x403C, r.pitchInertia);
  io.f32(0x4040, r.rollInertia);
  io.f32(0x4044, r.yawInertia);
  io.f32(0x4048, r.productOfInertia);
  io.f32s(0x404C, r.gearTravelTime);
  for (uint32_t i = 0; i < FM_LEGS; ++i) {
    auto& g = r.gearLegs[i];
    // Three legs of 72 bytes run from 0x4058 to 0x4130. Adding a member to a leg means changing
    // this stride and every offset after it.
    const uint32_t b = 0x4058 + 72 * i;
    io.f32(b + 0x00, g.strutLength);
    io.f32s(b + 0x04, g.attachment);
    io.f32s(b + 0x10, g.retractionAxis);
    io.f32s(b + 0x1C, g.strutVector);
    io.f32(b + 0x28, g.retractionAngle);
    io.f32(b + 0x2C, g.springRate);
    io.f32(b + 0x30, g.damping);
    io.f32(b + 0x34, g.steeringLimit);
    io.f32(b + 0x38, g.rollingResistance);
    io.f32(b + 0x3C, g.staticFriction);
    io.f32(b + 0x40, g.slidingFriction);
    io.f32(b + 0x44, g.lateralStiffness);
  }
  io.f32(0x4130, r.criticalMach);
  io.f32(0x4134, r.machMoment);
  io.i32(0x4138, r.engineCount);
  io.f32(0x413C, r.thrustLine);
  io.f32(0x4140, r.pitchRateGain);
  io.f32(0x4144, r.alphaRateGain);
  io.f32(0x4148, r.pitchGain);
  io.f32(0x414C, r.propPowerStep);
  io.f32(0x4150, r.propMaxPower);
  io.f32(0x4154, r.propDiameter);
  io.f32(0x4158, r.windmillFactor);
  io.f32(0x415C, r.propInertia);
  io.f32(0x4160, r.propAdvanceStep);
  io.f32(0x4164, r.propMaxAdvance);
  // Rows are stored whole, 13 floats each, whatever part of the table propRows and propColumns put
  // to use. The 25 rows end at 0x467C.
  for (uint32_t i = 0; i < FM_PROP_ROWS; ++i) io.f32s(0x4168 + 52 * i, r.propThrust[i]);
  io.f32(0x467C, r.propNormalForce);
  io.i32(0x4680, r.unused4680);
  io.i32(0x4684, r.propColumns);
  io.i32(0x4688, r.propRows);
  io.i32(0x468C, r.unused468C);
  io.f32(0x4690, r.unused4690);
  io.f32(0x4694, r.rollAccelerationGain);
  io.f32(0x4698, r.rollRateGain);
  io.f32s(0x469C, r.rotation);
  io.f32(0x46AC, r.rudderScale);
  io.f32s(0x46B0, r.spanEfficiency);
  io.f32(0x46C8, r.speedBrakeDrag);
  io.f32(0x46CC, r.tailIncidence);
  for (uint32_t i = 0; i < FM_MAX_ENGINES; ++i) io.f32s(0x46D0 + 12 * i, r.thrustPoint[i]);
  io.f32(0x4700, r.unused4700);
  io.f32(0x4704, r.sideArea1);
  io.f32(0x4708, r.finArm);
  io.f32s(0x470C, r.tableH);
  io.f32(0x4CB0, r.referenceArea);
  for (uint32_t i = 0; i < FM_SURFACES; ++i) {
    auto& s = r.surfaces[i];
    // Eight surfaces of 80 bytes run from 0x4CB4 to 0x4F34.
    const uint32_t b = 0x4CB4 + 80 * i;
    io.f32(b + 0x00, s.area);
    io.f32(b + 0x04, s.chord);
    io.f32s(b + 0x08, s.position);
    io.f32s(b + 0x14, s.normal);
    io.f32s(b + 0x20, s.spanDirection);
    io.f32(b + 0x2C, s.zero);
    // Only the offset is passed, not the member, so the word stays four bytes wide even where a
    // pointer takes eight.
    io.address(b + 0x30);  // lift table
    io.address(b + 0x34);  // moment table
    io.address(b + 0x38);  // drag table
    io.f32(b + 0x3C, s.aileronDeflection);
    io.f32(b + 0x40, s.unused);
    io.address(b + 0x44);  // lift increments
    io.address(b + 0x48);  // moment increments
    io.address(b + 0x4C);  // drag increments
  }
  io.f32(0x4F34, r.wingIncidence);
  io.f32(0x4F38, r.span);
  io.f32(0x4F3C, r.finDamping);
  io.f32(0x4F40, r.sideslipRateGain);
  io.f32(0x4F44, r.sideslipGain);
}

// Walks the list without touching data and checks that the fields follow one
// another without gap or overlap and fill the image exactly.
struct LayoutCheck {
  // Offset at which the next field has to start, which is also the number of bytes covered so far.
  uint32_t next = 0;
  // Once false it stays false, so a later field that happens to fit cannot hide an earlier
  // mismatch.
  bool ok = true;
  // The name field shows the rule: aileronScale leaves next at 4, name starts at 0x0004 and adds
  // 20 bytes, so stallAngle must start at 0x0018. A gap or an overlap makes offset and next
  // differ.
  constexpr void Span(uint32_t offset, uint32_t size) {
    ok = ok && offset == next;
    next = offset + size;
  }
  template <class T>
  constexpr void f32(uint32_t offset, T&) { Span(offset, 4); }
  template <class T>
  constexpr void i32(uint32_t offset, T&) { Span(offset, 4); }
  template <class T, size_t N>
  constexpr void f32s(uint32_t offset, T (&)[N]) { Span(offset, 4 * N); }
  template <class T, size_t N>
  constexpr void chars(uint32_t offset, T (&)[N]) { Span(offset, N); }
  template <class T, size_t N>
  constexpr void bytes(uint32_t offset, T (&)[N]) { Span(offset, N); }
  constexpr void address(uint32_t offset) { Span(offset, 4); }
};

// Being consteval, this cannot end up as a run-time call, so the check costs nothing in the
// running program.
consteval bool CacheLayoutIsExact() {
  LayoutCheck check;
  // Serves only to give the references something to bind to; its values are never looked at.
  FlightModelRecord record{};
  VisitRecord(check, record);
  // Both tests are needed: ok covers the joins between fields, while the final next catches a
  // field dropped from or added to the end. The last field, at 0x4F44, ends at 0x4F48, which is
  // 20296.
  return check.ok && check.next == FM_CACHE_SIZE;
}
static_assert(CacheLayoutIsExact(), "the cache image must hold every field at its offset");

struct ImageWriter {
  uint8_t* image;
  // The bit pattern is stored, not a converted number, so a value comes back with the same bits.
  void f32(uint32_t offset, const float& v) { pelPut32(image + offset, std::bit_cast<uint32_t>(v)); }
  void i32(uint32_t offset, const int32_t& v) { pelPut32(image + offset, static_cast<uint32_t>(v)); }
  template <size_t N>
  void f32s(uint32_t offset, const float (&v)[N]) {
    // Elements go out one by one through f32, so arrays get the same byte order as single values.
    for (size_t i = 0; i < N; ++i) f32(offset + 4 * static_cast<uint32_t>(i), v[i]);
  }
  template <class T, size_t N>
  void chars(uint32_t offset, const T (&v)[N]) { std::memcpy(image + offset, v, N); }
  template <class T, size_t N>
  void bytes(uint32_t offset, const T (&v)[N]) { std::memcpy(image + offset, v, N); }
  // Addresses mean nothing outside the running program.
  void address(uint32_t offset) { pelPut32(image + offset, 0); }
};

struct ImageReader {
  const uint8_t* image;
  void f32(uint32_t offset, float& v) { v = std::bit_cast<float>(pelGet32(image + offset)); }
  void i32(uint32_t offset, int32_t& v) { v = static_cast<int32_t>(pelGet32(image + offset)); }
  template <size_t N>
  void f32s(uint32_t offset, float (&v)[N]) {
    for (size_t i = 0; i < N; ++i) f32(offset + 4 * static_cast<uint32_t>(i), v[i]);
  }
  template <class T, size_t N>
  void chars(uint32_t offset, T (&v)[N]) {
    // The array length in the image equals the one in the record. A 20-byte name thus keeps at
    // most 19 characters, as the last byte is overwritten with zero. The bytes call below leaves
    // its last byte alone.
    std::memcpy(v, image + offset, N);
    v[N - 1] = 0;
  }
  template <class T, size_t N>
  void bytes(uint32_t offset, T (&v)[N]) { std::memcpy(v, image + offset, N); }
  // Leaves the pointer members as they were, so they must not be used until fmSetSurfaceTables_
  // has run.
  void address(uint32_t) {}
};

}  // namespace

// Needs room for FM_CACHE_SIZE bytes. The fields cover the image without gaps, so every byte is
// written and the buffer need not be cleared first.
void fmRecordToImage_(const FlightModelRecord& record, uint8_t* image) {
  ImageWriter writer{image};
  VisitRecord(writer, record);
}

void fmRecordFromImage_(const uint8_t* image, FlightModelRecord* record) {
  ImageReader reader{image};
  VisitRecord(reader, *record);
  // Must follow the visit, which does not set the surfaces' table pointers.
  fmSetSurfaceTables_(record);
}

// The pointers lead into this very record. A copy of the record would still point at the tables of
// the one it was copied from, so run this again on the copy.
void fmSetSurfaceTables_(FlightModelRecord* record) {
  for (int s = 0; s < FM_SURFACES; ++s) {
    fmLiftingSurface& surface = record->surfaces[s];
    // Surfaces 2 and 5 take their lift from tableA and drag from tableC, the others from tableB
    // and tableD. The moment table and the three flap increment arrays are shared by all eight.
    const bool tablesAC = s == 2 || s == 5;
    surface.liftTable = tablesAC ? record->tableA : record->tableB;
    surface.momentTable = record->tableE;
    surface.dragTable = tablesAC ? record->tableC : record->tableD;
    surface.liftIncrements = record->flapLift;
    surface.momentIncrements = record->flapMoment;
    surface.dragIncrements = record->flapDrag;
  }
}
