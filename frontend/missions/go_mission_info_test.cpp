/*
 * Exercises how mission descriptions become a linked list of records, how a record's offsets lead
 * to the route and map picture in a mission file, and how the campaign cursor, its buttons and the
 * host's pilot counts behave. The tests share game globals such as goDataFile, goPilot and
 * goCampaignList, so the fixture resets them around each test and frees what was read only
 * afterwards. Most tests write their own small files into a temporary current folder. The last one
 * instead sets goDataFile and moves to the program's folder, to read the shipped descriptions in
 * three languages.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/loader/loader.h"
#include "frontend/home/go_home.h"
#include "frontend/missions/go_mission_info.h"
#include "frontend/widgets/go_map.h"
#include "frontend/shell/go_memory.h"
#include "frontend/widgets/go_text_widgets.h"
#include "frontend/shell/go_neighbours.h"
#include "platform/dynlib.h"
#include "platform/resources.h"
#include "testing/pel_fixture.h"
#include "testing/temp_dir.h"
#include "tools/datafile/mission_texts.h"

namespace {

// Building a std::string from a null pointer is undefined, so a missing text becomes "(none)" and
// a failed comparison can still print it. It also keeps a missing text apart from an empty one.
std::string S(const char* text) { return text ? text : "(none)"; }

int Count(const GoMissionInfo* list) {
  int n = 0;
  for (; list; list = list->Next) ++n;
  return n;
}

// Description files and mission files in a temporary current folder, with
// no data library: texts come from the files.
class MissionInfo : public qortest::PelTest {
 protected:
  // The old folder is saved before the switch, since TearDown needs it. A null goDataFile makes
  // the reader look for plain files in the current folder.
  void SetUp() override {
    PelTest::SetUp();
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    goDataFile = nullptr;
  }
  // The process leaves the temporary folder here, before dir_ is destroyed. The globals that point
  // into a list are cleared before goFreeAll, and goPilot is reset because its Campaign may point
  // at a vector local to a test that has already ended.
  void TearDown() override {
    std::filesystem::current_path(previous_);
    goCampaignList = goCurrentCampaignMission = nullptr;
    goPilot = GoPilot{};
    goFreeAll();
    PelTest::TearDown();
  }
  // The bare file name works because the current folder is the temporary one. A second call in the
  // same test writes over T.TXT.
  GoMissionInfo* Parse(const std::string& text) {
    dir_.Write("T.TXT", text);
    return goReadMissionList("T.TXT");
  }
  qortest::TempDir dir_;
  std::filesystem::path previous_;
};

TEST_F(MissionInfo, KeysAreFoundByTheirFirstPlainOccurrenceAndMissingOnesTakeTheirDefaults) {
  GoMissionInfo* list = Parse(
      "text before any record is ignored #START\n"
      "Title=\"First\"  SecondaryObjectives = \"None.\"\n"
      "MissionNumber = \" -7x\" NumberOfWingmen=\"+3\" SomethingElse = \"ignored\"\n"
      "#END\n"
      "#START MissionDescription = \"\" #END");
  ASSERT_EQ(Count(list), 2);
  EXPECT_EQ(S(list->Title), "First");
  EXPECT_EQ(S(list->SecondaryObjective), "None.");  // the longer spelling the multiplayer file uses
  // The number is read past the leading blank and stops at the first character that is no digit,
  // so " -7x" gives -7. The plus sign in "+3" is accepted the same way.
  EXPECT_EQ(list->MissionNumber, -7);
  EXPECT_EQ(list->NumberOfWingmen, 3);
  // Missing objectives and rewards read as the text "0", while the other missing texts checked
  // below stay null. Callers have to tell the two apart.
  for (char* t : {list->PrimaryObjective, list->BonusObjective, list->PrimaryReward, list->SecondaryReward,
                  list->BonusReward})
    EXPECT_EQ(S(t), "0");
  for (char* t : {list->MissionDescription, list->CampaignTitle, list->MISFile, list->DLLFile, list->Screenshot,
                  list->WeaponsAllowed, list->SuccessfulText2})
    EXPECT_EQ(t, nullptr);
  const GoMissionInfo* second = list->Next;
  EXPECT_EQ(second->Previous, list);
  EXPECT_EQ(second->Title, nullptr);
  EXPECT_EQ(S(second->MissionDescription), "");  // an empty value is an empty text
  // Reading the list does not read the route; this marker tells goReadWaypoints that it still has
  // to go to the mission file.
  EXPECT_EQ(second->WaypointCount, GO_WAYPOINTS_UNREAD);
  // No mission file or library: no places.
  EXPECT_EQ(second->SlotDataOffset + second->SlotDataLength + second->MapOffset + second->MapLength, 0u);
}

TEST_F(MissionInfo, SplitValuesJoinAndCommentsGoEvenInsideQuotes) {
  GoMissionInfo* list = Parse(
      "/* a header\n over two lines */\n"
      "#START\n"
      "Title = \"Long \"\n"
      "        \"title\"   // the title's comment\n"
      "MissionDescription = \"one\\ntwo/* gone */ three\"\n"
      "CampaignDescription = \"cut // the rest of this line goes\"\n"
      "PrimaryObjective = \"kept\"\n"
      "#END\n");
  ASSERT_EQ(Count(list), 1);
  EXPECT_EQ(S(list->Title), "Long title");
  // The file holds a backslash and an n, which the reader turns into a line break. The comment
  // goes without leaving a blank, so only the one before "three" remains.
  EXPECT_EQ(S(list->MissionDescription), "one\ntwo three");
  // The comment took the closing quote: the value runs on over the next key,
  // which then has no value of its own.
  EXPECT_EQ(S(list->CampaignDescription).rfind("cut PrimaryObjective = ", 0), 0u);
  EXPECT_EQ(S(list->CampaignDescription).find("rest"), std::string::npos);
  EXPECT_EQ(S(list->PrimaryObjective), "0");
}

