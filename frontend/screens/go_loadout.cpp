// The loadout helpers: the mission's allowed-stores filter, the weight of a
// loadout, the nine pylon lists and what a choice in them does, presets, the
// store browser and the pylon pictures. A loadout changes only through the
// armament operations, which keep the jet's pylon rules.
#include "frontend/screens/go_loadout.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "frontend/common/go_program.h"
#include "frontend/widgets/go_boxes.h"
#include "frontend/widgets/go_items.h"
#include "frontend/shell/go_neighbours.h"
#include "frontend/shell/go_pictures.h"

// Name of the preset goApplyPreset last accepted, empty until there is one. A refused preset puts
// this name back in the list, and goShowAppliedPreset tries it first.
char goLastPreset[256] = "";

namespace {

const char* Text(int32_t id) { return goGetString(goDataModule(), id); }

const PylonUnitDBE* Store(int32_t store) { return _p_PlayerArmament_PylonUnitDBEFromEnumeration(store); }
PylonUnitDBE* WritableStore(int32_t store) {
  // The database entries live in a writable table; the front end fills their
  // picture caches.
  return const_cast<PylonUnitDBE*>(Store(store));
}

// A value of 0 marks a store as not offered; the browser passes over such entries.
bool Offered(const PylonUnitDBE* e) { return e && e->value > 0; }

// Copies into a 256-byte widget buffer, cut and terminated.
void CopyText(char* buffer, const char* text) {
  if (!buffer) return;
  std::snprintf(buffer, 256, "%s", text ? text : "");
}

// Only the text buffer is changed; nothing is redrawn here.
void SetListText(GoTextList* list, const char* text) {
  if (list && list->text) CopyText(list->text, text);
}

void SetText(HWND window, GoWidget* w, const char* text) {
  if (w && w->setText) w->setText(window, w, text ? text : "");
}

const char* LabelOnPylon(const ArmamentConfiguration* c, int32_t pylon) {
  const char* label = _p_cPlayerArmament_TypeOfUnit(c, pylon);
  return label ? label : "";
}

// Emptying is done by adding the None store, so a pylon is left with a None entry as well as
// without units.
void EmptyPylon(ArmamentConfiguration* c, int32_t pylon) { _bPlayerArmament_AddPylonUnit(c, pylon, PUT_NONE); }

void EmptyConfiguration(ArmamentConfiguration* c) {
  for (int32_t pylon = 0; pylon < PYLON_COUNT; ++pylon) EmptyPylon(c, pylon);
}

// The check for an empty word is needed because strstr finds an empty string in every text.
bool Contains(const char* text, const char* word) { return text && word && *word && std::strstr(text, word); }

// Passes over the stores in order, one unit each, until the last allocation
// tried finds no pylon.
void AllocatePasses(ArmamentConfiguration* c, const int8_t* order, int count, const char* allowed) {
  // Holds the result of the latest allocation tried, not of the whole pass: if the last permitted
  // store finds no pylon, the loop ends even when earlier ones were placed. When the filter
  // rejects every store, it stays -1 and the loop ends after one pass.
  int32_t last = -1;
  do {
    for (int k = 0; k < count; ++k) {
      if (!goStoreAllowed(p_cPlayerArmament_UnitShortLabel_(order[k]), allowed)) continue;
      last = _iPlayerArmament_AllocatePylonUnit(c, static_cast<uint8_t>(order[k]));
    }
  } while (last != -1);
}

// A left choice of -1 means the right-hand list is in use. Its entries continue the category
// numbers after the left's three, so right 0 is category 3.
int32_t GroupOf(int32_t left, int32_t right) {
  return goCategoryStoreGroup(left != -1 ? left : right + 3);
}

bool InGroup(int32_t store, int32_t group) {
  const PylonUnitDBE* e = Store(store);
  if (!Offered(e)) return false;
  return group == GO_ANY_STORE_GROUP || static_cast<int32_t>(e->group) == group;
}

// Tries the current store first, then those above it, then those below it. With current 12 the
// order is 12, 13 and up, then 11 down to 0. If the group offers nothing, the current store stays.
int32_t ChooseCategory(int32_t category, int32_t current) {
  if (category == GO_CATEGORY_ALL) return current;
  const int32_t group = goCategoryStoreGroup(category);
  for (int32_t s = current; s < PYLON_UNIT_TYPES; ++s)
    if (InGroup(s, group)) return s;
  for (int32_t s = current - 1; s >= 0; --s)
    if (InGroup(s, group)) return s;
  return current;
}

}  // namespace

