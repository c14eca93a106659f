// The launchers' pieces that need no flight: the instant-action set-up built
// from the pilot's settings, the area and time of day that choose the
// mission, the summary text, the pilot status sums, the cheat's mission
// completion, the numeric fields and the enemy-forces slider pairs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frontend/program/go_startup.h"
#include "frontend/screens/go_launch.h"
#include "frontend/common/go_program.h"
#include "frontend/pilots/pilot_fixture.h"
#include "frontend/widgets/go_map.h"
#include "frontend/widgets/go_sliders.h"
#include "frontend/widgets/go_text_widgets.h"

namespace {

// Fixture for the launch tests. Each test starts with a default pilot in the global goPilot, and
// the pilot, the cheat flag and the area list are reset afterwards, so what one test writes there
// is not seen by the next.
class Launch : public pilottest::PilotTest {
 protected:
  void SetUp() override {
    PilotTest::SetUp();
    // A fatal failure here makes the test framework skip the test body, so no test runs on a pilot
    // that was not filled in.
    ASSERT_EQ(goDefaultPilot(&goPilot), 1);
  }
  void TearDown() override {
    goPilot = GoPilot{};
    goCheatMode = 0;
    // A test below points this list at an array on its own stack, which is gone by now, so the
    // pointer must not outlive the test.
    goInstantActionList = nullptr;
    PilotTest::TearDown();
  }
};

// Builds the set-up twice over: first for the start position alone, then for the forces and the
// two limits, with the limits switched off and on.
TEST_F(Launch, TheSetUpFollowsThePilotsSettings) {
  // Position 0 gives kind 1 and start point 0 in the slots checked. Position 1 gives kind 0 and
  // numbers the points from 1, so slot 15 holds 16. Position 2 numbers them from 0, so slot 15
  // holds 15, and the negative value shows that an out-of-range position is treated the same way.
  struct Case {
    int32_t startPosition;
    uint8_t kind;
    uintptr_t first, last;  // start points of slots 0 and 15
  } cases[] = {{0, 1, 0, 0}, {1, 0, 1, 16}, {2, 0, 0, 15}, {-3, 0, 0, 15}};
  InstantActionBlock b = goPilot.InstantAction;
  for (const Case& c : cases) {
    b.StartPosition = c.startPosition;
    InstantActionSetup s;
    goBuildInstantSetup(&b, &s);
    EXPECT_EQ(s.entryCount, 16u);
    EXPECT_EQ(s.entries[0].kind, c.kind) << c.startPosition;
    EXPECT_EQ(s.entries[15].kind, c.kind);
    EXPECT_EQ(s.entries[0].value, c.first) << c.startPosition;
    EXPECT_EQ(s.entries[15].value, c.last) << c.startPosition;
  }

  // The groups go planes, helicopters, transports, ships, ground vehicles,
  // tanks, unlike the pilot's fields.
  b.TotalPlanes = 9, b.NumberOfPlanes = 3;
  // The six totals all differ, and so do the six on-map numbers, so two groups swapped by the
  // builder cannot pass unnoticed.
  b.TotalHelicopters = 8, b.NumberOfHelicopters = 2;
  b.TotalTransports = 7, b.NumberOfTransports = 1;
  b.TotalTanks = 6, b.NumberOfTanks = 4;
  b.TotalGroundVehicles = 5, b.NumberOfGroundVehicles = 5;
  b.TotalShips = 4, b.NumberOfShips = 0;
  // Both switches are off while Time and Frags still hold numbers: the builder must go by the
  // switches and ignore the stored 5 and 20.
  b.TimeLimit = 0, b.Time = 5, b.FragLimit = 0, b.Frags = 20;
  InstantActionSetup s;
  goBuildInstantSetup(&b, &s);
  // The pairs are total and most alive at once, in the set-up's order. Ships (4, 0) therefore come
  // fourth and tanks (6, 4) last, although tanks are assigned before ships above.
  const uint32_t expected[6][2] = {{9, 3}, {8, 2}, {7, 1}, {4, 0}, {5, 5}, {6, 4}};
  for (int g = 0; g < 6; ++g) {
    EXPECT_EQ(s.spawn[g].total, expected[g][0]) << g;
    EXPECT_EQ(s.spawn[g].maxAlive, expected[g][1]) << g;
    // The group's on-map number is repeated in its entries as mostNear. Slot 15 is checked here
    // and slot 0 on the next line, so both ends of the table are covered.
    EXPECT_EQ(s.spawn[g].entries[15].mostNear, expected[g][1]);
    EXPECT_EQ(s.spawn[g].entries[0].interval, 15u);
  }
  // An unlimited flight is -1 together with a null callback, for time and kills alike.
  EXPECT_EQ(s.timeLimit, -1);
  EXPECT_EQ(s.timeUp, nullptr);
  EXPECT_EQ(static_cast<int32_t>(s.killLimit.limit), -1);
  EXPECT_EQ(s.killLimit.callback, nullptr);

  // The same set-up object is filled again, so the -1 values and null callbacks of the first build
  // must be overwritten. Time is in minutes and timeLimit in milliseconds: 5 x 60 x 1000 = 300000.
  b.TimeLimit = 1, b.FragLimit = 1;
  goBuildInstantSetup(&b, &s);
  EXPECT_EQ(s.timeLimit, 300000);
  EXPECT_EQ(s.timeUp, &goTimeLimitReached);
  EXPECT_EQ(static_cast<int32_t>(s.killLimit.limit), 20);
  EXPECT_EQ(s.killLimit.callback, &goFragLimitReached);
}

// Covers the two lookups that choose an instant-action mission, then the refusals of
// goStartInstantAction when either lookup fails.
TEST_F(Launch, TheTimeOfDayAndTheAreaChooseTheMission) {
  const char* times[6] = {"Sunrise", "Morning", "Midday", "Afternoon", "Dusk", "Evening"};
  // The offset is the name's position in the day, from 0 for Sunrise to 5 for Evening; -1 stands
  // for a name that is not known.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(goTimeOfDayOffset(times[i]), i) << times[i];
  EXPECT_EQ(goTimeOfDayOffset("dusk"), -1);  // compared exactly
  EXPECT_EQ(goTimeOfDayOffset(""), -1);

  char morocco[] = "Morocco", madagascar[] = "Madagascar";
  char moroccoFile[] = "MISSIONS\\TESK-MAP.MIS", madagascarFile[] = "VELT-MAP.MIS";
  // Value initialisation leaves Next null in both records, so once the first is linked to the
  // second, the second ends the list.
  GoMissionInfo areas[2]{};
  areas[0].Title = morocco;
  areas[0].MISFile = moroccoFile;
  areas[0].MissionNumber = 14;
  areas[1].Title = madagascar;
  areas[1].MISFile = madagascarFile;
  areas[0].Next = &areas[1];
  goInstantActionList = areas;
  EXPECT_EQ(goFindInstantArea("Madagascar", nullptr), &areas[1]);
  // A title in the host's language: only a network start gives the file.
  EXPECT_EQ(goFindInstantArea("Marokko", nullptr), nullptr);
  // The list holds the file with its folder, "MISSIONS\\TESK-MAP.MIS", while the caller gives the
  // bare name, so the match must not depend on the folder.
  EXPECT_EQ(goFindInstantArea("Marokko", "TESK-MAP.MIS"), &areas[0]);
  EXPECT_EQ(goFindInstantArea("Marokko", "OTHER.MIS"), nullptr);

  // Unknown area or time of day in single player: nothing starts.
  InstantActionBlock b = goPilot.InstantAction;
  std::strcpy(b.Area, "Nowhere");
  EXPECT_EQ(goStartInstantAction(nullptr, 1, 0, 0, 0, &b), 0);
  // The area is valid again here, so the refusal that follows can only come from the time of day.
  std::strcpy(b.Area, "Morocco");
  std::strcpy(b.TimeOfDay, "Noon");
  EXPECT_EQ(goStartInstantAction(nullptr, 1, 0, 0, 0, &b), 0);
  // A null settings block is refused with 0 as well.
  EXPECT_EQ(goStartInstantAction(nullptr, 1, 0, 0, 0, nullptr), 0);
}

TEST_F(Launch, TheSummaryNamesTheSettingsAndTheForcesThatCount) {
  const std::string defaults = goInstantSummaryText(&goPilot.InstantAction);
  // The whole text is compared, including the bracketed style marks, the line breaks and the row
  // order, so any change of wording or layout has to be made here too.
  EXPECT_EQ(defaults,
            "[BSTARTING POSITION:  In air.[B\n\n"
            "Map: Madagascar\nTime of day: Morning\nWeather conditions: Clear\n\n"
            "Ground collisions: On\nObject collisions: On\nReloading: On\n\n"
            "Time limit: Off\nFrag limit: Off\n\n"
            "[B[IAI players:[B\n"
            "  Planes: 4 (4 on map)\n  Helicopters: 4 (4 on map)\n  Vehicles: 4 (4 on map)\n"
            "  Transports: 1 (1 on map)\n  Ground targets: 4 (4 on map)\n  Ships: 2 (2 on map)\n[I");

  InstantActionBlock b = goPilot.InstantAction;
  b.StartPosition = 0;
  // These two fields are negative switches, so 1 must print as Off. WeaponsAndFuel is positive,
  // and there it is 0 that prints as Off.
  b.NoCroundCollision = b.NoHits = 1;
  b.WeaponsAndFuel = 0;
  b.TimeLimit = 1, b.Time = 12, b.FragLimit = 1, b.Frags = 30;
  // A row counts only with both numbers above 0.
  b.TotalPlanes = b.TotalHelicopters = b.TotalTransports = b.TotalTanks = b.TotalGroundVehicles = 0;
  // Ships keep their total of 2 and lose only the on-map number, while the other rows lose only
  // the total. Both halves of the rule are tested this way.
  b.NumberOfShips = 0;
  const std::string none = goInstantSummaryText(&b);
  EXPECT_NE(none.find("At home base."), std::string::npos);
  EXPECT_NE(none.find("Ground collisions: Off\nObject collisions: Off\nReloading: Off\n"), std::string::npos);
  EXPECT_NE(none.find("Time limit: On (12 minutes)\nFrag limit: On (30 kills)\n"), std::string::npos);
  // The expected ending is 23 characters long: 14 of words, 8 of style marks and the line break. A
  // change of the wording needs a new count.
  EXPECT_EQ(none.substr(none.size() - 23), "[B[INo AI players.[I[B\n");
  EXPECT_EQ(goFillInstantSummary(nullptr, nullptr, nullptr, nullptr), 0);
}

// Fills four records by hand and sets the current mission to index 2, so sums may take in records
// 0 to 2 only.
TEST_F(Launch, PilotStatusSumsTheFlownMissions) {
  MakeCampaignList(5);
  GoCampaignMission* c = goPilot.Campaign;
  ASSERT_NE(c, nullptr);
  const uint32_t all = GO_MISSION_PRIMARY_COMPLETE | GO_MISSION_SECONDARY_COMPLETE | GO_MISSION_BONUS_COMPLETE;
  // Flight times are in milliseconds: 3600000 + 62000 + 3000 = 3665000, which is shown as
  // 01:01:05. The 999999 of record 3 would spoil that if it were counted.
  c[0].FlightTime = 3600000, c[0].Kills = 2, c[0].Flags = all, c[0].Results[0] = 1;
  c[1].FlightTime = 62000, c[1].Kills = 1, c[1].PlanesLost = 2, c[1].Flags = GO_MISSION_PRIMARY_COMPLETE;
  c[2].FlightTime = 3000, c[2].Results[0] = 2, c[2].Flags = GO_MISSION_NOT_COMPLETED;
  c[3].FlightTime = 999999;  // beyond the current mission: not counted
  // Money is shown as the gain over the campaign's starting sum, so records 2 and 3 stand for
  // $5000 and $7000.
  c[2].Money = GO_CAMPAIGN_START_MONEY + 5000;
  c[3].Money = GO_CAMPAIGN_START_MONEY + 7000;
  c[3].Flags = GO_MISSION_NOT_COMPLETED;
  goPilot.CampaignIndex = 2;
  GoPilotStatus s;
  goComputePilotStatus(&s);
  EXPECT_EQ(s.values[0], "Active");
  EXPECT_EQ(s.values[1], "01:01:05");
  EXPECT_EQ(s.values[2], "3");
  EXPECT_EQ(s.values[3], "1");
  EXPECT_EQ(s.values[5], "0");
  EXPECT_EQ(s.values[6], "$5000");  // the next record is not reached yet
  EXPECT_EQ(s.values[7], "3");
  // The two lost planes of record 1 are shown with their cost, 150000 each.
  EXPECT_EQ(s.values[8], "2 ($300000)");
  // Results add up record by record: 1 + 0 + 2 = 3.
  EXPECT_EQ(s.totals.Results[0], 3u);

  // Passed: the next record holds the money; a crash-free record shows the
  // bare count; the state follows the current record.
  c[3].Flags = 0;
  c[1].PlanesLost = 0;
  // Record 2 still carries its not-completed flag, so it is the cleared flag of record 3 that
  // moves the money from $5000 to $7000.
  c[2].Flags |= GO_MISSION_CAPTURED;
  goComputePilotStatus(&s);
  EXPECT_EQ(s.values[6], "$7000");
  EXPECT_EQ(s.values[8], "0");
  EXPECT_EQ(s.values[0], "POW");
  // The captured flag stays set, so this also shows that killed takes precedence over captured.
  c[2].Flags |= GO_MISSION_KILLED;
  goComputePilotStatus(&s);
  EXPECT_EQ(s.values[0], "KIA");
}

// Runs the cheat once without cheat mode and twice with it, looking at the current record and at
// what is carried into the next one.
TEST_F(Launch, MarkingAMissionCompleteNeedsCheatModeAndCarriesTheMoneyOn) {
  MakeCampaignList(3);
  char reward[] = "2500", medal[] = "Medal of Valour";
  descriptions_[0].PrimaryReward = reward;
  descriptions_[0].SecondaryReward = medal;
  descriptions_[0].BonusReward = reward;
  GoCampaignMission* c = goPilot.Campaign;
  c[0].Money = GO_CAMPAIGN_START_MONEY;
  // The record is compared byte for byte, so a refused call that touched any field would be
  // caught.
  const GoCampaignMission before = c[0];
  EXPECT_EQ(goMarkMissionComplete(nullptr, 0, 1, 1, 1, 0, 0, 0), 0);
  EXPECT_EQ(std::memcmp(&before, &c[0], sizeof before), 0);

  goCheatMode = 1;
  // A marker in the loadout bytes: finding the 7 in the next record proves that the loadout is
  // carried on.
  c[0].Armament[5] = 7;
  EXPECT_EQ(goMarkMissionComplete(nullptr, 0, 1, 1, 0, 0, 1, 0), 1);
  EXPECT_EQ(c[0].Flags & GO_MISSION_NOT_COMPLETED, 0u);
  EXPECT_EQ(c[0].Flags, GO_MISSION_PRIMARY_COMPLETE | GO_MISSION_SECONDARY_COMPLETE | GO_MISSION_CAPTURED);
  // Primary's digits count, the medal does not, the bonus was not met.
  EXPECT_EQ(c[1].Money, GO_CAMPAIGN_START_MONEY + 2500);
  EXPECT_EQ(c[1].Armament[5], 7);
  // The carried values must not overwrite what belongs to the next mission itself, such as its
  // title.
  EXPECT_STREQ(c[1].Title, "Mission 2");
  // Losses, flight time and results are made up at random, so only their bounds can be checked: at
  // most 5 planes, 1 to 3601 seconds in milliseconds, and at most 10 for each result.
  EXPECT_LE(c[0].PlanesLost, 5u);
  EXPECT_GE(c[0].FlightTime, 1000u);
  EXPECT_LE(c[0].FlightTime, 3601000u);
  for (uint32_t r : c[0].Results) EXPECT_LE(r, 10u);

  // A failed primary leaves the mission to fly again.
  EXPECT_EQ(goMarkMissionComplete(nullptr, 1, 1, 0, 0, 0, 0, 0), 1);
  // The flag that the earlier call cleared on this same record must be set again.
  EXPECT_NE(c[0].Flags & GO_MISSION_NOT_COMPLETED, 0u);
}

TEST_F(Launch, TheInventedResultsComeFromTheirOwnGenerator) {
  // The fixed seed matters: 20000 draws are fewer than the 32768 possible values, so meeting both
  // 0 and 32767 is not certain for an arbitrary seed. Changing the seed or the number of draws may
  // fail the test although the range is right.
  goSeedRandom(12345);
  int32_t low = 32767, high = 0;
  for (int i = 0; i < 20000; ++i) {
    const int32_t r = goRandom();
    low = std::min(low, r);
    high = std::max(high, r);
  }
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 32767);
  // Seeding again with the same number must restart the same sequence.
  goSeedRandom(7);
  const int32_t first = goRandom();
  goSeedRandom(7);
  EXPECT_EQ(goRandom(), first);
}

