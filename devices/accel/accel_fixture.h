// Test fixture of the hardware device: the library set up, a display of
// our own (modes at 8, 16 and 32 bits beside an 800 x 600 x 32 desktop),
// display drivers of the test's own, a window, and devaccel of the
// program's folder found by the engine's loader.
#pragma once

#include <string>
#include <vector>

#include "devices/accel/accel.h"
#include "engine/loader/loader.h"
#include "pel/pel.h"
#include "platform/d3d.h"
#include "testing/pel_fixture.h"
#include "testing/temp_dir.h"
#include "testing/test_window.h"

namespace acceltest {

inline const std::vector<plat::DisplayModeInfo> kModes = {
    {320, 200, 16}, {512, 384, 16}, {640, 400, 16}, {640, 480, 8},  {640, 480, 16},
    {640, 480, 32}, {800, 600, 8},  {800, 600, 16}, {800, 600, 32}, {1024, 768, 32},
};
constexpr uint32_t kDesktopBytes = 800 * 600 * 4;

class AccelTest : public qortest::PelTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The display's free video memory and the test's drivers.
  static void UseDisplay(uint32_t freeVideoMemory);
  static void UseDrivers(const std::vector<plat::Direct3DDriverForTesting>& drivers);
  // The devaccel records the loader finds; the other plug-ins' records are
  // closed.
  static std::vector<pelDeviceRecord*> Describe();
  static std::vector<std::string> ModeNames(const pelDisplayMode* m);
  // Opens devaccel's first device for the test window.
  void Open();
  pelDisplayMode* Mode(const std::string& name) const;

  qortest::TestWindow window_{640, 480};
  qortest::TempDir registry_;
  pelDeviceRecord* device_ = nullptr;
};

}  // namespace acceltest
