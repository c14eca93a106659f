// The stores database, the pylon rules and the loadout operations.
//
// Loadouts reach these operations from the front end's table and from the
// theatre libraries' training set-ups, so a store byte outside 0 to 30 is
// taken as an empty pylon wherever it would index a table.
#include <cstdio>
#include <cstring>

#include "engine/objects/message_table.h"
#include "engine/player/stores/armament.h"

namespace {

// Texts are filled by PlayerArmament_InitialisePylonDatabase_.
#define DBE(group, id, e, value, weight, shape, picture) \
  {group, id, nullptr, id + 1, nullptr, e, {}, value, weight, id + 2, nullptr, shape, picture, nullptr, nullptr}
// Holds the stores table and the rules for what each pylon may carry, and works on loadouts
// through both. Row n describes store n, so a store number serves directly as an index and rows
// must not be reordered. The rules point into this table, so texts filled in later are seen
// through them too. Allocation and freeing walk the pylons in fixed orders, while the queries read
// a loadout without changing it.
PylonUnitDBE pylonUnits[PYLON_UNIT_TYPES] = {
    DBE(0, 339, 0, 50000, 200000, "AIM-7.3dw", "AIM-7.TGA"),
    DBE(0, 342, 1, 65000, 205000, "AIM-7.3dw", "AIM-7.TGA"),
    DBE(0, 345, 2, 85000, 230000, "AIM-7.3dw", "AIM-7.TGA"),
    DBE(0, 348, 3, 125000, 250000, "AIM-7.3dw", "AIM-7.TGA"),
    DBE(0, 351, 4, 12000, 70400, "AIM-9.3dw", "AIM-9J.TGA"),
    DBE(0, 354, 5, 21000, 74500, "AIM-9.3dw", "AIM-9J.TGA"),
    DBE(0, 357, 6, 53500, 78000, "AIM-9-2.3dw", "AIM-9J.TGA"),
    DBE(0, 360, 7, 72000, 85300, "AIM-9-2.3dw", "AIM-9J.TGA"),
    DBE(0, 363, 8, 84000, 86000, "AIM-9-2.3dw", "AIM-9J.TGA"),
    DBE(0, 366, 9, 386000, 150750, "AIM-120.3dw", "AIM-120.TGA"),
    DBE(1, 369, 10, 89000, 177000, "AGM-45.3dw", "AGM-45.TGA"),
    DBE(1, 372, 11, 200000, 362000, "AGM-88.3dw", "AGM-88.TGA"),
    DBE(1, 375, 12, 0, 0, "AGM-65a.3dw", "AGM-65A.TGA"),
    DBE(1, 378, 13, 0, 0, "AGM-65a.3dw", "AGM-65A.TGA"),
    DBE(1, 381, 14, 111000, 302000, "AGM-65a.3dw", "AGM-65A.TGA"),
    DBE(2, 384, 15, 720000, 555700, "AGM-84.3dw", "AGM-84.TGA"),
    DBE(2, 387, 16, 510000, 384000, "AGM-119.3dw", "AGM-119.TGA"),
    DBE(4, 390, 17, 19000, 245000, "Rckt_Pod.3dw", "R_POD.TGA"),
    {4, 393, nullptr, 393, nullptr, 18, {}, 0, 0, 393, nullptr, nullptr, nullptr, nullptr, nullptr},
    DBE(3, 394, 19, 498, 241000, "MK-82.3dw", "MK-82.TGA"),
    DBE(3, 397, 20, 690, 447000, "MK-83.3dw", "MK-83.TGA"),
    DBE(3, 400, 21, 1000, 894000, "MK-84.3dw", "MK-84.TGA"),
    DBE(3, 403, 22, 142000, 890000, "CBU-72.3dw", "CBU-72.TGA"),
    DBE(3, 406, 23, 21000, 431000, "CBU-87.3dw", "CBU-87.tga"),
    DBE(3, 409, 24, 20000, 204000, "Durandal.3dw", "Durandal.tga"),
    DBE(3, 412, 25, 22000, 944000, "GBU-10.3dw", "GBU-10.TGA"),
    DBE(3, 415, 26, 5000, 255000, "GBU-12.3dw", "GBU-12.TGA"),
    DBE(3, 418, 27, 11000, 474000, "GBU-16.3dw", "GBU-16.TGA"),
    DBE(4, 421, 28, 648, 943000, "fuelpodw.3dw", "FUELPOD.TGA"),
    DBE(4, 424, 29, 648, 943000, "fuelpodc.3dw", "FUELPODC.TGA"),
    {4, 393, nullptr, 393, nullptr, 30, {}, 0, 0, 393, nullptr, nullptr, nullptr, nullptr, nullptr},
};
#undef DBE

// Compact form of a rule, with a store number where PylonRule has a pointer; Fill turns one into
// the other.
struct RuleSpec {
  int8_t store;
  uint32_t maxUnits;
};
constexpr RuleSpec kOuterPylon[] = {{4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}};
// With 26 stores this is the longest list, and its closing rule takes the last of the 27 places.
constexpr RuleSpec kInnerWing[] = {{0, 1},  {1, 1},  {2, 1},  {3, 1},  {4, 1},  {5, 1},  {6, 1},
                                   {7, 1},  {8, 1},  {9, 1},  {10, 1}, {12, 3}, {13, 3}, {14, 3},
                                   {15, 1}, {11, 1}, {16, 1}, {24, 3}, {19, 3}, {26, 3}, {20, 1},
                                   {27, 1}, {21, 1}, {25, 1}, {17, 2}, {23, 2}};
// Stores 22 and 28 appear in this list alone, and store 17 may hang here in threes instead of
// twos.
constexpr RuleSpec kMiddleWing[] = {{15, 1}, {16, 1}, {24, 3}, {19, 3}, {26, 3}, {20, 1}, {27, 1},
                                    {21, 1}, {25, 1}, {17, 3}, {28, 1}, {23, 2}, {22, 1}};
constexpr RuleSpec kFuselage[] = {{29, 1}};

// The airframe is symmetric: pylon i and pylon 8 - i share a list, and pylon 4 in the centre has
// its own. Places after a closing rule stay null from the value initialisation.
struct Rules {
  PylonRule pylons[PYLON_COUNT][PYLON_RULES];
  Rules() : pylons{} {
    Fill(0, kOuterPylon);
    Fill(1, kOuterPylon);
    Fill(7, kOuterPylon);
    Fill(8, kOuterPylon);
    Fill(2, kInnerWing);
    Fill(6, kInnerWing);
    Fill(3, kMiddleWing);
    Fill(5, kMiddleWing);
    Fill(4, kFuselage);
  }
  template <size_t N>
  void Fill(int pylon, const RuleSpec (&list)[N]) {
    // Strictly less, to leave room for the closing rule of store 30 at which the searches stop.
    static_assert(N < PYLON_RULES);
    for (size_t i = 0; i < N; ++i) pylons[pylon][i] = {&pylonUnits[list[i].store], list[i].maxUnits};
    pylons[pylon][N] = {&pylonUnits[PUT_NONE], 0};
  }
};
const Rules rules;

bool IsStore(int32_t store) { return store >= 0 && store < PYLON_UNIT_TYPES; }
bool IsPylon(int32_t pylon) { return pylon >= 0 && pylon < PYLON_COUNT; }
// Decides which of the pylon orders a store follows; the rocket pod, bombs and fuel pods count as
// other stores.
bool IsMissile(int32_t store) { return store >= 0 && store <= 16; }

// A store byte as read from a configuration: anything outside the table is
// an empty pylon.
int32_t StoreOf(const ArmamentPylon& p) { return IsStore(p.store) ? int32_t{p.store} : int32_t{PUT_NONE}; }

// Missiles fill from the wing tips inwards, alternating sides to keep the load balanced, with the
// centre last.
constexpr int kMissileOrder[PYLON_COUNT] = {0, 8, 1, 7, 2, 6, 3, 5, 4};
// Other stores fill from the centre outwards. Pylon 0 is left out at no loss, as its rules hold
// only missiles.
constexpr int kOtherOrder[PYLON_COUNT - 1] = {4, 5, 3, 6, 2, 7, 1, 8};
// The fill order of missiles reversed, so units come off the innermost pylon first.
constexpr int kMissileFreeOrder[PYLON_COUNT] = {4, 5, 3, 6, 2, 7, 1, 8, 0};
// The fill order of the other stores reversed, with pylon 0 put in front so that freeing looks at
// all nine.
constexpr int kOtherFreeOrder[PYLON_COUNT] = {0, 8, 1, 7, 2, 6, 3, 5, 4};

// Indexed by store number and independent of the message table, so printing works before the texts
// are filled. Store 18 has no name here.
const char* const kPrintNames[PYLON_UNIT_TYPES] = {
    "AIM7D",  "AIM7E",  "AIM7F",  "AIM7P",     "AIM9B",    "AIM9E",  "AIM9J",  "AIM9L",
    "AIM9M",  "AIM120", "AGM45",  "AGM88HARM", "AGM65D",   "AGM65E", "AGM65G", "AGM84",
    "AGM119A", "Hydra_RocketPod", nullptr, "MK82", "MK83", "MK84", "CBU72", "CBU87",
    "Durandal", "GBU10", "GBU12", "GBU16", "FuelTank_Wing", "FuelTank_Centre", "Empty"};

}  // namespace