// An empty filter permits everything. Otherwise the text lists the permitted stores, or the
// forbidden ones if it contains "AllExcept". For a listed label under "AllExcept" both flags are
// true, so the result is false; for an unlisted one they differ and it is true. A null or empty
// label counts as unlisted.
bool goStoreAllowed(const char* label, const char* weaponsAllowed) {
  if (!weaponsAllowed || !*weaponsAllowed) return true;
  const bool except = std::strstr(weaponsAllowed, "AllExcept") != nullptr;
  const bool listed = Contains(weaponsAllowed, label);
  return except != listed;
}

// Weight in grams of all pylons together. In cheat mode it is 0, so limits compared with it do not
// bind.
uint32_t goConfigurationWeight(const ArmamentConfiguration* configuration) {
  if (!configuration || goCheatMode) return 0;
  // A loadout read from a damaged file may hold huge counts: the total
  // saturates rather than wrapping round to a light loadout.
  uint64_t total = 0;
  for (int32_t pylon = 0; pylon < PYLON_COUNT; ++pylon) {
    const PylonUnitDBE* e = Store(_ePlayerArmament_TypeOfUnit(configuration, pylon));
    // The count is widened before the multiplication, so the product is made in 64 bits. 3000000
    // units of 2000 grams give 6000000000, which no longer fits 32 bits and is returned as
    // UINT32_MAX.
    if (e) total += uint64_t{configuration->pylons[pylon].units} * e->weight;
  }
  return total > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(total);
}

// Looks only at the unit counts, so a store type left on a pylon without units does not matter. A
// missing configuration counts as empty.
bool goConfigurationIsEmpty(const ArmamentConfiguration* configuration) {
  if (!configuration) return true;
  int32_t units = 0;
  for (const ArmamentPylon& p : configuration->pylons) units += static_cast<int32_t>(p.units);
  return units <= 0;
}

// For callers that hold the loadout as raw bytes, which must have the layout of
// ArmamentConfiguration.
bool goConfigurationIsEmpty(const uint8_t* configuration) {
  return goConfigurationIsEmpty(reinterpret_cast<const ArmamentConfiguration*>(configuration));
}

int32_t goConfigurationValue(const uint8_t*) { return 0; }

// Returns how many loaded pylons were stripped. Pylons without units are reset to None as well but
// not counted, so 0 means that no store was taken away.
int32_t goRemoveDisallowedStores(uint8_t* bytes, const char* weaponsAllowed) {
  auto* c = reinterpret_cast<ArmamentConfiguration*>(bytes);
  if (!c) return 0;
  int32_t emptied = 0;
  for (int32_t pylon = 0; pylon < PYLON_COUNT; ++pylon) {
    if (_iPlayerArmament_NumberOfUnits(c, pylon) == 0) {
      EmptyPylon(c, pylon);
    } else if (!goStoreAllowed(_p_cPlayerArmament_TypeOfUnit(c, pylon), weaponsAllowed)) {
      EmptyPylon(c, pylon);
      ++emptied;
    }
  }
  return emptied;
}

