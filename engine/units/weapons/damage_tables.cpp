// Armour and hit points by shape file name, kill-type names, and two handlers
// that damage handlers share.
#include <cstddef>
#include <initializer_list>
#include <iterator>

#include "engine/units/weapons/weapons.h"

namespace {

// Armour takes the upper 16 bits and hit points the lower 16, so Value(5, 1000) is 5 * 65536 +
// 1000 = 328680. Hit points must stay below 65536, or they would spill into the armour.
constexpr uint32_t Value(uint32_t armour, uint32_t hitPoints) { return armour << 16 | hitPoints; }

// Static objects: buildings and installations.
const DamageEntry kStaticObjects[] = {
    {"HELIPAD.3DW", Value(3, 50)},
    {"CRATE1.3DW", Value(5, 50)}, {"CRATE2.3DW", Value(5, 50)}, {"RADAR.3DW", Value(5, 50)},
    {"STOR_A1.3DW", Value(5, 50)}, {"STOR_B1.3DW", Value(5, 50)}, {"STOR_C1.3DW", Value(5, 50)},
    {"CON1.3DW", Value(5, 60)}, {"CON2.3DW", Value(5, 60)}, {"CON3.3DW", Value(5, 60)},
    {"CHEM_STR.3DW", Value(5, 100)}, {"DONKEY.3DW", Value(5, 100)},
    {"2-LO.3DW", Value(5, 200)}, {"H2-LO.3DW", Value(5, 200)}, {"MAUS_1.3DW", Value(5, 200)},
    {"WARE-C3.3DW", Value(5, 200)},
    {"MAUS_2.3DW", Value(5, 250)}, {"MAUS_3.3DW", Value(5, 250)}, {"MINARET.3DW", Value(5, 250)},
    {"3-LO.3DW", Value(5, 300)}, {"DEPOT1.3DW", Value(5, 300)}, {"WARE-C5.3DW", Value(5, 300)},
    {"4-LO.3DW", Value(5, 400)}, {"RDR.3DW", Value(5, 400)}, {"WARE-D3.3DW", Value(5, 400)},
    {"ATCT-1.3DW", Value(5, 500)}, {"BARAK1.3DW", Value(5, 500)}, {"DEPOT2.3DW", Value(5, 500)},
    {"DERRICK.3DW", Value(5, 500)}, {"GOVBUIL.3DW", Value(5, 500)}, {"H5-LO.3DW", Value(5, 500)},
    {"HANGARA1.3DW", Value(5, 500)}, {"WARE-D5.3DW", Value(5, 500)},
    {"HOSP-1.3DW", Value(5, 600)}, {"HQ.3DW", Value(5, 600)}, {"L6-LO.3DW", Value(5, 600)},
    {"RDRDOME.3DW", Value(5, 600)},
    {"8-LO.3DW", Value(5, 800)},
    {"9-LO.3DW", Value(5, 900)},
    {"BASE.3DW", Value(5, 1000)}, {"BASE2.3DW", Value(5, 1000)}, {"BIGCRANE.3DW", Value(5, 1000)},
    {"STORE_1.3DW", Value(5, 1000)}, {"STORE_2.3DW", Value(5, 1000)}, {"RUIN1.3DW", Value(5, 1000)},
    {"RUIN2.3DW", Value(5, 1000)}, {"RUIN3.3DW", Value(5, 1000)}, {"CR_BASE1.3DW", Value(5, 1000)},
    {"CRANE_1.3DW", Value(5, 1000)}, {"CYLINDER.3DW", Value(5, 1000)}, {"DOK2.3DW", Value(5, 1000)},
    {"DOKCRANE.3DW", Value(5, 1000)}, {"PYRAMID.3DW", Value(5, 1000)}, {"PYRAMID1.3DW", Value(5, 1000)},
    {"MOSQUE1.3DW", Value(5, 1000)}, {"MOSQUE2.3DW", Value(5, 1000)}, {"MOSQUE3.3DW", Value(5, 1000)},
    {"MIDHUT.3DW", Value(5, 1000)}, {"MIDSHACK.3DW", Value(5, 1000)}, {"HI_T25.3DW", Value(5, 1000)},
    {"GREENHQ.3DW", Value(5, 1000)}, {"GRDTWR.3DW", Value(5, 1000)}, {"FAC_1.3DW", Value(5, 1000)},
    {"FAC_2.3DW", Value(5, 1000)}, {"FACTORY.3DW", Value(5, 1000)}, {"GANTRY_1.3DW", Value(5, 1000)},
    {"G-FARM2.3DW", Value(5, 1000)}, {"G-FARMS1.3DW", Value(5, 1000)}, {"G-MDHUT1.3DW", Value(5, 1000)},
    {"G-MDHUT2.3DW", Value(5, 1000)}, {"G-MDHUT3.3DW", Value(5, 1000)}, {"G-MOSQ1.3DW", Value(5, 1000)},
    {"G-MOSQ2.3DW", Value(5, 1000)}, {"G-MOSQ3.3DW", Value(5, 1000)}, {"G-OFFICE.3DW", Value(5, 1000)},
    {"DESAL.3DW", Value(5, 1000)}, {"LITEHOWS.3DW", Value(5, 1000)}, {"NUCLEAR.3DW", Value(5, 1000)},
    {"NUCLEAR1.3DW", Value(5, 1000)}, {"NUCHIM.3DW", Value(5, 1000)}, {"SLAG_1.3DW", Value(5, 1000)},
    {"SLAG_2.3DW", Value(5, 1000)}, {"10-LO.3DW", Value(5, 1000)}, {"COALMINE.3DW", Value(5, 1000)},
    {"RIGQTRS.3DW", Value(5, 1000)}, {"RIGQTRS1.3DW", Value(5, 1000)}, {"SAUCER2.3DW", Value(5, 1000)},
    {"11-HI.3DW", Value(5, 1100)},
    {"13-HI.3DW", Value(5, 1300)},
    {"C10-LO.3DW", Value(5, 1500)}, {"CLNG1.3DW", Value(5, 1500)},
    {"16-HI.3DW", Value(5, 1600)},
    {"18-HI.3DW", Value(5, 1800)},
    {"20-HI.3DW", Value(5, 2000)}, {"C14-HI.3DW", Value(5, 2000)}, {"OILRIG.3DW", Value(5, 2000)},
    {"HI-T25.3DW", Value(5, 2500)},
    {"GRDPST1.3DW", Value(6, 50)},
    {"HANGAR1.3DW", Value(6, 300)}, {"LIVBOX1.3DW", Value(6, 300)},
    {"BUNKER2.3DW", Value(6, 500)}, {"LIVBOX2.3DW", Value(6, 500)},
    {nullptr, Value(5, 500)},
};
// Counts the named rows plus the closing row with a null name. The lookup stops at that null, so
// it must stay last: a row placed after it would never be found. Adding a row means raising the
// count here.
static_assert(std::size(kStaticObjects) == 102 + 1);

// Names must be written in upper case, because the lookup folds only the name it is given and then
// compares exactly.
const DamageEntry kVehicles[] = {
    {"ARTIC1_1.3DW", Value(1, 50)}, {"ARTIC2_1.3DW", Value(1, 50)}, {"ARTIC3_1.3DW", Value(1, 50)},
    {"HUMVEE_1.3DW", Value(2, 50)}, {"JEEP_1.3DW", Value(1, 50)},   {"LCAC_1.3DW", Value(3, 50)},
    {"M113_1.3DW", Value(3, 50)},   {"MLRS_1.3DW", Value(2, 50)},   {"SA4_1.3DW", Value(3, 50)},
    {"SCUD_1.3DW", Value(2, 60)},   {"SHAQ_1.3DW", Value(3, 50)},   {"SHFR_1.3DW", Value(4, 50)},
    {"T63_1.3DW", Value(4, 100)},   {"T72_1.3DW", Value(4, 100)},   {"T80_1.3DW", Value(4, 100)},
    {"TRUCK1_1.3DW", Value(1, 50)}, {"TRUCK2_1.3DW", Value(1, 50)}, {"ZSU23_1.3DW", Value(3, 80)},
    {"MRLS_1.3DW", Value(3, 80)},
    {nullptr, Value(2, 50)},
};
static_assert(std::size(kVehicles) == 19 + 1);

// The rows and the default carry the same value, but the rows still matter: a match has a non-null
// name, which ends the search in damageLookupByShape_.
const DamageEntry kAircraft[] = {
    {"F15_1.3DW", Value(2, 100)},   {"QOR_AI_1.3DW", Value(2, 100)}, {"F18_1.3DW", Value(2, 100)},
    {"MIG19_1.3DW", Value(2, 100)}, {"MIG21_1.3DW", Value(2, 100)},  {"MIG25_1.3DW", Value(2, 100)},
    {"MIG29_1.3DW", Value(2, 100)}, {"SU27_1.3DW", Value(2, 100)},   {"C130_1.3DW", Value(2, 100)},
    {"LEARJET.3DW", Value(2, 100)}, {"747_1.3DW", Value(2, 100)},
    {nullptr, Value(2, 100)},
};
static_assert(std::size(kAircraft) == 11 + 1);

// The default here, 2 and 100, is also what damageLookupByShape_ returns for a shape found in no
// table, so changing it affects more than helicopters.
const DamageEntry kHelicopters[] = {
    {"CHINUK_1.3DW", Value(2, 80)}, {"COBRA_1.3DW", Value(2, 80)}, {"KA50_1.3DW", Value(2, 80)},
    {"LYNX_1.3DW", Value(2, 80)},   {"OH58_1.3DW", Value(2, 80)},  {"UH60_1.3DW", Value(2, 80)},
    {nullptr, Value(2, 100)},
};
static_assert(std::size(kHelicopters) == 6 + 1);

// Numbers other than 0, 1, 2 and 5 have no table and give null. damageLookupByShape_ lists the
// same four numbers and relies on each having a table.
const DamageEntry* TableOf(int32_t number) {
  switch (number) {
    case 0: return kStaticObjects;
    case 1: return kVehicles;
    case 2: return kAircraft;
    case 5: return kHelicopters;
    default: return nullptr;
  }
}

// Stops at the first difference or at the end of a, so the names are equal only if both ended
// together. If b is shorter, its terminator differs from a's character and the loop stops without
// reading past it.
bool SameName(const char* a, const char* b) {
  for (; *a && *a == *b; ++a, ++b) {}
  return *a == *b;
}

// Kill types by their signed byte; slots 44 to 46 are empty.
constexpr int kKillTypes = 47;
// Every name must fit in 49 characters plus the terminator, or the initializer does not compile.
constexpr size_t kKillTypeSlot = 50;
// The position is the kill type, so inserting a name would shift all those after it. Names repeat,
// for example "Spitfire" at 11 and 32, so a name does not identify its type.
const char kKillTypeNames[kKillTypes][kKillTypeSlot] = {
    "A 10", "F15", "Qor", "F18", "F19", "MIG21", "MIG25", "MIG29", "SU_27", "YAK_141",
    "Unidentified Fighter", "Spitfire", "P51(Mustang)", "ME(BF)109", "ME(BF)262", "Hurricane", "FW190",
    "JU87(Stuka)", "ME(BF)110", "Macchi 200", "Swordfish", "Commercial ship", "Cruiser", "Destroyer",
    "Light Ship", "Lear Jet", "C130", "B17", "JU88", "HE111", "Blenheim", "JU52", "Spitfire",
    "Spitfire (EASY)", "ME(BF)109", "P51 (Mustang)", "ME(BF)262", "Tank", "Artillary Placement",
    "Light Gun Placement", "Light Vehicle", "Building", "Heavy Gun Position", "Enemy Players", "", "", "",
};

}  // namespace