TEST_F(MissionInfo, CDTrackIsKeptOnlyFromTwoToEleven) {
  const struct {
    const char* value;
    int32_t track;
  } cases[] = {{"2", 2}, {"11", 11}, {"12", 0}, {"1", 0}, {"-3", 0}, {" 7 ", 7}, {"x", 0}};
  std::string text;
  // One record for each case, in the same order, so the loop below can walk the cases and the list
  // side by side.
  for (const auto& c : cases) text += std::string("#START CDTrack = \"") + c.value + "\" #END\n";
  GoMissionInfo* list = Parse(text);
  for (const auto& c : cases) {
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->CDTrack, c.track) << c.value;
    list = list->Next;
  }
}

TEST_F(MissionInfo, ARecordWithoutItsEndIsDroppedAndAStrayEndDuplicatesNothing) {
  // The leading #END has no record to close and the record titled C is never closed, so only A and
  // B remain.
  GoMissionInfo* list = Parse("#END #START Title = \"A\" #END\n#START Title = \"B\" #END\n#START Title = \"C\"");
  ASSERT_EQ(Count(list), 2);
  EXPECT_EQ(S(list->Title), "A");
  EXPECT_EQ(S(list->Next->Title), "B");
  EXPECT_EQ(Parse("no records here"), nullptr);
  EXPECT_EQ(goReadMissionList("MISSING.TXT"), nullptr);
}