// Writes the choices for one pylon as list text: "|" ends an item and brackets hold its submenu. A
// store X with up to 3 units becomes "X[X x 3|X x 2|X x 1|]|", and one with a single unit just
// "X|". Text longer than the buffer is cut.
void goPylonItems(const ArmamentConfiguration* configuration, int32_t pylon, const char* weaponsAllowed,
                  char* out, size_t size) {
  if (!out || size == 0) return;
  std::string items;
  PylonRule rules[PYLON_RULES];
  const int32_t n = _iPlayerArmament_AvailablePylonUnits(configuration, pylon, rules);
  for (int32_t k = 0; k < n; ++k) {
    const PylonUnitDBE* e = rules[k].unit;
    if (!e || !e->shortLabel) continue;
    // None is added before the filter is asked, so a mission's restrictions cannot remove the
    // choice that empties the pylon.
    if (e->enumeration == PUT_NONE) {
      items += e->shortLabel;
      items += '|';
      continue;
    }
    if (!goStoreAllowed(e->shortLabel, weaponsAllowed) || e->value == 0 || e->weight == 0) continue;
    items += e->shortLabel;
    if (rules[k].maxUnits >= 2) {
      items += '[';
      for (uint32_t count = rules[k].maxUnits; count >= 1; --count)
        items += std::string(e->shortLabel) + " x " + std::to_string(count) + "|";
      items += ']';
    }
    items += '|';
  }
  std::snprintf(out, size, "%s", items.c_str());
}

// Brings the lists in line with the configuration. Without widgets it still resets pylons that
// have no units, so the configuration can change even when nothing is shown.
void goFillPylonLists(GoLoadoutWidgets* widgets, ArmamentConfiguration* configuration, const char* weaponsAllowed) {
  if (!configuration) return;
  char items[2048];
  for (int32_t pylon = 0; pylon < PYLON_COUNT; ++pylon) {
    if (_iPlayerArmament_NumberOfUnits(configuration, pylon) == 0) EmptyPylon(configuration, pylon);
    goPylonItems(configuration, pylon, weaponsAllowed, items, sizeof items);
    GoTextList* list = widgets ? widgets->pylons[pylon] : nullptr;
    if (!list) continue;
    goSetTextListItems(list, items);
    goSortTextList(list);
    // The bare label is shown, without the number of units.
    SetListText(list, LabelOnPylon(configuration, pylon));
  }
}

// Turns the chosen list text into a store and a count, checks price and weight, and only then
// replaces what the pylon holds. Until both checks pass the configuration is untouched.
void goSetPylonFromList(GoLoadoutWidgets* widgets, int32_t pylon, GoPylonPictures* pictures,
                        ArmamentConfiguration* configuration, int32_t money, const char* weaponsAllowed) {
  if (!widgets || !configuration || pylon < 0 || pylon >= PYLON_COUNT || !widgets->pylons[pylon]) return;
  GoTextList* list = widgets->pylons[pylon];
  char label[256] = "";
  int32_t count = 1;
  const char* chosen = list->text ? list->text : "";
  // The label runs up to " x ", which the counted items carry.
  const char* x = std::strstr(chosen, " x ");
  // For "ABC x 3" the separator is found at offset 3, so the label is "ABC" and the number is read
  // from three characters further on. Text without a separator, or without a readable number after
  // it, means one unit.
  const size_t length = x ? static_cast<size_t>(x - chosen) : std::strlen(chosen);
  std::snprintf(label, sizeof label, "%.*s", static_cast<int>(length), chosen);
  if (x && std::sscanf(x + 3, "%d", &count) != 1) count = 1;

  PylonRule rules[PYLON_RULES];
  const int32_t n = _iPlayerArmament_AvailablePylonUnits(configuration, pylon, rules);
  const PylonUnitDBE* store = nullptr;
  // Only stores that this pylon can take at present are searched, so a text that matches none of
  // them changes nothing.
  for (int32_t k = 0; k < n && !store; ++k)
    if (rules[k].unit && rules[k].unit->shortLabel && std::strcmp(rules[k].unit->shortLabel, label) == 0)
      store = rules[k].unit;
  if (!store) return;

  // Price and weight are worked out in 64 bits, so a large count read from the text cannot wrap
  // them round to a small figure.
  const int64_t price = int64_t{store->value} * count;
  const uint64_t weight =
      goCheatMode ? 0 : uint64_t{goConfigurationWeight(configuration)} + uint64_t{store->weight} * count;
  if (money < price || weight > goWeightLimit) {
    // The list already shows the refused choice, so it is set back to what the pylon still
    // carries.
    SetListText(list, LabelOnPylon(configuration, pylon));
    return;
  }
  // The pylon is emptied first so that the units added next make up exactly the chosen count. For
  // None, this is all there is to do.
  EmptyPylon(configuration, pylon);
  if (store->enumeration != PUT_NONE)
    for (int32_t i = 0; i < count; ++i) _bPlayerArmament_AddPylonUnit(configuration, pylon, store->enumeration);
  // All lists are refilled, not just this one, because the choices for each pylon are worked out
  // from the whole configuration.
  goFillPylonLists(widgets, configuration, weaponsAllowed);
  goShowPylonPictures(goWindow, pictures, configuration);
}

