// The loadout helpers and the debriefing builders, on widgets of a test
// screen, with the shipped texts of the data library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/program/go_startup.h"
#include "frontend/flight/go_flight.h"
#include "frontend/screens/go_loadout.h"
#include "frontend/screens/go_screens_neighbours.h"
#include "frontend/missions/go_mission_info.h"
#include "frontend/common/go_program.h"
#include "frontend/widgets/go_boxes.h"
#include "frontend/shell/go_neighbours.h"
#include "frontend/shell/shell_fixture.h"
#include "frontend/widgets/go_transition.h"
#include "testing/reference_image.h"
#include "engine/loader/loader.h"
#include "platform/dynlib.h"

namespace {

using Config = ArmamentConfiguration;

// The braces clear the structure before the engine's initialiser runs, so whole configurations can
// later be compared byte for byte with memcmp. The tests read an empty pylon as store PUT_NONE
// with 0 units.
Config Empty() {
  Config c{};
  _PlayerArmament_InitialiseConfiguration(&c);
  return c;
}

// Adding PUT_NONE first empties the pylon, so the result is exactly the units asked for and not a
// sum with an earlier load. Units then go on one at a time through the engine's own call. Nothing
// here looks at whether a unit was taken, so tests that depend on the count must check it
// themselves.
void Put(Config& c, int32_t pylon, uint8_t store, int32_t units) {
  _bPlayerArmament_AddPylonUnit(&c, pylon, PUT_NONE);
  for (int32_t i = 0; i < units; ++i) _bPlayerArmament_AddPylonUnit(&c, pylon, store);
}

// The top-level texts of an item text, and the whole text of one item.
std::vector<std::string> TopLevel(const std::string& items) {
  // Tracks the bracket depth and splits only at bars outside brackets. For example "MK-82[MK-82 x
  // 2|MK-82 x 1|]|None|" gives "MK-82" and "None", because the bars of the sub-list are met at
  // depth 1.
  std::vector<std::string> out;
  std::string item;
  int depth = 0;
  for (char ch : items) {
    // The depth rises before the append test below, so the opening bracket itself is not copied
    // into the item.
    if (ch == '[') ++depth;
    if (depth == 0 && ch == '|') {
      out.push_back(item);
      item.clear();
      continue;
    }
    if (depth == 0) item += ch;
    // Lowered only after the append test, so the closing bracket is still at depth 1 and stays out
    // of the item as well.
    if (ch == ']') --depth;
  }
  // Text after the last bar is dropped. That loses nothing here, because goPylonItems ends each
  // item with a bar, the last one included.
  return out;
}

// Copies the items into a string before the local buffer goes out of scope. A null filter forbids
// nothing.
std::string Items(const Config& c, int32_t pylon, const char* allowed) {
  char text[2048];
  goPylonItems(&c, pylon, allowed, text, sizeof text);
  return text;
}

// Answers 0 to every message, so the test screen never reacts by itself. Tests fill the widgets
// and call the loadout helpers directly.
int32_t TestScreen(HWND, int32_t, intptr_t, intptr_t) { return 0; }

// Gives each test a plain screen, the data library's texts and a freshly initialised pylon
// database. The globals the helpers share (goDataFile, goCheatMode, goLastPreset) are set to known
// values on the way in, so the order of the tests does not matter.
class Loadout : public shelltest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    screen_ = goCreateScreen(kScreen, 0, 0, 640, 480, MakeBackground(), TestScreen);
    // The OK box has to be created up front, because a refused preset opens it and the tests
    // recognise the refusal by goCurrentScreen.
    goScreenOKBox(nullptr, GO_MSG_CREATE, reinterpret_cast<intptr_t>(MakeBackground()),
                  reinterpret_cast<intptr_t>(&style_));
    ShowScreen();
    data_ = LoadLibraryA("datafile_qor.dll");
    ASSERT_NE(data_, nullptr);
    // Remembered because goDataFile is about to point at a member of this fixture, which dies with
    // the test.
    saved_ = goDataFile;
    record_ = {};
    record_.module = data_;
    goDataFile = &record_;
    PlayerArmament_InitialisePylonDatabase_();
    goForgetStorePictures();  // pictures of an earlier test's allocator
    goCheatMode = 0;
    // The remembered preset is global to all screens. Left over from an earlier test, it would
    // change which of two equal presets goShowAppliedPreset names.
    goLastPreset[0] = '\0';
  }
  void TearDown() override {
    goCheatMode = 0;
    // The global is pointed back before the library is freed, so nothing refers to a released
    // module or to the fixture's own record.
    goDataFile = saved_;
    // The library is absent when SetUp stopped at its assertion, since TearDown still runs then.
    if (data_) FreeLibrary(data_);
    ShellTest::TearDown();
  }
  // A loadout page's lists on the test screen.
  GoLoadoutWidgets MakeWidgets() {
    // Members not assigned below stay null: the store's name, picture, weight and description.
    // These widgets therefore suit only helpers that work on the lists and the remaining weight.
    GoLoadoutWidgets w{};
    for (int32_t i = 0; i < PYLON_COUNT; ++i)
      w.pylons[i] = goCreateTextList(screen_, 20 + 60 * i, 20, 58, 20, &style_, 13, 12, lists_[i], "");
    // The presets' names come from the data library's string 320, so the preset tests depend on
    // the wording and the order of that text.
    w.presets = goCreateTextList(screen_, 20, 300, 177, 20, &style_, 3, 12, preset_,
                                 goGetString(goDataModule(), 320));
    w.remaining = goCreateLabel(screen_, 20, 400, 100, 15, &style_, nullptr, 0xFFFFFFFF, 0);
    return w;
  }
  // Imitates a player's pick by writing the list's text, cut at 255 characters. No message is
  // sent, so the caller must run the helper that reads the text.
  void Choose(GoTextList* list, const char* text) { std::snprintf(list->text, 256, "%s", text); }

  static constexpr int32_t kScreen = 40;
  void ShowScreen() { goSetScreen(kScreen); }
  GoScreen* screen_ = nullptr;
  HMODULE data_ = nullptr;
  pelDataFileRecord record_{};
  pelDataFileRecord* saved_ = nullptr;
  // One text buffer of 256 bytes per pylon list, the size Choose relies on when it writes.
  char lists_[PYLON_COUNT][256] = {};
  char preset_[256] = {};
};

// The filter works by finding the label in the text. A leading AllExcept turns the text from a
// list of permitted stores into a list of forbidden ones, and a null or empty text permits
// everything. AllExcept with nothing after it therefore forbids nothing.
TEST_F(Loadout, AllowedTextsWithAndWithoutAllExcept) {
  struct {
    const char* label;
    const char* text;
    bool allowed;
  } cases[] = {
      {"AIM-9M", "AllExcept AIM-120", true}, {"AIM-120", "AllExcept AIM-120", false},
      {"AIM-120", "AIM-120", true},          {"AIM-9M", "AIM-120", false},
      {"MK-82", "", true},                   {"MK-82", nullptr, true},
      {"MK-82", "AllExcept", true},          {"Fuel", "Fuel, AIM-7D", true},
      {"aim-120", "AIM-120", false},  // the search is case-sensitive
  };
  for (const auto& c : cases)
    EXPECT_EQ(goStoreAllowed(c.label, c.text), c.allowed) << c.label << " / " << (c.text ? c.text : "null");
  // Both fuel pods answer to the one label.
  EXPECT_STREQ(p_cPlayerArmament_UnitShortLabel_(PUT_FUEL_WING), "Fuel");
  // One label for two store values means that a single "Fuel" in a mission's text permits or
  // forbids the wing pod and the fuselage pod together.
  EXPECT_STREQ(p_cPlayerArmament_UnitShortLabel_(PUT_FUEL_FUSELAGE), "Fuel");
}