// A mission file of a slot block and a map picture, read through a record
// whose places are set by hand.
TEST_F(MissionInfo, RoutesAndMapsAreReadOnlyWhenTheFileHoldsThemWhole) {
  // Filler, so that the slot block starts at 16 and an offset that was ignored would show.
  std::string bytes(16, 'h');
  std::string block(184, '\0');
  // Ten waypoints of 12 bytes fill 56 to 175, numbered 1 to 120, and the count follows at 176. The
  // last byte of the last waypoint is therefore 120.
  for (int i = 0; i < 120; ++i) block[56 + i] = static_cast<char>(i + 1);
  block[176] = 12;  // a count above 10 is cut to 10
  bytes += block;
  const uint32_t mapAt = static_cast<uint32_t>(bytes.size());
  std::string map(GO_MAP_BYTES, '\0');
  // Each pixel carries its index in the low byte and FF in the top one, so pixel 5 reads as
  // 0xFF000005 on a little-endian machine.
  for (uint32_t i = 0; i < GO_MAP_BYTES; i += 4) map[i] = static_cast<char>(i / 4), map[i + 3] = '\xFF';
  bytes += map;
  dir_.Write("R.MIS", bytes);
  char name[] = "R.MIS";

  GoMissionInfo r{};
  r.MISFile = name;
  r.SlotDataOffset = 16;
  r.SlotDataLength = 184;
  r.WaypointCount = GO_WAYPOINTS_UNREAD;
  uint8_t waypoints[10][12] = {};
  // A value no read can give, so the check proves that the count was written.
  uint32_t count = 99;
  goReadWaypoints(&r, waypoints, &count);
  EXPECT_EQ(count, 10u);
  EXPECT_EQ(waypoints[0][0], 1);
  EXPECT_EQ(waypoints[9][11], 120);

  // The count occupies bytes 176 to 179, so a block of 180 is just long enough and one of 179 is
  // not. The last two run past the end of the file. The record's own count must stay unread
  // between cases, or a cached 10 would hide the refusals.
  const struct {
    uint32_t offset, length, count;
  } blocks[] = {{16, 180, 10}, {16, 179, 0}, {mapAt + GO_MAP_BYTES - 100, 184, 0}, {0xFFFFFF00u, 184, 0}};
  for (const auto& b : blocks) {
    r.SlotDataOffset = b.offset;
    r.SlotDataLength = b.length;
    count = 99;
    goReadWaypoints(&r, waypoints, &count);
    EXPECT_EQ(count, b.count) << b.offset << " " << b.length;
  }
  // A cached route is used as it stands.
  r.WaypointCount = 2;
  r.Waypoints[1][0] = 77;
  goReadWaypoints(&r, waypoints, &count);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(waypoints[1][0], 77);

  r.MapOffset = mapAt;
  r.MapLength = GO_MAP_BYTES;
  const uint32_t* picture = goReadMissionMap(&r);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture[5], 0xFF000005u);
  // The length must be exactly GO_MAP_BYTES: one pixel less or more is refused. The third case
  // ends 4 bytes past the file, and in the fourth offset plus length wraps round in 32 bits to a
  // small number that would pass a careless check.
  const struct {
    uint32_t offset, length;
  } refused[] = {{mapAt, GO_MAP_BYTES - 4}, {mapAt, GO_MAP_BYTES + 4}, {mapAt + 4, GO_MAP_BYTES}, {0xFFFFFFF0u, GO_MAP_BYTES}};
  for (const auto& m : refused) {
    r.MapOffset = m.offset;
    r.MapLength = m.length;
    EXPECT_EQ(goReadMissionMap(&r), nullptr) << m.offset << " " << m.length;
  }
  // The places are valid again, so only the missing file can cause the null.
  char missing[] = "NONE.MIS";
  r.MISFile = missing;
  r.MapOffset = mapAt;
  r.MapLength = GO_MAP_BYTES;
  EXPECT_EQ(goReadMissionMap(&r), nullptr);
}