// Tries the preset on the real configuration and puts the old contents back if money or weight
// forbids it.
void goApplyPreset(HWND window, GoTextList* presetList, GoPylonPictures* pictures, GoLoadoutWidgets* widgets,
                   ArmamentConfiguration* configuration, int32_t money, const char* weaponsAllowed) {
  if (!presetList || !configuration) return;
  // This copy must be taken before the pylons are emptied, as it is the only way back after a
  // refusal.
  const ArmamentConfiguration before = *configuration;
  EmptyConfiguration(configuration);
  goLoadPresetStores(presetList->text, configuration, weaponsAllowed);
  const uint32_t weight = goConfigurationWeight(configuration);
  // Lists, pictures and goLastPreset are updated only after acceptance, so on a refusal just the
  // configuration and the preset's name need restoring.
  if (money > 0 && weight <= goWeightLimit) {
    goFillPylonLists(widgets, configuration, weaponsAllowed);
    goShowPylonPictures(window, pictures, configuration);
    CopyText(goLastPreset, presetList->text);
    return;
  }
  // Money exactly 0 refuses silently: nothing can be bought, and no box
  // names a shortage that is not there.
  if (money < 0)
    goMessageBox(window, Text(58), Text(57));
  else if (weight > goWeightLimit)
    goMessageBox(window, Text(60), Text(59));
  *configuration = before;
  SetListText(presetList, goLastPreset);
}

namespace {

// Two configurations hold the same stores: empty pylons match whichever
// None entry they carry.
bool SameStores(const ArmamentConfiguration& a, const ArmamentConfiguration& b) {
  for (int32_t pylon = 0; pylon < PYLON_COUNT; ++pylon) {
    const ArmamentPylon &p = a.pylons[pylon], &q = b.pylons[pylon];
    const bool emptyP = p.units == 0, emptyQ = q.units == 0;
    if (emptyP != emptyQ) return false;
    if (!emptyP && (p.units != q.units || p.store != q.store)) return false;
  }
  return true;
}

// The configuration a preset gives on an empty one.
bool PresetGives(const char* preset, const ArmamentConfiguration& configuration, const char* weaponsAllowed) {
  // The preset is built in a scratch configuration, leaving the real one alone. It is emptied
  // through the armament operations first, to start from the same state as in goApplyPreset.
  ArmamentConfiguration made{};
  EmptyConfiguration(&made);
  goLoadPresetStores(preset, &made, weaponsAllowed);
  return SameStores(made, configuration);
}

}  // namespace

// Finds the preset name by comparing stores, since the pylons may have been changed one by one
// after a preset was applied. Two presets can give the same stores, for instance when the filter
// removes what sets them apart, and then the one last accepted is preferred.
void goShowAppliedPreset(GoTextList* presetList, const ArmamentConfiguration* configuration,
                         const char* weaponsAllowed) {
  if (!presetList || !presetList->text || !configuration) return;
  // The preset last accepted, when the stores are still what it gave; else
  // the first preset of the list that gives them; else none.
  if (goLastPreset[0] && PresetGives(goLastPreset, *configuration, weaponsAllowed) &&
      goFindItem(presetList->items, goLastPreset) >= 0) {
    SetListText(presetList, goLastPreset);
    return;
  }
  for (const GoItem* item = presetList->items; item; item = item->older)
    if (item->text && PresetGives(item->text, *configuration, weaponsAllowed)) {
      SetListText(presetList, item->text);
      return;
    }
  // No preset gives these stores, so the name is cleared instead of showing one that no longer
  // fits.
  SetListText(presetList, "");
}

