/*
 * Checks the trace text at three levels: the formatter alone, the lines written to the trace file,
 * and the switch that puts tracing functions in place of the host's. Each test notes the file's
 * size when it starts and later reads only the text behind that point, so the tests do not depend
 * on their order. Line ends and indents are part of what is compared.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "testing/pel_fixture.h"
#include "testing/temp_dir.h"

namespace {

// The trace file is created by the first trace line of the process and only
// appended to afterwards, so all trace tests share one working folder and
// look at what each of them appended.
class TraceTest : public qortest::PelTest {
 protected:
  static void SetUpTestSuite() {
    dir_ = new qortest::TempDir;
    // The working directory belongs to the whole process, so it is moved once here; bare names
    // such as "tank.bin" then resolve inside the shared folder.
    ASSERT_EQ(::chdir(dir_->path().c_str()), 0);
  }
  static void TearDownTestSuite() {
    // Leaves the folder before its owner is deleted, so the process does not stay in a directory
    // that may be gone.
    ASSERT_EQ(::chdir("/"), 0);
    delete dir_;
  }
  void SetUp() override {
    PelTest::SetUp();
    // Measured after the base set-up, so whatever that appends is not counted as the test's own
    // text.
    start_ = dir_->Read("peldebug.dat").size();
  }
  // substr throws if the file has become shorter than start_, so this relies on the file only
  // growing.
  std::string Appended() const { return dir_->Read("peldebug.dat").substr(start_); }

  static qortest::TempDir* dir_;
  size_t start_ = 0;
};
qortest::TempDir* TraceTest::dir_ = nullptr;

TEST_F(TraceTest, Conversions) {
  const struct {
    const char* expected;
    // The text is copied into a std::string at once, so the comparison does not depend on how long
    // the formatter's result lasts.
    std::string (*make)();
  } cases[] = {
      {"000000FF", [] { return std::string(pelFormatDebug("%x", 255u)); }},
      {"DEADBEEF", [] { return std::string(pelFormatDebug("%X", 0xDEADBEEFu)); }},
      {"a=Tank b=Z", [] { return std::string(pelFormatDebug("a=%s b=%c", "Tank", 'Z' + 0x100u)); }},
      {"[] 00000002", [] { return std::string(pelFormatDebug("[%d] %x", 1u, 2u)); }},
      {"end", [] { return std::string(pelFormatDebug("end%")); }},
  };
  // %x and %X both give eight upper-case digits, and %c keeps the low byte: 'Z' + 0x100 is 0x15A,
  // which prints as 0x5A, 'Z'. %d prints nothing but still uses up its argument, so the following
  // %x shows 2 and not 1. A lone % at the end is dropped.
  for (const auto& c : cases) EXPECT_EQ(c.make(), c.expected);
}

TEST_F(TraceTest, TextLinesAreAppendedWithCarriageReturnAndLineFeed) {
  _pelDebugText("%x", 255u);
  _pelDebugText("second %s", "line");
  EXPECT_EQ(Appended(), "000000FF\r\nsecond line\r\n");
}

TEST_F(TraceTest, LoadingAFileIsTracedWithItsAllocationsIndented) {
  dir_->Write("tank.bin", "0123456789");
  _pelDebugOn();
  void* block = pelHooks.loadFile("tank.bin");
  // Tracing goes off before the first assertion, so a failure that leaves the test early does not
  // leave it on.
  _pelDebugOff();
  ASSERT_NE(block, nullptr);
  std::string t = Appended();
  // rfind from position 0 can match only at the start, so this checks what the text begins with.
  EXPECT_EQ(t.rfind("FILE LOAD : Load File \"tank.bin\" ->\r\n", 0), 0u) << t;
  EXPECT_NE(t.find("\r\n MEMORY ALLOC : Allocate 0x"), std::string::npos) << t;
  EXPECT_NE(t.find("\r\n  Pointer 0x"), std::string::npos) << t;
  EXPECT_EQ(t.find("ERROR"), std::string::npos);
  EXPECT_EQ(pelState.traceLevel, 0);

  _pelDebugOn();
  _pelMemFree(block);
  _pelDebugOff();
  t = Appended();
  // The text still includes the load, but only the free writes these words; the name shows that
  // the block carries its file name.
  EXPECT_NE(t.find("MEMORY FREE : Free 0x"), std::string::npos) << t;
  EXPECT_NE(t.find("With Name \"tank.bin\""), std::string::npos) << t;
}

TEST_F(TraceTest, AFailedLoadWritesError) {
  _pelDebugOn();
  EXPECT_EQ(pelHooks.loadFile("missing.bin"), nullptr);
  _pelDebugOff();
  EXPECT_EQ(Appended(), "FILE LOAD : Load File \"missing.bin\" ->\r\nERROR\r\n");
}

TEST_F(TraceTest, TraceOffRestoresTheHostFunctionsAndKeepsTheSetUpFlag) {
  _pelDebugOn();
  EXPECT_NE(pelState.flags & PEL_FLAG_TRACE_ON, 0u);
  EXPECT_NE(pelHooks.allocate, pelHooks.savedAllocate);
  _pelDebugOff();
  // Compares the whole flag word, so a stray bit left behind by tracing would show as well.
  EXPECT_EQ(pelState.flags, PEL_FLAG_SYSTEM_SET_UP);
  EXPECT_EQ(pelHooks.allocate, pelHooks.savedAllocate);
  EXPECT_EQ(pelHooks.free, pelHooks.savedFree);
  EXPECT_EQ(pelHooks.loadFile, pelHooks.savedLoadFile);
}

TEST_F(TraceTest, LongLinesAreCutAndDeepNestingIsCapped) {
  std::string longText(6000, 'q');
  // Nesting counts downwards: -100 stands for a hundred levels, of which 64 spaces are written.
  pelState.traceLevel = -100;
  _pelDebugText("%s", longText.c_str());
  pelState.traceLevel = 0;
  std::string t = Appended();
  ASSERT_GE(t.size(), 66u);
  EXPECT_EQ(t.substr(0, 64), std::string(64, ' '));
  EXPECT_EQ(t[64], 'q');
  // 64 spaces, 4093 of the 6000 characters and the two line-end bytes make 4159.
  EXPECT_EQ(t.size(), 64u + 4093u + 2u);
  EXPECT_EQ(t.substr(t.size() - 2), "\r\n");
}

TEST_F(TraceTest, ThePoolTracesNewRunsAndTheBlocksItServes) {
  _pelDebugOn();
  _pelPoolInstall(0x100);
  EXPECT_NE(pelHooks.allocate, pelPoolAllocate) << "the tracing functions stay active";
  // While tracing is on, the pool takes the saved slot, which _pelDebugOff later makes the active
  // one.
  EXPECT_EQ(pelHooks.savedAllocate, pelPoolAllocate);
  _pelMemFree(_pelMemAlloc(100));
  _pelDebugOff();
  EXPECT_EQ(pelHooks.allocate, pelPoolAllocate);
  _pelPoolFreeAll();
  const std::string t = Appended();
  EXPECT_EQ(t.rfind("Block Increase\r\nMEMORY ALLOC : Allocate 0x", 0), 0u) << t;
  EXPECT_NE(t.find("\r\n Via Memory Blocks\r\n Pointer 0x"), std::string::npos) << "indented under the allocation";
  EXPECT_NE(t.find("MEMORY FREE : Free 0x"), std::string::npos);
  // The search starts at the free line, so the allocation's own "Via Memory Blocks" cannot satisfy
  // it.
  EXPECT_NE(t.find("\r\n Via Memory Blocks\r\n", t.find("MEMORY FREE")), std::string::npos) << t;
}

}  // namespace