TEST_F(Loadout, PylonItemsInOrderWithSubListsAndNone) {
  const Config c = Empty();
  std::vector<std::string> three = TopLevel(Items(c, 3, nullptr));
  // Sorted here because goPylonItems gives the items in its own order, and this check is about
  // which stores are offered. The position of None is checked separately below.
  std::sort(three.begin(), three.end());
  const std::vector<std::string> want3 = {"AGM-119A", "AGM-84", "BLU-107", "CBU-72", "CBU-87", "Fuel",  "GBU-10",
                                          "GBU-12",   "GBU-16", "LAU-3A",  "MK-82",  "MK-83",  "MK-84", "None"};
  EXPECT_EQ(three, want3);
  const std::string items3 = Items(c, 3, nullptr);
  // A store that can hang in numbers gets a sub-list from the largest count down to 1, each entry
  // closed by a bar. The largest count depends on the store: three MK-82 but two CBU-87 on this
  // same pylon.
  EXPECT_NE(items3.find("MK-82[MK-82 x 3|MK-82 x 2|MK-82 x 1|]|"), std::string::npos) << items3;
  EXPECT_NE(items3.find("CBU-87[CBU-87 x 2|CBU-87 x 1|]|"), std::string::npos) << items3;
  EXPECT_EQ(items3.substr(items3.size() - 5), "None|");
  // The fuselage pylon takes one pod only, so Fuel comes without a sub-list of counts.
  EXPECT_EQ(Items(c, 4, nullptr), "Fuel|None|");
  std::vector<std::string> zero = TopLevel(Items(c, 0, nullptr));
  std::sort(zero.begin(), zero.end());
  EXPECT_EQ(zero, (std::vector<std::string>{"AIM-120", "AIM-9B", "AIM-9E", "AIM-9J", "AIM-9L", "AIM-9M", "None"}));
  // A pylon whose stores are all forbidden offers None alone; the AGM-65D
  // and E (value 0) are never offered.
  EXPECT_EQ(Items(c, 4, "AIM-120"), "None|");
  EXPECT_EQ(Items(c, 0, "AllExcept AIM-9B AIM-9E AIM-9J AIM-9L AIM-9M AIM-120"), "None|");
  EXPECT_EQ(Items(c, 2, nullptr).find("AGM-65D"), std::string::npos);
}

TEST_F(Loadout, ListsShowStoresAndRemoveForbiddenOnes) {
  GoLoadoutWidgets w = MakeWidgets();
  Config c = Empty();
  Put(c, 3, PUT_MK82, 3);
  Put(c, 0, PUT_AIM120, 1);
  c.pylons[5] = {0, PUT_MK84, {}};  // no units: an empty pylon
  // Filling the lists also tidies the configuration it is given: the pylon with a store but 0
  // units shows "None" and has its store set to PUT_NONE. Callers must expect their loadout to be
  // written to.
  goFillPylonLists(&w, &c, nullptr);
  EXPECT_STREQ(w.pylons[3]->text, "MK-82");
  EXPECT_STREQ(w.pylons[0]->text, "AIM-120");
  EXPECT_STREQ(w.pylons[5]->text, "None");
  EXPECT_EQ(c.pylons[5].store, PUT_NONE);
  EXPECT_STREQ(w.pylons[4]->items->text, "Fuel");  // sorted

  // Only the pylon with the forbidden label is emptied, both its units and its store. The three
  // MK-82 stay as they were.
  EXPECT_EQ(goRemoveDisallowedStores(reinterpret_cast<uint8_t*>(&c), "AllExcept AIM-120"), 1);
  EXPECT_EQ(c.pylons[0].units, 0u);
  EXPECT_EQ(c.pylons[0].store, PUT_NONE);
  EXPECT_EQ(c.pylons[3].units, 3u);
}

TEST_F(Loadout, PylonChoicesCountsMoneyAndTheWeightLimit) {
  GoLoadoutWidgets w = MakeWidgets();
  GoPylonPictures pictures{};
  Config c = Empty();
  Put(c, 3, PUT_MK82, 3);
  goFillPylonLists(&w, &c, nullptr);

  // The count in the text is the new total for the pylon, not an addition: 3 units become 2.
  // Afterwards the list falls back to the bare label "MK-82" without the count.
  Choose(w.pylons[3], "MK-82 x 2");
  goSetPylonFromList(&w, 3, &pictures, &c, GO_UNLIMITED_MONEY, nullptr);
  EXPECT_EQ(c.pylons[3].units, 2u);
  EXPECT_STREQ(w.pylons[3]->text, "MK-82");
  Choose(w.pylons[3], "None");
  goSetPylonFromList(&w, 3, &pictures, &c, GO_UNLIMITED_MONEY, nullptr);
  EXPECT_TRUE(goConfigurationIsEmpty(&c));
  // A label the pylon cannot carry changes nothing.
  Choose(w.pylons[4], "MK-82");
  goSetPylonFromList(&w, 4, &pictures, &c, GO_UNLIMITED_MONEY, nullptr);
  EXPECT_TRUE(goConfigurationIsEmpty(&c));

  // Money caps each single choice; negative money refuses even None.
  Put(c, 2, PUT_AIM9M, 1);
  Choose(w.pylons[3], "MK-82 x 3");
  // One MK-82 costs 498, so three cost 1494 and money of 1493 is one short. The choice is refused
  // as a whole, not reduced to two, and the list returns to "None". The AIM-9M already on pylon 2
  // plays no part in the price.
  goSetPylonFromList(&w, 3, &pictures, &c, 498 * 3 - 1, nullptr);
  EXPECT_EQ(c.pylons[3].units, 0u);
  EXPECT_STREQ(w.pylons[3]->text, "None");
  Choose(w.pylons[2], "None");
  goSetPylonFromList(&w, 2, &pictures, &c, -1, nullptr);
  EXPECT_EQ(c.pylons[2].units, 1u);
  EXPECT_STREQ(w.pylons[2]->text, "AIM-9M");
  // Takes the AIM-9M off again by the engine's call, since the weight sums below count only the
  // one on pylon 0.
  _bPlayerArmament_AddPylonUnit(&c, 2, PUT_NONE);

  // Exactly the limit is accepted, one gram more refused, the pylon's own
  // load counting.
  auto* pod = const_cast<PylonUnitDBE*>(_p_PlayerArmament_PylonUnitDBEFromEnumeration(PUT_FUEL_FUSELAGE));
  // The pod's entry belongs to the engine's shared database, which is why its true weight is kept
  // here and put back at the end of the test.
  const uint32_t podWeight = pod->weight;
  Put(c, 0, PUT_AIM9M, 1);  // 86000 g
  for (uint32_t extra : {0u, 1u}) {
    // The first round leaves a pod on the pylon. Emptying it and refilling the lists makes both
    // rounds start from "None", which is what a refusal must show again.
    _bPlayerArmament_AddPylonUnit(&c, 4, PUT_NONE);
    goFillPylonLists(&w, &c, nullptr);
    // With the missile's 86000 g the pod weighs 9189000 g in the first round, a total of exactly
    // 9275000. The second round makes it 9275001, one gram past the limit.
    pod->weight = goWeightLimit - 86000 + extra;
    Choose(w.pylons[4], "Fuel");
    goSetPylonFromList(&w, 4, &pictures, &c, GO_UNLIMITED_MONEY, nullptr);
    EXPECT_EQ(c.pylons[4].units, extra ? 0u : 1u) << extra;
    EXPECT_STREQ(w.pylons[4]->text, extra ? "None" : "Fuel");
  }
  // Cheat mode weighs nothing.
  goCheatMode = 1;
  _bPlayerArmament_AddPylonUnit(&c, 4, PUT_NONE);
  Choose(w.pylons[4], "Fuel");
  goSetPylonFromList(&w, 4, &pictures, &c, GO_UNLIMITED_MONEY, nullptr);
  EXPECT_EQ(c.pylons[4].units, 1u);
  EXPECT_EQ(goConfigurationWeight(&c), 0u);
  goShowLoadoutTotals(nullptr, w.remaining, &c);
  // The remaining weight is the limit less the loadout's weight. With a loadout that counts as 0
  // g, the full 9275000 g is left.
  EXPECT_STREQ(w.remaining->text, "9275Kg");
  goCheatMode = 0;
  pod->weight = podWeight;
}