TEST_F(MissionInfo, TheCampaignCursorMovesWithTheIndexAndFindsTheMissionOfALoadedGame) {
  GoMissionInfo* list = Parse("#START Title = \"M1\" #END #START Title = \"M2\" #END #START Title = \"M3\" #END");
  // The records start zeroed, so no mission but the first, flagged below, can hold the cursor
  // back.
  std::vector<GoCampaignMission> campaign(GO_CAMPAIGN_RECORDS);
  goPilot.Campaign = campaign.data();
  goCampaignList = goCurrentCampaignMission = list;
  goPilot.CampaignIndex = 0;

  campaign[0].Flags = GO_MISSION_NOT_COMPLETED;
  // The result is 1 although nothing moved: 0 means that no further description exists, not that
  // the cursor stayed.
  EXPECT_EQ(goNextCampaignMission(), 1);
  EXPECT_EQ(goCurrentCampaignMission, list);  // a mission not completed keeps the cursor
  campaign[0].Flags = 0;
  EXPECT_EQ(goNextCampaignMission(), 1);
  EXPECT_EQ(goPilot.CampaignIndex, 1);
  EXPECT_STREQ(goPilot.CurrentMission, "M2");
  EXPECT_EQ(goNextCampaignMission(), 1);
  EXPECT_EQ(goNextCampaignMission(), 0);  // no further description
  EXPECT_EQ(goPreviousCampaignMission(), 1);
  EXPECT_EQ(goPilot.CampaignIndex, 1);

  // A game at an earlier mission than the cursor finds it all the same.
  goCurrentCampaignMission = list->Next->Next;
  goPilot.CampaignIndex = 2;
  std::strcpy(goPilot.CurrentMission, "M2");
  goFindCurrentMission();
  EXPECT_EQ(goCurrentCampaignMission, list->Next);
  EXPECT_EQ(goPilot.CampaignIndex, 1);
  // A name that matches no description sends both cursor and index back to the first mission.
  std::strcpy(goPilot.CurrentMission, "nowhere");
  goFindCurrentMission();
  EXPECT_EQ(goCurrentCampaignMission, list);
  EXPECT_EQ(goPilot.CampaignIndex, 0);
}

TEST_F(MissionInfo, CampaignButtonsAndStatusFollowTheStateOfTheCurrentRecord) {
  std::vector<GoCampaignMission> campaign(GO_CAMPAIGN_RECORDS);
  goPilot.Campaign = campaign.data();
  GoWidget previous{}, next{};
  // State 0 is a mission not completed and not flown, 1 one that ended with the pilot killed. A
  // completed mission gives 2 if the next record already has flags and 3 if it has none.
  const struct {
    int32_t index;
    uint32_t flags, flightTime, nextFlags;
    int32_t state;
    bool previousGrey, nextGrey;
  } cases[] = {
      {0, GO_MISSION_NOT_COMPLETED, 0, 0, 0, true, true},
      {5, GO_MISSION_KILLED, 300, 0, 1, false, true},
      {5, 0, 0, GO_MISSION_CAPTURED, 2, false, false},
      {5, 0, 0, 0, 3, false, false},
      {39, 0, 0, 0, 2, false, true},  // the last mission: next greyed whatever the state
  };
  for (const auto& c : cases) {
    goPilot.CampaignIndex = c.index;
    campaign[static_cast<size_t>(c.index)].Flags = c.flags;
    campaign[static_cast<size_t>(c.index)].FlightTime = c.flightTime;
    // Each case sets its own record and the one after it, so nothing is left over from the case
    // before. The last mission has no record after it, and the test keeps the write inside the
    // vector.
    if (c.index + 1 < GO_CAMPAIGN_RECORDS) campaign[static_cast<size_t>(c.index) + 1].Flags = c.nextFlags;
    EXPECT_EQ(goCampaignMissionState(), c.state) << c.index;
    goUpdateCampaignButtons(&previous, &next, nullptr, nullptr, nullptr);
    EXPECT_EQ((previous.flags & GO_WIDGET_GREYED) != 0, c.previousGrey) << c.index;
    EXPECT_EQ((next.flags & GO_WIDGET_GREYED) != 0, c.nextGrey) << c.index;
  }
}

