#include "engine/objects/startup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/objects/engine_files.h"
#include "engine/objects/message_table.h"
#include "engine/objects/start_services.h"
#include "engine/view/render/renderer.h"
#include "engine/sound/sound.h"
#include "pel/shape/draw_test_fixture.h"
#include "platform/dib.h"
#include "platform/dsound.h"
#include "platform/dynlib.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "testing/pel_fixture.h"

namespace {

struct Box {
  std::string text, caption;
  UINT type;
};
std::vector<Box> g_boxes;

int RecordBox(const char* text, const char* caption, UINT type) {
  g_boxes.push_back({text, caption, type});
  return IDOK;
}

HWND const kWindow = reinterpret_cast<HWND>(uintptr_t{0x5150});

class Startup : public qortest::PelTest {
 protected:
  void SetUp() override {
    PelTest::SetUp();
    g_boxes.clear();
    plat::SetMessageBoxSink(RecordBox);
    plat::UseSoundSinkForTesting(true);
    programDir_ = plat::ProgramDir();
  }
  void TearDown() override {
    smSoundClose_();
    smFreeSoundLibrary_();
    plat::UseSoundSinkForTesting(false);
    plat::SetMessageBoxSink(nullptr);
    plat::SetProgramDirForTesting(programDir_);
    // Every block goes back through the functions that made it before the
    // memory library is unloaded; then the library is set up on the heap.
    _pelRestoreAll();
    mv::ForgetMemoryLibraryForTesting();
    _mvInitialiseTheThreeDeeLibrary();
    PelTest::TearDown();
  }

