// Older pilot files: text-keyed records read, converted and upgraded.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frontend/pilots/pilot_fixture.h"

namespace pilottest {
namespace {

using OldPilots = PilotTest;

// A campaign of n records of the current layout, record i marked by its
// Money (1000 + i) and the first byte of its armament; the last is the
// current mission, the others are passed.
std::string CurrentCampaign(int n) {
  // Each record adds 480 packed bytes, so CurrentCampaign(3) gives 1440 bytes with Money 1000,
  // 1001 and 1002 and first armament bytes 0x40, 0x41 and 0x42. The tests find a record again by
  // these marks, so a record that lands at the wrong index shows up at once.
  std::string bytes;
  for (int i = 0; i < n; ++i) {
    GoCampaignMission r{};
    r.Money = 1000 + i;
    // With the largest campaign used here, 40 records, the mark reaches 0x40 + 39 = 0x67 and still
    // fits the byte.
    r.Armament[0] = static_cast<uint8_t>(0x40 + i);
    r.Flags = i + 1 == n ? GO_MISSION_NOT_COMPLETED : GO_MISSION_PRIMARY_COMPLETE;
    uint8_t packed[480];
    goPackCampaignMission(r, packed);
    bytes.append(reinterpret_cast<char*>(packed), 480);
  }
  return bytes;
}

// Byte 4 is 7 because an emptied configuration holds 30 there and 0 in byte 0. Either byte
// therefore tells a loadout that was kept from one that was emptied.
std::string Armament(uint8_t first) {
  std::string bytes(72, '\0');
  bytes[0] = static_cast<char>(first);
  bytes[4] = 7;
  return bytes;
}

// The defaults come first because they give the record its campaign block. The check is an EXPECT
// since a function that returns a value cannot use ASSERT, so a failed load still returns the
// record.
GoPilot Loaded(const char* name) {
  GoPilot p{};
  goDefaultPilot(&p);
  EXPECT_EQ(goLoadPilot(name, &p), 1) << name;
  return p;
}

// The version record takes up 13 bytes and has to lead the file. A shorter or missing file
// compares unequal instead of throwing, because the comparison starts at position 0.
bool Current(const std::string& file) { return file.compare(0, 13, Code(37, Text("0.8"))) == 0; }

TEST_F(OldPilots, TheOldestFileEndsAsAPilotFileWithItsCampaignInAGame) {
  // The file lies outside SAVED and mixes both key forms: "0A" is code 10 (Attenuation), "3C" is
  // 60 (CockpitLevel), "39" is 57 (HUDColour), "26" is 38 (the instant weapons) and "24" is 36
  // (the campaign). The spaces before -2 must be skipped, and 4281532210 is above the signed
  // 32-bit range, so it has to be read as unsigned.
  Write("Ann.SAV", Record("25", "0.3") + Record("Clouds", "1") + Record("0A", "  -2") + Record("PlayerName", "Ann") +
                       Record("3C", "7") + Record("39", "4281532210") + Record("Password", "alpha") +
                       Record("26", Armament(9)) + Record("24", CurrentCampaign(3)) +
                       Record("CurrentGame", "GAME1.SAV"));
  ASSERT_EQ(goLoadPilot("Ann", &pilot_), 1);
  EXPECT_EQ(pilot_.Clouds, 1);
  EXPECT_EQ(pilot_.Attenuation, -2);
  EXPECT_EQ(pilot_.CockpitLevel, 7);
  EXPECT_EQ(pilot_.HUDColour, 0xFF32FF32u);
  EXPECT_EQ(pilot_.InstantAction.InstantRecord.Armament[4], 30);  // not a "0.6" file: emptied
  EXPECT_EQ(pilot_.Campaign[2].Money, 1002);
  EXPECT_TRUE(boxes.empty());

  // Through the older layout into the current one; the older pilot file goes.
  EXPECT_TRUE(Exists("SAVED/Ann/Ann.CFG"));
  EXPECT_FALSE(Exists("SAVED/Ann/Ann.SAV"));
  // The campaign lay in the pilot file itself; the upgrade moves it into the game that the
  // "CurrentGame" record names.
  EXPECT_TRUE(Current(Read("SAVED/Ann/GAME1.SAV")));
  const GoPilot ann = Loaded("Ann");
  EXPECT_EQ(ann.Clouds, 1);
  EXPECT_EQ(ann.CockpitLevel, 7);
  EXPECT_STREQ(ann.Password, "alpha");
  // The copy is shallow: game and ann point to the same campaign block, so loading the game
  // changes what both see.
  GoPilot game = ann;
  std::strcpy(game.CurrentGame, "GAME1");
  ASSERT_EQ(goLoadGame(&game), 1);
  EXPECT_EQ(game.Campaign[2].Money, 1002);
  EXPECT_EQ(game.Campaign[2].Armament[0], 0x42);
}

// The three older games cover different campaign layouts and versions, and they sit beside files
// that must not change, so one pass has to decide file by file.
TEST_F(OldPilots, APassUpgradesEveryFolderAndLeavesCurrentFilesAlone) {
  // Bo: the older layout of "0.6" with loadouts, three older games and two
  // current ones; Cy: a "0.5" pilot without a password.
  Write("SAVED/Bo/Bo.SAV", Record("Version", "0.6") + Record("PlayerName", "Bo") + Record("Password", "alpha") +
                               Record("InstantWeapons", Armament(3)) + Record("27", Armament(4)));
  Write("SAVED/Bo/GAME1.SAV",
        Record("Version", "0.6") + Record("CurrentMission", "M3") + Record("MissionInfo", CurrentCampaign(40)));
  // The extension is in lower case here, and the pass must find the file all the same.
  Write("SAVED/Bo/GAME2.sav", Record("25", "0.5") + Record("24", CurrentCampaign(2)));
  // A "0.4" record is 408 bytes: armament at 0 to 71, flags at 72, money at 76, flight time at 80,
  // waypoint count at 84, ten waypoints of 12 bytes from 88 and fifty results of 4 bytes from 208.
  // It has no place for kills.
  std::string old(2 * 408, '\0');
  // Stores the value with its lowest byte first, as the numbers lie in the file.
  auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) old[at + i] = static_cast<char>(v >> (8 * i));
  };
  old[0] = 5;           // armament
  // In this layout killed is 0x01, not completed 0x02, primary 0x04, secondary 0x08 and bonus
  // 0x10, so 0x1D = 1 + 4 + 8 + 16 has to be translated bit by bit into the current flags, 0x71.
  put(72, 0x1D);        // killed, primary, secondary, bonus
  put(76, 12345);       // money
  put(80, 60000);       // flight time
  put(84, 14);          // waypoints, cut to 10
  old[88] = 0x66;       // first waypoint byte
  put(208, 3);          // first result
  // The fiftieth result starts at 208 + 49 * 4 = 404, the last four bytes of the record.
  put(404, 9);          // fiftieth result
  put(408 + 72, 0x06);  // record 1: not completed, primary
  Write("SAVED/Bo/GAME3.SAV", Record("25", "0.4") + Record("24", old));
  const std::string mine = Code(37, Text("0.8")) + Code(34, Text("Mine")) + Code(36, CurrentCampaign(1));
  Write("SAVED/Bo/Mine.SAV", mine);
  // The name begins like those of the older games, but the content is current, so the version must
  // decide and not the name.
  Write("SAVED/Bo/GAMEX.SAV", mine);
  Write("SAVED/Bo/Bo.txt", "notes");
  Write("SAVED/Cy/Cy.SAV", Record("25", "0.5") + Record("PlayerName", "Cy") + Record("26", Armament(8)));

