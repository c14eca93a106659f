/*
 * Checks the description loader end to end: each fixture test writes a generated set of
 * description files to a folder, loads them through the public entry point and compares the
 * record, the cache, the messages and the initial conditions with worked values. Faults are made
 * either by editing the values before the files are generated or by cutting and replacing their
 * text afterwards. Order matters within a test, because the loader prefers the main file, turns to
 * the cache only when that file cannot be read, and reads the initial conditions last. The initial
 * conditions partly land in globals, which outlive a single load.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/player/flightmodel/fm_cache.h"
#include "engine/player/flightmodel/fm_description.h"
#include "engine/player/flightmodel/fm_test_support.h"
#include "engine/player/flightmodel/fm_text.h"
#include "tools/flightmodel/qor_flightmodel.h"

namespace {

// The loader gets the path with backslashes, while the raw calls below use forward slashes. Both
// must name the same files, and being relative they depend on the working directory.
constexpr const char* kBase = "FlightModels\\Qor\\Qor";
constexpr const char* kCachePath = "FlightModels/Qor/Qor.bdr";
constexpr const char* kDatPath = "FlightModels/Qor/Qor.dat";

class DescriptionTest : public fmtest::FlightModelTest {
 protected:
  int32_t Load() { return fmLoadDescription_(kBase, &state_, record_.get()); }

  void WriteQor(const fmw::Description& d = fmw::QorDescription(),
                const fmw::InitialConditions& ic = fmw::QorInitialConditions()) {
    folder_.Write(fmw::DescriptionFiles(kBase, d, ic));
  }

  // Gives the record in its cache form, which can be compared byte by byte. The record itself
  // cannot, since it holds table addresses that differ between two records.
  std::vector<uint8_t> Image() const {
    std::vector<uint8_t> image(FM_CACHE_SIZE);
    fmRecordToImage_(*record_, image.data());
    return image;
  }

  fmtest::DescriptionFolder folder_;
  AircraftState state_{};
  std::unique_ptr<FlightModelRecord> record_ = std::make_unique<FlightModelRecord>();
};

// Builds the value from the highest byte down, so the bytes 00 00 96 43 give 0x43960000, which is
// 300.0f. Without the cast to uint8_t a signed char 0x96 would extend its sign and overwrite the
// bits above it.
uint32_t Word(const std::string& bytes, size_t offset) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes[offset + i]);
  return v;
}

TEST(DescriptionText, NumbersSkipRemarksAnywhere) {
  struct Case {
    const char* text;
    std::vector<float> numbers;  // what reads before the text fails
  };
  // A token must convert as a whole: "1.5.2" yields nothing rather than 1.5, and "nan" is refused.
  // An unclosed remark swallows the rest of the text, so only the 5 before it is read.
  const Case cases[] = {
      {"1 ( remark\nacross lines ) 2", {1, 2}},
      {"(x) 3 (y)", {3}},
      {"12( 5 ) 7", {7}},  // a token holding "(" is a remark: its number is lost
      {"(a)b 4", {4}},
      {"+2.5 1e3 -999", {2.5f, 1000, -999}},
      {"5 ( never closed", {5}},
      {"6 abc 7", {6}},
      {"nan", {}},
      {"1.5.2", {}},
      {"\r\n8\r\n", {8}},
  };
  // Reading stops at the first failure, so "6 abc 7" gives 6 alone and the 7 is never reached.
  for (const Case& c : cases) {
    fmText text(c.text);
    std::vector<float> read;
    float v;
    while (fmReadNumber_(text, &v)) read.push_back(v);
    EXPECT_EQ(read, c.numbers) << c.text;
  }

  fmText names("abc (remark) abcd");
  // Four bytes hold "abc" and its terminator exactly; "abcd" would need five.
  char buffer[4];
  EXPECT_TRUE(fmReadName_(names, buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "abc");
  EXPECT_FALSE(fmReadName_(names, buffer, sizeof buffer)) << "a name longer than its buffer";
}

TEST_F(DescriptionTest, QorLoadsWritesItsCacheAndLoadsTheCacheAlike) {
  WriteQor();
  // The loader clears the record before it reads, so none of this pattern may survive. Without it
  // the zero checks below would pass on a fresh record anyway.
  std::memset(record_.get(), 0xAB, sizeof *record_);  // leftovers of an earlier use
  ASSERT_EQ(Load(), 0);
  EXPECT_EQ(record_->reserved2E20[7], 0) << "what the description does not fill is zero";
  EXPECT_EQ(record_->propThrust[3][3], 0.0f);
  EXPECT_STREQ(record_->name, "Qor");
  EXPECT_STREQ(record_->engineName, "QF-200");
  EXPECT_EQ(record_->engineType, FM_ENGINE_JET);
  EXPECT_EQ(record_->engineCount, 1);
  EXPECT_EQ(record_->flightControlSystem, 1);
  // Derived while parsing as span squared over area: 961 / 300, about 3.2.
  EXPECT_FLOAT_EQ(record_->aspectRatio, 31.0f * 31.0f / 300.0f);
  EXPECT_FLOAT_EQ(record_->tailArm, -17.0f);
  EXPECT_FLOAT_EQ(record_->thrustPoint[0][0], -18.0f);
  EXPECT_FLOAT_EQ(record_->fuelConsumption, 0.8f * (1.0f / 3600.0f));
  // The file gives this in hundredths, so 2750 becomes 27.5; the gear drag below is a third of its
  // file value, 0.018.
  EXPECT_FLOAT_EQ(record_->brakeForce, 27.5f);
  EXPECT_FLOAT_EQ(record_->gearDrag, 0.006f);
  EXPECT_FLOAT_EQ(record_->jetThrust[0][0][1], 15500.0f);
  EXPECT_FLOAT_EQ(record_->gearLegs[0].retractionAngle, 95.0f * 0.017453530803322792f);
  EXPECT_FLOAT_EQ(record_->pitchGain, 16500.0f);
  EXPECT_FLOAT_EQ(record_->rollAccelerationGain, 0.3f);
  EXPECT_EQ(record_->surfaces[2].liftTable, record_->tableA);
  EXPECT_EQ(record_->surfaces[3].dragTable, record_->tableD);
  // Incidence 0 and no dihedral: the normal points down the body z axis.
  EXPECT_FLOAT_EQ(record_->surfaces[0].normal[2], -1.0f);
  EXPECT_FLOAT_EQ(fmInitialAltitude, 10000.0f);
  EXPECT_FLOAT_EQ(state_.totalFuel, 5400.0f);

  const std::string cache = folder_.dir().Read(kCachePath);
  ASSERT_EQ(cache.size(), FM_CACHE_SIZE);
  // The explicit length keeps the terminator in the comparison; a plain literal would end after
  // three characters.
  EXPECT_EQ(cache.substr(4, 4), std::string("Qor\0", 4));
  EXPECT_EQ(Word(cache, 0x4138), 1u) << "engine count, little-endian";
  EXPECT_EQ(Word(cache, 0x4CB0), std::bit_cast<uint32_t>(300.0f)) << "reference area";
  EXPECT_EQ(Word(cache, 0x3E68), 1u) << "flight-control flag";
  // Surfaces take 80 bytes each, so this skips two of them and looks 0x30 into surface 2. An
  // address would mean nothing to a later process, so the image holds zero there.
  EXPECT_EQ(Word(cache, 0x4CB4 + 80 * 2 + 0x30), 0u) << "table addresses are not stored";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Image().data()), FM_CACHE_SIZE), cache);

  // Taken before the record is replaced, as it is the reference for the load from the cache.
  const std::vector<uint8_t> parsed = Image();
  // With the main file gone the loader has to use the cache it wrote a moment ago.
  std::remove(kDatPath);
  record_ = std::make_unique<FlightModelRecord>();
  std::memset(record_.get(), 0xAB, sizeof *record_);
  ASSERT_EQ(Load(), 0) << "the cache stands in for the description";
  EXPECT_EQ(Image(), parsed);
  // The addresses are missing from the image, so the load must point each surface at the tables of
  // the new record again.
  for (int s = 0; s < FM_SURFACES; ++s) {
    const bool tablesAC = s == 2 || s == 5;
    EXPECT_EQ(record_->surfaces[s].liftTable, tablesAC ? record_->tableA : record_->tableB);
    EXPECT_EQ(record_->surfaces[s].momentIncrements, record_->flapMoment);
  }
  EXPECT_FLOAT_EQ(fmInitialAirspeed, 400.0f) << "the initial conditions are read after the cache";
}

TEST_F(DescriptionTest, FaultyDescriptionsAreRefusedWithoutCache) {
  using Files = std::map<std::string, std::string>;
  const std::string dat = std::string(kBase) + ".dat", engine = std::string(kBase) + "Engine.dat";
  // Replaces the last occurrence, which for the end marker is the one closing the file. A failed
  // assertion leaves only this lambda, and the case then runs on unchanged text.
  auto replace = [](std::string& text, const std::string& from, const std::string& to) {
    const size_t at = text.rfind(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  };
  auto value = [](std::function<void(fmw::Description&)> f) { return f; };
  // The returned function runs after the parameters are gone, so it captures the strings by value.
  auto text = [&](std::string file, std::string from, std::string to) {
    return [=](Files& files) { replace(files[file], from, to); };
  };
  // Each case fills either edit or editText and leaves the other null. The length cases sit just
  // past the limit: an 80-character component name needs 81 bytes with its terminator, one more
  // than its buffer.
  const struct {
    const char* what;
    std::function<void(fmw::Description&)> edit;
    std::function<void(Files&)> editText;
  } cases[] = {
      {"end marker missing", nullptr, text(dat, "-999 (end)", "")},
      {"wrong end marker", nullptr, text(dat, "-999 (end)", "-998")},
      {"text cut short", nullptr, [&](Files& f) { f[dat].resize(f[dat].size() / 2); }},
      {"comment never closed", nullptr, text(dat, "-999 (end)", "( -999")},
      {"number that is no number", nullptr, text(dat, "31 (span ft)", "3x1")},
      {"component name of 80 characters", nullptr, text(dat, "FlightModels\\Qor\\QorIce.tab", std::string(80, 'i'))},
      {"engine file without end marker", nullptr, text(engine, "-999 (end)", "")},
      {"aircraft name of 20 characters", value([](auto& d) { d.name = "ABCDEFGHIJKLMNOPQRST"; }), nullptr},
      {"five engines", value([](auto& d) { d.engines.resize(5, d.engines[0]); }), nullptr},
      {"jet table of 25 rows", value([](auto& d) { d.engine.maxAltitude = 60000.0f; }), nullptr},
      {"jet table of 8 columns", value([](auto& d) { d.engine.machStep = 0.3f; }), nullptr},
      {"Mach table topping out below 1.0", value([](auto& d) { d.engine.maxMach = 0.8f; }), nullptr},
      {"zero reference area", value([](auto& d) { d.wingArea = 0.0f; }), nullptr},
      {"zero span", value([](auto& d) { d.span = 0.0f; }), nullptr},
      {"zero span efficiency", value([](auto& d) { d.spanEfficiency[4] = 0.0f; }), nullptr},
      {"zero roll inertia", value([](auto& d) { d.rollInertia = 0.0f; }), nullptr},
      {"zero empty weight", value([](auto& d) { d.emptyWeight = 0.0f; }), nullptr},
      {"zero lift-curve slope", value([](auto& d) { d.liftSlope[2] = 0.0f; }), nullptr},
      {"control laws without pitch gain", value([](auto& d) { d.pitchGain = 0.0f; }), nullptr},
      {"direct control without tail arm", value([](auto& d) {
         // The arms are checked only without control laws; with them the pitch gain is checked
         // instead.
         d.flightControlSystem = false;
         // The tail arm is the wing centre plus the tail offset, so this offset makes it exactly
         // zero.
         d.tailOffset = -d.wingCentre;
       }), nullptr},
      {"direct control without fin arm", value([](auto& d) {
         d.flightControlSystem = false;
         d.finOffset = -d.wingCentre;
       }), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fmw::Description d = fmw::QorDescription();
    if (c.edit) c.edit(d);
    // All files are generated anew for each case, so one case's fault does not carry over to the
    // next.
    Files files = fmw::DescriptionFiles(kBase, d, fmw::QorInitialConditions());
    if (c.editText) c.editText(files);
    folder_.Write(files);
    testing::internal::CaptureStdout();
    EXPECT_EQ(Load(), FM_FAULTY);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Error in description file\n"), std::string::npos);
    // A faulty load returns before it touches the cache. This check therefore needs a folder in
    // which no earlier load succeeded, or an old cache would still be there.
    EXPECT_FALSE(folder_.dir().Exists(kCachePath));
  }
}

TEST_F(DescriptionTest, MissingComponentLoadsButLeavesNoCache) {
  WriteQor();
  ASSERT_EQ(Load(), 0);
  ASSERT_TRUE(folder_.dir().Exists(kCachePath));
  // The components go only after a complete load, so that there is a cache for the second load to
  // remove.
  std::remove("FlightModels/Qor/QorIce.tab");
  std::remove("FlightModels/Qor/QorYawH.tab");
  folder_.Write({{"FlightModels\\Qor\\QorMach.tab", "0.02 0.02"}});  // short

  testing::internal::CaptureStdout();
  EXPECT_EQ(Load(), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Cannot open ice profile curves FlightModels\\Qor\\QorIce.tab\n"), std::string::npos);
  EXPECT_NE(out.find("Cannot open file FlightModels\\Qor\\QorYawH.tab\n"), std::string::npos);
  EXPECT_FALSE(folder_.dir().Exists(kCachePath)) << "the cache of the earlier parse is gone too";
  // The first load filled this table in the same record; it is zero now because the loader clears
  // the record and the missing file fills nothing.
  EXPECT_EQ(record_->tableH[180], 0.0f);
  // Numbers read before a component file ran out stay in the record.
  EXPECT_FLOAT_EQ(record_->machDrag[1], 0.02f);
  EXPECT_FLOAT_EQ(fmInitialAltitude, 10000.0f);
}

TEST_F(DescriptionTest, FilesThatCannotBeReadOrWritten) {
  // Neither description nor cache.
  EXPECT_EQ(Load(), -1);

  // A cache shorter than the record.
  folder_.Write({{"FlightModels\\Qor\\Qor.bdr", std::string(100, '\0')}});
  testing::internal::CaptureStderr();
  EXPECT_EQ(Load(), -1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Problem reading file"), std::string::npos);

  // A cache holding a record that cannot fly (all zero) is refused.
  folder_.Write({{"FlightModels\\Qor\\Qor.bdr", std::string(FM_CACHE_SIZE, '\0')}});
  testing::internal::CaptureStdout();
  // The size is right, so the image is unpacked, but its zero reference area fails the record
  // check that parsed descriptions also go through.
  EXPECT_EQ(Load(), FM_FAULTY);
  // Ends the capture even though the text is not needed, since googletest allows one capture of a
  // stream at a time.
  testing::internal::GetCapturedStdout();
  std::remove(kCachePath);

  // A cache that cannot be created only warns: the initial conditions are
  // still read.
  WriteQor();
  // A directory in the cache's place makes opening it for writing fail whatever the user's rights,
  // which permission bits would not do for root.
  ASSERT_EQ(::mkdir(kCachePath, 0755), 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(Load(), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Problem writing file"), std::string::npos);
  EXPECT_FLOAT_EQ(fmInitialAltitude, 10000.0f);
  ::rmdir(kCachePath);

  // Initial conditions missing or short.
  std::remove("FlightModels/Qor/Qor.icd");
  EXPECT_EQ(Load(), -1);
  // Five numbers where 21 are needed: the loader reads them all before it assigns the first, so a
  // short file changes no initial condition.
  folder_.Write({{"FlightModels\\Qor\\Qor.icd", "0 0 0 0 400"}});
  testing::internal::CaptureStdout();
  EXPECT_EQ(Load(), -1);
  testing::internal::GetCapturedStdout();
}

TEST_F(DescriptionTest, SystemMessagesGiveTheSystemsReasonOnlyWhenACallFailed) {
  // A short cache failed no call: errno, left over from earlier calls, is no
  // reason.
  folder_.Write({{"FlightModels\\Qor\\Qor.bdr", std::string(100, '\0')}});
  testing::internal::CaptureStderr();
  // Plants a misleading reason: had the loader consulted errno here, the message would speak of a
  // missing file.
  errno = ENOENT;
  EXPECT_EQ(Load(), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Problem reading file: the file is shorter than expected\n");
  std::remove(kCachePath);

  // A thrust table that ends early.
  std::map<std::string, std::string> files = fmw::DescriptionFiles(kBase, fmw::QorDescription(), fmw::QorInitialConditions());
  std::string& thrust = files["FlightModels\\Qor\\QorThrust.tab"];
  // Indexing a map adds an empty entry for an unknown key, so a wrong path would show here.
  ASSERT_FALSE(thrust.empty());
  thrust.resize(thrust.size() / 2);
  folder_.Write(files);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  errno = ENOENT;
  // The result is left unchecked, as only the message matters here.
  Load();
  testing::internal::GetCapturedStdout();
  EXPECT_NE(testing::internal::GetCapturedStderr().find(
                "Unexpected end of file in prop thrust data: the file is shorter than expected\n"),
            std::string::npos);

  // A cache that cannot be created: the system says why.
  WriteQor();
  std::remove(kCachePath);
  ASSERT_EQ(::mkdir(kCachePath, 0755), 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(Load(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("Problem writing file: ") + std::strerror(EISDIR) + "\n");
  ::rmdir(kCachePath);
}

TEST_F(DescriptionTest, InitialConditions) {
  fmw::InitialConditions ic;
  ic.x = 1000.0f;
  ic.y = -500.0f;
  ic.airspeed = 250.0f;
  ic.pitch = 5.0f;
  ic.bank = -30.0f;
  ic.heading = 270.0f;
  ic.altitude = 2500.0f;
  ic.seaLevelTemperature = 79.0f;
  ic.seaLevelPressure = 30.0f;
  ic.windDirection = 90.0f;
  ic.windSpeed = 10.0f;
  // Fractions of each tank's capacity: 0.5 of 3200 gives 1600 and 1.0 of 2000 gives 2000, together
  // the 3600 expected below.
  ic.fill = {0.5f, 1.0f, 0, 0, 0, 0, 0};
  WriteQor(fmw::QorDescription(), ic);
  ASSERT_EQ(Load(), 0);
  EXPECT_FLOAT_EQ(fmInitialX, 1000.0f);
  EXPECT_FLOAT_EQ(fmInitialY, -500.0f);
  EXPECT_FLOAT_EQ(fmInitialAirspeed, 250.0f);
  EXPECT_FLOAT_EQ(state_.pitch, 5.0f * 0.01745329237161969f);
  EXPECT_FLOAT_EQ(state_.bank, -30.0f * 0.01745329237161969f);
  EXPECT_FLOAT_EQ(state_.heading, 270.0f * 0.01745329237161969f);
  // Standard density scaled by pressure over 29.92 and by absolute temperature, 518.7 over 79 +
  // 459.7 = 538.7, which gives about 0.002295.
  EXPECT_FLOAT_EQ(fmSeaLevelDensity, static_cast<float>(30.0 * 0.0023769 / 29.92 * 518.7 / 538.7));
  // Wind from the east blows toward the west (+y).
  EXPECT_NEAR(state_.windVector[0], -16.88 * std::cos(90.0 * 0.01745), 1e-5);
  // The speed is 10 * 1.688 = 16.88. The loader's 0.01745 falls slightly short of a degree, so x
  // above is about -0.005 rather than 0, and the expected value uses the same factor.
  EXPECT_NEAR(state_.windVector[1], 16.88f, 1e-4);
  EXPECT_EQ(state_.verticalWind, 0.0f);
  EXPECT_FLOAT_EQ(state_.tankFuel[0], 1600.0f);
  EXPECT_FLOAT_EQ(state_.tankFuel[1], 2000.0f);
  EXPECT_FLOAT_EQ(state_.totalFuel, 3600.0f);
}

// A description of a piston aircraft with a two-stage supercharger: the
// propeller file follows the engine name, the engine carries its curves.
TEST_F(DescriptionTest, PistonEngineWithPropeller) {
  fmw::Description d = fmw::QorDescription();
  d.flightControlSystem = false;
  d.engine.type = FM_ENGINE_TWO_STAGE;
  d.engine.name = "V-12";
  // Each value equals its token's position, so a reader that slips by one shows at once:
  // piston[12] is token 26, the carburettor capacity. The torque factor is also scaled, 27 * 0.15
  // = 4.05.
  for (int i = 0; i < 21; ++i) d.engine.piston[i] = static_cast<float>(i + 14);  // the token numbers
  for (int i = 0; i < 9; ++i) d.engine.secondStage[i] = static_cast<float>(i + 35);
  // The thousands tell the curve and the rest the point, so 5100 can only be the last point of the
  // fifth curve.
  for (int c = 0; c < 5; ++c)
    for (int i = 0; i <= 100; ++i) d.engine.curves[c][i] = static_cast<float>(1000 * (c + 1) + i);
  d.propeller.diameter = 11.0f;
  d.propeller.rows = 3;
  d.propeller.columns = 2;
  // Stored row by row: row 2, column 1 is value 2 * 2 + 1 = 5 counted from zero, the 6.
  d.propeller.thrust = {1, 2, 3, 4, 5, 6};
  WriteQor(d);
  ASSERT_EQ(Load(), 0);
  EXPECT_EQ(record_->engineType, FM_ENGINE_TWO_STAGE);
  EXPECT_FLOAT_EQ(record_->carburettorType, 14.0f);
  EXPECT_FLOAT_EQ(record_->carburettorCapacity, 26.0f);
  EXPECT_FLOAT_EQ(record_->torqueFactor, 27.0f * 0.15f);
  EXPECT_FLOAT_EQ(record_->criticalPressure[0], 34.0f);
  EXPECT_FLOAT_EQ(record_->pressureOffset[1], 35.0f);
  EXPECT_FLOAT_EQ(record_->stageDownAltitude, 43.0f);
  EXPECT_FLOAT_EQ(record_->curveHeat[7], 1007.0f);
  EXPECT_FLOAT_EQ(record_->curveGaugeThrottle[100], 5100.0f);
  EXPECT_FLOAT_EQ(record_->curveConsumption[0], 4000.0f);
  EXPECT_FLOAT_EQ(record_->propDiameter, 11.0f);
  EXPECT_FLOAT_EQ(record_->propThrust[2][1], 6.0f);
  // The record's rows keep their full width, so column 2 stays empty; packed rows would show the 3
  // here.
  EXPECT_EQ(record_->propThrust[0][2], 0.0f);
  EXPECT_EQ(record_->flightControlSystem, 0);
  EXPECT_EQ(record_->pitchGain, 0.0f) << "without control laws the gains are not in the file";

  d.propeller.diameter = 0.0f;
  WriteQor(d);
  testing::internal::CaptureStdout();
  EXPECT_EQ(Load(), FM_FAULTY) << "a propeller without diameter";
  testing::internal::GetCapturedStdout();

  d.propeller.diameter = 11.0f;
  d.propeller.rows = 26;
  // 26 rows of 2 columns need 52 values. Supplying them all leaves the row count as the only
  // fault.
  d.propeller.thrust.resize(52);
  WriteQor(d);
  testing::internal::CaptureStdout();
  EXPECT_EQ(Load(), FM_FAULTY) << "a propeller table beyond 25 rows";
  testing::internal::GetCapturedStdout();
}

}  // namespace
