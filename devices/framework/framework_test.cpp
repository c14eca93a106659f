/*
 * Checks the device framework through its own functions, with the library's table supplying the
 * memory calls. The tests build device records and surface descriptions by hand, pass them to the
 * allocation, mode, record and surface-list functions, and inspect the resulting fields and list
 * order. Ownership is checked by counting the blocks of the plug-in memory area before and after,
 * so a leaked name or mode shows up as a changed count.
 */
#include "devices/framework/framework.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/pel_fixture.h"

namespace {

class DeviceFramework : public qortest::PelTest {
 protected:
  // A device record as the engine hands it over, in library memory.
  pelDeviceRecord* NewDevice(uint32_t videoMemory) {
    // The block comes back cleared, so the mode list, surface lists and flags start out empty. The
    // table must be stored in the record because ListDisplayMode and FreeRecord reach the
    // allocator through it.
    auto* d = static_cast<pelDeviceRecord*>(dev::Alloc(pelLibraryTable, sizeof(pelDeviceRecord)));
    d->header.libraryTable = pelLibraryTable;
    d->videoMemory = videoMemory;
    return d;
  }
  // Marks both sizes as valid and derives the pitch from them: 640 pixels at 16 bits give 640 * 16
  // / 8 = 1280 bytes. Channel masks are filled in for 32 bits only, so a test that needs them at
  // another depth sets them itself.
  static dev::SurfaceDesc Desc(uint32_t w, uint32_t h, uint32_t depth) {
    dev::SurfaceDesc d{};
    d.flags = dev::DESC_WIDTH | dev::DESC_HEIGHT;
    d.width = w;
    d.height = h;
    d.pitch = static_cast<int32_t>(w * depth / 8);
    d.bitCount = depth;
    d.pixelFormatFlags = depth == 8 ? 0x20 : 0x40;
    if (depth == 32) {
      d.redMask = 0xFF0000;
      d.greenMask = 0xFF00;
      d.blueMask = 0xFF;
    }
    return d;
  }
  static std::vector<std::string> Names(const pelDisplayMode* m) {
    std::vector<std::string> names;
    for (; m; m = m->next) names.push_back(m->name);
    return names;
  }
};

TEST_F(DeviceFramework, AllocationsAreClearedBlocksOfAreaTen) {
  // Another area is selected first, so the check below passes only if Alloc selects its own area.
  _pelMemSetArea(3);
  auto* block = static_cast<uint8_t*>(dev::Alloc(pelLibraryTable, 40));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(pelMemAreaOf(block), PEL_AREA_PLUGINS);
  EXPECT_EQ(std::vector<uint8_t>(block, block + 40), std::vector<uint8_t>(40, 0));

  char* text = dev::FormatText(pelLibraryTable, "%s : %s", "Software", "DirectDraw");
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "Software : DirectDraw");
  // The text has 8 + 3 + 10 = 21 characters, and the terminating null makes 22.
  EXPECT_EQ(pelHeaderOf(text)->requestedSize, 22u);
  EXPECT_EQ(pelMemAreaOf(text), PEL_AREA_PLUGINS);
}

TEST_F(DeviceFramework, ShiftsBringTheTopBitsOfEachChannelOntoItsMask) {
  struct Case {
    uint32_t r, g, b, a;
    // Expected shifts for red, green, blue and alpha, in that order. In 5-6-5 the red mask ends
    // below bit 16, so its shift is 24 - 16 = 8; an absent alpha mask counts as ending at 0 and
    // gives 32.
    uint32_t shifts[4];
  } cases[] = {
      {0xF800, 0x7E0, 0x1F, 0, {8, 5, 3, 32}},            // 5-6-5
      {0x7C00, 0x3E0, 0x1F, 0x8000, {9, 6, 3, 16}},       // 1-5-5-5
      {0xFF0000, 0xFF00, 0xFF, 0xFF000000, {0, 0, 0, 0}},  // 8-8-8-8
  };
  for (const Case& c : cases) {
    pelDisplayMode m{};
    m.redMask = c.r;
    m.greenMask = c.g;
    m.blueMask = c.b;
    m.alphaMask = c.a;
    dev::ComputeShifts(&m);
    EXPECT_EQ((std::vector<uint32_t>{m.redShift, m.greenShift, m.blueShift, m.alphaShift}),
              std::vector<uint32_t>(c.shifts, c.shifts + 4))
        << std::hex << c.r;
  }
}