// The field and the control share one number: the first half copies from text to value, the second
// from value to text.
TEST_F(Launch, NumericFieldsStayWithinTheirRange) {
  int32_t value = 0;
  char text[256] = "5";
  GoZoomView control{};
  control.value = &value;
  GoEditField field{};
  field.text = text;
  // An empty field counts as below the minimum and becomes 1. The eleven-digit entry does not fit
  // 32 bits and must still end at the maximum of 100 rather than wrap round.
  struct Case {
    const char* typed;
    int32_t minimum, maximum, value;
    const char* shown;
  } fromField[] = {{"30", 1, 60, 30, "30"}, {"0", 1, 60, 1, "1"},     {"61", 1, 60, 60, "60"},
                   {"", 1, 100, 1, "1"},    {"250", 1, 100, 100, "100"}, {"99999999999", 1, 100, 100, "100"}};
  for (const Case& c : fromField) {
    std::strcpy(text, c.typed);
    goSyncNumberFromEdit(&field, &control, c.minimum, c.maximum);
    EXPECT_EQ(value, c.value) << c.typed;
    EXPECT_STREQ(text, c.shown) << c.typed;
  }
  // From the control: a value inside is shown; one outside is clamped and
  // the text left as it was.
  std::strcpy(text, "keep");
  value = 42;
  goSyncNumberFromControl(&control, &field, 1, 60);
  EXPECT_STREQ(text, "42");
  // This value is one above the maximum, so the control drops to 60 while the text keeps the 42 of
  // the previous call.
  value = 61;
  goSyncNumberFromControl(&control, &field, 1, 60);
  EXPECT_EQ(value, 60);
  EXPECT_STREQ(text, "42");
  value = 0;
  goSyncNumberFromControl(&control, &field, 1, 100);
  EXPECT_EQ(value, 1);
}