TEST_F(MissionInfo, HostPilotCountsStayFromTwoToFourAndSquadronsFollowThemDown) {
  int32_t pilots = 0, squadrons = 0;
  char pilotText[256] = "", squadronText[256] = "";
  GoZoomView pilotControl{}, squadronControl{};
  pilotControl.value = &pilots;
  squadronControl.value = &squadrons;
  GoEditField pilotField{}, squadronField{};
  pilotField.text = pilotText;
  squadronField.text = squadronText;
  // Pilots are clamped first and squadrons then cut to the result: 3 pilots with 4 squadrons give
  // 3 and 3, while 1 and 1 give 2 and 1, as squadrons are never raised.
  const struct {
    int32_t pilots, squadrons;
    int32_t wantPilots, wantSquadrons;
    const char* pilotText;
  } fromControl[] = {{7, 4, 4, 4, ""}, {1, 1, 2, 1, ""}, {3, 4, 3, 3, "3"}};
  for (const auto& c : fromControl) {
    pilots = c.pilots, squadrons = c.squadrons;
    pilotText[0] = '\0';
    goSyncPilotCountFromControl(&pilotControl, &pilotField, &squadronControl, &squadronField);
    EXPECT_EQ(pilots, c.wantPilots);
    EXPECT_EQ(squadrons, c.wantSquadrons);
    EXPECT_STREQ(pilotText, c.pilotText);  // a clamped count leaves its text alone
  }
  const struct {
    const char* typed;
    int32_t wantPilots;
    const char* text;
  } fromEdit[] = {{"9", 4, "4"}, {"0", 2, "2"}, {"3", 3, "3"}, {"x", 2, "2"}};
  for (const auto& c : fromEdit) {
    std::strcpy(pilotText, c.typed);
    // Starting from 4, the most allowed, squadrons must come down to whatever the pilots end at.
    // Typed text that is no number ends at the lower limit, 2.
    squadrons = 4;
    goSyncPilotCountFromEdit(&pilotField, &pilotControl, &squadronField, &squadronControl);
    EXPECT_EQ(pilots, c.wantPilots) << c.typed;
    EXPECT_STREQ(pilotText, c.text) << c.typed;
    EXPECT_EQ(squadrons, c.wantPilots) << c.typed;
  }
  // Without squadron widgets only the pilots count.
  std::strcpy(pilotText, "5");
  goSyncPilotCountFromEdit(&pilotField, &pilotControl, nullptr, nullptr);
  EXPECT_EQ(pilots, 4);
}

// The shipped descriptions, read from the data library in each language,
// against the theatre libraries and mission files of the output folder.
TEST_F(MissionInfo, EveryShippedDescriptionFindsItsMissionRouteAndMap) {
  HMODULE data = LoadLibraryA("datafile_qor.dll");
  ASSERT_NE(data, nullptr);
  pelDataFileRecord record{};
  record.module = data;
  goDataFile = &record;
  // The records name their mission files by relative paths, which resolve against the output
  // folder.
  std::filesystem::current_path(plat::ProgramDir());
  for (LANGID language : {LANGID{0x0409}, LANGID{0x0407}, LANGID{0x040C}}) {
    plat::SetLanguageForTesting(language);
    struct {
      const char* file;
      int records;
    } files[] = {{"SINGLEPLAYERINFO.TXT", 40}, {"TRAININGINFO.TXT", 5}, {"MULTIPLAYERINFO.TXT", 4},
                 {"INSTANTACTIONINFO.TXT", 4}};
    for (const auto& f : files) {
      GoMissionInfo* list = goReadMissionList(f.file);
      EXPECT_EQ(Count(list), f.records) << f.file;
      for (GoMissionInfo* m = list; m; m = m->Next) {
        SCOPED_TRACE(std::string(f.file) + " " + S(m->Title) + " " + S(m->MISFile));
        // More than 180 bytes means the waypoint count at 176 lies wholly inside the block.
        EXPECT_GT(m->SlotDataLength, 180u);
        EXPECT_EQ(m->MapLength, GO_MAP_BYTES);
        uint8_t waypoints[10][12];
        uint32_t count = 0;
        goReadWaypoints(m, waypoints, &count);
        EXPECT_GT(count, 1u);
        const uint32_t* map = goReadMissionMap(m);
        ASSERT_NE(map, nullptr);
        EXPECT_NE(map[0], map[GO_MAP_SIDE * GO_MAP_SIDE / 2 + 100]);  // land, sea and strip, not one colour
        if (std::string(f.file) == "TRAININGINFO.TXT") EXPECT_NE(m->Screenshot, nullptr);
        if (std::string(f.file) == "MULTIPLAYERINFO.TXT") {
          EXPECT_STRNE(m->SecondaryObjective, "0");
          EXPECT_NE(m->SuccessfulText2, nullptr);
          EXPECT_NE(m->UnsuccessfulText2, nullptr);
        }
      }
    }
  }
  // The language is global and goDataFile points at a local record, so both are reset before the
  // library goes and the function returns.
  plat::SetLanguageForTesting(0);
  goDataFile = nullptr;
  FreeLibrary(data);
}

}  // namespace