extern "C" {

// Shape names have at most 19 characters: a longer name cannot be in any
// table, so it is not copied past the buffer but goes straight to the
// default.
const DamageEntry* damageLookupInTable_(const char* shapeName, int32_t table, int32_t report) {
  // Null comes back only for a number without a table. Otherwise the result is a row of a static
  // table, at worst the default, so callers tell a match by entry->name and not by the pointer.
  const DamageEntry* entry = TableOf(table);
  if (!entry) return nullptr;
  char name[20];
  size_t n = 0;
  for (; shapeName[n] && n < sizeof name; ++n) {
    const char c = shapeName[n];
    // Only a to z change; digits, '-', '_' and '.' pass through as they are.
    name[n] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  // When n reaches 20 the buffer is full and has no terminator, so the name must not be compared:
  // a 24-character name stops here with fits false.
  const bool fits = n < sizeof name;
  if (fits) name[n] = 0;
  // The walk runs to the null name even when the name does not fit, which leaves entry on the
  // default row.
  for (; entry->name; ++entry)
    if (fits && SameName(entry->name, name)) return entry;
  return entry;
}

const DamageEntry* damageLookupByShape_(const char* shapeName) {
  // A miss returns a default row, whose null name sends the search on to the next table; if a name
  // stood in two tables, the earlier one would win.
  for (int32_t table : {0, 1, 2, 5}) {
    const DamageEntry* entry = damageLookupInTable_(shapeName, table, 0);
    if (entry->name) return entry;
  }
  // The name is already known to be missing from table 5, so this second lookup yields its
  // default. An unknown shape therefore gets 2 and 100 here, but 5 and 500 from a lookup in table
  // 0 alone.
  return damageLookupInTable_(shapeName, 5, 0);
}

const char* TranslateKillType_(int8_t killType) {
  // The type is signed, so negative values must be caught before indexing. Types 44 to 46 pass
  // this check and return an empty string, not "Unknown".
  if (killType < 0 || killType >= kKillTypes) return "Unknown";
  return kKillTypeNames[killType];
}

// Takes and returns the words of a handler, so it can fill a slot whose result is its third
// argument.
OM_Word classPassThird_(OM_Word, OM_Word, OM_Word c, OM_Word) { return c; }

OM_Word classNoOp_(OM_Word, OM_Word, OM_Word, OM_Word) { return 0; }

}  // extern "C"