TEST_F(Loadout, PresetsPlaceStoresByKeyword) {
  Config c = Empty();
  // Returns 1 when it has a preset and a configuration to work on. The preset's text is searched
  // for keywords, and the stores then go on pylon by pylon.
  ASSERT_EQ(goLoadPresetStores("Missiles", &c, nullptr), 1);
  // One missile on each of the eight wing pylons, and not the same type on each. Pylon 4 is
  // missing from the table because it takes fuel only, so this preset leaves it empty.
  struct {
    int32_t pylon;
    uint8_t store;
  } want[] = {{2, PUT_AGM88}, {6, PUT_AGM45}, {3, PUT_AGM119A}, {5, PUT_AGM84}, {0, PUT_AIM120},
              {8, PUT_AIM9M}, {1, 7 /* AIM-9L */},   {7, 6 /* AIM-9J */}};
  for (const auto& w : want) {
    EXPECT_EQ(c.pylons[w.pylon].store, w.store) << w.pylon;
    EXPECT_EQ(c.pylons[w.pylon].units, 1u) << w.pylon;
  }
  EXPECT_EQ(c.pylons[4].units, 0u);

  // Fuel: the fuselage pod and two wing pods; a forbidden label places none.
  c = Empty();
  goLoadPresetStores("Fuel", &c, nullptr);
  EXPECT_EQ(c.pylons[4].store, PUT_FUEL_FUSELAGE);
  // The count runs over the whole jet, so this finds the two wing pods on whichever pylons they
  // hang.
  EXPECT_EQ(_uiPlayerArmament_PylonUnitCount(&c, PUT_FUEL_WING), 2u);
  c = Empty();
  // The filter applies to each store and not to the preset as a whole: the pods are left out while
  // the missiles and bombs still go on.
  goLoadPresetStores("Missiles, bombs and fuel", &c, "AllExcept Fuel");
  EXPECT_EQ(_uiPlayerArmament_PylonUnitCount(&c, PUT_FUEL_WING), 0u);
  EXPECT_EQ(_uiPlayerArmament_PylonUnitCount(&c, PUT_FUEL_FUSELAGE), 0u);
  EXPECT_FALSE(goConfigurationIsEmpty(&c));
  // Nothing allowed: the passes end at once.
  c = Empty();
  // This filter has no AllExcept and contains no store's label, so each store is refused and the
  // jet stays empty.
  goLoadPresetStores("Bombs", &c, "Nothing at all");
  EXPECT_TRUE(goConfigurationIsEmpty(&c));
  // A missing preset or a missing configuration gives 0 instead of a crash.
  EXPECT_EQ(goLoadPresetStores(nullptr, &c, nullptr), 0);
  EXPECT_EQ(goLoadPresetStores("Bombs", nullptr, nullptr), 0);
}

TEST_F(Loadout, PresetChoiceAcceptsClearsAndRefuses) {
  GoLoadoutWidgets w = MakeWidgets();
  GoPylonPictures pictures{};
  Config c = Empty();
  Choose(w.presets, "Missiles");
  goApplyPreset(nullptr, w.presets, &pictures, &w, &c, GO_UNLIMITED_MONEY, nullptr);
  EXPECT_FALSE(goConfigurationIsEmpty(&c));
  EXPECT_STREQ(goLastPreset, "Missiles");
  EXPECT_STREQ(w.pylons[0]->text, "AIM-120");
  // A copy of the accepted loadout. The refusals below are compared with it byte for byte, so a
  // preset placed and only partly undone would be noticed.
  const Config missiles = c;

  // Negative money: "Out of money!", nothing changes, the list shows the last
  // preset accepted.
  Choose(w.presets, "Bombs");
  goApplyPreset(nullptr, w.presets, &pictures, &w, &c, -5, nullptr);
  EXPECT_EQ(std::memcmp(&c, &missiles, sizeof c), 0);
  EXPECT_STREQ(w.presets->text, "Missiles");
  EXPECT_EQ(goCurrentScreen, GO_SCREEN_OK_BOX);
  // Leaves the OK box again. Otherwise the next check of goCurrentScreen would pass on the old
  // box, even if no new one opened.
  ShowScreen();

  // Too heavy: the box, nothing changes.
  auto* gbu16 = const_cast<PylonUnitDBE*>(_p_PlayerArmament_PylonUnitDBEFromEnumeration(PUT_GBU16));
  const uint32_t weight = gbu16->weight;
  // A single GBU-16 now weighs the whole limit, which alone would still be accepted. The other
  // stores of the Bombs preset take the sum past it.
  gbu16->weight = goWeightLimit;
  Choose(w.presets, "Bombs");
  goApplyPreset(nullptr, w.presets, &pictures, &w, &c, GO_UNLIMITED_MONEY, nullptr);
  // Put back at once, because the entry is shared with the other tests of the program.
  gbu16->weight = weight;
  EXPECT_EQ(std::memcmp(&c, &missiles, sizeof c), 0);
  EXPECT_EQ(goCurrentScreen, GO_SCREEN_OK_BOX);
  ShowScreen();

  Choose(w.presets, "Clear");
  goApplyPreset(nullptr, w.presets, &pictures, &w, &c, GO_UNLIMITED_MONEY, nullptr);
  EXPECT_TRUE(goConfigurationIsEmpty(&c));
  // Clear counts as an accepted preset like the others, so it is remembered too.
  EXPECT_STREQ(goLastPreset, "Clear");
}