  std::string programDir_;
};

TEST_F(Startup, TheWindowSystemEntryPointsReachTheLibraryInOrder) {
  pelSystemFunctions = {};
  _pelRestoreAll();
  EXPECT_EQ(_mvSetupSightAndSound(kWindow, nullptr), 0);
  const void* expected[] = {
      reinterpret_cast<void*>(CreateDCA),       reinterpret_cast<void*>(CreatePalette),
      reinterpret_cast<void*>(DeleteDC),        reinterpret_cast<void*>(DeleteObject),
      reinterpret_cast<void*>(DispatchMessageA), reinterpret_cast<void*>(GetDC),
      reinterpret_cast<void*>(GetSystemPaletteEntries), reinterpret_cast<void*>(PeekMessageA),
      reinterpret_cast<void*>(PostMessageA),    reinterpret_cast<void*>(RealizePalette),
      reinterpret_cast<void*>(ReleaseDC),       reinterpret_cast<void*>(SelectPalette),
      reinterpret_cast<void*>(SetDIBitsToDevice), reinterpret_cast<void*>(StretchDIBits),
      reinterpret_cast<void*>(UnrealizeObject), reinterpret_cast<void*>(_lopen),
      reinterpret_cast<void*>(_lclose),         reinterpret_cast<void*>(_lcreat),
      reinterpret_cast<void*>(_lread),          reinterpret_cast<void*>(_lwrite),
      reinterpret_cast<void*>(_llseek)};
  static_assert(std::size(expected) == PEL_SYSTEM_FUNCTION_COUNT);
  void* const* installed = reinterpret_cast<void* const*>(&pelSystemFunctions);
  for (int i = 0; i < PEL_SYSTEM_FUNCTION_COUNT; ++i) EXPECT_EQ(installed[i], expected[i]) << "entry " << i;

  // The rest of the program start: 32-bit depth, sound on the window.
  EXPECT_EQ(rendererBitsPerPixel, 32);
  EXPECT_EQ(pelPixelDepthIndex, 2);
  EXPECT_NE(smDevice, nullptr) << "sound started";
  EXPECT_NE(pelState.flags & PEL_FLAG_SYSTEM_SET_UP, 0u);
  EXPECT_EQ(pelHooks.loadFile, PELLOADFILE);
}

// Without the memory library both start-ups give the library the runtime
// heap; with it in the program's folder, its two functions.
TEST_F(Startup, TheMemoryLibraryServesTheLibraryWhenPresent) {
  _pelRestoreAll();
  _mvSetupSightAndSound(kWindow, nullptr);
  EXPECT_EQ(mv::MemoryLibrary(), nullptr);
  EXPECT_EQ(pelHooks.allocate, std::malloc);
  EXPECT_EQ(pelHooks.free, std::free);
  _pelRestoreAll();
  _mvInitialiseTheThreeDeeLibrary();
  EXPECT_EQ(pelHooks.allocate, std::malloc);

  // A folder of its own holds the test's memory library.
  plat::SetProgramDirForTesting(programDir_ + "/startup_tests");
  _pelRestoreAll();
  _mvSetupSightAndSound(kWindow, nullptr);
  HMODULE library = mv::MemoryLibrary();
  ASSERT_NE(library, nullptr);
  auto allocations = reinterpret_cast<int (*)()>(GetProcAddress(library, "ravodaAllocations"));
  auto frees = reinterpret_cast<int (*)()>(GetProcAddress(library, "ravodaFrees"));
  ASSERT_TRUE(allocations && frees);
  EXPECT_EQ(reinterpret_cast<FARPROC>(pelHooks.allocate), GetProcAddress(library, "KroAlloc"));
  EXPECT_EQ(reinterpret_cast<FARPROC>(pelHooks.free), GetProcAddress(library, "KroFreeMem"));
  const int before = allocations();
  void* block = PELMEMALLOC(100);
  ASSERT_NE(block, nullptr);
  EXPECT_GT(allocations(), before);
  const int freed = frees();
  PELMEMFREE(block);
  EXPECT_GT(frees(), freed);

  // Before a fresh mission: the library loaded at program start serves again.
  _pelRestoreAll();
  _mvInitialiseTheThreeDeeLibrary();
  EXPECT_EQ(mv::MemoryLibrary(), library);
  EXPECT_EQ(reinterpret_cast<FARPROC>(pelHooks.allocate), GetProcAddress(library, "KroAlloc"));
  EXPECT_EQ(reinterpret_cast<FARPROC>(pelHooks.free), GetProcAddress(library, "KroFreeMem"));
}

// A failed sound start shows its box, owned by the window, and start-up goes
// on; results 0, 3, 4 and unknown ones show none.
// Each start-up result shows its box or none; the program starts either way.
TEST_F(Startup, SoundStartResultsShowTheirBox) {
  const struct {
    uint8_t result;
    const char* text;
  } cases[] = {{0, nullptr},
               {1, "No sound card, or sound already in use."},
               {2, "Wrong sound drivers, check direct X 3 is installed"},
               {3, nullptr},
               {4, nullptr},
               {5, "Could not find selected sounds"},
               {6, "Unknown error"},
               {7, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.result));
    const char* text = mv::SoundErrorText(c.result);
    if (c.text) {
      ASSERT_NE(text, nullptr);
      EXPECT_STREQ(text, c.text);
    } else {
      EXPECT_EQ(text, nullptr);
    }
  }
}

// A failing sound device at start-up shows the box owned by the window, and
// start-up goes on.
TEST_F(Startup, SoundStartFailuresShowTheirBox) {
  const struct {
    plat::SoundFailure failure;
    const char* text;
  } cases[] = {{plat::SoundFailure::None, nullptr},
               {plat::SoundFailure::Device, "No sound card, or sound already in use."},
               {plat::SoundFailure::PrimaryBuffer, "Wrong sound drivers, check direct X 3 is installed"},
               {plat::SoundFailure::Listener, "Unknown error"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "none");
    g_boxes.clear();
    plat::SetSoundFailureForTesting(c.failure);
    EXPECT_EQ(_mvSetupSightAndSound(kWindow, nullptr), 0);
    if (c.text) {
      ASSERT_EQ(g_boxes.size(), 1u);
      EXPECT_EQ(g_boxes[0].text, c.text);
      EXPECT_EQ(g_boxes[0].caption, "Sound error:");
      EXPECT_EQ(g_boxes[0].type, MB_OK);
    } else {
      EXPECT_TRUE(g_boxes.empty());
    }
  }
  plat::SetSoundFailureForTesting(plat::SoundFailure::None);
}

