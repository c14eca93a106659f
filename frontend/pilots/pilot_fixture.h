// Test fixture of the pilot files: a temporary current directory and
// registry, the data library's texts in English, message boxes counted, a
// campaign list of descriptions made in memory and a pilot record at its
// defaults. Everything is put back after each test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/missions/go_mission_info.h"
#include "frontend/pilots/go_pilot.h"
#include "testing/temp_dir.h"

namespace pilottest {

struct Box {
  std::string text, caption;
};
extern std::vector<Box> boxes;

// Little-endian record file bytes, built by hand.
std::string I32(int32_t value);
std::string Record(const std::string& name, const std::string& value);
std::string Code(uint8_t code, const std::string& value);
std::string Text(const std::string& text);  // with its terminator

class PilotTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A campaign list of n descriptions titled "Mission 1" .. with one cached
  // waypoint each (byte 0 = the mission's number); none for n = 0.
  void MakeCampaignList(int n);
  // A file of the temporary folder, relative to it.
  std::string Read(const std::string& rel) const { return dir_.Read(rel); }
  std::string Write(const std::string& rel, const std::string& bytes) const { return dir_.Write(rel, bytes); }
  bool Exists(const std::string& rel) const { return dir_.Exists(rel); }
  // The codes of a current record file's records, in order.
  std::vector<int> Codes(const std::string& rel) const;

  qortest::TempDir dir_;
  GoPilot pilot_{};
  std::vector<GoMissionInfo> descriptions_;
  std::vector<std::string> titles_;

 private:
  std::string previous_;
  HMODULE data_ = nullptr;
};

}  // namespace pilottest