// The preset list names the preset the stores came from when its page comes
// back or the program starts again on a saved loadout, never "Clear" over a
// loaded jet.
TEST_F(Loadout, ThePresetListRemembersThePresetTheStoresCameFrom) {
  GoLoadoutWidgets w = MakeWidgets();
  // Permits three missiles and nothing else, so presets that differ only in fuel or bombs give the
  // same stores. That is the tie the remembered name has to settle.
  const char* const kMissilesOnly = "AIM-9M, AIM-120, AGM-88";  // no fuel allowed
  // Each row makes stores from one preset and then sets the remembered name on its own. With the
  // name "Bombs" but the stores of "Fuel", the memory no longer fits and the search through the
  // presets finds "Fuel". With no name remembered, the first match in the list's order wins.
  struct Case {
    const char* name;
    const char* applied;      // the preset the stores were made with, or none
    const char* lastPreset;   // the last preset accepted on any page
    const char* allowed;
    const char* shown;
  } cases[] = {
      {"fresh program, saved preset", "Missiles", "", nullptr, "Missiles"},
      {"page back after the choice", "Bombs and fuel", "Bombs and fuel", nullptr, "Bombs and fuel"},
      {"empty jet", "Clear", "", nullptr, "Clear"},
      // Without fuel, "Missiles and fuel" gives what "Missiles" gives: the
      // one chosen is the one named.
      {"two presets, the chosen one", "Missiles and fuel", "Missiles and fuel", kMissilesOnly, "Missiles and fuel"},
      {"two presets, none remembered", "Missiles and fuel", "", kMissilesOnly, "Missiles"},
      {"stale memory", "Fuel", "Bombs", nullptr, "Fuel"},
  };
  for (const Case& c : cases) {
    Config config = Empty();
    goLoadPresetStores(c.applied, &config, c.allowed);
    std::snprintf(goLastPreset, sizeof goLastPreset, "%s", c.lastPreset);
    // The list starts on "Clear" each time, so a helper that wrote nothing would fail every row
    // but the empty jet's.
    Choose(w.presets, "Clear");
    goShowAppliedPreset(w.presets, &config, c.allowed);
    EXPECT_STREQ(w.presets->text, c.shown) << c.name;
  }
  // Stores put on by hand match no preset: the list names none.
  Config byHand = Empty();
  Put(byHand, 4, PUT_FUEL_FUSELAGE, 1);
  Put(byHand, 0, PUT_AIM9M, 1);
  goLastPreset[0] = '\0';
  goShowAppliedPreset(w.presets, &byHand, nullptr);
  // The text is emptied and does not stay on the previous row's name, which would claim a preset
  // the jet does not carry.
  EXPECT_STREQ(w.presets->text, "");
}

TEST_F(Loadout, StoreBrowserWalksACategory) {
  // All, from AIM-7D: Previous stays; Next skips the value-0 stores.
  EXPECT_EQ(goPreviousStore(0, -1, 0), 0);
  // Stores 12 and 13 have no value, so Next goes from 11 straight to 14.
  EXPECT_EQ(goNextStore(0, -1, 11), 14);
  int32_t left = 0;
  // Choosing on the right clears the left column through the pointer. The store shown is not a
  // bomb, so the browser moves to the first bomb above it.
  int32_t current = goChooseCategoryRight(&left, 0, 0);  // Bombs
  EXPECT_EQ(left, -1);
  EXPECT_EQ(current, PUT_MK82);
  std::vector<int32_t> walk;
  // Ten steps are more than the category has, which shows the end: 27 is the last bomb, and
  // further steps stay there without wrapping or entering the next category.
  for (int i = 0; i < 10; ++i) walk.push_back(current = goNextStore(-1, 0, current));
  EXPECT_EQ(walk, (std::vector<int32_t>{20, 21, 22, 23, 24, 25, 26, 27, 27, 27}));
  // Air To Air from a bomb: the nearest below; Misc. from AIM-7D: the pod.
  int32_t right = 0;
  EXPECT_EQ(goChooseCategoryLeft(1, &right, 27), PUT_AIM120);
  EXPECT_EQ(right, -1);
  // Index 2 of the right column is Misc. The search goes upward from store 0 and stops at the
  // rocket pod.
  EXPECT_EQ(goChooseCategoryRight(&left, 2, 0), PUT_LAU3A);
  EXPECT_EQ(goChooseCategoryLeft(0, &right, 23), 23);  // All keeps the store
  // Categories run from 0 to 5, so 6 lies outside and gives -1, which is not a store group.
  EXPECT_EQ(goCategoryStoreGroup(6), -1);
  EXPECT_EQ(goCategoryStoreGroup(4), 2);
}

TEST_F(Loadout, StoreDetailsAndWeights) {
  char text[32];
  struct {
    double grams;
    const char* shown;
  } cases[] = {{70400, "70.4Kg"}, {200000, "200Kg"}, {9275000, "9275Kg"}, {0, "0Kg"}, {1, "0.001Kg"}};
  // Grams are divided by 1000 and printed with %g, which drops trailing zeros: 70400 becomes 70.4,
  // while 200000 becomes 200 without a decimal point.
  for (const auto& c : cases) {
    goFormatKilograms(c.grams, text, sizeof text);
    EXPECT_STREQ(text, c.shown);
  }
  GoLabel* name = goCreateLabel(screen_, 0, 0, 100, 15, &style_, nullptr, 0xFFFFFFFF, 0);
  GoLabel* weight = goCreateLabel(screen_, 0, 20, 100, 15, &style_, nullptr, 0xFFFFFFFF, 0);
  GoPicture* picture = goCreatePicture(screen_, 0, 40, 180, 80, &style_);
  GoTextPanel* description = goCreateTextPanel(screen_, 200, 0, 178, 122, &style_, 12, nullptr, 0xFFFFFFFF);
  // A number with no store behind it returns 0, so a caller can tell that there is nothing to
  // show.
  EXPECT_EQ(goShowStoreDetails(nullptr, name, picture, weight, description, 31), 0);
  EXPECT_EQ(goShowStoreDetails(nullptr, name, picture, weight, description, PUT_AIM120), 1);
  EXPECT_STREQ(name->text, "AIM-120 AMRAAM");
  EXPECT_STREQ(weight->text, "150.75Kg");
  EXPECT_NE(description->text, nullptr);

  Config c = Empty();
  Put(c, 3, PUT_MK82, 3);
  Put(c, 4, PUT_FUEL_FUSELAGE, 1);
  // The weight is units times unit weight, summed over the pylons: 723000 g of bombs and the
  // 943000 g pod make 1666000 g.
  EXPECT_EQ(goConfigurationWeight(&c), 3u * 241000 + 943000);
  // A damaged loadout's huge count saturates instead of wrapping round.
  c.pylons[5] = {0xFFFFFFFFu, PUT_MK84, {}};
  EXPECT_EQ(goConfigurationWeight(&c), UINT32_MAX);
}

