// The stores database, the pylon rules and the loadout operations.
#include "engine/player/stores/armament.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The record is filled with 0xA5 before it is initialised, so a field that the initialiser failed
// to set would show up as junk instead of passing by chance as zero.
ArmamentConfiguration Empty() {
  ArmamentConfiguration c;
  std::memset(&c, 0xA5, sizeof c);
  _PlayerArmament_InitialiseConfiguration(&c);
  return c;
}

// Keeps the result of each call in order, refusals included, while the configuration carries over
// from call to call. A result holds the pylon in its upper 16 bits and the units now on it in the
// lower ones: 0x80001 is pylon 8 with one unit, and -1 means that nothing was placed.
std::vector<int32_t> Allocate(ArmamentConfiguration& c, uint8_t store, int times) {
  std::vector<int32_t> results;
  for (int i = 0; i < times; ++i) results.push_back(_iPlayerArmament_AllocatePylonUnit(&c, store));
  return results;
}

TEST(PylonDatabase, AllocationFillsPylonsInItsOrder) {
  ArmamentConfiguration c = Empty();
  // Missiles go outside in, alternating sides; pylon 2 takes the fifth.
  EXPECT_EQ(Allocate(c, PUT_AIM9M, 5), (std::vector<int32_t>{0x00001, 0x80001, 0x10001, 0x70001, 0x20001}));

  // Bombs inside out: the fuselage pylon refuses them, a pylon fills to its
  // most before the next opens.
  c = Empty();
  // Seven bombs split 3, 3 and 1 over pylons 5, 3 and 6, so the count below has to add up several
  // pylons to reach 7.
  EXPECT_EQ(Allocate(c, PUT_MK82, 7),
            (std::vector<int32_t>{0x50001, 0x50002, 0x50003, 0x30001, 0x30002, 0x30003, 0x60001}));
  EXPECT_EQ(_uiPlayerArmament_PylonUnitCount(&c, PUT_MK82), 7u);

  c = Empty();
  // The first tank takes pylon 4. The second one finds no other pylon that accepts it and is
  // refused instead of stacked.
  EXPECT_EQ(Allocate(c, PUT_FUEL_FUSELAGE, 2), (std::vector<int32_t>{0x40001, -1}));
  // None of these bytes names a store that can be hung: two are the values for no store, 31 lies
  // just past the table and 0xFF is the largest byte. The compare of the whole record shows that a
  // refused call writes nothing at all.
  for (uint8_t store : {uint8_t{PUT_NONE}, uint8_t{PUT_NONE2}, uint8_t{31}, uint8_t{0xFF}}) {
    ArmamentConfiguration before = Empty();
    ArmamentConfiguration after = before;
    EXPECT_EQ(_iPlayerArmament_AllocatePylonUnit(&after, store), -1) << int{store};
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << int{store};
  }
  EXPECT_EQ(_iPlayerArmament_AllocatePylonUnit(nullptr, PUT_MK82), -1);
}

// Each free undoes the latest step of the fill order. Of two missiles on pylons 0 and 8, the one
// on 8 goes first, which keeps the load as even as it was while filling.
TEST(PylonDatabase, FreeingTakesUnitsInTheReverseOrder) {
  ArmamentConfiguration c = Empty();
  Allocate(c, PUT_AIM9M, 2);  // pylons 0 and 8
  EXPECT_EQ(_bPlayerArmament_FreePylonUnit(&c, PUT_AIM9M), 1);
  // With its last unit gone the pylon also loses its store type. Count and type must change
  // together, or the pylon would still pass for one that carries the missile.
  EXPECT_EQ(c.pylons[8].store, PUT_NONE);
  EXPECT_EQ(c.pylons[8].units, 0u);
  EXPECT_EQ(c.pylons[0].units, 1u);

  c = Empty();
  Allocate(c, PUT_MK82, 4);  // 3 on pylon 5, 1 on pylon 3
  // The first free empties pylon 3, the last one opened. The second then has to fall back to pylon
  // 5 and takes it from 3 units to 2.
  EXPECT_EQ(_bPlayerArmament_FreePylonUnit(&c, PUT_MK82), 1);
  EXPECT_EQ(c.pylons[3].store, PUT_NONE);
  EXPECT_EQ(_bPlayerArmament_FreePylonUnit(&c, PUT_MK82), 1);
  EXPECT_EQ(c.pylons[5].units, 2u);
  EXPECT_EQ(_bPlayerArmament_FreePylonUnit(&c, PUT_MK84), 0);
  // Empty pylons have no unit to give up.
  EXPECT_EQ(_bPlayerArmament_FreePylonUnit(&c, PUT_NONE), 0);
  // An empty pylon does hold the store PUT_NONE, so a plain match on the store would find one
  // here. The count has to stay at 0 and not be taken below it.
  EXPECT_EQ(c.pylons[0].units, 0u);
}