// Adds stores to what the configuration already holds, so callers wanting the bare preset must
// empty it first. The kind of preset is recognised by words within its name. A name with several
// of them gets bombs, then missiles, then fuel, each using the pylons left over. The result is 1
// even if no word matched.
int32_t goLoadPresetStores(const char* preset, ArmamentConfiguration* configuration, const char* weaponsAllowed) {
  if (!preset || !configuration) return 0;
  // Store numbers in the order they are tried. The elements are one byte each, which is why sizeof
  // serves as the count below; a wider type would break that.
  static const int8_t kBombs[] = {27, 26, 25, 24, 23, 22, 21, 20, 19};
  static const int8_t kMissiles[] = {11, 10, 16, 15, 14, 13, 12, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
  if (Contains(preset, Text(24)) || Contains(preset, Text(23)))
    AllocatePasses(configuration, kBombs, static_cast<int>(sizeof kBombs), weaponsAllowed);
  if (Contains(preset, Text(188)) || Contains(preset, Text(187)))
    AllocatePasses(configuration, kMissiles, static_cast<int>(sizeof kMissiles), weaponsAllowed);
  if (Contains(preset, Text(108)) || Contains(preset, Text(107))) {
    // One fuselage tank and two wing tanks are tried once each, with no repeated passes as for the
    // weapons.
    static const uint8_t kFuel[] = {PUT_FUEL_FUSELAGE, PUT_FUEL_WING, PUT_FUEL_WING};
    for (uint8_t store : kFuel)
      if (goStoreAllowed(p_cPlayerArmament_UnitShortLabel_(store), weaponsAllowed))
        _iPlayerArmament_AllocatePylonUnit(configuration, store);
  }
  return 1;
}

// Starts from an initialised configuration and applies a fixed preset with no filter, so a
// mission's restrictions have to be applied by the caller.
ArmamentConfiguration goStandardLoadout() {
  ArmamentConfiguration loadout{};
  _PlayerArmament_InitialiseConfiguration(&loadout);
  goLoadPresetStores(goGetString(goDataModule(), 75), &loadout, nullptr);
  return loadout;
}

void goHidePylonPictures(GoPylonPictures* pictures) {
  if (!pictures) return;
  for (auto& pylon : pictures->slots)
    for (GoPicture* slot : pylon)
      if (slot) goHideWidget(slot);
}

// Hides all the pictures, then shows at most one for each pylon, chosen by store and number of
// units.
void goShowPylonPictures(HWND, GoPylonPictures* pictures, const ArmamentConfiguration* configuration) {
  if (!pictures || !configuration) return;
  goHidePylonPictures(pictures);
  for (int32_t pylon = 0; pylon < PYLON_COUNT; ++pylon) {
    const int32_t units = _iPlayerArmament_NumberOfUnits(configuration, pylon);
    const int32_t store = _ePlayerArmament_TypeOfUnit(configuration, pylon);
    if (units <= 0 || store == PUT_NONE || store == PUT_NONE2) continue;
    int32_t slot = -1;
    // Each kind of store has its own run of slots, picked by count: 2 units of a store up to 16
    // use slot 1, 3 bombs use slot 5, 1 LAU3A uses slot 6, and the remaining stores share slot 9.
    if (store <= 16)
      slot = units - 1;
    else if (store == PUT_LAU3A)
      slot = units + 5;
    else if (store >= PUT_MK82 && store <= PUT_GBU16)
      slot = units + 2;
    else
      slot = 9;
    // A count too large for the table shows no picture instead of reading past the slots.
    if (slot < 0 || slot >= GO_PYLON_SLOTS) continue;
    if (GoPicture* w = pictures->slots[pylon][slot]) {
      goShowWidget(w);
      goRedrawWidget(0, w);
    }
  }
}

// Fills the store browser's panel. Returns 0 and leaves the panel alone if the number is outside 0
// to 30 or has no entry.
int32_t goShowStoreDetails(HWND window, GoLabel* name, GoPicture* picture, GoLabel* weight,
                           GoTextPanel* description, int32_t store) {
  if (store < 0 || store > 30) return 0;
  PylonUnitDBE* e = WritableStore(store);
  if (!e) return 0;
  SetText(window, name, e->name);
  // Pictures are loaded when a store is first shown and kept in its database entry. A failed load
  // leaves the cache null, so the next showing tries again.
  if (!e->pictureCache && e->picture && e->value > 0) {
    e->pictureCache = goLoadPicture(e->picture, 180, 80);
    // The mask is the picture's name up to its first "." with "M.TGA".
    std::string mask(e->picture);
    // "BOMB.TGA" gives "BOMBM.TGA". A name without a dot is kept whole and gets the same ending.
    mask = mask.substr(0, mask.find('.')) + "M.TGA";
    if (e->pictureCache) e->maskCache = goLoadPicture(mask.c_str(), 180, 80);
  }
  if (picture) goSetPicture(picture, e->pictureCache, e->maskCache, 180, 80);
  char text[64];
  goFormatKilograms(e->weight, text, sizeof text);
  SetText(window, weight, text);
  SetText(window, description, e->description);
  return 1;
}

void goShowLoadoutTotals(HWND window, GoLabel* remaining, const ArmamentConfiguration* configuration) {
  char text[64];
  // Subtracting as double lets an overweight loadout show a negative remainder; unsigned
  // arithmetic would wrap to a huge one.
  goFormatKilograms(double{goWeightLimit} - goConfigurationWeight(configuration), text, sizeof text);
  SetText(window, remaining, text);
}

// Takes grams and prints kilograms without trailing zeros: 2500 becomes "2.5Kg" and 3000 becomes
// "3Kg".
void goFormatKilograms(double grams, char* out, size_t size) {
  if (out && size) std::snprintf(out, size, "%gKg", grams * 0.001);
}

// Only the cached pointers are cleared; nothing is freed here. The next goShowStoreDetails for a
// store loads its picture and mask again.
void goForgetStorePictures() {
  for (int32_t store = 0; store < PYLON_UNIT_TYPES; ++store)
    if (PylonUnitDBE* e = WritableStore(store)) e->pictureCache = e->maskCache = nullptr;
}

// Translates a browser category to the group number used in the store database. The two do not run
// in the same order: bombs are group 3 and anti-ship stores group 2. An unknown category gives -1.
int32_t goCategoryStoreGroup(int32_t category) {
  switch (category) {
    case GO_CATEGORY_ALL: return GO_ANY_STORE_GROUP;
    case GO_CATEGORY_AIR_TO_AIR: return 0;
    case GO_CATEGORY_AIR_TO_GROUND: return 1;
    case GO_CATEGORY_BOMBS: return 3;
    case GO_CATEGORY_ANTI_SHIP: return 2;
    case GO_CATEGORY_MISC: return 4;
    default: return -1;
  }
}

// Steps down to the nearest offered store of the active category. It does not wrap round: at the
// first one the current store is returned.
int32_t goPreviousStore(int32_t left, int32_t right, int32_t current) {
  const int32_t group = GroupOf(left, right);
  for (int32_t s = current - 1; s >= 0; --s)
    if (InGroup(s, group)) return s;
  return current;
}

// The upward counterpart, ending at 30, the highest number goShowStoreDetails accepts.
int32_t goNextStore(int32_t left, int32_t right, int32_t current) {
  const int32_t group = GroupOf(left, right);
  for (int32_t s = current + 1; s <= 30; ++s)
    if (InGroup(s, group)) return s;
  return current;
}

// Only one of the two category lists may be active, so the other is set to -1. Unlike the previous
// and next steps, the current store is kept if it already fits the category.
int32_t goChooseCategoryLeft(int32_t left, int32_t* right, int32_t current) {
  if (right) *right = -1;
  return ChooseCategory(left, current);
}

// The left choice has to become -1 here, because GroupOf looks at the right one only then. The 3
// added matches the offset used there.
int32_t goChooseCategoryRight(int32_t* left, int32_t right, int32_t current) {
  if (left) *left = -1;
  return ChooseCategory(right + 3, current);
}