// The message tables are read from the module given at start-up; without
// one, from the engine library found by name.
TEST_F(Startup, TheMessageTablesComeFromTheGivenModule) {
  HMODULE resources = LoadLibraryA("platform_testres.dll");
  ASSERT_NE(resources, nullptr);
  _mvSetupSightAndSound(kWindow, resources);
  EXPECT_EQ(mv::MessageTableModule(), resources);
  EXPECT_STREQ(stGetMessageString_(0), "Tally");
  _mvSetupSightAndSound(kWindow, nullptr);
  EXPECT_EQ(mv::MessageTableModule(), GetModuleHandleA("pelcore.dll"));
  EXPECT_STREQ(stGetMessageString_(0), "PRIMARY OBJECTIVE COMPLETE - RETURN TO BASE");
  FreeLibrary(resources);
}

// Before a fresh mission every stream an engine module still holds is closed
// and the explosion textures count as not loaded; the standard streams stay.
TEST_F(Startup, ReinitialisingClosesTheEnginesStreams) {
  qortest::TempDir dir;
  std::FILE* kept = mv::OpenEngineFile(dir.Join("a.dat").c_str(), "wb");
  std::FILE* closed = mv::OpenEngineFile(dir.Join("b.dat").c_str(), "wb");
  ASSERT_TRUE(kept && closed);
  EXPECT_EQ(mv::OpenEngineFile(dir.Join("none/c.dat").c_str(), "rb"), nullptr);
  EXPECT_EQ(mv::CloseEngineFile(closed), 0);
  std::fputs("held", kept);
  EXPECT_EQ(mv::OpenEngineFileCount(), 1u);
  explosion2Textures.loaded = 1;

  _OM_CleanUp(0);
  _mvInitialiseTheThreeDeeLibrary();
  EXPECT_EQ(mv::OpenEngineFileCount(), 0u);
  EXPECT_EQ(dir.Read("a.dat"), "held") << "closing flushed the stream";
  EXPECT_EQ(explosion2Textures.loaded, 0u);
  EXPECT_NE(std::fflush(stdout), EOF);
  EXPECT_NE(std::fflush(stderr), EOF);
}

TEST_F(Startup, TheDifficultyLevelIsKept) {
  EXPECT_EQ(mvDifficultyLevel, 1);
  SetDifficulty_(0);
  EXPECT_EQ(mvDifficultyLevel, 0);
  SetDifficulty_(1);
  _mvCleanUpSightAndSound();
  EXPECT_EQ(mvDifficultyLevel, 1);
}

// After the object manager has freed all memory and reset the library, the
// re-initialised library loads and draws shapes as it did before.
class StartupDrawing : public drawtest::DrawTest {};

TEST_F(StartupDrawing, TheLibraryDrawsAgainAfterCleanUpAndReinitialisation) {
  qorfmt::ShapeFile shape;
  drawtest::Square(shape.Level(0x7FFFFFFE), 10, 7);
  Put("SQUARE.3DW", shape);
  auto drawn = [&] {
    std::fill(pixels_.begin(), pixels_.end(), 0);
    pelObject* object = _pelCreateObject(nullptr, PEL_KIND_SHAPE, "SQUARE.3DW");
    if (!object) return -1;
    _pelMoveTo(object, 0, 0, 100);
    Frame({object});
    return static_cast<int>(std::count(pixels_.begin(), pixels_.end(), 7));
  };
  const int before = drawn();
  ASSERT_GT(before, 0);

  OM_ModuleLinks links{};
  ASSERT_EQ(_OM_InitObjectManager(&links), 1);
  _OM_CleanUp(0);
  EXPECT_EQ(pelState.flags & PEL_FLAG_SYSTEM_SET_UP, 0u);
  _mvInitialiseTheThreeDeeLibrary();
  ASSERT_EQ(_OM_InitObjectManager(&links), 1);
  Select(64, 48);
  EXPECT_EQ(drawn(), before);
  _OM_CleanUp(1);
}

}  // namespace