// Uses six pairs of sliders bound to plain integers and works on row 3, to check which of the two
// values gives way.
TEST_F(Launch, EnemyForcesSlidersKeepMaxOnMapWithinTheTotal) {
  int32_t maxima[6] = {}, totals[6] = {};
  GoSlider maxSliders[6]{}, totalSliders[6]{};
  GoSlider *maxOnMap[6], *total[6];
  for (int r = 0; r < 6; ++r) {
    for (GoSlider* s : {&maxSliders[r], &totalSliders[r]}) {
      s->kind = GO_SLIDER_HORIZONTAL;
      s->rectangle = RECT{0, 0, 80, 12};
      s->ratio = 0.25f;
    }
    maxSliders[r].value = &maxima[r];
    totalSliders[r].value = &totals[r];
    maxOnMap[r] = &maxSliders[r];
    total[r] = &totalSliders[r];
  }
  // The slider that was moved keeps its value and its partner follows. With max 6 and total 4,
  // moving max lifts the total to 6; with max 8 and total 5, moving the total brings max down to
  // 5. A max of 0 is special: it rises to the total, where a max of 2 would stay.
  struct Case {
    bool pressMax;
    int32_t maxBefore, totalBefore, maxAfter, totalAfter;
  } cases[] = {
      {true, 6, 4, 6, 6},     // max on map raises the total
      {true, 3, 9, 3, 9},     // a lower max leaves the total
      {false, 0, 5, 5, 5},    // a row without max on map follows its total up
      {false, 8, 5, 5, 5},    // a lower total pulls max on map down
      {false, 2, 5, 2, 5},    // a higher total leaves it
  };
  for (const Case& c : cases) {
    maxima[3] = c.maxBefore;
    totals[3] = c.totalBefore;
    // The moved slider is recognised by its pointer, and the result is its row, here 3.
    EXPECT_EQ(goPairInstantSliders(nullptr, maxOnMap, total, c.pressMax ? maxOnMap[3] : total[3]), 3);
    EXPECT_EQ(maxima[3], c.maxAfter);
    EXPECT_EQ(totals[3], c.totalAfter);
  }
  GoSlider other{};
  // A slider that is in neither array belongs to no row, so the result is -1.
  EXPECT_EQ(goPairInstantSliders(nullptr, maxOnMap, total, &other), -1);
}

