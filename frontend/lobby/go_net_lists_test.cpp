/*
 * Drives the named lists of the lobby through adding, deleting, clearing and looking up, and
 * checks them by their entries and by the trace lines they emit. The fixture hooks the trace into
 * a shared vector before a test and frees the shell's memory after it, so a test may simply drop
 * its lists. Expectations on the last trace line hold only directly after the call they check,
 * since later calls may append their own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/lobby/go_net.h"
#include "frontend/shell/go_display.h"
#include "frontend/shell/go_memory.h"

namespace {

// Lives at namespace scope so that the hook, a lambda without captures, can reach it.
std::vector<std::string> traced;

class NetLists : public ::testing::Test {
 protected:
  void SetUp() override {
    traced.clear();
    goTraceHook = [](const char* text, intptr_t) { traced.emplace_back(text); };
  }
  void TearDown() override {
    goTraceHook = nullptr;
    goFreeAll();
  }
  // The names from the first entry on ("-" for an emptied one).
  static std::vector<std::string> Names(const GoNetList* list) {
    std::vector<std::string> out;
    // An emptied list still has its first entry, with a null name, so it yields one "-" and not an
    // empty vector.
    for (; list; list = list->next) out.emplace_back(list->name ? list->name : "-");
    return out;
  }
};

TEST_F(NetLists, EqualNamesTakeBlanksAndDeletionsKeepTheCallersList) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, int32_t>> added;
    std::vector<int32_t> deleted;
    std::vector<std::pair<const char*, int32_t>> addedAfter;
    std::vector<std::string> names;
    const char* lastTrace;
  };
  const Case cases[] = {
      {"three equal names", {{"Eagle", 1}, {"Eagle", 2}, {"Eagle", 3}}, {}, {}, {"Eagle", "Eagle ", "Eagle  "},
       "goNetAddEntry: Added Eagle   3 0"},
      {"first of three deleted", {{"Eagle", 1}, {"Hawk", 2}, {"Kite", 3}}, {1}, {}, {"Hawk", "Kite"},
       "goNetDeleteEntryUsingID: Deleted TOP entry Eagle 1 0"},
      {"a name deleted is taken again without a blank", {{"Eagle", 1}, {"Hawk", 2}}, {1}, {{"Eagle", 3}},
       {"Hawk", "Eagle"}, "goNetAddEntry: Added Eagle 3 0"},
      {"the only entry", {{"Eagle", 1}}, {1}, {}, {"-"}, "goNetDeleteEntryUsingID: Deleted ONLY entry Eagle 1 0"},
      {"an id listed twice loses its first entry", {{"Eagle", 1}, {"Hawk", 2}, {"Hawk", 2}}, {2}, {},
       {"Eagle", "Hawk "}, "goNetDeleteEntryUsingID: Deleted entry Hawk 2 0"},
      {"an unknown id", {{"Eagle", 1}}, {9}, {}, {"Eagle"}, "goNetDeleteEntryUsingID: ID 9 not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    traced.clear();
    // Creation needs a first name, so a case must add at least one entry; the rest follow through
    // goNetAddEntry.
    GoNetList* const list = goNetCreateList(c.added[0].first, c.added[0].second, 0);
    for (size_t i = 1; i < c.added.size(); ++i) goNetAddEntry(list, c.added[i].first, c.added[i].second, 0);
    for (int32_t id : c.deleted) goNetDeleteEntryUsingID(list, id);
    // With Eagle 1 deleted, Eagle 3 finds no equal name left and stays without a blank.
    for (const auto& [name, id] : c.addedAfter) goNetAddEntry(list, name, id, 0);
    EXPECT_EQ(Names(list), c.names);  // the caller's pointer still leads the list
    // Stops the test here, because back() on an empty vector is undefined.
    ASSERT_FALSE(traced.empty());
    EXPECT_EQ(traced.back(), c.lastTrace);
  }
}

TEST_F(NetLists, AnEmptiedListAnswersNothingAndIsRevived) {
  GoNetList* list = goNetCreateList("Eagle", 4, 2);
  goNetAddEntry(list, "Hawk", 5, 1);
  goNetClearAllEntries(list);
  EXPECT_EQ(traced.back(), "goNetClearAllEntries: Deleted entry Hawk 5 1");
  // 0 is the answer for a name that is not listed, so it cannot serve as the id of a real entry.
  EXPECT_EQ(goNetGetIDFromName(list, "Eagle"), 0);
  EXPECT_EQ(goNetGetNameFromID(list, 0), nullptr);
  EXPECT_EQ(goNetDoesNameExist(list, "Hawk"), nullptr);

  goNetAddEntry(list, "Kite", 6, 3);
  // The same pointer is used after clearing: the new entry fills the emptied first one.
  EXPECT_EQ(traced.back(), "goNetAddEntry: Reviving an empty list Kite 6 3");
  EXPECT_EQ(Names(list), std::vector<std::string>{"Kite"});
  EXPECT_EQ(list->id, 6);
  EXPECT_EQ(list->value, 3);

  // Missing list or name: reported, nothing else.
  goNetAddEntry(nullptr, "Kite", 1, 0);
  EXPECT_EQ(traced.back(), "goNetAddEntry: Bad list");
  goNetAddEntry(list, nullptr, 1, 0);
  EXPECT_EQ(traced.back(), "goNetAddEntry: Bad data");
  goNetDeleteEntryUsingID(nullptr, 1);
  EXPECT_EQ(traced.back(), "goNetDeleteEntryUsingID: Bad list");
  EXPECT_EQ(Names(list), std::vector<std::string>{"Kite"});
}

TEST_F(NetLists, TwentyGamesFoundCanAllBeLookedUp) {
  GoNetList* list = nullptr;
  for (int32_t id = 1; id <= 20; ++id) {
    // Every fifth game shares the name of the one before.
    const std::string name = "Game " + std::to_string(id % 5 == 0 ? id - 1 : id);
    if (!list)
      list = goNetCreateList(name.c_str(), id, 0);
    else
      goNetAddEntry(list, name.c_str(), id, 0);
  }
  for (int32_t id = 1; id <= 20; ++id) {
    const char* name = goNetGetNameFromID(list, id);
    ASSERT_NE(name, nullptr) << id;
    // Holds only because equal names were told apart on adding: id 4 is "Game 4" and id 5 is "Game
    // 4 ", so a name leads back to one id.
    EXPECT_EQ(goNetGetIDFromName(list, name), id);
  }
  EXPECT_EQ(traced.back(), "goNetGetIDFromName: Name Game 19  has ID 20");
  EXPECT_STREQ(goNetGetNameFromID(list, 5), "Game 4 ");
  // Id 5 was added under the name of game 4, so no entry is called "Game 5".
  EXPECT_EQ(goNetGetIDFromName(list, "Game 5"), 0);
}

}  // namespace