TEST_F(Loadout, PylonPicturesShowTheLoad) {
  GoPylonPictures pictures{};
  for (int32_t p = 0; p < PYLON_COUNT; ++p)
    for (int32_t s = 0; s < GO_PYLON_SLOTS; ++s) pictures.slots[p][s] = goCreatePicture(screen_, 0, 0, 28, 23, &style_);
  Config c = Empty();
  Put(c, 2, PUT_MK82, 2);
  Put(c, 3, PUT_LAU3A, 3);
  Put(c, 0, PUT_AIM9M, 1);
  Put(c, 4, PUT_FUEL_FUSELAGE, 1);
  goShowPylonPictures(nullptr, &pictures, &c);
  std::vector<std::pair<int, int>> shown;
  for (int32_t p = 0; p < PYLON_COUNT; ++p)
    for (int32_t s = 0; s < GO_PYLON_SLOTS; ++s)
      if (pictures.slots[p][s]->flags & GO_WIDGET_SHOWN) shown.emplace_back(p, s);
  // One slot is shown per loaded pylon, picked by the kind of store and the count. Missiles start
  // at slot 0, bombs at 3, rocket pods at 6 and fuel is 9, with count - 1 added. Two MK-82
  // therefore use 3 + 1 = 4, and three LAU-3A use 6 + 2 = 8.
  EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{0, 0}, {2, 4}, {3, 8}, {4, 9}}));
}

// The debriefing builders.
class Debriefing : public Loadout {
 protected:
  void SetUp() override {
    // The base comes first, because it creates the screen and the style that the widgets below are
    // built on.
    Loadout::SetUp();
    w_.result = goCreateLabel(screen_, 0, 0, 200, 100, &style_, "No mission attempted", 0xFFFFFFFF, 0);
    w_.kills = goCreateTextPanel(screen_, 300, 0, 200, 100, &style_, 12, nullptr, 0xFFFFFFFF);
    for (int i = 0; i < 3; ++i) {
      w_.ticks[i] = goCreatePicture(screen_, 0, 200 + 20 * i, 16, 16, &style_);
      w_.crosses[i] = goCreatePicture(screen_, 20, 200 + 20 * i, 16, 16, &style_);
      w_.status[i] = goCreateLabel(screen_, 40, 200 + 20 * i, 100, 15, &style_, nullptr, 0xFFFFFFFF, 0);
      w_.rewards[i] = goCreateLabel(screen_, 140, 200 + 20 * i, 100, 15, &style_, nullptr, 0xFFFFFFFF, 0);
    }
    w_.flyingTime = goCreateLabel(screen_, 0, 300, 100, 15, &style_, nullptr, 0xFFFFFFFF, 0);
    // The casts only satisfy the structure's plain char pointers. The texts are literals and must
    // not be written to. BonusReward stays null on purpose, for the case of a missing reward.
    mission_.SuccessfulText = const_cast<char*>("Won");
    mission_.UnsuccessfulText = const_cast<char*>("Lost");
    mission_.PrimaryReward = const_cast<char*>("250000");
    mission_.SecondaryReward = const_cast<char*>("Medal of Valour");
  }
  static bool Shown(GoWidget* w) { return w->flags & GO_WIDGET_SHOWN; }
  // A label without text holds a null pointer, which a std::string cannot be made from, so it
  // reads as empty.
  static std::string Text(GoLabel* l) { return l->text ? l->text : ""; }

  GoDebriefWidgets w_{};
  GoMissionInfo mission_{};
  GoCampaignMission record_{};
};

TEST_F(Debriefing, FlightTimeFormat) {
  char text[32];
  struct {
    uint32_t ms;
    const char* shown;
  } cases[] = {{0, "00:00:00"}, {3725000, "01:02:05"}, {59999, "00:00:59"}, {360000000, "100:00:00"}};
  for (const auto& c : cases) {
    goFormatFlightTime(c.ms, text, sizeof text);
    EXPECT_STREQ(text, c.shown);
  }
}

TEST_F(Debriefing, KillsLinesPluralsAndTheBound) {
  GoCampaignMission r{};
  r.Results[36] = 3;
  r.Results[13] = 1;
  r.Results[47] = 2;
  r.Results[1] = 2;
  r.Results[0] = 1;
  char text[GO_KILLS_TEXT_LIMIT + 1];
  // Lines follow the order of the Results entries, not the order in which they were set above.
  // Entries at 0 give no line, and counts above 1 take the plural, as in "3 T-63 Tanks".
  goKillsText(&r, text, sizeof text);
  EXPECT_STREQ(text, "Structures\n2 Misc. targets\n1 MiG-19 Farmer\n3 T-63 Tanks\n2 Submarines\n");
  // Cut after a whole line.
  char small[30];
  goKillsText(&r, small, sizeof small);
  EXPECT_STREQ(small, "Structures\n2 Misc. targets\n");
  GoCampaignMission none{};
  goKillsText(&none, text, sizeof text);
  EXPECT_STREQ(text, "");
  // Every type at a huge count stays inside the buffer.
  for (uint32_t& n : r.Results) n = 4000000000u;
  goKillsText(&r, text, sizeof text);
  EXPECT_LE(std::strlen(text), GO_KILLS_TEXT_LIMIT);
  // A newline as the last character shows that the text was cut between lines and not inside one.
  EXPECT_EQ(text[std::strlen(text) - 1], '\n');
}

