// Test fixture of the toolkit: the 3D library set up, the 640 x 480 x 16
// display taken for a test window, the four demo fonts, a style record and a
// background set; everything the toolkit keeps in globals is put back after
// each test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frontend/shell/go_display.h"
#include "frontend/shell/go_memory.h"
#include "frontend/widgets/go_screens.h"
#include "testing/pel_fixture.h"
#include "testing/temp_dir.h"
#include "testing/test_window.h"

namespace shelltest {

// The interface sounds the toolkit asked to play since the test began,
// oldest first.
extern std::vector<std::string> playedInterfaceSounds;
// The interface sounds the toolkit loaded to play itself (a looping sound).
extern std::vector<std::string> loadedInterfaceSounds;

class ShellTest : public qortest::PelTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A background set of two made pictures: a vertical blue gradient behind a
  // brighter diagonal pattern.
  GoBackground* MakeBackground();
  // The display's picture as 0x00RRGGBB pixels.
  std::vector<uint32_t> Shown() const;
  // A pixel of the work, back or front surface as 16-bit value.
  static uint16_t Pixel(IDirectDrawSurface* surface, int x, int y);
  static void SetPixel(IDirectDrawSurface* surface, int x, int y, uint16_t value);
  // The number of presents since the test began.
  int Presents() const { return presents; }
  // The display's picture at every present while keepFrames is set.
  static bool keepFrames;
  static std::vector<std::vector<uint32_t>> frames;

  qortest::TestWindow window_{640, 480};
  qortest::TempDir dir_;
  GoFont* large_ = nullptr;
  GoFont* normal_ = nullptr;
  GoFont* small_ = nullptr;
  GoFont* tiny_ = nullptr;
  GoStyle style_{};
  static int presents;

 private:
  std::filesystem::path previous_;
  HMODULE texts_ = nullptr;
  std::vector<std::vector<uint32_t>> fonts_;
};

}  // namespace shelltest
