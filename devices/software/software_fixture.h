// Test fixture of the software devices: the library set up, a display of
// our own (modes, 2 MiB of free video memory beside an 800 x 600 x 32
// desktop), a window, and devsoft or devsofthalf of the program's folder
// found by the engine's loader and opened for the window.
#pragma once

#include <string>
#include <vector>

#include "devices/devices.h"
#include "engine/loader/loader.h"
#include "pel/pel.h"
#include "platform/ddraw.h"
#include "testing/pel_fixture.h"
#include "testing/test_window.h"

namespace softtest {

inline const std::vector<plat::DisplayModeInfo> kModes = {
    {320, 200, 8},  {512, 384, 8},  {640, 400, 8},  {640, 480, 8},   {640, 480, 16},
    {640, 480, 32}, {800, 600, 8},  {800, 600, 32}, {1024, 768, 32}, {1280, 1024, 32},
};
constexpr uint32_t kFreeVideoMemory = 2u << 20;
constexpr uint32_t kDesktopBytes = 800 * 600 * 4;

class SoftwareDevice : public qortest::PelTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The described records of the two plug-ins, devsoft's first; records of
  // other plug-ins are closed.
  static std::vector<pelDeviceRecord*> Describe();
  // Opens the plug-in's device for the test window.
  void Open(const std::string& file);
  // Full screen in the named mode of the device's list; the frame surface.
  pelSurface* FullScreen(const std::string& modeName);
  static std::vector<std::string> ModeNames(const pelDisplayMode* m);

  // A memory surface of the device over pixels of the test's own.
  pelSurface* MemorySurface(uint32_t width, uint32_t height, uint32_t depth, std::vector<uint8_t>& pixels,
                            uintptr_t target = 0xAAAA0001);

  qortest::TestWindow window_{630, 400};
  pelDeviceRecord* device_ = nullptr;
  pelPalette palette_{};  // entry i is (i, 255 - i, i / 2)
};

uint32_t Pixel32(const pelSurface* s, uint32_t x, uint32_t y);
void SetPixel32(pelSurface* s, uint32_t x, uint32_t y, uint32_t value);

}  // namespace softtest