  ASSERT_EQ(goUpgradeAllPilots(), 1);
  EXPECT_TRUE(boxes.empty());
  EXPECT_FALSE(Exists("SAVED/Bo/Bo.SAV"));
  EXPECT_FALSE(Exists("SAVED/Cy/Cy.SAV"));
  const GoPilot bo = Loaded("Bo"), cy = Loaded("Cy");
  EXPECT_STREQ(bo.Password, "alpha");
  EXPECT_STREQ(cy.Password, "");  // nothing carried over from Bo
  EXPECT_EQ(bo.InstantAction.InstantRecord.Armament[0], 3);
  EXPECT_EQ(bo.MultiplayerRecord.Armament[0], 4);
  EXPECT_EQ(cy.InstantAction.InstantRecord.Armament[4], 30);
  EXPECT_EQ(Read("SAVED/Bo/Mine.SAV"), mine);
  EXPECT_EQ(Read("SAVED/Bo/GAMEX.SAV"), mine);

  // Every load below fills this one record and its block, so a game's values must be checked
  // before the next one is loaded.
  GoPilot g = bo;
  const char* names[] = {"GAME1", "GAME2", "GAME3"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    std::strcpy(g.CurrentGame, name);
    ASSERT_EQ(goLoadGame(&g), 1);
  }
  EXPECT_TRUE(Current(Read("SAVED/Bo/GAME2.sav")));  // rewritten in place
  std::strcpy(g.CurrentGame, "GAME1");
  ASSERT_EQ(goLoadGame(&g), 1);
  EXPECT_STREQ(g.CurrentMission, "M3");
  EXPECT_EQ(g.Campaign[39].Money, 1039);
  EXPECT_EQ(g.Campaign[39].Armament[0], 0x40 + 39);
  std::strcpy(g.CurrentGame, "GAME2");
  ASSERT_EQ(goLoadGame(&g), 1);
  EXPECT_EQ(g.Campaign[1].Money, 1001);
  EXPECT_EQ(g.Campaign[1].Armament[0], 0);  // "0.5": every loadout emptied
  EXPECT_EQ(g.Campaign[1].Armament[4], 30);