// What an add does depends on what hangs there already: the same store grows by one up to the
// pylon's most, another store replaces the load, and PUT_NONE clears it. The result is 1 when the
// pylon changed and 0 when the call was refused.
TEST(PylonDatabase, AddingGrowsReplacesAndRefuses) {
  ArmamentConfiguration c = Empty();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(_bPlayerArmament_AddPylonUnit(&c, 3, PUT_MK82), 1);
  EXPECT_EQ(_bPlayerArmament_AddPylonUnit(&c, 3, PUT_MK82), 0) << "three is the rack's most";
  EXPECT_EQ(c.pylons[3].units, 3u);
  // Store 20 is not the MK-82 that fills the pylon, so the full rack is no obstacle: three bombs
  // give way to a single unit of the new store.
  EXPECT_EQ(_bPlayerArmament_AddPylonUnit(&c, 3, 20), 1);
  EXPECT_EQ(c.pylons[3].units, 1u);
  EXPECT_EQ(c.pylons[3].store, 20);
  // Clearing counts as a success and leaves 0 units, not one unit of nothing.
  EXPECT_EQ(_bPlayerArmament_AddPylonUnit(&c, 3, PUT_NONE), 1);
  EXPECT_EQ(c.pylons[3].store, PUT_NONE);
  EXPECT_EQ(c.pylons[3].units, 0u);
  // Pylons run from 0 to 8, so 9 and -1 are the nearest numbers outside on either side.
  EXPECT_EQ(_bPlayerArmament_AddPylonUnit(&c, 9, PUT_MK82), 0);
  EXPECT_EQ(_bPlayerArmament_AddPylonUnit(&c, -1, PUT_MK82), 0);
  EXPECT_EQ(_bPlayerArmament_AddPylonUnit(nullptr, 3, PUT_MK82), 0);
}

TEST(PylonDatabase, RulesOfEachPylon) {
  ArmamentConfiguration c = Empty();
  // The callee writes one entry for each rule, so the array needs room for PYLON_RULES of them.
  // Pylon 2 below uses the full length.
  PylonRule out[PYLON_RULES];
  std::memset(out, 0, sizeof out);
  // The closing entry for no store is part of the returned number: pylon 4 takes only the fuselage
  // tank, and the answer is still 2.
  EXPECT_EQ(_iPlayerArmament_AvailablePylonUnits(&c, 4, out), 2);
  EXPECT_EQ(out[0].unit->enumeration, PUT_FUEL_FUSELAGE);
  EXPECT_EQ(out[1].unit->enumeration, PUT_NONE);
  EXPECT_EQ(out[1].maxUnits, 0u);
  EXPECT_EQ(_iPlayerArmament_AvailablePylonUnits(&c, 2, out), PYLON_RULES);
  EXPECT_EQ(out[PYLON_RULES - 1].unit->enumeration, PUT_NONE);
  EXPECT_EQ(_iPlayerArmament_AvailablePylonUnits(&c, 0, out), 7);
  // A null argument or a pylon outside the range gives 0 rules, which differs from a real pylon,
  // where at least the entry for no store is counted.
  EXPECT_EQ(_iPlayerArmament_AvailablePylonUnits(nullptr, 2, out), 0);
  EXPECT_EQ(_iPlayerArmament_AvailablePylonUnits(&c, 2, nullptr), 0);
  EXPECT_EQ(_iPlayerArmament_AvailablePylonUnits(&c, 9, out), 0);

  // The most belongs to the pair of pylon and store, not to the store alone: store 17 may hang
  // twice on pylon 2 but three times on pylon 3. Stores 28 and 29 exclude each other's pylon, 3
  // against 4, and the last row has a pylon that does not exist.
  const struct {
    int32_t pylon, store;
    uint32_t most;
  } cases[] = {{2, 17, 2}, {3, 17, 3}, {5, 23, 2}, {6, 12, 3}, {0, 9, 1}, {0, 19, 0},
               {4, 29, 1}, {3, 29, 0}, {3, 28, 1}, {2, 28, 0}, {2, 30, 0}, {9, 8, 0}};
  for (const auto& t : cases) {
    EXPECT_EQ(uiPlayerArmament_PylonMaxUnits_(t.pylon, t.store), t.most) << t.pylon << " " << t.store;
    // Permission must agree with a most above zero, so both functions are held to the same row and
    // cannot drift apart.
    EXPECT_EQ(bPlayerArmament_PylonAllows_(t.pylon, t.store), t.most > 0 ? 1 : 0) << t.pylon << " " << t.store;
  }
  EXPECT_EQ(bPlayerArmament_PylonAllows_(2, PUT_NONE2), 0);
}

