// The Glide back end: what it does in this build, where the board layer finds
// no board, and on a recording fake board that opens it.
#include "engine/view/glide/glide.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "pel/core/hooks.h"
#include "pel/core/memory.h"
#include "pel/fill/fill_methods.h"
#include "pel/shape/polygon.h"
#include "platform/dynlib.h"
#include "testing/pel_fixture.h"

namespace {

// What the fake board was asked, in order.
std::vector<std::string> calls;
// Matches only at the start of an entry, so a short prefix gathers several kinds of call: "fog"
// counts "fog 0", "fog 1" and "fogcolour" alike, while "fog 1" counts just the one.
int Count(const std::string& prefix) {
  int n = 0;
  for (const std::string& c : calls) n += c.rfind(prefix, 0) == 0;
  return n;
}

// What the fake board knows of one ".3df" file. With `loads` false the header still reads but the
// data does not, which is the failure halfway through a conversion.
struct FakeFile {
  Gu3dfHeader header;
  bool loads;
};
// Keyed by the full file name with its extension; a name not in here is a file that does not
// exist.
std::map<std::string, FakeFile> files;
// A read treats each word as two 16-bit pixels, a plot as one 32-bit pixel.
std::vector<uint32_t> frameBuffer;  // 800 x 600 words
std::vector<std::string> fileQueries;

// The members are plain function pointers, so the lambdas capture nothing and report through the
// globals above. Calls no test looks at, such as the filter and mip map modes, leave no entry. The
// texture memory runs from 0x1000 to 0x31000 and each texture takes 0x10000, which makes room for
// exactly three slots.
const GlideBoard kFakeBoard = {
    .grGlideGetVersion = [](char* version) { std::strcpy(version, "fake"); },
    .grGlideInit = [] { calls.push_back("init"); },
    .grSstQueryHardware = [](GrHwConfiguration* c) -> int32_t {
      c->numSst = 1;
      // Type 0 sends `glideOpen` down the branch that needs no window; type 1 would fail, because
      // the state's window is null.
      c->sst[0].type = 0;
      return 1;
    },
    .grSstSelect = [](int32_t) {},
    .grSstWinOpen = [](HWND, int32_t resolution, int32_t, int32_t, int32_t, int32_t, int32_t) -> int32_t {
      calls.push_back("open " + std::to_string(resolution));
      return 1;
    },
    .grSstWinClose = [] { calls.push_back("close"); },
    .grSstScreenWidth = []() -> int32_t { return 640; },
    .grSstScreenHeight = []() -> int32_t { return 480; },
    .grClipWindow = [](uint32_t, uint32_t, uint32_t r, uint32_t b) {
      calls.push_back("clip " + std::to_string(r) + " " + std::to_string(b));
    },
    .grColorCombine = [](int32_t f, int32_t, int32_t, int32_t, int32_t) { calls.push_back("colour " + std::to_string(f)); },
    .grAlphaCombine = [](int32_t, int32_t, int32_t, int32_t, int32_t) { calls.push_back("alphacombine"); },
    .grAlphaBlendFunction = [](int32_t, int32_t, int32_t, int32_t) { calls.push_back("blend"); },
    .grConstantColorValue = [](uint32_t c) { calls.push_back("constant " + std::to_string(c)); },
    .grFogMode = [](int32_t m) { calls.push_back("fog " + std::to_string(m)); },
    .grFogColorValue = [](uint32_t) { calls.push_back("fogcolour"); },
    .grTexCombine = [](int32_t, int32_t f, int32_t, int32_t, int32_t, int32_t, int32_t) {
      // Records the second argument, which `TextureMode` sets to 1 for textured drawing and 0 for
      // untextured.
      calls.push_back("texcombine " + std::to_string(f));
    },
    .grTexClampMode = [](int32_t, int32_t, int32_t) { calls.push_back("clamp"); },
    .grTexFilterMode = [](int32_t, int32_t, int32_t) {},
    .grTexMipMapMode = [](int32_t, int32_t, int32_t) {},
    .grTexMinAddress = [](int32_t) -> uint32_t { return 0x1000; },
    .grTexMaxAddress = [](int32_t) -> uint32_t { return 0x1000 + 0x30000; },
    .grTexCalcMemRequired = [](int32_t, int32_t, int32_t, int32_t) -> uint32_t { return 0x10000; },
    .grTexDownloadMipMap = [](int32_t, uint32_t start, uint32_t, GrTexInfo*) {
      // Addresses are recorded in decimal: 0x1000 appears as 4096, 0x11000 as 69632 and 0x21000 as
      // 135168.
      calls.push_back("download " + std::to_string(start));
    },
    .grTexDownloadTable = [](int32_t, int32_t type, void*) { calls.push_back("table " + std::to_string(type)); },
    .grTexSource = [](int32_t, uint32_t start, uint32_t, GrTexInfo*) { calls.push_back("source " + std::to_string(start)); },
    .grDrawPolygon = [](int32_t n, const int32_t*, const GrVertex*) { calls.push_back("polygon " + std::to_string(n)); },
    .grDrawLine = [](const GrVertex*, const GrVertex*) { calls.push_back("line"); },
    .grDrawPoint = [](const GrVertex*) { calls.push_back("point"); },
    .grLfbLock = [](int32_t type, int32_t, int32_t, int32_t, int32_t, GrLfbInfo* info) -> int32_t {
      calls.push_back("lock " + std::to_string(type));
      info->lfbPtr = frameBuffer.data();
      // 3200 bytes are 800 words a row. With the reported height of 480 the drawing code accepts
      // 800 * 480 = 384000 offsets for a plot and twice that for a read, all within the 600 rows
      // held here.
      info->strideInBytes = 800 * 4;
      return 1;
    },
    .grLfbUnlock = [](int32_t type, int32_t) -> int32_t {
      calls.push_back("unlock " + std::to_string(type));
      return 1;
    },
    .gu3dfGetInfo = [](const char* name, Gu3dfInfo* info) -> int32_t {
      // Recorded before the lookup, so that a test also sees the name asked for when the file is
      // missing.
      fileQueries.push_back(name);
      const auto f = files.find(name);
      if (f == files.end()) return 0;
      info->header = f->second.header;
      info->memRequired = 64;
      // A recognisable pattern, each entry its index modulo 256, by which a test can tell that the
      // table was copied.
      for (int i = 0; i < 1024; ++i) info->table[i] = static_cast<uint8_t>(i);
      return 1;
    },
    .gu3dfLoad = [](const char* name, Gu3dfInfo*) -> int32_t { return files.at(name).loads ? 1 : 0; },
};

// Meaningful only as a difference: equal values before and after a step mean that it freed as many
// blocks as it allocated.
uint32_t LiveBlocks() { return pelState.allocCount - pelState.freeCount; }

// The back end's state, the render functions and the recordings are all global, so each test
// starts from the program-start state and puts the library's table back at the end.
class GlideTest : public qortest::PelTest {
 protected:
  void SetUp() override {
    PelTest::SetUp();
    glidebackend::ResetForTesting();
    calls.clear();
    files.clear();
    fileQueries.clear();
    frameBuffer.assign(800 * 600, 0);
    // Taken after the reset, which may itself switch back to software, so this copy holds the
    // library's own routines.
    saved_ = _pelrender_function;
  }
  void TearDown() override {
    // The reset goes first, while the board the test used is still installed, and because its
    // switch back writes into the render functions that are restored below.
    glidebackend::ResetForTesting();
    GlideBoard_Install(nullptr);
    _pelrender_function = saved_;
    _PolygonHardwareOverride = 0;
    PelTest::TearDown();
  }
  // A texture block of the library with a name and a type word.
  static void* Block(const char* name, uint32_t type = 0) {
    void* b = _pelMemAlloc(16);
    _pelMemSetName(b, name);
    _pelMemSetType(b, type);
    return b;
  }
  // The default format 1 comes with an NCC table; the tests also use 5 for a palette and 2 or 3
  // for no table. A second call with the same name replaces the first file.
  static void Fake(const std::string& file, int32_t format = 1, bool loads = true) {
    files[file] = {{256, 256, 8, 0, 3, format}, loads};
  }
  // Compares the whole table byte by byte, so a change to a slot outside the five is noticed too.
  static bool Same(const pelRenderFunctions& a, const pelRenderFunctions& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
  }
  pelRenderFunctions saved_{};
};

TEST_F(GlideTest, WithoutABoardNothingOpensAndNothingIsAttached) {
  const pelRenderFunctions before = _pelrender_function;
  EXPECT_EQ(_glideGetResolutions(), nullptr);
  EXPECT_EQ(_glideInit(), 0);
  EXPECT_EQ(_glideEnable(), 0);
  EXPECT_EQ(_glideGetResolutions(), nullptr);
  _glideUseHardware();
  EXPECT_TRUE(Same(_pelrender_function, before));
  _glideUseSoftware();
  _glideDisable();
  EXPECT_TRUE(Same(_pelrender_function, before));
  EXPECT_EQ(_PolygonHardwareOverride, 0);
  EXPECT_EQ(pelHooks.textureHook, nullptr) << "the hook is installed only by a start-up that opened";

  // Counted before the block exists, so the comparison at the end covers both the block and
  // anything the refused conversions might have kept.
  const uint32_t live = LiveBlocks();
  void* texture = Block("GRASS.TM");
  EXPECT_EQ(_glideLoadTexture(texture), 0u);
  _glideLoadTextureWithType(texture, 0);
  EXPECT_EQ(_pelMemType(texture), 0u);
  _pelMemFree(texture);
  EXPECT_EQ(LiveBlocks(), live);
}

// The lookup is by plain name, so it depends on the `extern "C"` linkage in the header as well as
// on the export itself.
TEST_F(GlideTest, TheExportsResolveFromATheatreLibrary) {
  HMODULE theatre = LoadLibraryA("SARN-MAP.dll");
  ASSERT_NE(theatre, nullptr);
  for (const char* name : {"_glideLoadTexture", "_glideLoadTextureWithType", "_glideInit", "_glideEnable",
                           "_glideDisable", "_glideUseSoftware", "_glideUseHardware", "_glideGetResolutions",
                           "_glideSetResolution"})
    EXPECT_NE(GetProcAddress(theatre, name), nullptr) << name;
  FreeLibrary(theatre);
}

TEST_F(GlideTest, OpeningListsTheResolutionAndSwitchingSwapsFiveRenderFunctionsOnce) {
  GlideBoard_Install(&kFakeBoard);
  // Depth and clip area start at values unlike the board's 32 bits and 800 by 600, so that a
  // restore can be told from no restore.
  _pelSetBitsPerPixel(8);
  _pelSetMyClipArea(0, 0, 320, 200);
  const pelRenderFunctions software = _pelrender_function;
  ASSERT_EQ(_glideInit(), 1);
  // The version, hardware query and select calls leave no entry, so "init" and "open" are the
  // first two.
  EXPECT_EQ(calls[0], "init");
  EXPECT_EQ(calls[1], "open 7");
  EXPECT_EQ(Count("clip 640 480"), 1);
  const GlideResolution* r = _glideGetResolutions();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r[0].code, 7u);
  EXPECT_EQ(r[0].width, 640u);
  EXPECT_EQ(r[0].height, 480u);
  EXPECT_EQ(r[0].valid, 1u);
  EXPECT_EQ(r[1].valid, 0u);
  EXPECT_NE(pelHooks.textureHook, nullptr);

