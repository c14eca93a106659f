/*
 * Drives the headless device library through the same record calls a program uses: enumerate,
 * open, ask for surfaces and textures, close. The fixture filters the enumeration down to the
 * records of devtest.so, and a test either works on those closed records directly or opens one
 * into device_. Once a device is open, its calls leave text lines in a journal, which the fixture
 * reads through functions exported by the device's own module. A record that is enumerated has to
 * be closed again, by the test itself or, once it is in device_, by TearDown.
 */
#include "devices/testdev/testdev.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/loader/loader.h"
#include "pel/pel.h"
#include "platform/dynlib.h"
#include "platform/resources.h"
#include "testing/pel_fixture.h"

namespace {

// Opens the test device of the program's folder (number 1, or 2 for the one
// with 8-bit modes only) and reads its journal.
class HeadlessDevice : public qortest::PelTest {
 protected:
  // Runs even after a failed ASSERT, so the device is closed and the language put back to 0 for
  // the next test. The device goes before the base fixture shuts down.
  void TearDown() override {
    if (device_) pelCloseDevice(device_);
    plat::SetLanguageForTesting(0);
    PelTest::TearDown();
  }

  // The records of the test device, in enumeration order; others are closed.
  static std::vector<pelDeviceRecord*> Describe() {
    std::vector<pelDeviceRecord*> found;
    // The enumeration keeps its place between calls, so without the reset a second Describe in the
    // same test would not start from the first device.
    _pelResetGetNextDevice();
    while (pelDeviceRecord* r = _pelGetNextDevice(nullptr)) {
      if (std::string(r->fileName) == "devtest.so") found.push_back(r);
      else pelCloseDevice(r);
    }
    return found;
  }

  // Takes 0 or 1 only, since 1 - which picks the record to close. device_ is set before the
  // opening is tried, so TearDown closes the record even if that fails. The final Clear makes the
  // journal start with the test's own calls. A failed ASSERT here leaves only Open, not the
  // calling test.
  void Open(size_t which) {
    std::vector<pelDeviceRecord*> records = Describe();
    ASSERT_EQ(records.size(), 2u);
    device_ = records[which];
    pelCloseDevice(records[1 - which]);
    ASSERT_EQ(pelOpenDevice(device_, nullptr), nullptr);
    Clear();
  }

  // Fn cannot be deduced and must be named by the caller. The cast is unchecked, so it has to
  // match the export's real signature, and device_ must already have its module.
  template <typename Fn>
  Fn Export(const char* name) {
    return reinterpret_cast<Fn>(GetProcAddress(device_->module, name));
  }
  std::vector<std::string> Journal() {
    std::vector<std::string> lines;
    auto line = Export<devtestJournalLineFn>("devtestJournalLine");
    // The journal gives no count: the first null line ends it.
    for (int32_t i = 0; line(i); ++i) lines.push_back(line(i));
    return lines;
  }
  void Clear() { Export<devtestJournalClearFn>("devtestJournalClear")(); }

  static std::vector<std::string> Modes(const pelDisplayMode* m) {
    std::vector<std::string> names;
    for (; m; m = m->next) names.push_back(m->name);
    return names;
  }

