// The pilot record's defaults and codes, and the campaign records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frontend/pilots/pilot_fixture.h"
#include "frontend/shell/go_neighbours.h"
#include "platform/resources.h"

namespace pilottest {
namespace {

using Defaults = PilotTest;
using Campaign = PilotTest;

// The setting's kind decides how wide the read is: a Byte field yields one unsigned byte, and any
// other kind is copied as four bytes. A text code must not be passed, since its first four
// characters would come back as a number.
int32_t IntOf(GoPilot* pilot, int32_t code) {
  const GoSetting s = goSettingOf(pilot, code);
  if (s.kind == GoSettingKind::Byte) return *static_cast<uint8_t*>(s.field);
  int32_t v;
  std::memcpy(&v, s.field, 4);
  return v;
}

// Returns the setting's own field, not a copy, and does not check the kind, so the code must be
// that of a text.
const char* TextOf(GoPilot* pilot, int32_t code) { return static_cast<const char*>(goSettingOf(pilot, code).field); }

TEST_F(Defaults, EverySettingTakesItsDefaultAndTheTextsComeInTheUsersLanguage) {
  struct Int {
    int32_t code;
    int32_t value;
  } ints[] = {{2, 0},   {3, 1},   {4, 0},   {5, 1},   {6, 0},   {7, 0},   {8, 1},   {9, 1},   {10, 1},
              {11, 10}, {12, 50}, {14, 0},  {25, 0},  {26, 0},  {27, 1},  {28, 1},  {29, 4},  {30, 4},
              {31, 1},  {32, 4},  {33, 2},  {42, 0},  {43, 5},  {44, 0},  {45, 50}, {46, 4},  {47, 4},
              {49, 1},  {50, 1},  {51, 2},  {52, 2},  {54, 0},  {56, 1},  {60, 0},  {61, 0},  {62, 0},
              {63, 0},  {64, 0},  {67, 4},  {68, 4},  {69, 4},  {70, 1},  {71, 4},  {72, 2},  {73, 1},
              {13, 1000}, {57, static_cast<int32_t>(0xFF32FF32u)}, {58, static_cast<int32_t>(0xFF32FF32u)},
              {59, static_cast<int32_t>(0xFFFF0000u)}};
  // IntOf returns a signed number, so the values with the top bit set are cast in the table:
  // 0xFFFF0000 compares as -65536.
  for (const Int& c : ints) EXPECT_EQ(IntOf(&pilot_, c.code), c.value) << "code " << c.code;
  struct Text {
    int32_t code;
    const char* text;
  } texts[] = {{35, "Enter your name"}, {40, "No games saved"}, {65, ""}, {1, ""}, {15, "26000"},
               {16, "27000"}, {17, ""}, {21, ""}, {41, "COM 1"}, {48, "9600"}, {53, ""}, {55, ""},
               {22, "Madagascar"}, {23, "Morning"}, {24, "Clear"}};
  for (const Text& c : texts) EXPECT_STREQ(TextOf(&pilot_, c.code), c.text) << "code " << c.code;
  // Every pylon of the three single-flight records is empty.
  for (const GoCampaignMission* r :
       {&pilot_.MultiplayerRecord, &pilot_.MultiplayerInstantRecord, &pilot_.InstantAction.InstantRecord}) {
    // Armament holds eight bytes for each of nine pylons. An empty pylon has 30 in its byte 4, so
    // the last one read here is 8 * 8 + 4 = 68.
    EXPECT_EQ(r->Flags, GO_MISSION_NOT_COMPLETED);
    for (int pylon = 0; pylon < 9; ++pylon) EXPECT_EQ(r->Armament[8 * pylon + 4], 30);
  }
  EXPECT_EQ(pilot_.InstantAction.MissionFileName, nullptr);
  ASSERT_NE(pilot_.Campaign, nullptr);

  // What the record keeps of the machine is not a setting: left alone.
  pilot_.SystemCDVolume = 0.25f;
  pilot_.SystemFXVolume = -300;
  pilot_.MultiplayerMissionIndex = 3;
  // 0x0407 is German. Switching after the first defaults were taken shows that goDefaultPilot
  // picks the texts anew on each call.
  plat::SetLanguageForTesting(0x0407);
  ASSERT_EQ(goDefaultPilot(&pilot_), 1);
  EXPECT_STREQ(pilot_.PlayerName, "Namen eingeben");
  EXPECT_STREQ(pilot_.InstantAction.TimeOfDay, "Morgen");
  EXPECT_EQ(pilot_.SystemCDVolume, 0.25f);
  EXPECT_EQ(pilot_.SystemFXVolume, -300);
  EXPECT_EQ(pilot_.MultiplayerMissionIndex, 3);
  EXPECT_EQ(goDefaultPilot(nullptr), 0);
}

// A key matches a long name exactly, case and trailing blanks included, or a two-digit code in
// upper-case hexadecimal; anything else gives -1. "Tim" fails although "Time" exists.
TEST_F(Defaults, OldKeysMatchWholeByLongNameOrUpperCaseHexadecimal) {
  struct Case {
    const char* key;
    int32_t code;
  } cases[] = {{"Clouds", 2},  {"02", 2},       {"Time", 43},   {"TimeLimit", 42}, {"TimeOfDay", 23}, {"Tim", -1},
               {"Driver", 65}, {"00", 65},      {"41", -1},     {"2F", 47},        {"2f", -1},        {"39", 57},
               {"40", 64},     {"3DSound", 49}, {"clouds", -1}, {"Clouds ", -1},   {"", -1}};
  // "2F" is 2 * 16 + 15 = 47 and "39" is 57. Code 65 is the exception: it answers to "00", while
  // "41", its plain hexadecimal form, is refused.
  for (const Case& c : cases) EXPECT_EQ(goSettingCodeOfKey(c.key), c.code) << c.key;
  EXPECT_EQ(goSettingKey(57), nullptr);
  // EXPECT_STREQ against nullptr holds only for a null pointer, so an empty string would fail
  // here.
  EXPECT_STREQ(goSettingKey(70), nullptr);
  EXPECT_STREQ(goSettingKey(46), "NumberOfTanks");
}

TEST_F(Campaign, AResetKeepsBitSevenAndTakesTitleAndRouteFromTheDescription) {
  GoCampaignMission record{};
  // With every byte set beforehand, a field the reset forgets to clear shows up below.
  std::memset(&record, 0x5A, sizeof record);
  record.Flags = 0xF5;
  // Six characters more than the record's Title can hold. The description only points at this
  // string, which must outlive it.
  const std::string longTitle(70, 'T');
  GoMissionInfo description{};
  description.Title = const_cast<char*>(longTitle.c_str());
  description.WaypointCount = 2;
  description.Waypoints[1][11] = 9;
  ASSERT_EQ(goResetCampaignMission(&description, &record), 1);
  // 0xF5 has bit 7 set and bit 3 clear. The reset keeps the first, sets the second and drops the
  // rest, giving 0x80 + 0x08.
  EXPECT_EQ(record.Flags, 0x88u);
  // A title that fills the field must be read with an explicit length, or the read runs on into
  // the results.
  EXPECT_EQ(std::string(record.Title, 64), std::string(64, 'T'));  // no terminator
  EXPECT_EQ(record.WaypointCount, 2u);
  EXPECT_EQ(record.Waypoints[1][11], 9);
  EXPECT_EQ(record.Money, 0);
  EXPECT_EQ(record.Kills, 0);
  EXPECT_EQ(record.PlanesLost, 0u);
  EXPECT_EQ(record.FlightTime, 0u);
  EXPECT_EQ(record.Results[49], 0u);
  for (int pylon = 0; pylon < 9; ++pylon) {
    EXPECT_EQ(record.Armament[8 * pylon], 0);
    EXPECT_EQ(record.Armament[8 * pylon + 4], 30);
  }
  // Without a description the route goes too.
  ASSERT_EQ(goResetCampaignMission(nullptr, &record), 1);
  EXPECT_EQ(record.WaypointCount, 0u);
  EXPECT_EQ(record.Waypoints[1][11], 0);
  EXPECT_EQ(record.Title[0], '\0');
  EXPECT_EQ(goResetCampaignMission(&description, nullptr), 0);
}

TEST_F(Campaign, ANewCampaignFollowsTheDescriptionsAndStartsWithTheMoney) {
  MakeCampaignList(12);
  std::strcpy(pilot_.CurrentMission, "elsewhere");
  pilot_.CampaignIndex = 7;
  ASSERT_EQ(goNewCampaign(&pilot_), 1);
  EXPECT_STREQ(pilot_.CurrentMission, "Mission 1");
  EXPECT_EQ(pilot_.CampaignIndex, 0);
  // Records from index 12 on have no description, so they are reset with an empty title and no
  // route. Only the first record receives the starting money.
  for (int i = 0; i < GO_CAMPAIGN_RECORDS; ++i) {
    const GoCampaignMission& r = pilot_.Campaign[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(r.Flags, GO_MISSION_NOT_COMPLETED);
    EXPECT_EQ(r.Money, i == 0 ? GO_CAMPAIGN_START_MONEY : 0);
    EXPECT_EQ(std::string(r.Title), i < 12 ? "Mission " + std::to_string(i + 1) : "");
    EXPECT_EQ(r.WaypointCount, i < 12 ? 1u : 0u);
    // The first waypoint byte is the mission's number, which shows that each record took its own
    // description's route.
    EXPECT_EQ(r.Waypoints[0][0], i < 12 ? i + 1 : 0);
  }
  // The defaults of a new record run the same campaign.
  ASSERT_EQ(goDefaultPilot(&pilot_), 1);
  EXPECT_STREQ(pilot_.CurrentMission, "Mission 1");
  EXPECT_EQ(pilot_.Campaign[11].Waypoints[0][0], 12);

  // Without descriptions nothing changes.
  MakeCampaignList(0);
  pilot_.Campaign[0].Money = 5;
  // The call must fail before it resets any record, so the campaign in progress survives.
  EXPECT_EQ(goNewCampaign(&pilot_), 0);
  EXPECT_EQ(pilot_.Campaign[0].Money, 5);
  EXPECT_STREQ(pilot_.CurrentMission, "Mission 1");
  EXPECT_EQ(goNewCampaign(nullptr), 0);
}

// The fields follow one another without gaps: title at 0, results at 64, armament at 264,
// waypoints at 336, then six 32-bit values from 456 to the end at 480.
TEST_F(Campaign, TheFileLayoutPutsEachFieldAtItsOffsetLittleEndian) {
  GoCampaignMission r{};
  std::strcpy(r.Title, "Dawn");
  r.Results[0] = 0x04030201;
  r.Results[49] = 7;
  r.Armament[0] = 0xAA;
  r.Waypoints[9][11] = 0xBB;
  r.WaypointCount = 3;
  r.Money = -2;
  r.FlightTime = 0x11223344;
  r.Kills = 5;
  r.PlanesLost = 6;
  r.Flags = 0x88;
  uint8_t bytes[480];
  goPackCampaignMission(r, bytes);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 4), "Dawn");
  const uint8_t results[] = {1, 2, 3, 4};
  EXPECT_EQ(std::memcmp(bytes + 64, results, 4), 0);
  EXPECT_EQ(bytes[64 + 49 * 4], 7);
  EXPECT_EQ(bytes[264], 0xAA);
  // The last waypoint byte: 9 * 12 + 11 = 119 within the route.
  EXPECT_EQ(bytes[336 + 119], 0xBB);
  EXPECT_EQ(bytes[456], 3);
  // -2 is stored as FE FF FF FF, lowest byte first.
  EXPECT_EQ(bytes[460], 0xFE);
  EXPECT_EQ(bytes[463], 0xFF);
  EXPECT_EQ(bytes[464], 0x44);
  EXPECT_EQ(bytes[467], 0x11);
  EXPECT_EQ(bytes[468], 5);
  EXPECT_EQ(bytes[472], 6);
  EXPECT_EQ(bytes[476], 0x88);
  GoCampaignMission back{};
  goUnpackCampaignMission(bytes, &back);
  // Both records start zeroed, so the unused bytes after "Dawn" agree too and the whole structures
  // can be compared.
  EXPECT_EQ(std::memcmp(&back, &r, sizeof r), 0);
}

}  // namespace
}  // namespace pilottest