  // Switched on by the start-up: the five slots, 32 bits, the board's clip area.
  const pelRenderFunctions& f = _pelrender_function;
  EXPECT_EQ(f.getPixel, glideGetPixel);
  EXPECT_EQ(f.plot, glidePlot);
  EXPECT_EQ(f.drawLine, glideLine);
  EXPECT_EQ(f.rasterisePoly, glidePolygon);
  EXPECT_EQ(f.rasteriseKindPoly, glideSprite);
  // Slots the back end does not replace must still hold the library's routines.
  EXPECT_EQ(f.drawClippedLine, software.drawClippedLine);
  EXPECT_EQ(f.drawPoly, software.drawPoly);
  EXPECT_EQ(f.methodTable, software.methodTable);
  EXPECT_EQ(pelPixelDepthIndex, 2);
  EXPECT_EQ(pelClipArea.right, 800);
  EXPECT_EQ(pelClipArea.bottom, 600);
  EXPECT_EQ(_PolygonHardwareOverride, 1);
  _glideUseHardware();  // already switched: nothing saved again
  _glideUseSoftware();
  EXPECT_TRUE(Same(_pelrender_function, software));
  // Index 0 stands for 8 bits and index 2, checked above, for 32.
  EXPECT_EQ(pelPixelDepthIndex, 0);
  EXPECT_EQ(pelClipArea.right, 320);
  EXPECT_EQ(_PolygonHardwareOverride, 0);
  // A second switch back restores nothing: a routine set meanwhile stays.
  _pelrender_function.getPixel = nullptr;
  _glideUseSoftware();
  EXPECT_EQ(_pelrender_function.getPixel, nullptr);
  _pelrender_function.getPixel = software.getPixel;
  // Once more to hardware and back.
  _glideUseHardware();
  // `f` refers to the live table, so it shows the second switch as well.
  EXPECT_EQ(f.plot, glidePlot);
  _glideUseSoftware();
  EXPECT_TRUE(Same(_pelrender_function, software));
  EXPECT_EQ(_glideEnable(), 1) << "still enabled";
}