TEST_F(Debriefing, OutcomeTicksCrossesAndRewards) {
  // Each objective has its own flag, apart from the mission's outcome: the mission is lost here,
  // yet the secondary row shows its tick and its reward. A failed row shows a cross and an empty
  // reward.
  record_.Flags = GO_MISSION_SECONDARY_COMPLETE | GO_MISSION_NOT_COMPLETED;
  record_.FlightTime = 61000;
  goFillDebriefing(nullptr, &mission_, &record_, &w_);
  EXPECT_EQ(Text(w_.result), "Lost");
  EXPECT_FALSE(Shown(w_.ticks[0]));
  EXPECT_TRUE(Shown(w_.crosses[0]));
  EXPECT_EQ(Text(w_.status[0]), "Primary failed");
  EXPECT_EQ(Text(w_.rewards[0]), "");
  EXPECT_TRUE(Shown(w_.ticks[1]));
  EXPECT_FALSE(Shown(w_.crosses[1]));
  EXPECT_EQ(Text(w_.status[1]), "Secondary complete");
  EXPECT_EQ(Text(w_.rewards[1]), "Medal of Valour");
  EXPECT_EQ(Text(w_.flyingTime), "00:01:01");

  // The pilot's fate comes before the mission's outcome. GO_MISSION_NOT_COMPLETED is not set and
  // the primary is complete, but the text is about the missing pilot and not "Won".
  record_.Flags = GO_MISSION_PRIMARY_COMPLETE | GO_MISSION_BONUS_COMPLETE | GO_MISSION_KILLED;
  goFillDebriefing(nullptr, &mission_, &record_, &w_);
  EXPECT_EQ(Text(w_.result), "You have been listed as missing, presumed KIA.");
  // A reward made of digits is taken as money and gets a dollar sign. One in words, such as the
  // medal above, is shown as it is.
  EXPECT_EQ(Text(w_.rewards[0]), "$250000");
  EXPECT_EQ(Text(w_.rewards[2]), "");  // a missing reward shows as nothing
  EXPECT_EQ(Text(w_.status[2]), "Bonus complete");

  record_.Flags = GO_MISSION_CAPTURED;
  goFillDebriefing(nullptr, &mission_, &record_, &w_);
  EXPECT_EQ(Text(w_.result), "You ejected over enemy territory and have been taken prisoner.");

  // No description: its text, and the objective rows left alone.
  GoCampaignMission empty{};
  goFillDebriefing(nullptr, nullptr, &empty, &w_);
  EXPECT_EQ(Text(w_.result), "No debriefing available.");
  EXPECT_EQ(Text(w_.status[2]), "Bonus failed");
  // The flying time is written even without a description: the label still held 00:01:01 from the
  // calls before.
  EXPECT_EQ(Text(w_.flyingTime), "00:00:00");

  // A description without texts leaves the label as it was.
  GoMissionInfo bare{};
  // The previous call left its own text in the label, so the starting text is put back to see
  // whether the next call keeps it.
  w_.result->setText(nullptr, w_.result, "No mission attempted");
  goFillDebriefing(nullptr, &bare, &empty, &w_);
  EXPECT_EQ(Text(w_.result), "No mission attempted");
}

TEST_F(Debriefing, SquadronsAboveOneReadTheSecondPair) {
  mission_.SuccessfulText2 = const_cast<char*>("Won 2");
  mission_.UnsuccessfulText2 = const_cast<char*>("Lost 2");
  struct {
    int32_t squadron;
    uint32_t flags;
    const char* shown;
  } cases[] = {{1, 0, "Won"}, {2, 0, "Won 2"}, {1, GO_MISSION_NOT_COMPLETED, "Lost"},
               {3, GO_MISSION_NOT_COMPLETED, "Lost 2"}};
  for (const auto& c : cases) {
    record_.Flags = c.flags;
    // Squadron 1 reads the first pair of texts and any higher number the second, so 3 is treated
    // like 2.
    goFillNetDebriefing(nullptr, &mission_, &record_, &w_, c.squadron);
    EXPECT_EQ(Text(w_.result), c.shown) << c.squadron;
  }
  mission_.SuccessfulText2 = nullptr;
  record_.Flags = 0;
  goFillNetDebriefing(nullptr, &mission_, &record_, &w_, 2);
  // A missing second text falls back to the first pair's text for the same outcome, so the verdict
  // is not left blank.
  EXPECT_EQ(Text(w_.result), "Won");
}

}  // namespace

namespace {

// The weapons pages and the debriefings as the front end builds them, with
// a campaign of one mission whose text forbids the AIM-120.
class WeaponsPages : public Loadout {
 protected:
  void SetUp() override {
    Loadout::SetUp();
    // Start on an empty loadout asks through the Yes/No box, so that box must exist before the
    // pages are used.
    goScreenYesNoBox(nullptr, GO_MSG_CREATE, reinterpret_cast<intptr_t>(MakeBackground()),
                     reinterpret_cast<intptr_t>(&style_));
    for (GoScreenHandler h : {goScreenWeapons, goScreenInstantWeapons, goScreenJoinWeapons, goScreenHostInstantWeapons,
                              goScreenHostMissionWeapons, goScreenLoadout, goScreenDebriefing, goScreenInstantDebrief,
                              goScreenNetMissionDebrief})
      h(nullptr, GO_MSG_CREATE, reinterpret_cast<intptr_t>(MakeBackground()), reinterpret_cast<intptr_t>(&style_));
    savedPilot_ = goPilot;
    savedMission_ = goCurrentCampaignMission;
    goPilot = GoPilot{};
    // The pilot's campaign points at the fixture's own array, so what a page edits can be read
    // back from campaign_ directly.
    goPilot.Campaign = campaign_;
    goPilot.CampaignIndex = 0;
    for (GoCampaignMission& r : campaign_) {
      r = GoCampaignMission{};
      goEmptyArmament(r.Armament);
      // Plenty of money, so that no choice on the campaign page is refused for its price.
      r.Money = 100000000;
      r.Flags = GO_MISSION_NOT_COMPLETED;  // not flown yet: Start shows
    }
    goEmptyArmament(goPilot.InstantAction.InstantRecord.Armament);
    goEmptyArmament(goPilot.MultiplayerRecord.Armament);
    mission_.Title = const_cast<char*>("Border Patrol");
    mission_.WeaponsAllowed = const_cast<char*>("AllExcept AIM-120");
    goCurrentCampaignMission = &mission_;
  }
  void TearDown() override {
    // These globals point into the fixture, so they are restored before it is destroyed.
    goCurrentCampaignMission = savedMission_;
    goPilot = savedPilot_;
    Loadout::TearDown();
  }
  // Views the record's raw armament bytes as a configuration without copying them, so a Put
  // through this reference changes the record itself.
  static Config& Of(uint8_t* bytes) { return *reinterpret_cast<Config*>(bytes); }
  // The widget of that kind whose rectangle starts at (x, y) on the screen.
  template <class W>
  static W* At(int32_t id, uint8_t type, int32_t x, int32_t y) {
    for (GoWidget* w = goFindScreen(id)->widgets; w; w = w->next)
      if (w->type == type && w->rectangle.left == x && w->rectangle.top == y) return static_cast<W*>(w);
    return nullptr;
  }
  static GoTextList* PylonList(int32_t id, int32_t pylon) {
    // Positions of the pylon lists on the page, with pylon 0 at the right. The pylons mirror each
    // other around pylon 4 at x 373: 0 and 8 lie 125 pixels to either side at the same height. The
    // search allows 2 pixels of difference, and a list that is not found gives null.
    static const int32_t xs[PYLON_COUNT] = {498, 478, 458, 438, 373, 308, 288, 268, 248};
    static const int32_t ys[PYLON_COUNT] = {97, 122, 147, 172, 97, 172, 147, 122, 97};
    for (GoWidget* w = goFindScreen(id)->widgets; w; w = w->next)
      if (w->type == GO_TEXT_LIST && w->rectangle.left >= xs[pylon] - 2 && w->rectangle.left <= xs[pylon] + 2 &&
          w->rectangle.top >= ys[pylon] - 2 && w->rectangle.top <= ys[pylon] + 2)
        return static_cast<GoTextList*>(w);
    return nullptr;
  }
  static GoButton* ButtonAt(int32_t id, int32_t x) {
    // Looks along the bottom row of buttons only and passes over hidden ones, so the result is a
    // button the player could press at that moment.
    for (GoWidget* w = goFindScreen(id)->widgets; w; w = w->next)
      if (w->type == GO_PUSH_BUTTON && w->rectangle.left >= x - 1 && w->rectangle.left <= x + 1 &&
          w->rectangle.top >= 453 && w->rectangle.top <= 455 && (w->flags & GO_WIDGET_SHOWN))
        return static_cast<GoButton*>(w);
    return nullptr;
  }
  static void Command(int32_t id, GoWidget* w) {
    // A fatal assertion leaves only this function. The calling test goes on, but the handler is
    // not run with a null widget.
    ASSERT_NE(w, nullptr);
    goFindScreen(id)->handler(nullptr, GO_MSG_COMMAND, reinterpret_cast<intptr_t>(w), 0);
  }
  static bool TabShown(int32_t id, int32_t x) {
    // A tab that does not exist gives false just as a hidden one does.
    for (GoWidget* w = goFindScreen(id)->widgets; w; w = w->next)
      if (w->type == GO_TAB && w->rectangle.left >= x - 1 && w->rectangle.left <= x + 1)
        return w->flags & GO_WIDGET_SHOWN;
    return false;
  }

