// Helpers of the flight-model tests: a fixture that puts the module values in
// a known state, zeroed records, and a description set written into a
// temporary folder that becomes the current folder (the descriptions name
// their component files relative to the game's folder).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <string>

#include "engine/player/flightmodel/flightmodel.h"
#include "engine/player/flightmodel/fm_cache.h"
#include "testing/temp_dir.h"
#include "tools/flightmodel/fm_writer.h"

namespace fmtest {

// Standard sea-level atmosphere and a step of 1/64 s.
inline void ResetModuleValues() {
  fmStepLength = 0.015625f;
  fmStepLengthSquared = 0.0f;
  fmSimTime = 0.0f;
  fmBasePath = nullptr;
  fmInitialX = fmInitialY = fmInitialAltitude = fmInitialAirspeed = 0.0f;
  fmSeaLevelTemperature = 59.0f;
  fmLapseRate = -0.00356616f;
  fmSeaLevelPressure = 29.92f;
  fmSeaLevelDensity = 0.0023769f;
}

class FlightModelTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetModuleValues(); }

  // A zeroed record with its surfaces pointed at its tables.
  static std::unique_ptr<FlightModelRecord> NewRecord() {
    auto record = std::make_unique<FlightModelRecord>();
    fmSetSurfaceTables_(record.get());
    return record;
  }
};

// A temporary folder that is the current folder while the object lives.
class DescriptionFolder {
 public:
  DescriptionFolder() {
    char here[4096];
    if (::getcwd(here, sizeof here)) old_ = here;
    EXPECT_EQ(::chdir(dir_.path().c_str()), 0);
  }
  ~DescriptionFolder() {
    if (!old_.empty()) (void)::chdir(old_.c_str());
  }
  void Write(const std::map<std::string, std::string>& files) { ASSERT_TRUE(fmw::WriteFiles(dir_.path(), files)); }
  const qortest::TempDir& dir() const { return dir_; }

 private:
  qortest::TempDir dir_;
  std::string old_;
};

}  // namespace fmtest