TEST_F(GlideTest, TextureNamesAndTypes) {
  GlideBoard_Install(&kFakeBoard);
  auto& s = glidebackend::Current();
  glideTextureType = glideAddTextureType(8, 0, 3, 1, 256, 256, 0);
  // Indices follow the order of adding, so the three types here are 0, 1 and 2. No board is
  // opened: conversion works from the type list and the files alone.
  const int32_t numberSign = glideAddTextureType(8, 0, 3, 5, 256, 256, 1);
  const int32_t atSign = glideAddTextureType(8, 0, 3, 0, 128, 128, 1);
  // These two fields name the types given to textures with a number sign or an at sign in their
  // name, whatever the current type is.
  s.numberSignType = numberSign;
  s.atSignType = atSign;
  Fake("GRASS.3df");
  Fake("LAND#1.3df", 5);
  Fake("SKY@#.3df", 2);
  Fake("NODOT.3df");

  // One conversion and its expected result. A null `file` means that the board's file functions
  // must not be asked at all, unlike a missing file, which is asked for and not found.
  struct Case {
    const char* block;
    uint32_t typeWord;
    const char* file;
    int32_t type;       // -1: nothing attached
    int32_t tableType;
  };
  const Case cases[] = {
      {"GRASS.TM", 0, "GRASS.3df", 0, 0},
      {"LAND#1.TGA", 0, "LAND#1.3df", numberSign, 2},
      {"SKY@#.T32", 0, "SKY@#.3df", atSign, -1},  // the first sign decides
      {"NODOT", 0, "NODOT.3df", 0, 0},
      {"MISSING.TM", 0, "MISSING.3df", -1, 0},
      {"GRASS.TM", 0x10, "GRASS.3df", 0, 0},
      {"GRASS.TM", 4, nullptr, -1, 0},  // another caller's type word: left alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    fileQueries.clear();
    // For the type word 0x10 the current type is set to another than the expected 0, so the case
    // passes only if the word itself leads to type 0.
    glideTextureType = c.typeWord == 0x10 ? numberSign : 0;
    const int32_t current = glideTextureType;
    void* b = Block(c.block, c.typeWord);
    const uint32_t handle = _glideLoadTexture(b);
    EXPECT_EQ(glideTextureType, current) << "the current type comes back";
    if (c.file) {
      ASSERT_EQ(fileQueries.size(), 1u);
      EXPECT_EQ(fileQueries[0], c.file);
    } else {
      EXPECT_TRUE(fileQueries.empty());
    }
    GlideTextureInfo* info = glidebackend::InfoOf(b);
    if (c.type < 0) {
      EXPECT_EQ(handle, 0u);
      EXPECT_EQ(info, nullptr);
      // When nothing is attached the type word keeps its old value, be it 0 or another caller's 4.
      EXPECT_EQ(_pelMemType(b), c.typeWord);
    } else {
      ASSERT_NE(info, nullptr);
      EXPECT_EQ(_pelMemType(b), handle);
      EXPECT_GE(handle, glidebackend::kHandleBase) << "a handle, not an address";
      EXPECT_EQ(info->type, c.type);
      // Conversion takes no board memory; a slot is assigned when the texture is first used for
      // drawing.
      EXPECT_EQ(info->slot, nullptr);
      EXPECT_EQ(info->texture->texture->tableType, c.tableType);
      if (c.tableType != -1) {
        EXPECT_EQ(info->texture->texture->table[5], 5);
      }
    }
  }

  // With a type for the one call, and the current type afterwards as before.
  glideTextureType = 0;
  void* b = Block("GRASS.TM");
  // The name carries no sign and the current type is 0, so the at-sign type can come only from the
  // argument.
  _glideLoadTextureWithType(b, atSign);
  EXPECT_EQ(glideTextureType, 0);
  ASSERT_NE(glidebackend::InfoOf(b), nullptr);
  EXPECT_EQ(glidebackend::InfoOf(b)->type, atSign);

  // A file whose header reads but whose data does not load attaches nothing
  // and keeps no memory.
  Fake("BROKEN.3df", 1, false);
  const uint32_t live = LiveBlocks();
  void* broken = Block("BROKEN.TM");
  EXPECT_EQ(_glideLoadTexture(broken), 0u);
  EXPECT_EQ(_pelMemType(broken), 0u);
  _pelMemFree(broken);
  EXPECT_EQ(LiveBlocks(), live);

  // A long name is copied within the back end's buffer.
  const std::string longName(400, 'A');
  void* longBlock = Block(longName.c_str());
  EXPECT_EQ(_glideLoadTexture(longBlock), 0u);
}