TEST_F(DeviceFramework, ModesFromDescriptionsAndCopies) {
  dev::SurfaceDesc d = Desc(640, 480, 16);
  d.redMask = 0xF800;
  d.greenMask = 0x7E0;
  d.blueMask = 0x1F;
  pelDisplayMode* m = dev::ModeFromSurfaceDesc(pelLibraryTable, nullptr, &d);
  ASSERT_NE(m, nullptr);
  EXPECT_STREQ(m->name, "640x480 (16 Bit)");
  EXPECT_EQ(m->pitch, 1280);
  EXPECT_EQ(m->pixelFormatFlags, 0x40u);
  EXPECT_EQ(m->redShift, 8u);

  // Refilling a mode replaces its name; sizes not marked valid become 256; an
  // 8-bit mode gets no shifts.
  int blocks = qortest::BlockCount(PEL_AREA_PLUGINS);
  // The sizes of 1 are decoys: with the flags cleared they must be ignored.
  dev::SurfaceDesc noSize = Desc(1, 1, 8);
  noSize.flags = 0;
  EXPECT_EQ(dev::ModeFromSurfaceDesc(pelLibraryTable, m, &noSize), m);
  EXPECT_STREQ(m->name, "256x256 (8 Bit)");
  EXPECT_EQ(m->redShift, 8u);  // left as it was
  // The old name is freed before the new one is made, so refilling leaves the number of blocks as
  // it was.
  EXPECT_EQ(qortest::BlockCount(PEL_AREA_PLUGINS), blocks);

  pelDisplayMode source{};
  source.width = 0;
  source.height = 200;
  source.depth = 32;
  source.blueMask = 0xFF;
  // Computing a shift from the mask 0xFF would give 0, so finding 7 in the copy proves that shifts
  // are carried over and not worked out again.
  source.blueShift = 7;
  pelDisplayMode* copy = dev::CopyMode(pelLibraryTable, nullptr, &source);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->width, 256u);
  EXPECT_EQ(copy->height, 200u);
  EXPECT_EQ(copy->pitch, 0);  // from the source's width
  EXPECT_EQ(copy->blueShift, 7u);
  EXPECT_STREQ(copy->name, "256x200 (32 Bit)");
  source.width = 320;
  dev::CopyMode(pelLibraryTable, copy, &source);
  EXPECT_EQ(copy->pitch, 1280);
  EXPECT_STREQ(copy->name, "320x200 (32 Bit)");
}

TEST_F(DeviceFramework, BuiltInPixelFormats) {
  dev::SetUpPixelFormats();
  EXPECT_EQ(dev::pixelFormat8.depth, 8u);
  EXPECT_EQ(dev::pixelFormat8.pitch, 256);
  EXPECT_EQ(dev::pixelFormat8.redMask, 0u);
  EXPECT_EQ(dev::pixelFormat32.pitch, 1024);
  EXPECT_EQ(dev::pixelFormat32.alphaMask, 0xFF000000u);
  EXPECT_EQ(dev::pixelFormat32.redShift, 0u);
  // These two formats are static and never get a name, so they own no library memory.
  EXPECT_EQ(dev::pixelFormat32.name, nullptr);
}

TEST_F(DeviceFramework, ModeListKeepsWhatFitsInReverseOrder) {
  // Exactly the 1,228,800 bytes that 640x480 needs at 32 bits, which shows that a mode filling the
  // memory completely is still accepted. 800x600 at 32 bits needs 1,920,000 and is dropped, while
  // 511 pixels of width fall one short of the minimum.
  pelDeviceRecord* d = NewDevice(640 * 480 * 4);
  const dev::SurfaceDesc reported[] = {
      Desc(320, 200, 8),  Desc(640, 480, 8),  Desc(511, 600, 8),  Desc(512, 384, 8),  Desc(640, 480, 16),
      Desc(640, 480, 24), Desc(640, 480, 32), Desc(800, 600, 8),  Desc(800, 600, 32),
  };
  for (const dev::SurfaceDesc& r : reported) dev::ListDisplayMode(d, &r);
  EXPECT_EQ(Names(d->header.modes),
            (std::vector<std::string>{"800x600 (8 Bit)", "640x480 (32 Bit)", "512x384 (8 Bit)", "640x480 (8 Bit)"}));
  // Depths are offered as flags whether listed or not; 16 and 24 bits never.
  EXPECT_EQ(d->header.flags, DEV_FLAG_DEPTH8 | DEV_FLAG_DEPTH32);

  // One byte less than the mode needs, so the mode is left out although its depth flag is still
  // set.
  pelDeviceRecord* small = NewDevice(512 * 384 - 1);
  dev::SurfaceDesc mode = Desc(512, 384, 8);
  dev::ListDisplayMode(small, &mode);
  EXPECT_EQ(small->header.modes, nullptr);
  EXPECT_EQ(small->header.flags, DEV_FLAG_DEPTH8);
}