  std::strcpy(g.CurrentGame, "GAME3");
  ASSERT_EQ(goLoadGame(&g), 1);
  const GoCampaignMission& r = g.Campaign[0];
  EXPECT_EQ(r.Flags, GO_MISSION_KILLED | GO_MISSION_PRIMARY_COMPLETE | GO_MISSION_SECONDARY_COMPLETE |
                         GO_MISSION_BONUS_COMPLETE);
  EXPECT_EQ(r.Money, 12345);
  EXPECT_EQ(r.FlightTime, 60000u);
  EXPECT_EQ(r.WaypointCount, 10u);
  EXPECT_EQ(r.Waypoints[0][0], 0x66);
  EXPECT_EQ(r.Results[0], 3u);
  EXPECT_EQ(r.Results[49], 9u);
  EXPECT_EQ(r.Armament[0], 5);
  EXPECT_EQ(r.Kills, 0);
  // The old 0x06 is 0x02 + 0x04, which becomes 0x08 + 0x10 in the current flags.
  EXPECT_EQ(g.Campaign[1].Flags, GO_MISSION_NOT_COMPLETED | GO_MISSION_PRIMARY_COMPLETE);
}

TEST_F(OldPilots, KeysCompareWholeAndOnlyTheLastLayoutKeepsLoadouts) {
  // A "0.2" record is 144 bytes: armament, flags at 72, money at 76 and result counters from 80.
  // Its flag bits differ again: not completed 0x01, primary 0x02, secondary 0x04 and bonus 0x08.
  std::string campaign(3 * 144, '\0');
  campaign[0] = 6;            // record 0's armament
  campaign[72] = 0x0B;        // not completed, primary, bonus
  campaign[76] = 0x10;        // money 16
  campaign[80] = 2;           // first result counter
  campaign[144 + 72] = 0x04;  // record 1: secondary
  // "49" is hexadecimal for 73, a code the older files never had, so it must not reach
  // CockpitShown. The 300 campaign bytes hold two whole records (288) and 12 bytes of a third.
  Write("SAVED/Dan/Dan.SAV", Record("25", "0.2") + Record("Time", "9") + Record("Clouds", "1") + Record("02", "0") +
                                 Record("2f", "3") + Record("49", "0") + Record("CurrentMission", "x") +
                                 Record("InstantWeapons", Armament(5)) +
                                 Record("MissionInfo", campaign.substr(0, 300)));
  // These values stand in the record before the read and show what it overwrites, clears or leaves
  // alone.
  pilot_.Campaign[2].Money = 77;
  pilot_.Campaign[0].Flags = GO_MISSION_KILLED | GO_MISSION_CAPTURED | 0x80;
  pilot_.Campaign[0].FlightTime = 5;
  ASSERT_EQ(goReadOldPilot("Dan", &pilot_), 1);
  // "Time" must not also match "TimeLimit" or "TimeOfDay", which begin with the same letters.
  EXPECT_EQ(pilot_.InstantAction.Time, 9);
  EXPECT_EQ(pilot_.InstantAction.TimeLimit, 0);
  EXPECT_STREQ(pilot_.InstantAction.TimeOfDay, "Morning");
  EXPECT_EQ(pilot_.Clouds, 0);           // "Clouds" then "02": the later
  EXPECT_EQ(pilot_.NumberOfPlayers, 4);  // "2f" is no key
  EXPECT_EQ(pilot_.CockpitShown, 1);     // no older key for it
  EXPECT_STREQ(pilot_.CurrentMission, "");
  EXPECT_EQ(pilot_.InstantAction.InstantRecord.Armament[0], 0);

  const GoCampaignMission& r = pilot_.Campaign[0];
  // The four bits this layout knows are replaced, and KILLED is cleared as well. CAPTURED and 0x80
  // have no counterpart in it and stay.
  EXPECT_EQ(r.Flags, GO_MISSION_CAPTURED | GO_MISSION_NOT_COMPLETED | GO_MISSION_PRIMARY_COMPLETE |
                         GO_MISSION_BONUS_COMPLETE | 0x80);
  EXPECT_EQ(r.Money, 16);
  // The 144-byte record stores no flight time, so the earlier 5 is reset.
  EXPECT_EQ(r.FlightTime, 0u);
  EXPECT_EQ(r.Results[0], 2u);
  EXPECT_EQ(r.Armament[0], 6);
  EXPECT_EQ(pilot_.Campaign[1].Flags & 0x7F, GO_MISSION_SECONDARY_COMPLETE);
  EXPECT_EQ(pilot_.Campaign[2].Money, 77);  // not stored whole: left as it was

  // Loadouts survive from "0.6" alone.
  for (const char* version : {"0.4", "0.5", "0.6"}) {
    Write("SAVED/Dan/Dan.SAV", Record("25", version) + Record("26", Armament(5)));
    ASSERT_EQ(goReadOldPilot("Dan", &pilot_), 1);
    EXPECT_EQ(pilot_.InstantAction.InstantRecord.Armament[0], std::string(version) == "0.6" ? 5 : 0) << version;
  }
  EXPECT_EQ(goReadOldPilot("Nobody", &pilot_), 0);
}