TEST_F(GlideTest, StartUpConvertsWhatIsLoadedAndTheHookConvertsWhatFollows) {
  GlideBoard_Install(&kFakeBoard);
  Fake("EARLY.3df");
  // Blocks are allocated in the area set last. Both blocks bear the same name, so only their
  // areas, 8 and 11, can make the difference at start-up.
  _pelMemSetArea(8);
  void* early = Block("EARLY.TM");
  _pelMemSetArea(11);
  void* elsewhere = Block("EARLY.TM");
  ASSERT_EQ(_glideInit(), 1);
  EXPECT_NE(glidebackend::InfoOf(early), nullptr) << "area 8 is converted at start-up";
  EXPECT_EQ(glidebackend::InfoOf(elsewhere), nullptr) << "area 11 is not";
  // Calls the hook as the library does for a texture loaded later; it converts whatever the
  // block's area.
  const uint32_t handle = pelHooks.textureHook(elsewhere);
  EXPECT_EQ(handle, _pelMemType(elsewhere));
  EXPECT_NE(glidebackend::InfoOf(elsewhere), nullptr);
}

TEST_F(GlideTest, SlotsAreReusedLeastRecentlyUsedAndDownloadOnEveryChangeOfOwner) {
  GlideBoard_Install(&kFakeBoard);
  // Memory 0x1000 to 0x31000, textures of 0x10000: a fixed type of one slot,
  // then a shared type gets the remaining two; a type of three fixed slots
  // would not fit.
  glideTextureType = glideAddTextureType(8, 0, 3, 1, 256, 256, 1);
  const int32_t shared = glideAddTextureType(8, 0, 3, 1, 256, 256, 0);
  // Two types are registered already, so the start-up adds no default type and builds exactly two
  // groups.
  ASSERT_EQ(_glideInit(), 1);
  auto& s = glidebackend::Current();
  ASSERT_EQ(s.groups.size(), 2u);
  EXPECT_EQ(s.groups[0].slotCount, 1);
  EXPECT_EQ(s.groups[1].slotCount, 2);
  EXPECT_EQ(s.groups[0].slots[0].handle->start, 0x1000u);
  EXPECT_EQ(s.groups[1].slots[0].handle->start, 0x11000u);
  EXPECT_EQ(s.groups[1].slots[1].handle->start, 0x21000u);

  Fake("A.3df");
  Fake("B.3df");
  // Format 3 has no table, so using this texture must bring no "table" entry.
  Fake("C.3df", 3);
  void* a = Block("A.TM");
  void* b = Block("B.TM");
  _glideLoadTexture(a);
  _glideLoadTexture(b);
  // Two textures of the one-slot type: every change of owner downloads.
  calls.clear();
  for (void* t : {a, b, a, a, b}) glideUseTexture(t);
  // In the order a, b, a, a, b only the fourth use finds its texture resident, which leaves four
  // downloads. Source and table are set on all five uses, as the counts below show.
  EXPECT_EQ(Count("download"), 4);
  EXPECT_EQ(Count("source 4096"), 5);
  EXPECT_EQ(Count("table 0"), 5);
  // The texture that lost the slot must forget it, or its next use would draw the other's picture.
  EXPECT_EQ(glidebackend::InfoOf(a)->slot, nullptr);
  EXPECT_EQ(glidebackend::InfoOf(b)->slot, &s.groups[0].slots[0]);

  // The shared type: the oldest slot goes, the first of the oldest on a tie.
  void* c = Block("C.TM");
  // The same file as `a` but another block, so it has its own record and competes for a slot of
  // its own.
  void* d = Block("A.TM");
  void* e = Block("B.TM");
  for (void* t : {c, d, e}) _glideLoadTextureWithType(t, shared);
  calls.clear();
  glideUseTexture(c);
  glideUseTexture(d);
  glideUseTexture(c);
  // Selecting a resident texture ages no slot, so both are 0 again and the
  // first goes.
  glideUseTexture(e);
  // By texture: c goes into the first slot, d into the second with its table, c is found resident
  // and only selected, and e is downloaded over c in the first slot.
  EXPECT_EQ(calls, (std::vector<std::string>{"download 69632", "source 69632", "download 135168", "source 135168",
                                             "table 0", "source 69632", "download 69632", "source 69632",
                                             "table 0"}));
  EXPECT_EQ(glidebackend::InfoOf(c)->slot, nullptr);
  EXPECT_EQ(glidebackend::InfoOf(d)->slot, &s.groups[1].slots[1]);

  // Disabling forgets every resident texture.
  _glideDisable();
  EXPECT_EQ(Count("close"), 1);
  for (const auto& group : s.slots)
    for (const GlideSlot& slot : group) EXPECT_EQ(slot.owner, nullptr);
  // Both directions of the link are checked, slot to owner above and texture to slot here; one
  // left over would pass for resident on a board opened afresh.
  for (void* t : {a, b, c, d, e}) EXPECT_EQ(glidebackend::InfoOf(t)->slot, nullptr);
  EXPECT_EQ(s.switched, 0);
  // `opened` survives the closing of the window; it is `windowOpen` that makes a later enable open
  // the board again.
  EXPECT_EQ(s.opened, 1);
}