TEST_F(Launch, TheMapsPlacesComeByIndexOrByTitle) {
  GoMap map{};
  char title[] = "Operation Rift Valley Dawn";
  GoMissionInfo m{};
  m.Title = title;
  // The index passed is 40, yet entry 2 is expected: with these arguments the words in the title
  // choose the list. A title that matches nothing, as below, leaves no places.
  goSetMapMission(&map, &m, nullptr, goTheatrePlaces, 40);
  EXPECT_EQ(map.places, goTheatrePlaces[2]);
  EXPECT_EQ(map.route, nullptr);
  char plain[] = "Somewhere";
  m.Title = plain;
  goSetMapMission(&map, &m, nullptr, goTheatrePlaces, 40);
  EXPECT_EQ(map.places, nullptr);
  GoCampaignMission record{};
  record.WaypointCount = 3;
  goSetMapMission(&map, &m, &record, goCampaignPlaces, 36);
  EXPECT_EQ(map.places, goCampaignPlaces[36]);
  // The map keeps a pointer to the record's count and not a copy, so the record must live as long
  // as the map uses it.
  EXPECT_EQ(map.routeCount, &record.WaypointCount);
  // Each campaign list holds its theatre's places, names only where due.
  int n = 0, named = 0;
  // A list ends at the entry whose x is 0, so no real place may have that x. An unnamed place has
  // an empty text but still counts towards the 15.
  for (const GoMapPlace* p = goCampaignPlaces[36]; p->x; ++p, ++n) named += p->text[0] != 0;
  EXPECT_EQ(n, 15);
  EXPECT_EQ(named, 3);
  EXPECT_STREQ(goCampaignPlaces[38][7].text, "");       // Analalava, not named in 38
  EXPECT_STREQ(goCampaignPlaces[38][8].text, "Mampikony");  // after Analalava
  int theatre = 0;
  for (const GoMapPlace* p = goTheatrePlaces[2]; p->x; ++p) ++theatre;
  EXPECT_EQ(theatre, 21);
}

}  // namespace
