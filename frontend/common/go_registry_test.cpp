/*
 * Checks the front end's registry helpers by writing through the setters and reading back through
 * the getters, with a temporary folder standing in for the registry. The fixture switches to that
 * folder before each test and switches back afterwards, so tests share no stored values. The cases
 * cover buffers that are too short, the split between user and machine values, refused key parts,
 * and which stored names count as a last pilot.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "frontend/program/go_startup.h"
#include "frontend/common/go_program.h"
#include "frontend/shell/go_memory.h"
#include "platform/registry.h"
#include "testing/temp_dir.h"

namespace {

class Registry : public ::testing::Test {
 protected:
  void SetUp() override { plat::SetRegistryFolderForTesting(dir_.path().c_str()); }
  void TearDown() override {
    // Runs before dir_ is destroyed, so the registry no longer points at the folder when it goes.
    plat::SetRegistryFolderForTesting(nullptr);
    // Releases the names goGetLastPilot hands out, which the tests do not free one by one.
    goFreeAll();
  }
  qortest::TempDir dir_;
};

TEST_F(Registry, ValuesRoundTripUnderTheProductKey) {
  ASSERT_EQ(goRegSetString("Kro", "Qor: Halvane", "1.00.000", "LastPlayerSaved", "Bob"), 1);
  char name[256];
  ASSERT_EQ(goRegGetString("Kro", "Qor: Halvane", "1.00.000", "LastPlayerSaved", name, sizeof name), 1);
  EXPECT_STREQ(name, "Bob");
  // A read is bounded by the buffer and always terminated: too small a buffer
  // gives no value.
  char small[3] = {'x', 'x', 'x'};
  // "Bob" takes 4 bytes with its terminator, and GetString offers one less than the buffer: 2 here
  // and 3 for the buffer of four below. Five would be the smallest that works.
  EXPECT_EQ(goRegGetString("Kro", "Qor: Halvane", "1.00.000", "LastPlayerSaved", small, sizeof small), 0);
  char four[4];
  EXPECT_EQ(goRegGetString("Kro", "Qor: Halvane", "1.00.000", "LastPlayerSaved", four, sizeof four), 0);

  uint8_t played = 0;
  EXPECT_EQ(goRegGetBinary("Kro", "Qor: Halvane", "1.00.000", "AVIPlayed", &played, 1), 0);
  const uint8_t one = 1;
  ASSERT_EQ(goRegSetBinary("Kro", "Qor: Halvane", "1.00.000", "AVIPlayed", &one, 1), 1);
  EXPECT_EQ(goRegGetBinary("Kro", "Qor: Halvane", "1.00.000", "AVIPlayed", &played, 1), 1);
  EXPECT_EQ(played, 1);

  // The machine's values are apart from the user's.
  EXPECT_EQ(goRegGetMachineString("Kro", "Qor: Halvane", "1.00.000", "LastPlayerSaved", name, sizeof name), 0);
  ASSERT_EQ(goRegSetMachineString("Kro", "Qor: Halvane", "1.00.000", "Path", "/opt/qor"), 1);
  EXPECT_EQ(goRegGetMachineString("Kro", "Qor: Halvane", "1.00.000", "Path", name, sizeof name), 1);
  EXPECT_STREQ(name, "/opt/qor");
}

TEST_F(Registry, AnEmptyOrOverlongKeyPartTouchesNothing) {
  char buffer[16];
  // With "Software", the separators and the other two parts this makes a path of 272 characters,
  // past the 255 that fit.
  const std::string longTitle(250, 't');
  EXPECT_EQ(goRegSetString("", "Qor: Halvane", "1.00.000", "LastPlayerSaved", "Bob"), 0);
  EXPECT_EQ(goRegSetString("Kro", "", "1.00.000", "LastPlayerSaved", "Bob"), 0);
  EXPECT_EQ(goRegSetBinary("Kro", "Qor: Halvane", "", "AVIPlayed", "x", 1), 0);
  EXPECT_EQ(goRegSetMachineString("Kro", longTitle.c_str(), "1.00.000", "Path", "x"), 0);
  EXPECT_EQ(goRegGetString("", "Qor: Halvane", "1.00.000", "LastPlayerSaved", buffer, sizeof buffer), 0);
  // The refusals come before a key is opened or created, so nothing has been written to the
  // folder.
  EXPECT_FALSE(std::filesystem::exists(dir_.Join("registry")));
}

TEST_F(Registry, OnlyAPlainNameCountsAsTheLastPilot) {
  struct Case {
    const char* stored;
    const char* read;
  } cases[] = {{"Bob", "Bob"}, {"", nullptr}, {".", nullptr}, {"..", nullptr}, {".hidden", nullptr},
               {"a/b", nullptr}, {"a\\b", nullptr}, {"Ann Lee", "Ann Lee"}};
  for (const Case& c : cases) {
    // Storing succeeds for every case, even the empty name, because the check is made on reading.
    ASSERT_EQ(goSetLastPilot(c.stored, GO_REG_MAKER, GO_REG_TITLE, GO_REG_VERSION), 1);
    char* name = goGetLastPilot(GO_REG_MAKER, GO_REG_TITLE, GO_REG_VERSION);
    if (c.read) {
      ASSERT_NE(name, nullptr) << c.stored;
      EXPECT_STREQ(name, c.read);
    } else {
      EXPECT_EQ(name, nullptr) << c.stored;
    }
  }
}

}  // namespace