// Fixed slots beyond the board's memory stop the program with the report.
TEST_F(GlideTest, SlotsBeyondTheMemoryStopWithTheAssertionReport) {
  // This style runs the death test in a freshly started process, so the abort does not depend on
  // threads or state of the parent.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  GlideBoard_Install(&kFakeBoard);
  // Four slots of 0x10000 from 0x1000 would end at 0x41000, beyond the maximum of 0x31000.
  glideTextureType = glideAddTextureType(8, 0, 3, 1, 256, 256, 4);
  EXPECT_DEATH(_glideInit(),
               "Assertion failed: \\(ulTextureSize\\*iNumberOfSlots\\+ulStartAddress\\)<=ulMaxAddress, "
               "file glide.c, line [0-9]+");
}

TEST_F(GlideTest, ATypeWithoutSlotsDrawsFromItsPicture) {
  GlideBoard_Install(&kFakeBoard);
  // Three fixed slots fill the memory: the shared type gets none.
  glideTextureType = glideAddTextureType(8, 0, 3, 1, 256, 256, 3);
  const int32_t shared = glideAddTextureType(8, 0, 3, 1, 256, 256, 0);
  ASSERT_EQ(_glideInit(), 1);
  // Three slots end exactly at 0x31000, which the check still allows, and nothing remains to
  // share.
  EXPECT_EQ(glidebackend::Current().groups[1].slotCount, 0);
  Fake("A.3df");
  void* a = Block("A.TM");
  _glideLoadTextureWithType(a, shared);
  calls.clear();
  glideUseTexture(a);
  // With no slot to download into, the use must leave the board's memory and source alone.
  EXPECT_EQ(Count("download"), 0);
  EXPECT_EQ(Count("source"), 0);
}

