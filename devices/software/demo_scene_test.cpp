// dev_demo's scene drawn as the program draws it, through devsoft and
// devsofthalf: the library set up as the program sets it up, the device
// opened and put into a mode with the demo palette, and one frame of the
// demo drawn by the library's object drawing into the device's surface.
#include <gtest/gtest.h>

#include <string>

#include "devices/software/software_fixture.h"
#include "testing/demo_scene_checks.h"
#include "testing/reference_image.h"
#include "tools/demo_scene.h"
#include "tools/library_setup.h"

namespace softtest {
namespace {

struct Case {
  const char* device;
  const char* mode;  // null: the window
  const char* reference;
};

class DeviceDemoScene : public SoftwareDevice, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    SoftwareDevice::SetUp();
    // A freshly loaded library, set up as dev_demo sets it up.
    _pelRestoreAll();
    _pelSetRenderFunctions(0);
    pelGenericFillerSaved = {};
    qortool::SetUpLibrary(8);
  }
};

TEST_P(DeviceDemoScene, ShowsEveryShapeThroughTheDevice) {
  const Case& c = GetParam();
  Open(c.device);
  device_->choosePixelFormat(device_, 8);
  qortool::DemoContentFolder content;
  qortool::DemoScene scene;
  ASSERT_TRUE(qortool::LoadDemoScene(&scene));

  pelSurface* surface = nullptr;
  if (c.mode) {
    pelDisplayMode* mode = device_->header.modes;
    while (mode && std::string(mode->name) != c.mode) mode = mode->next;
    ASSERT_NE(mode, nullptr) << c.mode;
    ASSERT_NE(device_->setDisplayMode(device_, mode, scene.palette), nullptr);
    surface = device_->getScreenSurface(device_, nullptr);
  } else {
    device_->setDisplayMode(device_, nullptr, scene.palette);
    surface = device_->getScreenSurface(device_, window_.handle());
  }
  ASSERT_TRUE(qortool::DrawDeviceDemoFrame(device_, surface, c.mode != nullptr, scene, 0));

  // In full screen the device's vertex hook and polygon routine drew the
  // shapes; in the window the library's own filler.
  if (c.mode) {
    EXPECT_NE(_pelrender_function.vertexBlockHook, nullptr);
    EXPECT_NE(_pelrender_function.drawPoly, pelDrawPolyGeneric);
  } else {
    EXPECT_EQ(_pelrender_function.drawPoly, pelDrawPolyGeneric);
  }
  const std::string reference = std::string("devices/software/testdata/") + c.reference + ".png";
  if (pelPixelDepthIndex == 0) {
    demotest::ExpectEveryShape(demotest::RampPixels());
    EXPECT_TRUE(qortest::MatchesReference(qortest::CaptureScreen(demotest::PaletteOf(*scene.palette)), reference));
  } else {
    EXPECT_TRUE(qortest::MatchesReference(qortest::CaptureScreen32(), reference));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Devices, DeviceDemoScene,
    ::testing::Values(Case{"devsoft.so", "800x600 (8 Bit)", "dev_demo_soft_800x600x8"},
                      Case{"devsoft.so", "640x480 (32 Bit)", "dev_demo_soft_640x480x32"},
                      Case{"devsoft.so", nullptr, "dev_demo_soft_window"},
                      Case{"devsofthalf.so", "640x480 (8 Bit)", "dev_demo_half_640x480x8"},
                      Case{"devsofthalf.so", "640x480 (32 Bit)", "dev_demo_half_640x480x32"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.reference); });

}  // namespace
}  // namespace softtest