  GoCampaignMission campaign_[GO_CAMPAIGN_RECORDS];
  GoPilot savedPilot_{};
  GoMissionInfo* savedMission_ = nullptr;
  GoMissionInfo mission_{};
};

TEST_F(WeaponsPages, CampaignPageDropsForbiddenStoresAndShowsDebriefingOnlyAfterAFlight) {
  Config& c = Of(campaign_[0].Armament);
  Put(c, 0, PUT_AIM120, 1);
  Put(c, 3, PUT_MK82, 2);
  // Showing the page applies the mission's filter to the saved record itself and not only to the
  // lists: the AIM-120 is gone from campaign_ afterwards.
  goSetScreen(35);
  EXPECT_EQ(c.pylons[0].units, 0u);
  EXPECT_EQ(c.pylons[3].units, 2u);
  EXPECT_STREQ(PylonList(35, 0)->text, "None");
  EXPECT_STREQ(PylonList(35, 3)->text, "MK-82");
  EXPECT_FALSE(TabShown(35, 320));
  campaign_[0].FlightTime = 1000;
  // The tab is decided when the page is shown, so the page has to be shown again after the flight
  // time changes.
  goSetScreen(35);
  EXPECT_TRUE(TabShown(35, 320));
  // The instant-action page's tab follows the instant-action record.
  goSetScreen(50);
  // The campaign's record already has a flight time at this point, so a hidden tab proves that
  // this page does not read it.
  EXPECT_FALSE(TabShown(50, 220));
  goPilot.InstantAction.InstantRecord.FlightTime = 5;
  goSetScreen(50);
  EXPECT_TRUE(TabShown(50, 220));
}

TEST_F(WeaponsPages, TheThreeMultiplayerPagesEditOneLoadout) {
  goSetScreen(88);
  GoTextList* list = PylonList(88, 3);
  ASSERT_NE(list, nullptr);
  // Written the way the sub-list names a count. The command handler then takes the label and the 2
  // from this text.
  std::snprintf(list->text, 256, "%s", "LAU-3A x 2");
  Command(88, list);
  EXPECT_EQ(Of(goPilot.MultiplayerRecord.Armament).pylons[3].units, 2u);
  for (int32_t id : {84, 82}) {
    // Showing the other two pages fills their lists anew from the one multiplayer record, which is
    // how the edit reaches them.
    goSetScreen(id);
    EXPECT_STREQ(PylonList(id, 3)->text, "LAU-3A") << id;
  }
}

TEST_F(WeaponsPages, AnEmptyLoadoutMakesStartAskFirst) {
  goSetScreen(50);
  Command(50, ButtonAt(50, 276));
  EXPECT_EQ(goCurrentScreen, GO_SCREEN_YES_NO_BOX);
  // The box reports back to the page that opened it through GO_MSG_ANSWER, with 0 for No.
  goFindScreen(50)->handler(nullptr, GO_MSG_ANSWER, 0, 0);  // No stays
  goSetScreen(38);
  Command(38, ButtonAt(38, 276));
  EXPECT_EQ(goCurrentScreen, GO_SCREEN_YES_NO_BOX);
  // The same answer leads elsewhere from the debriefing: that page has no stores to edit, so No
  // opens the campaign's weapons page.
  goFindScreen(38)->handler(nullptr, GO_MSG_ANSWER, 0, 0);  // No opens the weapons page
  EXPECT_EQ(goCurrentScreen, 35);
}

TEST_F(WeaponsPages, ThePopupEditsTheFirstArmamentEntryWithTheCampaignsFilter) {
  ArmamentConfiguration& c = goArmamentTable[0].configuration;
  // The first armament entry is global and outlives the test, so the popup's edits are undone from
  // this copy at the end.
  const ArmamentConfiguration saved = c;
  _PlayerArmament_InitialiseConfiguration(&c);
  goFlightSuspended = 1;
  const int32_t back = goReturnScreen;
  // The popup looks at the screen it will return to in order to pick a filter: 35 is the
  // campaign's weapons page, so the current mission's text applies.
  goReturnScreen = 35;
  goSetScreen(GO_SCREEN_LOADOUT);
  // The first item is enough to look at, because the list is sorted and the AIM-120 would come
  // first, as the unfiltered list below shows.
  EXPECT_EQ(std::string(PylonList(GO_SCREEN_LOADOUT, 0)->items->text).find("AIM-120"), std::string::npos);
  std::snprintf(PylonList(GO_SCREEN_LOADOUT, 0)->text, 256, "%s", "AIM-9M");
  Command(GO_SCREEN_LOADOUT, PylonList(GO_SCREEN_LOADOUT, 0));
  EXPECT_EQ(c.pylons[0].store, PUT_AIM9M);
  // Esc does nothing on the popup.
  EXPECT_EQ(goFindScreen(GO_SCREEN_LOADOUT)->handler(nullptr, GO_MSG_ACTIVATE, 26, 0), 0);
  // From instant action nothing is forbidden.
  goReturnScreen = 50;
  goSetScreen(GO_SCREEN_LOADOUT);
  EXPECT_EQ(std::string(PylonList(GO_SCREEN_LOADOUT, 0)->items->text), "AIM-120");
  goReturnScreen = back;
  goFlightSuspended = 0;
  c = saved;
}

}  // namespace