// The texts are shared by the whole program and stay filled, so the two null checks at the start
// hold only while nothing has run PlayerArmament_InitialisePylonDatabase_. A test that fills them
// has to come after this one.
TEST(PylonDatabase, LookupsAndTexts) {
  // Before the texts are filled no label matches.
  EXPECT_EQ(_p_PlayerArmament_PylonUnitDBEFromShortLabel("Fuel"), nullptr);
  EXPECT_EQ(p_cPlayerArmament_UnitShortLabel_(PUT_MK82), nullptr);
  PlayerArmament_InitialisePylonDatabase_();
  const PylonUnitDBE* fuel = _p_PlayerArmament_PylonUnitDBEFromShortLabel("Fuel");
  ASSERT_NE(fuel, nullptr);
  EXPECT_EQ(fuel->enumeration, PUT_FUEL_WING);
  // The label finds PUT_NONE2 and not PUT_NONE, the value that empty pylons hold, so a label
  // lookup is no way to get the empty store.
  EXPECT_EQ(_p_PlayerArmament_PylonUnitDBEFromShortLabel("None")->enumeration, PUT_NONE2);
  // The match is exact in upper and lower case.
  EXPECT_EQ(_p_PlayerArmament_PylonUnitDBEFromShortLabel("fuel"), nullptr);
  EXPECT_EQ(_p_PlayerArmament_PylonUnitDBEFromShortLabel(nullptr), nullptr);
  EXPECT_STREQ(p_cPlayerArmament_UnitShortLabel_(PUT_MK82), "MK-82");
  EXPECT_STREQ(_p_PlayerArmament_PylonUnitDBEFromEnumeration(PUT_AIM120)->name, "AIM-120 AMRAAM");
  EXPECT_STREQ(_p_PlayerArmament_PylonUnitDBEFromEnumeration(PUT_AGM119A)->shape, "AGM-119.3dw");
  EXPECT_EQ(_p_PlayerArmament_PylonUnitDBEFromEnumeration(PUT_AGM119A)->weight, 384000u);
  EXPECT_NE(_p_PlayerArmament_PylonUnitDBEFromEnumeration(PUT_FUEL_FUSELAGE)->description, nullptr);
  EXPECT_EQ(_p_PlayerArmament_PylonUnitDBEFromEnumeration(31), nullptr);
  EXPECT_EQ(_p_PlayerArmament_PylonUnitDBEFromEnumeration(-1), nullptr);
  EXPECT_EQ(p_cPlayerArmament_UnitShortLabel_(31), nullptr);
  // Walks the whole table: each number must lead to an entry that carries the same number and has
  // a label, so a new store needs both.
  for (int32_t e = 0; e < PYLON_UNIT_TYPES; ++e) {
    EXPECT_EQ(_p_PlayerArmament_PylonUnitDBEFromEnumeration(e)->enumeration, e);
    EXPECT_NE(p_cPlayerArmament_UnitShortLabel_(e), nullptr) << e;
  }

  ArmamentConfiguration c = Empty();
  Allocate(c, PUT_AIM120, 1);
  EXPECT_EQ(_iPlayerArmament_NumberOfUnits(&c, 0), 1);
  EXPECT_EQ(_ePlayerArmament_TypeOfUnit(&c, 0), PUT_AIM120);
  EXPECT_STREQ(_p_cPlayerArmament_TypeOfUnit(&c, 0), "AIM-120");
  // A bad pylon is answered differently by each lookup: -1 for the count, PUT_NONE for the type
  // and null for the text. A count of 0 therefore still means a real pylon with nothing on it.
  EXPECT_EQ(_iPlayerArmament_NumberOfUnits(&c, 9), -1);
  EXPECT_EQ(_iPlayerArmament_NumberOfUnits(nullptr, 0), -1);
  EXPECT_EQ(_ePlayerArmament_TypeOfUnit(&c, -1), PUT_NONE);
  EXPECT_EQ(_p_cPlayerArmament_TypeOfUnit(&c, 9), nullptr);
  // Pylon 0 is a valid answer, so callers have to test for a result of at least 0 and not for a
  // nonzero one.
  EXPECT_EQ(iPlayerArmament_FirstPylonOf_(&c, PUT_AIM120), 0);
  EXPECT_EQ(iPlayerArmament_FirstPylonOf_(&c, PUT_AIM9M), -1);
}