int32_t bPlayerArmament_PylonAllows_(int32_t pylon, int32_t store) {
  if (!IsPylon(pylon)) return 0;
  for (const PylonRule& rule : rules.pylons[pylon]) {
    // The closing rule is tested before the match, so asking for store 30 gives 0.
    if (!rule.unit || rule.unit->enumeration == PUT_NONE) return 0;
    if (rule.unit->enumeration == store) return 1;
  }
  return 0;
}

// Searches by pylon number and not in the fill or free orders; a pylon that names the store but
// has no units is passed over.
int32_t iPlayerArmament_FirstPylonOf_(const ArmamentConfiguration* configuration, int32_t store) {
  if (!configuration) return -1;
  for (int32_t i = 0; i < PYLON_COUNT; ++i) {
    const ArmamentPylon& p = configuration->pylons[i];
    if (StoreOf(p) == store && p.units > 0) return i;
  }
  return -1;
}

extern "C" {

// Until this has run, the labels are null and a search by label finds nothing. The table keeps the
// pointers it is given and copies no text.
void PlayerArmament_InitialisePylonDatabase_(void) {
  for (PylonUnitDBE& e : pylonUnits) {
    e.name = stGetMessageString_(static_cast<int32_t>(e.nameId));
    e.shortLabel = stGetMessageString_(static_cast<int32_t>(e.shortLabelId));
    e.description = stGetMessageString_(static_cast<int32_t>(e.descriptionId));
  }
}

void _PlayerArmament_Initialise(PlayerArmament* armament) {
  if (!armament) return;
  armament->parent = nullptr;
  _PlayerArmament_InitialiseConfiguration(&armament->configuration);
  // Only forgets the pointers; whatever they referred to is not released here.
  for (void*& store : armament->stores) store = nullptr;
}

void _PlayerArmament_InitialiseConfiguration(ArmamentConfiguration* configuration) {
  if (!configuration) return;
  // Zeroing the memory would not do, because store 0 is a real missile; an empty pylon needs store
  // 30.
  for (ArmamentPylon& pylon : configuration->pylons) pylon = {0, PUT_NONE, {}};
}

void _PlayerArmament_SetParentObject(PlayerArmament* armament, pelObject* parent) {
  if (armament) armament->parent = parent;
}

int32_t _iPlayerArmament_NumberOfUnits(const ArmamentConfiguration* configuration, int32_t pylon) {
  // -1 marks a bad request, as 0 is the proper answer for an empty pylon.
  if (!configuration || !IsPylon(pylon)) return -1;
  return static_cast<int32_t>(configuration->pylons[pylon].units);
}

int32_t _ePlayerArmament_TypeOfUnit(const ArmamentConfiguration* configuration, int32_t pylon) {
  // A bad request reads the same as an empty pylon here, unlike in the unit count above.
  if (!configuration || !IsPylon(pylon)) return PUT_NONE;
  return StoreOf(configuration->pylons[pylon]);
}

const char* _p_cPlayerArmament_TypeOfUnit(const ArmamentConfiguration* configuration, int32_t pylon) {
  if (!configuration || !IsPylon(pylon)) return nullptr;
  // An empty pylon gives the label of row 30, not null.
  return pylonUnits[StoreOf(configuration->pylons[pylon])].shortLabel;
}

const char* p_cPlayerArmament_UnitShortLabel_(int32_t store) {
  return IsStore(store) ? pylonUnits[store].shortLabel : nullptr;
}

const PylonUnitDBE* _p_PlayerArmament_PylonUnitDBEFromEnumeration(int32_t store) {
  return IsStore(store) ? &pylonUnits[store] : nullptr;
}

const PylonUnitDBE* _p_PlayerArmament_PylonUnitDBEFromShortLabel(const char* label) {
  if (!label) return nullptr;
  // The first match wins. Rows 18 and 30 both take their label from message 393, so a search for
  // that text stops at row 18.
  for (const PylonUnitDBE& e : pylonUnits)
    if (e.shortLabel && std::strcmp(e.shortLabel, label) == 0) return &e;
  return nullptr;
}

// Every caller hands in a loadout; the null test of the other lookups is not
// made here.
uint32_t _uiPlayerArmament_PylonUnitCount(const ArmamentConfiguration* configuration, uint32_t store) {
  uint32_t count = 0;
  for (const ArmamentPylon& p : configuration->pylons)
    if (static_cast<uint32_t>(StoreOf(p)) == store) count += p.units;
  return count;
}

// 0 means the pylon does not take the store. For store 17 the answer is 3 on pylon 5, 2 on pylon 6
// and 0 on pylon 4.
uint32_t uiPlayerArmament_PylonMaxUnits_(int32_t pylon, int32_t store) {
  if (!IsPylon(pylon) || store == PUT_NONE) return 0;
  for (const PylonRule& rule : rules.pylons[pylon]) {
    if (!rule.unit || rule.unit->enumeration == PUT_NONE) return 0;
    if (rule.unit->enumeration == store) return rule.maxUnits;
  }
  return 0;
}

// Adds one unit to the first pylon in fill order that has room, and returns the pylon in the upper
// 16 bits and its new unit count in the lower. From an empty loadout, store 19 skips pylon 4,
// gives 327681 to 327683 on pylon 5, and the fourth unit starts pylon 3 with 196609. It returns -1
// when nothing fits, and for a store no rule lists.
int32_t _iPlayerArmament_AllocatePylonUnit(ArmamentConfiguration* configuration, uint8_t store) {
  if (!configuration) return -1;
  const int32_t s = store;
  const int* order = IsMissile(s) ? kMissileOrder : kOtherOrder;
  const int count = IsMissile(s) ? PYLON_COUNT : PYLON_COUNT - 1;
  for (int k = 0; k < count; ++k) {
    const int pylon = order[k];
    ArmamentPylon& p = configuration->pylons[pylon];
    if (p.store == store) {
      // A full pylon does not end the search; the loop goes on to the next one.
      if (p.units < uiPlayerArmament_PylonMaxUnits_(pylon, s)) return pylon * 65536 + static_cast<int32_t>(++p.units);
    } else if (StoreOf(p) == PUT_NONE && bPlayerArmament_PylonAllows_(pylon, s)) {
      // The whole entry is replaced, so a byte outside the table and any units left with it
      // disappear.
      p = {1, store, {}};
      return pylon * 65536 + 1;
    }
  }
  return -1;
}

// Store 30 is never freed: an empty pylon has no unit to lose.
int32_t _bPlayerArmament_FreePylonUnit(ArmamentConfiguration* configuration, uint8_t store) {
  // The range test keeps a stray byte from matching the same stray byte in a loadout.
  if (!configuration || !IsStore(store) || store == PUT_NONE) return 0;
  const int* order = IsMissile(store) ? kMissileFreeOrder : kOtherFreeOrder;
  for (int k = 0; k < PYLON_COUNT; ++k) {
    ArmamentPylon& p = configuration->pylons[order[k]];
    if (p.store != store) continue;
    if (p.units > 0) --p.units;
    // The last unit gone, the pylon must return to store 30, or allocation would not offer it to
    // another store. An entry that already had 0 units is tidied the same way and still counts as
    // freed.
    if (p.units == 0) p = {0, PUT_NONE, {}};
    return 1;
  }
  return 0;
}

// Works on the given pylon alone. Store 30 empties it, a different store replaces the whole load
// with one unit, and the same store adds one up to the rule's limit: store 17 on pylon 5 succeeds
// three times, then gives 0.
int32_t _bPlayerArmament_AddPylonUnit(ArmamentConfiguration* configuration, int32_t pylon, uint8_t store) {
  if (!configuration || !IsPylon(pylon)) return 0;
  ArmamentPylon& p = configuration->pylons[pylon];
  if (store == PUT_NONE) {
    p = {0, PUT_NONE, {}};
    return 1;
  }
  if (p.store != store) {
    p = {1, store, {}};
    return 1;
  }
  if (p.units < uiPlayerArmament_PylonMaxUnits_(pylon, store)) {
    ++p.units;
    return 1;
  }
  return 0;
}

// Copies at most the 27 rules a pylon has, so out never takes more.
int32_t _iPlayerArmament_AvailablePylonUnits(const ArmamentConfiguration* configuration, int32_t pylon,
                                             PylonRule* out) {
  if (!configuration || !out || !IsPylon(pylon)) return 0;
  // The count includes the closing rule, so pylon 4 gives 2: store 29 and the end mark.
  int32_t n = 0;
  for (const PylonRule& rule : rules.pylons[pylon]) {
    if (!rule.unit) break;
    out[n++] = rule;
    if (rule.unit->enumeration == PUT_NONE) break;
  }
  return n;
}

void PlayerArmament_PrintConfiguration_(const ArmamentConfiguration* configuration) {
  if (!configuration) return;
  for (const ArmamentPylon& p : configuration->pylons) {
    // Both a byte beyond the table and the nameless store 18 end up null and print the fallback
    // text.
    const char* name = p.store < PYLON_UNIT_TYPES ? kPrintNames[p.store] : nullptr;
    std::printf("%s %d\n", name ? name : "Corrupt/Undefined", static_cast<int32_t>(p.units));
  }
}

}  // extern "C"