TEST_F(GlideTest, BoardStateIsSetOnlyOnAChange) {
  GlideBoard_Install(&kFakeBoard);
  ASSERT_EQ(_glideInit(), 1);
  pelVertex v[3]{};
  for (int i = 0; i < 3; ++i) {
    v[i].screenX = 10 * i;
    v[i].screenY = 5 + i;
    // The vertices form a closed ring, which is how `glidePolygon` knows the end: it stops on
    // coming back to the first.
    v[i].next = &v[(i + 1) % 3];
  }
  // No method bits means untextured, unshaded and opaque, so the colour comes from the constant,
  // here 0xFF404040 for shade 0x40.
  pelState.methodBits = 0;
  pelPolygon.shade = 0x40;
  calls.clear();
  EXPECT_EQ(glidePolygon(&v[0], 0, 0, 0), 1);
  EXPECT_EQ(glidePolygon(&v[0], 0, 0, 0), 1);
  EXPECT_EQ(Count("polygon 3"), 2);
  // The remembered modes start at -1, so the first polygon sets each of them once and the second,
  // with the same settings, sets none.
  EXPECT_EQ(Count("fog"), 1);
  EXPECT_EQ(Count("colour"), 1);
  EXPECT_EQ(Count("texcombine"), 1);
  EXPECT_EQ(Count("constant"), 1);
  EXPECT_EQ(Count("blend"), 1);
  pelPolygon.shade = 0x41;  // another grey: only the constant colour again
  glidePolygon(&v[0], 0, 0, 0);
  EXPECT_EQ(Count("constant"), 2);
  EXPECT_EQ(Count("colour"), 1);
  // Both fog bits together mean fog rather than a blend, so the fog mode and its colour are each
  // set once and then remembered.
  pelState.methodBits = 0x300;  // fog
  glidePolygon(&v[0], 0, 0, 0);
  EXPECT_EQ(Count("fog 1"), 1);
  EXPECT_EQ(Count("fogcolour"), 1);
  glidePolygon(&v[0], 0, 0, 0);
  EXPECT_EQ(Count("fog 1"), 1);
  EXPECT_EQ(Count("fogcolour"), 1);
  pelState.methodBits = 0;

  // A ring of more than 16 vertices is not handed to the board.
  pelVertex ring[17]{};
  for (int i = 0; i < 17; ++i) ring[i].next = &ring[(i + 1) % 17];
  calls.clear();
  // Refused at the seventeenth vertex, before any board state is touched.
  EXPECT_EQ(glidePolygon(&ring[0], 0, 0, 0), 0);
  EXPECT_EQ(Count("polygon"), 0);
  // Closing the ring one vertex earlier leaves 16, the largest number that is still drawn.
  ring[15].next = &ring[0];
  EXPECT_EQ(glidePolygon(&ring[0], 0, 0, 0), 1);
  EXPECT_EQ(Count("polygon 16"), 1);
}

