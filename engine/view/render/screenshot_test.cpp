// Screenshots on a memory screen: the file's header and rows, the numbered
// names and their wrap, a given name, a folder where nothing can be made, a
// shot over a longer old file, and frames wider than 2048 pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "engine/view/render/renderer.h"
#include "pel/display/screen.h"
#include "testing/screen_fixture.h"
#include "testing/temp_dir.h"

namespace {

// Each test fills a memory screen with a computable pattern, saves it with
// rendererSaveScreenshot_, and reads the resulting file back from a temporary folder. The saver is
// given bare file names, so the fixture makes that folder the working directory for the length of
// a test. The shot counter is a global that outlives a test, so it is zeroed before each one and
// the first unnamed shot is 00000000.tga.
class ScreenshotTest : public qortest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_.path());
    rendererShotCounter = 0;
  }
  void TearDown() override {
    // Leaves the temporary folder before folder_ is destroyed, which happens only after TearDown.
    std::filesystem::current_path(previous_);
    ScreenTest::TearDown();
  }
  // A 32-bit screen whose pixel (x, y) is x + 1000 y + 0xAB000000.
  void Pattern(uint16_t width, uint16_t height) {
    Select(width, height, 4);
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x) {
        const uint32_t v = x + 1000 * y + 0xAB000000u;
        // The pitch counts pixels here, not bytes: the factor 4 applies to the whole offset.
        std::memcpy(pelScreen.pixels + (size_t(y) * pelScreen.pitch + x) * 4, &v, 4);
      }
  }
  static uint32_t Word(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    // The cast to an unsigned byte keeps values such as 0xAB from being sign-extended where char
    // is signed.
    for (int k = 0; k < 4; ++k) v |= uint32_t{static_cast<uint8_t>(bytes[at + k])} << (8 * k);
    return v;
  }

  qortest::TempDir folder_;
  std::filesystem::path previous_;
};

TEST_F(ScreenshotTest, HeaderAndRowsTopDown) {
  Pattern(32, 3);
  rendererSaveScreenshot_(nullptr);
  const std::string shot = folder_.Read("00000000.tga");
  ASSERT_EQ(shot.size(), 18u + 32 * 3 * 4);
  const uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 3, 0, 32, 0x20};
  EXPECT_EQ(std::memcmp(shot.data(), header, 18), 0);
  EXPECT_EQ(Word(shot, 18), 0xAB000000u) << "the top row first";
  // Pixel (5, 2) is number 32 * 2 + 5 = 69, at byte 18 + 276 = 294.
  EXPECT_EQ(Word(shot, 18 + (32 * 2 + 5) * 4), 0xAB000000u + 5 + 2000);
  EXPECT_EQ(static_cast<uint8_t>(shot[18 + 4]), 1) << "little-endian";
}

TEST_F(ScreenshotTest, NumberedNamesWrapAfterAHundredAndAGivenNameLeavesTheCounter) {
  Pattern(16, 1);
  rendererSaveScreenshot_(nullptr);
  rendererSaveScreenshot_(nullptr);
  EXPECT_TRUE(folder_.Exists("00000000.tga"));
  EXPECT_TRUE(folder_.Exists("00000001.tga"));
  rendererSaveScreenshot_("given.tga");
  EXPECT_TRUE(folder_.Exists("given.tga"));
  EXPECT_EQ(rendererShotCounter, 2u);
  // 99 is 0x63, hence the name below; the increment then reaches 100 and resets the counter.
  rendererShotCounter = 99;
  rendererSaveScreenshot_(nullptr);
  EXPECT_TRUE(folder_.Exists("00000063.tga"));
  EXPECT_EQ(rendererShotCounter, 0u);
  // Removed first, so that finding it again proves a new file was made.
  std::filesystem::remove(folder_.Join("00000000.tga"));
  rendererSaveScreenshot_(nullptr);
  EXPECT_TRUE(folder_.Exists("00000000.tga")) << "the 101st shot takes the first name again";
}

TEST_F(ScreenshotTest, AFolderWhereNothingCanBeMadeGetsNoFile) {
  Pattern(16, 2);
  const std::filesystem::path gone = folder_.Join("gone");
  std::filesystem::create_directory(gone);
  std::filesystem::current_path(gone);
  std::filesystem::remove(gone);  // the working folder no longer exists
  rendererSaveScreenshot_(nullptr);
  rendererSaveScreenshot_("named.tga");
  std::filesystem::current_path(folder_.path());
  EXPECT_FALSE(std::filesystem::exists(gone));
  // The unnamed shot advances the counter before the file is created, so a failed creation still
  // uses up a number.
  EXPECT_EQ(rendererShotCounter, 1u);
}

TEST_F(ScreenshotTest, AShotOverALongerFileLeavesNothingOfIt) {
  // 5000 bytes against the 146 of the new shot.
  folder_.Write("00000000.tga", std::string(5000, 'x'));
  Pattern(16, 2);
  rendererSaveScreenshot_(nullptr);
  EXPECT_EQ(folder_.Read("00000000.tga").size(), 18u + 16 * 2 * 4);
}

TEST_F(ScreenshotTest, FramesWiderThan2048Pixels) {
  Pattern(2064, 2);
  rendererSaveScreenshot_(nullptr);
  const std::string shot = folder_.Read("00000000.tga");
  ASSERT_EQ(shot.size(), 18u + 2064 * 2 * 4);
  EXPECT_EQ(static_cast<uint8_t>(shot[12]), 2064 & 0xFF);
  EXPECT_EQ(static_cast<uint8_t>(shot[13]), 2064 >> 8);
  // The last pixel, (2063, 1), holds 3063 in its low bytes and fills the file's final four bytes.
  EXPECT_EQ(Word(shot, 18 + (2064 + 2063) * 4), 0xAB000000u + 2063 + 1000);
}

}  // namespace
