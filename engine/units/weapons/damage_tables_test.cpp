// Damage lookups by shape name and the kill-type names.
#include <gtest/gtest.h>

#include <string>

#include "engine/units/weapons/weapons.h"

namespace {

struct Found {
  uint32_t armour, hitPoints;
  bool named;
};
// Undoes the packing of the value and notes whether the row is a named one or the default. It
// reads through the pointer, so the table number must be one that exists.
Found Of(const DamageEntry* e) { return {e->value >> 16, e->value & 0xFFFF, e->name != nullptr}; }

TEST(DamageTables, LookupsFoldCaseAndFallBackToEachTablesDefault) {
  struct Case {
    const char* name;
    int32_t table;
    Found expected;
  };
  // T72_1.3DW is looked up in two tables to show that a single-table lookup never strays into
  // another: table 0 answers with its own default.
  for (const Case& c : {
           Case{"BASE.3DW", 0, {5, 1000, true}},
           Case{"base.3dw", 0, {5, 1000, true}},
           Case{"Helipad.3dw", 0, {3, 50, true}},
           Case{"BUNKER2.3DW", 0, {6, 500, true}},
           Case{"T72_1.3DW", 0, {5, 500, false}},   // a vehicle is not a static object
           Case{"T72_1.3DW", 1, {4, 100, true}},
           Case{"NOTHING.3DW", 1, {2, 50, false}},
           Case{"LEARJET.3DW", 2, {2, 100, true}},
           Case{"NOTHING.3DW", 2, {2, 100, false}},
           Case{"lynx_1.3dw", 5, {2, 80, true}},
           Case{"NOTHING.3DW", 5, {2, 100, false}},
           // Only a to z are folded; a name of 20 or more characters matches nothing.
           Case{"BASE.3DW ", 0, {5, 500, false}},
           Case{"BASE.3DWBASE.3DWBASE.3DW", 0, {5, 500, false}},
       }) {
    const Found f = Of(damageLookupInTable_(c.name, c.table, 1));
    // The expectations do not stop the loop, so the name and table are printed to tell the cases
    // apart.
    EXPECT_EQ(f.armour, c.expected.armour) << c.name << " in " << c.table;
    EXPECT_EQ(f.hitPoints, c.expected.hitPoints) << c.name << " in " << c.table;
    EXPECT_EQ(f.named, c.expected.named) << c.name << " in " << c.table;
  }
}

TEST(DamageTables, ByShapeSearchesStaticsVehiclesAircraftThenHelicopters) {
  struct Case {
    const char* name;
    uint32_t armour, hitPoints;
  };
  // One name from each table in search order, then one from none. COBRA_1.3DW with 80 hit points
  // tells a named row of table 5 from its default of 100.
  for (const Case& c : {Case{"depot2.3dw", 5, 500}, Case{"ZSU23_1.3DW", 3, 80}, Case{"mig29_1.3dw", 2, 100},
                        Case{"COBRA_1.3DW", 2, 80}, Case{"UNKNOWN.3DW", 2, 100}}) {
    const DamageEntry* e = damageLookupByShape_(c.name);
    EXPECT_EQ(e->value >> 16, c.armour) << c.name;
    EXPECT_EQ(e->value & 0xFFFF, c.hitPoints) << c.name;
  }
  // Compares addresses, not values: both calls must end on the very same static row.
  EXPECT_EQ(damageLookupByShape_("UNKNOWN.3DW"), damageLookupInTable_("X", 5, 0)) << "table 5's default entry";
}

TEST(DamageTables, KillTypeNames) {
  struct Case {
    int8_t type;
    const char* name;
  };
  // The cases sit on the borders: 43 is the last type with a name, 44 and 46 are empty slots, 47
  // is the first past the table, and -1 and 127 lie outside it.
  for (const Case& c : {Case{0, "A 10"}, Case{2, "Qor"}, Case{10, "Unidentified Fighter"}, Case{33, "Spitfire (EASY)"},
                        Case{38, "Artillary Placement"}, Case{43, "Enemy Players"}, Case{44, ""}, Case{46, ""},
                        Case{47, "Unknown"}, Case{-1, "Unknown"}, Case{127, "Unknown"}})
    EXPECT_STREQ(TranslateKillType_(c.type), c.name) << int(c.type);
}

TEST(DamageTables, SharedHandlers) {
  // The four arguments differ, so a result of 3 can only be the third.
  EXPECT_EQ(classPassThird_(1, 2, 3, 4), 3);
  EXPECT_EQ(classNoOp_(1, 2, 3, 4), 0);
}

}  // namespace