namespace {

// All captures are full screens, so a vector of any other size than 640 x 480 pixels does not fit
// here.
qortest::Image Capture(const std::vector<uint32_t>& shown) { return qortest::ImageFromXrgb(shown, 640, 480); }

// The stores hang on the jet's picture (the outline at 237, 128, 361 x 194):
// with a store on every pylon, the page beside and under the picture, as
// far as a pylon picture reaches, is as it is with none; on the picture the
// stores show.
TEST_F(WeaponsPages, EveryStoreLiesOnTheJetsPicture) {
  // No filter, so that only the stores placed by hand below tell the two captures apart.
  mission_.WeaponsAllowed = nullptr;
  goSetScreen(35);
  goScreenTransition(35);
  const std::vector<uint32_t> empty = Shown();
  Config& c = Of(campaign_[0].Armament);
  // The load is the same on both wings and uses the largest counts for bombs and rocket pods, the
  // widest pictures that could stick out past the outline.
  for (int32_t pylon : {0, 1, 7, 8}) Put(c, pylon, 7 /* AIM-9L */, 1);
  for (int32_t pylon : {2, 6}) Put(c, pylon, PUT_MK82, 3);
  for (int32_t pylon : {3, 5}) Put(c, pylon, PUT_LAU3A, 3);
  Put(c, 4, PUT_FUEL_FUSELAGE, 1);
  // The stores were put straight into the record, so the page must be shown again before its pylon
  // pictures follow.
  goSetScreen(35);
  goScreenTransition(35);
  const std::vector<uint32_t> loaded = Shown();
  ASSERT_EQ(loaded.size(), empty.size());
  // The compared area runs from x 209 to 625 and from y 128 to 349, the outline widened by 28
  // pixels at the sides and below. It stays inside the 640 x 480 screen, so the index below needs
  // no check.
  constexpr int kLeft = 237, kTop = 128, kRight = 237 + 361, kBottom = 128 + 194, kReach = 28;
  int beside = 0, on = 0;
  for (int y = kTop; y < kBottom + kReach; ++y)
    for (int x = kLeft - kReach; x < kRight + kReach; ++x) {
      const size_t at = static_cast<size_t>(y) * 640 + x;
      // No test against the top edge is needed, because the loop starts there.
      const bool inside = x >= kLeft && x < kRight && y < kBottom;
      (inside ? on : beside) += loaded[at] != empty[at] ? 1 : 0;
    }
  EXPECT_EQ(beside, 0) << "store pixels beside or under the jet's picture";
  // At least 451 pixels must differ, an average of about 50 for each of the nine pylons. It is a
  // sum, so it does not prove that each single store is drawn.
  EXPECT_GT(on, 9 * 50) << "the stores on the picture";
}

// What a player sees: the campaign page with a loadout and the AIM-120's
// details, and the campaign debriefing after a flight.
TEST_F(WeaponsPages, CampaignPageAndDebriefingAsThePlayerSeesThem) {
  Config& c = Of(campaign_[0].Armament);
  Put(c, 3, PUT_MK82, 3);
  Put(c, 5, PUT_LAU3A, 2);
  Put(c, 0, 7 /* AIM-9L */, 1);
  Put(c, 8, 7, 1);
  Put(c, 4, PUT_FUEL_FUSELAGE, 1);
  Put(c, 2, PUT_AGM65D + 2 /* AGM-65G */, 2);
  mission_.WeaponsAllowed = nullptr;
  goSetScreen(35);
  // The browser's Next button has no name to ask for, so it is found by its place near 125, 339,
  // within one pixel.
  GoWidget* next = nullptr;
  for (GoWidget* w = goFindScreen(35)->widgets; w; w = w->next)
    if (w->type == GO_PUSH_BUTTON && w->rectangle.left >= 124 && w->rectangle.left <= 126 && w->rectangle.top >= 338 &&
        w->rectangle.top <= 340)
      next = w;
  for (int i = 0; i < 9; ++i) Command(35, next);  // AIM-7D on to the AIM-120
  goScreenTransition(35);
  EXPECT_TRUE(qortest::MatchesReference(Capture(Shown()), "frontend/screens/testdata/weapons_campaign.png"));

  GoCampaignMission& r = campaign_[0];
  // The secondary objective is left out, so the picture also covers a failed row, whose reward of
  // 100000 must not appear.
  r.Flags = GO_MISSION_PRIMARY_COMPLETE | GO_MISSION_BONUS_COMPLETE;
  // 1234 seconds, which the page shows as 00:20:34.
  r.FlightTime = 1234000;
  r.Results[0] = 4;
  r.Results[13] = 2;
  r.Results[36] = 1;
  mission_.SuccessfulText = const_cast<char*>("The convoy never reached the border. Well flown.");
  mission_.PrimaryReward = const_cast<char*>("250000");
  mission_.SecondaryReward = const_cast<char*>("100000");
  mission_.BonusReward = const_cast<char*>("Medal of Valour");
  goSetScreen(38);
  goScreenTransition(38);
  EXPECT_TRUE(qortest::MatchesReference(Capture(Shown()), "frontend/screens/testdata/debriefing_campaign.png"));
}

// The network debriefing of squadron 2's pilot after a dogfight that
// squadron won, the record written by the end of flight from the exit
// status: the verdict and the objective rows tell the one outcome.
TEST_F(WeaponsPages, NetworkDebriefingOfTheWinningSquadron) {
  GoMissionInfo dogfight{};
  dogfight.Title = const_cast<char*>("Dogfight over Morocco");
  dogfight.SuccessfulText = const_cast<char*>("Squadron 1 holds the sky.");
  dogfight.UnsuccessfulText = const_cast<char*>("Squadron 1 has lost.");
  dogfight.SuccessfulText2 = const_cast<char*>("Squadron 2 holds the sky.");
  dogfight.UnsuccessfulText2 = const_cast<char*>("Squadron 2 has lost.");
  GoMissionInfo* savedMultiplayer = goCurrentMultiplayerMission;
  const int32_t savedSquadron = goNetSquadron;
  goCurrentMultiplayerMission = &dogfight;
  // The verdict must come from the second pair of texts. All four texts differ, so a wrong pair or
  // a wrong outcome would be visible in the picture.
  goNetSquadron = 2;
  LocalPlayerExitStatus& status = *p_GameView_LocalPlayerExitStatus_();
  const LocalPlayerExitStatus savedStatus = status;
  // Starts from a cleared status, so that only the two fields set below decide the result.
  status = LocalPlayerExitStatus{};
  status.done = 1;
  status.primaryComplete = 1;
  GoCampaignMission& r = goPilot.MultiplayerRecord;
  // The record begins as not completed, so storing the result has to clear that flag and not
  // merely add the primary one.
  r.Flags = GO_MISSION_NOT_COMPLETED;
  ASSERT_EQ(goStoreMissionResult(nullptr, 0, &dogfight, nullptr, &r, nullptr), 1);
  // Set after the result is stored, so the page shows a fixed 00:03:12 whatever the storing wrote.
  r.FlightTime = 192000;
  // The mask keeps just these two flags, and the result must be the primary one alone. Both set
  // together would let the verdict say lost while the primary row says complete.
  EXPECT_EQ(r.Flags & (GO_MISSION_NOT_COMPLETED | GO_MISSION_PRIMARY_COMPLETE), GO_MISSION_PRIMARY_COMPLETE);
  goSetScreen(92);
  goScreenTransition(92);
  EXPECT_TRUE(qortest::MatchesReference(Capture(Shown()), "frontend/screens/testdata/debriefing_network_winner.png"));
  // The exit status belongs to the engine and the other two are globals, one of them pointing at
  // the local mission, so all three are put back before this scope ends.
  status = savedStatus;
  goNetSquadron = savedSquadron;
  goCurrentMultiplayerMission = savedMultiplayer;
}

}  // namespace