// Loadouts come from the front end's table and the training set-ups: a store
// byte outside the table is an empty pylon for every lookup, and print shows
// it as corrupt.
TEST(PylonDatabase, BadStoreBytesCountAsEmpty) {
  PlayerArmament_InitialisePylonDatabase_();
  ArmamentConfiguration c = Empty();
  // Written straight into the record because the allocation functions refuse such bytes. The
  // counts of 5 and 2 are nonzero on purpose: they show that the store byte alone makes the pylon
  // count as empty.
  c.pylons[2] = {5, 200, {}};
  c.pylons[3] = {2, 31, {}};
  EXPECT_EQ(_ePlayerArmament_TypeOfUnit(&c, 2), PUT_NONE);
  EXPECT_STREQ(_p_cPlayerArmament_TypeOfUnit(&c, 3), "None");
  // Pylon 2 does hold five units under byte 200, yet asking for that byte finds none of them.
  EXPECT_EQ(_uiPlayerArmament_PylonUnitCount(&c, 200), 0u);
  EXPECT_EQ(_uiPlayerArmament_PylonUnitCount(&c, 31), 0u);
  EXPECT_EQ(iPlayerArmament_FirstPylonOf_(&c, 200), -1);
  EXPECT_EQ(_bPlayerArmament_FreePylonUnit(&c, 200), 0);

  // Printing gives one line for each pylon, from 0 to 8, with the count as stored, so 5 and 2
  // appear here although the lookups above ignore them.
  testing::internal::CaptureStdout();
  PlayerArmament_PrintConfiguration_(&c);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Empty 0\nEmpty 0\nCorrupt/Undefined 5\nCorrupt/Undefined 2\nEmpty 0\nEmpty 0\nEmpty 0\nEmpty 0\n"
            "Empty 0\n");
}

TEST(PylonDatabase, PrintNamesEveryPylon) {
  ArmamentConfiguration c = Empty();
  testing::internal::CaptureStdout();
  PlayerArmament_PrintConfiguration_(&c);
  std::string expected;
  for (int i = 0; i < PYLON_COUNT; ++i) expected += "Empty 0\n";
  EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);

  // The lines come out by pylon and not by the order of loading: the missiles are on 0 and 8, the
  // tank on 4 and the bomb on 5.
  for (uint8_t s : {uint8_t{PUT_AIM9M}, uint8_t{PUT_MK82}, uint8_t{PUT_FUEL_FUSELAGE}, uint8_t{PUT_AIM9M}})
    _iPlayerArmament_AllocatePylonUnit(&c, s);
  // PUT_NONE2 has an entry in the table, but on a pylon it is printed as corrupt. Only PUT_NONE is
  // a proper empty pylon.
  c.pylons[6] = {1, PUT_NONE2, {}};
  testing::internal::CaptureStdout();
  PlayerArmament_PrintConfiguration_(&c);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "AIM9M 1\nEmpty 0\nEmpty 0\nEmpty 0\nFuelTank_Centre 1\nMK82 1\nCorrupt/Undefined 1\nEmpty 0\nAIM9M 1\n");
}

TEST(PylonDatabase, InitialiseEmptiesTheRecord) {
  PlayerArmament a;
  std::memset(&a, 0x5A, sizeof a);
  _PlayerArmament_Initialise(&a);
  EXPECT_EQ(a.parent, nullptr);
  for (void* s : a.stores) EXPECT_EQ(s, nullptr);
  for (const ArmamentPylon& p : a.configuration.pylons) {
    EXPECT_EQ(p.units, 0u);
    EXPECT_EQ(p.store, PUT_NONE);
  }
  pelObject parent{};
  // The record keeps the pointer itself, so the parent has to stay alive for as long as the record
  // uses it.
  _PlayerArmament_SetParentObject(&a, &parent);
  EXPECT_EQ(a.parent, &parent);
  // Nothing can be compared after the null calls; the test passes if they return.
  _PlayerArmament_Initialise(nullptr);
  _PlayerArmament_SetParentObject(nullptr, &parent);
  _PlayerArmament_InitialiseConfiguration(nullptr);
}

}  // namespace
