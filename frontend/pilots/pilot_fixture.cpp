/*
 * Gives each pilot-file test its own surroundings and offers helpers that build and read record
 * bytes by hand. SetUp sends message boxes to a sink that appends to the shared boxes list, moves
 * the registry and current directory into the temporary folder, and points the data-file global at
 * a record holding the loaded library. TearDown clears those globals before the library and the
 * fixture's vectors go.
 */
#include "frontend/pilots/pilot_fixture.h"

#include <unistd.h>

#include <filesystem>

#include "engine/loader/loader.h"
#include "frontend/shell/go_memory.h"
#include "frontend/shell/go_neighbours.h"
#include "platform/dynlib.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "platform/resources.h"

namespace pilottest {

std::vector<Box> boxes;

namespace {

pelDataFileRecord dataRecord;

int Sink(const char* text, const char* caption, UINT) {
  boxes.push_back({text ? text : "", caption ? caption : ""});
  return IDOK;
}

}  // namespace

// Shifting the unsigned form gives negative values their two's complement bytes; 258 becomes 02 01
// 00 00.
std::string I32(int32_t value) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(static_cast<uint32_t>(value) >> (8 * i));
  return out;
}

std::string Record(const std::string& name, const std::string& value) {
  return I32(static_cast<int32_t>(name.size())) + name + I32(static_cast<int32_t>(value.size())) + value;
}

std::string Code(uint8_t code, const std::string& value) {
  return Record(std::string(1, static_cast<char>(code)), value);
}

std::string Text(const std::string& text) { return text + std::string(1, '\0'); }

void PilotTest::SetUp() {
  boxes.clear();
  plat::SetMessageBoxSink(Sink);
  plat::SetRegistryFolderForTesting(dir_.path().c_str());
  plat::SetLanguageForTesting(0x0409);
  previous_ = std::filesystem::current_path().string();
  // previous_ has to be read before this, as TearDown goes back to it.
  ASSERT_EQ(chdir(dir_.path().c_str()), 0);
  data_ = LoadLibraryA("datafile_qor.dll");
  ASSERT_NE(data_, nullptr);
  dataRecord = {};
  dataRecord.module = data_;
  goDataFile = &dataRecord;
  goCampaignList = goCurrentCampaignMission = nullptr;
  ASSERT_EQ(goDefaultPilot(&pilot_), 1);
}

void PilotTest::TearDown() {
  EXPECT_EQ(chdir(previous_.c_str()), 0);
  goCampaignList = goCurrentCampaignMission = nullptr;
  goDataFile = nullptr;
  FreeLibrary(data_);
  goFreeAll();
  goResetStringRing();
  plat::SetLanguageForTesting(0);
  plat::SetRegistryFolderForTesting(nullptr);
  plat::SetMessageBoxSink(nullptr);
}

void PilotTest::MakeCampaignList(int n) {
  // The vector gets its full size before any address is taken, so the Next and Previous links stay
  // valid. The titles are likewise complete before data() is called, since growing titles_ could
  // move short strings.
  descriptions_.assign(static_cast<size_t>(n), GoMissionInfo{});
  titles_.clear();
  for (int i = 0; i < n; ++i) titles_.push_back("Mission " + std::to_string(i + 1));
  for (int i = 0; i < n; ++i) {
    GoMissionInfo& d = descriptions_[static_cast<size_t>(i)];
    d.Title = titles_[static_cast<size_t>(i)].data();
    d.WaypointCount = 1;
    d.Waypoints[0][0] = static_cast<uint8_t>(i + 1);
    d.Next = i + 1 < n ? &descriptions_[static_cast<size_t>(i) + 1] : nullptr;
    d.Previous = i > 0 ? &descriptions_[static_cast<size_t>(i) - 1] : nullptr;
  }
  goCampaignList = goCurrentCampaignMission = nullptr;
  if (n) goCampaignList = goCurrentCampaignMission = descriptions_.data();
}

std::vector<int> PilotTest::Codes(const std::string& rel) const {
  const std::string bytes = dir_.Read(rel);
  std::vector<int> codes;
  size_t at = 0;
  auto i32 = [&](size_t p) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[p + i])) << (8 * i);
    return v;
  };
  // A one-byte name yields its code, any other length -1. The bytes 01 00 00 00 05 02 00 00 00 61
  // 62 give 5, moving at by 5 and then by 6.
  while (at + 4 <= bytes.size()) {
    const uint32_t n = i32(at);
    codes.push_back(n == 1 ? static_cast<uint8_t>(bytes[at + 4]) : -1);
    at += 4 + n;
    at += 4 + i32(at);
  }
  return codes;
}

}  // namespace pilottest