  // Null until a test takes a record over; from then on TearDown closes it.
  pelDeviceRecord* device_ = nullptr;
};

TEST_F(HeadlessDevice, NamesInTheUsersLanguage) {
  struct Case {
    LANGID language;
    const char* names[2];
  } cases[] = {
      {0x0409, {"Software : Headless", "Software : Headless (8-Bit)"}},
      {0x0407, {"Software : Ohne Anzeige", "Software : Ohne Anzeige (8-Bit)"}},
      {0x040C, {"Logiciel : Sans affichage", "Logiciel : Sans affichage (8-Bit)"}},
  };
  for (const Case& c : cases) {
    // Set before the records are enumerated, so that each round checks names from records made
    // under its own language.
    plat::SetLanguageForTesting(c.language);
    std::vector<pelDeviceRecord*> records = Describe();
    ASSERT_EQ(records.size(), 2u);
    for (int i = 0; i < 2; ++i) {
      EXPECT_STREQ(records[i]->header.name, c.names[i]);
      pelCloseDevice(records[i]);
    }
  }
}

TEST_F(HeadlessDevice, ModeListsFollowTheDisplayMemory) {
  std::vector<pelDeviceRecord*> records = Describe();
  ASSERT_EQ(records.size(), 2u);
  // Larger sizes come first, and 32 bit before 8 bit at the same size; 512x384 exists in 8 bit
  // only.
  EXPECT_EQ(Modes(records[0]->header.modes),
            (std::vector<std::string>{"1024x768 (32 Bit)", "1024x768 (8 Bit)", "800x600 (32 Bit)", "800x600 (8 Bit)",
                                      "640x480 (32 Bit)", "640x480 (8 Bit)", "512x384 (8 Bit)"}));
  EXPECT_EQ(records[0]->header.flags, DEV_FLAG_DEVICE | DEV_FLAG_DEPTH8 | DEV_FLAG_DEPTH32);
  EXPECT_EQ(records[0]->videoMemory, DEVTEST_FREE_VIDEO_MEMORY + DEVTEST_DESKTOP_BYTES);
  EXPECT_EQ(records[0]->textureMemory, 0xFFFFFFFFu);
  EXPECT_EQ(records[0]->currentMode, records[0]->header.modes);
  const pelDisplayMode* top = records[0]->header.modes;
  // 1024 pixels of 4 bytes each make a row of 4096 bytes.
  EXPECT_EQ(top->pitch, 4096);
  EXPECT_EQ(top->redMask, 0xFF0000u);
  EXPECT_EQ(Modes(records[1]->header.modes),
            (std::vector<std::string>{"1024x768 (8 Bit)", "800x600 (8 Bit)", "640x480 (8 Bit)", "512x384 (8 Bit)"}));
  EXPECT_EQ(records[1]->header.flags, DEV_FLAG_DEVICE | DEV_FLAG_DEPTH8);
  for (pelDeviceRecord* r : records) pelCloseDevice(r);
}

TEST_F(HeadlessDevice, RefusesARecordWithoutTable) {
  std::vector<pelDeviceRecord*> records = Describe();
  ASSERT_EQ(records.size(), 2u);
  pelCloseDevice(records[1]);
  records[0]->header.libraryTable = nullptr;
  EXPECT_STREQ(pelOpenDevice(records[0], nullptr), "3DW Vtbl Not Given");
  // The table is put back before device_ takes the record, so TearDown closes it in the state in
  // which it was enumerated.
  records[0]->header.libraryTable = pelLibraryTable;
  device_ = records[0];
}

TEST_F(HeadlessDevice, SurfacesAreMemoryScreens) {
  Open(0);
  pelSurface* frame = device_->getScreenSurface(device_, nullptr);
  ASSERT_NE(frame, nullptr);
  // Asking again for the same target gives the existing surface, not a second one.
  EXPECT_EQ(device_->getScreenSurface(device_, nullptr), frame);
  EXPECT_EQ(frame->owner, device_);
  EXPECT_STREQ(frame->header.modes->name, "640x480 (32 Bit)");
  auto* memoryTarget = reinterpret_cast<void*>(uintptr_t{0xAAAA9876});
  pelSurface* memory = device_->getScreenSurface(device_, memoryTarget);
  ASSERT_NE(memory, nullptr);
  EXPECT_EQ(memory->header.flags, DEV_SURFACE_MEMORY);
  EXPECT_EQ(memory->header.modes->depth, 0u);
  // New surfaces go to the head of the device's list, so the later of the two is found there.
  EXPECT_EQ(device_->surfaces, memory);

  // Locked, the surface is the library's memory screen; clears land in it.
  frame->surfBegin(frame);
  EXPECT_EQ(pelScreen.pixels, frame->pixels);
  EXPECT_EQ(pelScreen.width, 640u);
  // Right and bottom are exclusive: this covers pixels 10 and 11 of row 20 alone, which is why
  // pixels 9 and 12 must stay 0.
  RECT r{10, 20, 12, 21};
  frame->surfClearRect(frame, &r, 0x00ABCDEF);
  // Row 20 starts 20 * 640 * 4 = 51200 bytes into the 32-bit screen.
  auto* row = reinterpret_cast<uint32_t*>(frame->pixels + 20 * 640 * 4);
  EXPECT_EQ(row[9], 0u);
  EXPECT_EQ(row[10], 0xABCDEFu);
  EXPECT_EQ(row[11], 0xABCDEFu);
  EXPECT_EQ(row[12], 0u);
  frame->surfPresent(frame, 0);
  frame->surfEnd(frame);

  // A mode change releases every surface.
  int blocks = qortest::BlockCount(PEL_AREA_PLUGINS);
  // The second mode in the list is 1024x768 (8 Bit). After this call frame and memory point to
  // released surfaces and must not be used.
  device_->setDisplayMode(device_, device_->header.modes->next, nullptr);
  EXPECT_EQ(device_->surfaces, nullptr);
  EXPECT_LT(qortest::BlockCount(PEL_AREA_PLUGINS), blocks);
  pelSurface* full = device_->getScreenSurface(device_, nullptr);
  EXPECT_STREQ(full->header.modes->name, "1024x768 (8 Bit)");

  std::vector<std::string> journal = Journal();
  ASSERT_GE(journal.size(), 6u);
  // A null target is written as 0x0. The other lines are searched for, so their exact places in
  // the journal may change.
  EXPECT_EQ(journal[0], "devGetScreenSurface 0x0");
  EXPECT_NE(std::find(journal.begin(), journal.end(), "surfClearRect 10,20,12,21 0xabcdef"), journal.end());
  EXPECT_NE(std::find(journal.begin(), journal.end(), "surfPresent 0"), journal.end());
  EXPECT_NE(std::find(journal.begin(), journal.end(), "devSetDisplayMode 1024x768 (8 Bit)"), journal.end());
}

TEST_F(HeadlessDevice, TexturesOnePerBlock) {
  Open(0);
  // One byte per texel gives 65536 bytes, against 262144 for the four-byte block below. The first
  // must come back as an 8-bit texture, the second as a 32-bit one.
  void* block8 = _pelMemAlloc(256 * 256);
  _pelMemSetName(block8, "alpha@.tm");
  void* block32 = _pelMemAlloc(256 * 256 * 4);
  pelSurface* t8 = device_->getTexture(device_, block8);
  ASSERT_NE(t8, nullptr);
  EXPECT_EQ(device_->getTexture(device_, block8), t8);
  EXPECT_EQ(t8->header.flags, DEV_SURFACE_TEXTURE | DEV_SURFACE_TEXTURE8);
  EXPECT_EQ(t8->header.modes->depth, 8u);  // also on a 32-bit device
  EXPECT_STREQ(t8->header.name, "alpha@.tm");
  pelSurface* t32 = device_->getTexture(device_, block32);
  ASSERT_NE(t32, nullptr);
  EXPECT_EQ(t32->header.flags, DEV_SURFACE_TEXTURE);
  EXPECT_EQ(t32->header.modes->depth, 32u);
  // A block that was never named gives its texture this name.
  EXPECT_STREQ(t32->header.name, "NONE");
  EXPECT_EQ(device_->textures, t32);
  EXPECT_EQ(device_->getTexture(device_, nullptr), nullptr);
}

}  // namespace