TEST_F(GlideTest, LinesPointsAndPixels) {
  GlideBoard_Install(&kFakeBoard);
  ASSERT_EQ(_glideInit(), 1);
  struct Case {
    int32_t ax, ay, bx, by;
    const char* drawn;  // null: nothing
  };
  // The last whole pixels, 799 and 599, are inside, while 800, 600 and -1 are outside. A line with
  // one end outside is dropped whole, not clipped.
  const Case cases[] = {
      {10, 10, 200, 100, "line"},  {0, 0, 799, 599, "line"},   {5, 5, 5, 5, "point"},
      {-1, 10, 20, 20, nullptr},   {10, 10, 800, 20, nullptr}, {10, 600, 20, 20, nullptr},
  };
  for (const Case& c : cases) {
    pelVertex a{}, b{};
    a.screenX = c.ax;
    a.screenY = c.ay;
    b.screenX = c.bx;
    b.screenY = c.by;
    calls.clear();
    glideLine(&a, &b, 0);
    SCOPED_TRACE(::testing::Message() << c.ax << "," << c.ay << " " << c.bx << "," << c.by);
    if (c.drawn) {
      // The whole list is compared, so a line must make exactly one call and touch no other board
      // state.
      EXPECT_EQ(calls, std::vector<std::string>{c.drawn});
    } else {
      EXPECT_TRUE(calls.empty());
    }
  }

  // 16-bit pixels two to a word, the odd one in the upper half, widened by
  // shifts alone.
  frameBuffer[0] = 0xFFFF8410u;
  calls.clear();
  // The lower half 0x8410 splits into 0x10, 0x20 and 0x10; shifted up by 3, 2 and 3 bits, each
  // becomes 0x80.
  EXPECT_EQ(glideGetPixel(0), 0x808080);
  // Full 5- and 6-bit channels give 0xF8 and 0xFC, not 0xFF, since the low bits are left zero.
  EXPECT_EQ(glideGetPixel(1), 0xF8FCF8);
  // Each read locks and unlocks once, so no lock is held between calls.
  EXPECT_EQ(calls, (std::vector<std::string>{"lock 0", "unlock 0", "lock 0", "unlock 0"}));
  EXPECT_EQ(glideGetPixel(800 * 600 * 2), 0) << "beyond the frame buffer";
  pelPolygon.colour32 = 0x00123456u;
  // With 800 words a row, offset 801 is the second pixel of the second row.
  EXPECT_EQ(glidePlot(801), 1);
  EXPECT_EQ(frameBuffer[801], 0x00123456u);
  // The result 1 says that the lock succeeded, not that a pixel was written.
  EXPECT_EQ(glidePlot(800 * 600), 1);  // beyond: nothing written
}

}  // namespace