TEST_F(OldPilots, TheOlderWriterAndLoadingAnOlderGameByItsOwnName) {
  std::strcpy(pilot_.PlayerName, "Eli");
  std::strcpy(pilot_.CurrentGame, "GAME7.SAV");
  pilot_.Clouds = 1;
  pilot_.CockpitSpare = 200;
  // The top bit is set, so the text must come out as 2147483649 and not as a negative number.
  pilot_.TextColour = 0x80000001u;
  pilot_.Campaign[5].Money = 55;
  ASSERT_EQ(goWriteOldPilot(&pilot_), 1);
  const std::string file = Read("SAVED/Eli/Eli.SAV");
  EXPECT_EQ(file.substr(0, 10), Record("00", ""));
  // The count fits the codes 0 to 64 without 34 and 36, which belong to a saved game: 65 - 2 = 63.
  EXPECT_EQ(Codes("SAVED/Eli/Eli.SAV").size(), 63u);
  EXPECT_NE(file.find(Record("25", "0.8")), std::string::npos);
  // An empty text still gets its record.
  EXPECT_NE(file.find(Record("01", "")), std::string::npos);
  EXPECT_NE(file.find(Record("3B", "2147483649")), std::string::npos);
  EXPECT_TRUE(Exists("SAVED/Eli/GAME7.SAV"));

  GoPilot back{};
  goDefaultPilot(&back);
  ASSERT_EQ(goReadOldPilot("Eli", &back), 1);
  EXPECT_EQ(back.Clouds, 1);
  EXPECT_EQ(back.CockpitSpare, 200);
  EXPECT_EQ(back.TextColour, 0x80000001u);
  EXPECT_STREQ(back.PlayerName, "Eli");

  // goLoadGame hands an older game to the older reader with the file it
  // opened, and writes nothing.
  Write("SAVED/Eli/Old.SAV", Record("Version", "0.6") + Record("22", "Mission 6") + Record("24", CurrentCampaign(7)));
  std::strcpy(back.CurrentGame, "Old");
  ASSERT_EQ(goLoadGame(&back), 1);
  EXPECT_STREQ(back.CurrentMission, "Mission 6");
  EXPECT_EQ(back.Campaign[6].Money, 1006);
  EXPECT_FALSE(Exists("SAVED/Eli/Old"));
}

TEST_F(OldPilots, ADamagedOldFileStaysAndTheOthersAreUpgraded) {
  // The cut falls inside the third record, so the version and the name before it remain readable.
  const std::string cut = Record("25", "0.6") + Record("PlayerName", "Fox") + Record("Clouds", "1").substr(0, 12);
  Write("SAVED/Fox/Fox.SAV", cut);
  // 41 records are one more than a campaign holds: 19680 bytes against 19200.
  Write("SAVED/Fox/GAME1.SAV", Record("25", "0.6") + Record("24", std::string(41 * 480, '\0')));
  Write("SAVED/Gus/Gus.SAV", Record("25", "0.6") + Record("Clouds", "1"));
  // The pass returns 1 although two files could not be converted; the boxes alone report them, one
  // for each file.
  ASSERT_EQ(goUpgradeAllPilots(), 1);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "Data error!");
  EXPECT_NE(boxes[0].text.find("Fox.SAV"), std::string::npos);
  EXPECT_NE(boxes[1].text.find("GAME1.SAV"), std::string::npos);
  EXPECT_EQ(Read("SAVED/Fox/Fox.SAV"), cut);
  EXPECT_FALSE(Exists("SAVED/Fox/Fox.CFG"));
  EXPECT_FALSE(Current(Read("SAVED/Fox/GAME1.SAV")));
  EXPECT_EQ(Loaded("Gus").Clouds, 1);

  // Loading the damaged pilot: what was read stands, one box, no upgrade.
  boxes.clear();
  EXPECT_EQ(goLoadPilot("Fox", &pilot_), 0);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_STREQ(pilot_.PlayerName, "Fox");
  // A failed load with a file present is how a damaged pilot is told from an unknown one.
  EXPECT_EQ(goPilotFilesPresent("Fox"), 1);
}

}  // namespace
}  // namespace pilottest