TEST_F(DeviceFramework, RecordsFreeEverythingTheyOwn) {
  // Counted before the record is allocated, because FreeRecord frees the record too.
  int before = qortest::BlockCount(PEL_AREA_PLUGINS);
  pelDeviceRecord* d = NewDevice(1 << 22);
  auto restore = [](void*) -> const char* { return "restored"; };
  EXPECT_EQ(dev::AllocPrivateState(&d->header, 6, 2, nullptr, nullptr, restore), 0);
  ASSERT_NE(d->header.privateState, nullptr);
  ASSERT_EQ(d->header.ownedCount, 2u);
  // The slots start as null and this one stays so, which also makes FreeRecord pass over an empty
  // slot.
  EXPECT_EQ(d->header.ownedBlocks[0], nullptr);
  // Null callbacks leave the record's own fields alone, here still null from the cleared block.
  EXPECT_EQ(d->header.create, nullptr);
  EXPECT_STREQ(d->header.restore(d), "restored");
  d->header.ownedBlocks[1] = dev::Alloc(pelLibraryTable, 100);
  d->header.name = dev::FormatText(pelLibraryTable, "device");
  dev::SurfaceDesc modes[] = {Desc(640, 480, 8), Desc(800, 600, 8)};
  for (const dev::SurfaceDesc& m : modes) dev::ListDisplayMode(d, &m);
  // Nine blocks are requested: the record, its private words, the slot array, the block in slot 1,
  // the device name, and two modes with a name each.
  EXPECT_GT(qortest::BlockCount(PEL_AREA_PLUGINS), before + 5);
  dev::FreeRecord(&d->header);
  EXPECT_EQ(qortest::BlockCount(PEL_AREA_PLUGINS), before);
}

TEST_F(DeviceFramework, SurfaceListsByKind) {
  pelDeviceRecord* d = NewDevice(0);
  // The surfaces can live on the stack because linking only changes pointers and takes no
  // ownership.
  pelSurface s[5]{};
  for (pelSurface& x : s) x.owner = d;
  s[3].header.flags = DEV_SURFACE_TEXTURE;
  s[4].header.flags = DEV_SURFACE_TEXTURE | DEV_SURFACE_WINDOWED_FRAME;
  for (pelSurface& x : s) dev::LinkSurface(d, &x);
  // At this point the entry is the tail of its list; linking it again without the check would turn
  // the list into a loop.
  dev::LinkSurface(d, &s[0]);  // already in: not linked twice

  auto order = [](const pelSurface* head) {
    std::vector<const pelSurface*> v;
    for (; head; head = head->next) v.push_back(head);
    return v;
  };
  EXPECT_EQ(order(d->surfaces), (std::vector<const pelSurface*>{&s[2], &s[1], &s[0]}));
  EXPECT_EQ(d->surfaces->previous, &s[0]);  // the head names the last entry
  EXPECT_EQ(order(d->textures), std::vector<const pelSurface*>{&s[3]});
  EXPECT_EQ(order(d->hardwareTextures), std::vector<const pelSurface*>{&s[4]});

  // Removes from the middle, then the tail, then the only entry left, since each takes a different
  // path through the unlinking code.
  dev::UnlinkSurface(&s[1]);
  EXPECT_EQ(order(d->surfaces), (std::vector<const pelSurface*>{&s[2], &s[0]}));
  dev::UnlinkSurface(&s[0]);
  // With the tail gone, the head has to name the new last entry, which is now itself.
  EXPECT_EQ(d->surfaces->previous, &s[2]);
  dev::UnlinkSurface(&s[2]);
  EXPECT_EQ(d->surfaces, nullptr);
  dev::UnlinkSurface(&s[3]);
  EXPECT_EQ(d->textures, nullptr);
  EXPECT_EQ(order(d->hardwareTextures), std::vector<const pelSurface*>{&s[4]});
}

}  // namespace
