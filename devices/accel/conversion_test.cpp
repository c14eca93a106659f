// Conversion of the library's textures when a full-screen mode is set: the
// order of the passes, and progress through the front end's callback or the
// device's own line of text.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "devices/accel/accel_fixture.h"
#include "pel/core/library_table.h"

namespace acceltest {
namespace {

struct Printed {
  uint32_t colour;
  int32_t x, y;
  std::string text;
};
std::vector<Printed> g_printed;
std::vector<float> g_percentages;
std::vector<pelSurface*> g_pictures;

void RecordPrint(const void*, uint32_t colour, int32_t x, int32_t y, const char* text) {
  g_printed.push_back({colour, x, y, text});
}

void RecordProgress(pelSurface* picture, float percentage) {
  g_percentages.push_back(percentage);
  g_pictures.push_back(picture);
}

class Conversion : public AccelTest {
 protected:
  void SetUp() override {
    AccelTest::SetUp();
    g_printed.clear();
    g_percentages.clear();
    g_pictures.clear();
    // The device prints through the library table it is given: this one
    // records what it prints.
    std::copy(pelLibraryTable, pelLibraryTable + PEL_LIBRARY_TABLE_SLOTS, table_.begin());
    table_[PEL_SLOT_PRINT] = reinterpret_cast<uintptr_t>(&RecordPrint);
  }

  void OpenRecordingPrints() {
    std::vector<pelDeviceRecord*> records = Describe();
    ASSERT_EQ(records.size(), 1u);
    device_ = records[0];
    device_->header.libraryTable = table_.data();
    ASSERT_EQ(pelOpenDevice(device_, window_.handle()), nullptr);
  }

  static void* Block(int32_t area, const char* name, uint32_t kind) {
    _pelMemSetArea(area);
    void* b = _pelMemAlloc(16);
    _pelMemSetName(b, name);
    _pelMemSetType(b, kind);
    return b;
  }

  // The textures the passes should meet: true-colour kinds 2, 0, 0 and an
  // 8-bit alpha texture of kind 1; a plain 8-bit texture is not one of them.
  struct Blocks {
    void* a = Block(PEL_AREA_T32, "a.t32", 2);
    void* b = Block(PEL_AREA_T32, "b.t32", 0);
    void* c = Block(PEL_AREA_T32, "c.t32", 0);
    void* x = Block(PEL_AREA_TEXTURES8, "x@.tm", 1);
    void* plain = Block(PEL_AREA_TEXTURES8, "plain.tm", 0);
  };

  // The blocks in the order their textures were made.
  static std::vector<void*> ConversionOrder(std::vector<void*> blocks) {
    std::sort(blocks.begin(), blocks.end(), [](void* l, void* r) { return _pelMemType(l) < _pelMemType(r); });
    return blocks;
  }

  std::array<uintptr_t, PEL_LIBRARY_TABLE_SLOTS> table_{};
};

TEST_F(Conversion, PassesTakeTheFirstOfEachKindAndReportProgressToTheCallback) {
  Blocks blocks;
  OpenRecordingPrints();
  device_->setProgressCallback(device_, RecordProgress);
  ASSERT_NE(device_->setDisplayMode(device_, Mode("640x480 (16 Bit)"), nullptr), nullptr);

  for (void* b : {blocks.a, blocks.b, blocks.c, blocks.x}) EXPECT_GT(_pelMemType(b), 0xFFu) << "converted";
  EXPECT_EQ(_pelMemType(blocks.plain), 0u) << "a plain 8-bit texture stays";
  // Pass 1: kind 0 (b), kind 1 (x@), kind 2 (a); pass 2: kind 0 (c).
  EXPECT_EQ(ConversionOrder({blocks.a, blocks.b, blocks.c, blocks.x}),
            (std::vector<void*>{blocks.b, blocks.x, blocks.a, blocks.c}));
  EXPECT_EQ(g_percentages, (std::vector<float>{0.0f, 50.0f, 75.0f, 100.0f}));
  ASSERT_FALSE(g_pictures.empty());
  EXPECT_TRUE(std::all_of(g_pictures.begin(), g_pictures.end(), [](pelSurface* p) { return p == g_pictures[0]; }));
  EXPECT_TRUE(g_printed.empty()) << "the callback draws the progress";
  // The picture is gone again: no memory surface is left in the list.
  for (pelSurface* s = device_->surfaces; s; s = s->next)
    EXPECT_NE(s->header.flags, DEV_SURFACE_MEMORY) << "the progress picture was released";
}

TEST_F(Conversion, ThePictureIsA640By480TrueColourMemorySurface) {
  Blocks blocks;
  OpenRecordingPrints();
  static pelDisplayMode seen;
  static uintptr_t target;
  device_->setProgressCallback(device_, [](pelSurface* picture, float) {
    seen = *picture->header.modes;
    target = picture->header.privateState[soft::TARGET];
    // The picture's pixels are the device's to give: all of them writable.
    std::fill_n(picture->pixels, 640 * 480 * 4, uint8_t{0x7F});
  });
  ASSERT_NE(device_->setDisplayMode(device_, Mode("640x480 (32 Bit)"), nullptr), nullptr);
  EXPECT_EQ(target, 0xAAAA9876u);
  EXPECT_EQ(seen.width, 640u);
  EXPECT_EQ(seen.height, 480u);
  EXPECT_EQ(seen.depth, 32u);
  EXPECT_EQ(seen.pitch, 2560);
  EXPECT_EQ(seen.redMask, 0xFF0000u);
}

TEST_F(Conversion, ACountedTextureNoPassConvertsStillEndsTheBarFull) {
  Blocks blocks;
  // Kind 9 is not a kind the passes take, but the true-colour area counts it.
  void* odd = Block(PEL_AREA_T32, "odd.t32", 9);
  OpenRecordingPrints();
  device_->setProgressCallback(device_, RecordProgress);
  ASSERT_NE(device_->setDisplayMode(device_, Mode("640x480 (16 Bit)"), nullptr), nullptr);
  EXPECT_EQ(_pelMemType(odd), 9u);
  EXPECT_EQ(g_percentages, (std::vector<float>{0.0f, 40.0f, 60.0f, 80.0f, 100.0f}));
}

TEST_F(Conversion, WithoutACallbackTheDevicePrintsItsLineForEachTexture) {
  Blocks blocks;
  OpenRecordingPrints();
  ASSERT_NE(device_->setDisplayMode(device_, Mode("800x600 (16 Bit)"), nullptr), nullptr);
  ASSERT_EQ(g_printed.size(), 4u);
  const std::string text = "Converting Textures To Hardware Format";
  for (const Printed& p : g_printed) {
    EXPECT_EQ(p.text, text);
    EXPECT_EQ(p.colour, 0xFFFFFFFFu);
    EXPECT_EQ(p.x, 400 - static_cast<int32_t>(text.size()) * 4);
    EXPECT_EQ(p.y, 300);
  }
  EXPECT_TRUE(g_percentages.empty());
}

TEST_F(Conversion, NothingToConvertShowsNoProgress) {
  OpenRecordingPrints();
  device_->setProgressCallback(device_, RecordProgress);
  ASSERT_NE(device_->setDisplayMode(device_, Mode("640x480 (16 Bit)"), nullptr), nullptr);
  EXPECT_TRUE(g_percentages.empty());
  EXPECT_TRUE(g_printed.empty());
}

}  // namespace
}  // namespace acceltest
