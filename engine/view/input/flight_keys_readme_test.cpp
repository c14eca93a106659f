// The README's table of flight keys is the binding tables' own: the table is
// built here from the general, view and flight binding lists and the key
// functions' meanings, and must match the README's text between its markers
// (a failure prints the table to put there). The training lessons' lines name
// the keys the same tables give for what they ask, in every language.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/objects/message_table.h"
#include "engine/view/input/input_handler.h"
#include "platform/resources.h"

namespace {

enum Group { kFlying, kWeapons, kDisplays, kWingmen, kMenus, kGroups };
const char* const kGroupNames[kGroups] = {"Flying", "Weapons and targeting", "Displays and views", "Wingmen",
                                          "Pause and menus"};

struct Meaning {
  Group group;
  const char* text;
};

// What each key function does in flight, by its slot.
const std::map<uint8_t, Meaning>& Meanings() {
  static const std::map<uint8_t, Meaning> m = {
      // Flying.
      {82, {kFlying, "stick left (held)"}},
      {84, {kFlying, "stick right (held)"}},
      {86, {kFlying, "stick forward, nose down (held)"}},
      {88, {kFlying, "stick back, nose up (held)"}},
      {90, {kFlying, "rudder left (held)"}},
      {92, {kFlying, "rudder right (held)"}},
      {52, {kFlying, "throttle down (held)"}},
      {53, {kFlying, "throttle up (held)"}},
      {51, {kFlying, "throttle to idle"}},
      {54, {kFlying, "throttle 10%"}},
      {55, {kFlying, "throttle 20%"}},
      {56, {kFlying, "throttle 30%"}},
      {57, {kFlying, "throttle 40%"}},
      {58, {kFlying, "throttle 50%"}},
      {59, {kFlying, "throttle 60%"}},
      {60, {kFlying, "throttle 70%"}},
      {61, {kFlying, "throttle 80%"}},
      {62, {kFlying, "throttle 90%"}},
      {63, {kFlying, "throttle 100%"}},
      {64, {kFlying, "afterburner down a stage"}},
      {65, {kFlying, "afterburner on, then up a stage"}},
      {66, {kFlying, "engine start and stop"}},
      {95, {kFlying, "landing gear up and down"}},
      {93, {kFlying, "airbrake in and out"}},
      {97, {kFlying, "wheel brakes on and off"}},
      {94, {kFlying, "the flight model's switched control on and off"}},
      {72, {kFlying, "autopilot: hold level flight (again: off)"}},
      {73, {kFlying, "autopilot: land on the nearest strip's beacon (again: off)"}},
      {122, {kFlying,
             "eject: the first press arms the seat and the HUD blinks `*EJECT*`; a second press within 8 s "
             "ejects"}},
      // Weapons and targeting.
      {75, {kWeapons,
            "HUD mode: 1 navigation, 2 bombs (CCIP), 3 guided bombs, 4 air-to-ground missiles, 5 air-to-air "
            "missiles, 6 gun, 7 rockets or gun at ground targets, 8 anti-radiation missiles, 9 dogfight "
            "(air-to-air missiles and gun), 0 landing (a weapon mode the jet carries nothing for stays "
            "unchosen, with a message)"}},
      {77, {kWeapons, "next HUD mode the jet has weapons for"}},
      {76, {kWeapons, "previous HUD mode the jet has weapons for"}},
      {48, {kWeapons, "fire the selected weapon (held: the gun fires on)"}},
      {47, {kWeapons, "fire the gun in any mode (held)"}},
      {108, {kWeapons, "next weapon of the mode"}},
      {109, {kWeapons, "previous weapon of the mode"}},
      {100, {kWeapons, "weapon modes: next target; navigation and landing: next waypoint"}},
      {101, {kWeapons, "weapon modes: previous target; navigation and landing: previous waypoint"}},
      {96, {kWeapons, "radar on and off"}},
      {70, {kWeapons, "targets: enemies only, or friends and enemies"}},
      {98, {kWeapons, "bomb modes: the free targeting cursor on and off"}},
      {112, {kWeapons, "cursor left"}},
      {113, {kWeapons, "cursor right"}},
      {114, {kWeapons, "cursor up"}},
      {115, {kWeapons, "cursor down"}},
      {116, {kWeapons, "designate the target under the cursor"}},
      {123, {kWeapons, "describe the target"}},
      {44, {kWeapons, "drop chaff"}},
      {45, {kWeapons, "drop flares"}},
      // Displays and views.
      {124, {kDisplays, "cockpit view"}},
      {1, {kDisplays, "cockpit view"}},
      {2, {kDisplays, "orbit view (again: its other mode)"}},
      {7, {kDisplays, "chase view"}},
      {8, {kDisplays, "fly-by view"}},
      {10, {kDisplays, "trail view"}},
      {78, {kDisplays, "weapon view"}},
      {79, {kDisplays, "target view"}},
      {3, {kDisplays, "look forward"}},
      {4, {kDisplays, "look back"}},
      {5, {kDisplays, "look right"}},
      {6, {kDisplays, "look left"}},
      {74, {kDisplays,
            "cockpit: glance at the panel and out (1 and 3 down to the left and right, 2 over the shoulder, 4 "
            "and 6 at the left and right displays, 5 down, 7 and 9 ahead to the left and right, 8 ahead and a "
            "little down; 0 straight ahead again)"}},
      {11, {kDisplays, "outside views: turn the view"}},
      {12, {kDisplays, "outside views: turn the view"}},
      {13, {kDisplays, "outside views: turn the view"}},
      {14, {kDisplays, "outside views: turn the view"}},
      {15, {kDisplays, "outside views: turn the view"}},
      {16, {kDisplays, "outside views: turn the view"}},
      {17, {kDisplays, "outside views: turn the view"}},
      {18, {kDisplays, "outside views: turn the view"}},
      {19, {kDisplays, "outside views: zoom in"}},
      {20, {kDisplays, "outside views: zoom out"}},
      {22, {kDisplays, "next kind of object to watch"}},
      {23, {kDisplays, "previous kind of object to watch"}},
      {24, {kDisplays, "next object of that kind"}},
      {36, {kDisplays, "free camera"}},
      {37, {kDisplays, "free camera: down (held)"}},
      {102, {kDisplays, "map and radar range up"}},
      {103, {kDisplays, "map and radar range down"}},
      {104, {kDisplays, "left display: next page"}},
      {105, {kDisplays, "left display: previous page"}},
      {106, {kDisplays, "right display: next page"}},
      {107, {kDisplays, "right display: previous page"}},
      {110, {kDisplays, "display selector back"}},
      {111, {kDisplays, "display selector on"}},
      {120, {kDisplays, "first display switch: the HUD altimeter shows the height above the ground (R) or the "
                        "barometric altitude (B)"}},
      {121, {kDisplays, "second display switch"}},
      {117, {kDisplays, "cockpit: seat lower"}},
      {118, {kDisplays, "cockpit: seat higher"}},
      {119, {kDisplays, "cockpit: seat back to its level"}},
      {71, {kDisplays, "cockpit drawn or not"}},
      {99, {kDisplays, "cockpit option on and off"}},
      {67, {kDisplays, "HUD colour"}},
      {68, {kDisplays, "display colour"}},
      {26, {kDisplays, "message colour"}},
      {25, {kDisplays, "clear the messages"}},
      {32, {kDisplays, "describe the object watched"}},
      {69, {kDisplays, "voice warnings on and off"}},
      // Wingmen.
      {132, {kWingmen, "wingman: engage my target"}},
      {133, {kWingmen, "second section: engage my target"}},
      {134, {kWingmen, "whole flight: engage my target"}},
      {135, {kWingmen, "rejoin"}},
      {125, {kWingmen, "line abreast to starboard"}},
      {126, {kWingmen, "line abreast to port"}},
      {127, {kWingmen, "line astern"}},
      {128, {kWingmen, "echelon to starboard"}},
      {129, {kWingmen, "echelon to port"}},
      {130, {kWingmen, "tighten the formation"}},
      {131, {kWingmen, "loosen the formation"}},
      // Pause and menus.
      {35, {kMenus, "pause and resume"}},
      {33, {kMenus, "the flight's menu (restart, briefing room, cancel); in a network game, ends the flight at once"}},
      {80, {kMenus, "the flight's menu (restart, briefing room, cancel); in a network game, ends the flight at once"}},
      {34, {kMenus, "type a message to the other players"}},
      {42, {kMenus, "screenshot"}},
      {39, {kMenus, "debug tools: action L"}},
      {40, {kMenus, "debug tools: action O"}},
      {41, {kMenus, "debug tools: refuel and rearm"}},
      {43, {kMenus, "debug tools: debug page"}},
  };
  return m;
}

std::string KeyName(uint32_t key) {
  if (key >= 'A' && key <= 'Z') return std::string(1, static_cast<char>(key));
  if (key >= '0' && key <= '9') return std::string(1, static_cast<char>(key));
  if (key >= 0x70 && key <= 0x7B) return "F" + std::to_string(key - 0x6F);
  if (key >= 0x60 && key <= 0x69) return "keypad " + std::to_string(key - 0x60);
  switch (key) {
    case 0x09: return "Tab";
    case 0x0D: return "Enter";
    case 0x13: return "Pause";
    case 0x1B: return "Esc";
    case 0x20: return "Space";
    case 0x25: return "Left";
    case 0x26: return "Up";
    case 0x27: return "Right";
    case 0x28: return "Down";
    case 0x2D: return "Insert";
    case 0x2E: return "Delete";
    case 0x6A: return "keypad *";
    case 0x6B: return "keypad +";
    case 0x6D: return "keypad -";
    case 0xBB: return "=";
    case 0xBC: return ",";
    case 0xBD: return "-";
    case 0xBE: return ".";
    case 0xBF: return "/";
    case 0xC0: return "`";
    case 0xDB: return "[";
    case 0xDD: return "]";
    case 0xDF: return "`";
  }
  return "?";
}

std::string Binding(const KeyBinding& b) {
  std::string s;
  if (b.flags & KEY_CTRL) s += "Ctrl+";
  if (b.flags & KEY_ALT) s += "Alt+";
  if (b.flags & KEY_SHIFT) s += "Shift+";
  return s + KeyName(b.key);
}

// The table: one row per key function, its keys in the lists' order (key
// presses only; a release ends what a press started). The flight list comes
// first, as its layer is on top in flight.
std::string Table() {
  struct Row {
    std::vector<std::string> keys;
    std::string text;
  };
  std::vector<std::pair<uint8_t, Row>> rows[kGroups];
  for (const KeyBinding* list : {FlightKeyBindings, ViewKeyBindings, GeneralKeyBindings}) {
    for (const KeyBinding* b = list; b->flags != 0xFFFF; ++b) {
      if (!(b->flags & KEY_DOWN)) continue;
      const auto found = Meanings().find(b->function);
      EXPECT_NE(found, Meanings().end()) << "no meaning for key function " << int{b->function};
      if (found == Meanings().end()) continue;
      auto& group = rows[found->second.group];
      std::pair<uint8_t, Row>* row = nullptr;
      for (auto& r : group)
        if (r.second.text == found->second.text) row = &r;
      if (!row) {
        group.push_back({b->function, Row{{}, found->second.text}});
        row = &group.back();
      }
      const std::string name = Binding(*b);
      bool seen = false;
      for (const std::string& k : row->second.keys) seen |= k == name;
      if (!seen) row->second.keys.push_back(name);
    }
  }
  std::ostringstream out;
  out << "| Group | Keys | What they do |\n|---|---|---|\n";
  for (int g = 0; g < kGroups; ++g)
    for (const auto& [slot, row] : rows[g]) {
      out << "| " << kGroupNames[g] << " | ";
      for (size_t i = 0; i < row.keys.size(); ++i) {
        std::string k = row.keys[i];
        if (k == "|") k = "\\|";
        out << (i ? ", " : "") << "`" << k << "`";
      }
      out << " | " << row.text << " |\n";
    }
  return out.str();
}

// The key functions each training line names a key for, by message number;
// a line not listed names none. Slots as in Meanings.
const std::map<int32_t, std::set<uint8_t>>& LessonKeys() {
  static const std::map<int32_t, std::set<uint8_t>> k = {
      // Take-off.
      {479, {63}},         // <SHIFT+0>: thrust 100%
      {489, {97}},         // 'w': the wheel brakes
      {492, {95}},         // 'g': the gear
      {493, {95}},         // 'g'
      {494, {120}},        // 'j': radar height on the HUD
      {497, {57}},         // <SHIFT+4>: thrust 40%
      {501, {33, 80}},     // <Ctrl+q>: back to the menus
      {510, {58}},         // <SHIFT+5>: thrust 50%
      {511, {65}},         // the afterburner
      {512, {95}},         // 'g'
      {513, {120}},        // 'j'
      {514, {33, 80}},     // <Ctrl+q>
      // Navigation.
      {520, {75}},         // '1': the HUD's navigation mode
      {531, {100, 101}},   // <TAB>, <SHIFT><TAB>: the waypoints
      {544, {33, 80}},     // <Ctrl+q>
      {551, {75, 100}},    // '1', <TAB>
      // Escort.
      {585, {33, 80}},     // <CTRL+q>
      // Air to air.
      {606, {95}},         // 'G'
      {615, {100}},        // <TAB>
      {617, {99}},         // 'V': the displays over the view
      {618, {104, 102, 103}},  // '[': a display's page; <INSERT>/<DEL>: the range
      {622, {120}},        // 'J'
      {628, {75}},         // '5': the missiles' HUD mode
      {630, {108}},        // <ENTER>: the next weapon
      {635, {48}},         // <SPACE>: fire
      {638, {33, 80}},     // <CTRL+q>
      // Landing.
      {644, {100}},        // <TAB>
      {650, {75}},         // '0': the HUD's landing mode
      {663, {52, 53}},     // '-', '=': thrust down and up
      {664, {93}},         // 'b': the airbrakes
      {667, {100}},        // <TAB>: waypoint 0 after waypoint 1, the route's last
      {670, {95}},         // 'g'
      {697, {100}},        // <TAB>: waypoint 1 again
      {700, {97}},         // 'w': the wheel brakes
      {701, {66}},         // <SHIFT+E>: the engine off
  };
  return k;
}
// Quoted letters that name no key: the HUD's upside-down 'V', the heading
// to waypoint indicator.
const std::set<std::pair<int32_t, std::string>> kNotKeys = {{524, "V"}, {551, "V"}};

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A key as the lessons write it, in the tables' names: <SHIFT+0> is
// "Shift+0", <Ctrl+q> "Ctrl+Q", <DEL> "Delete", 'g' "G".
std::string LessonKeyName(const std::string& written) {
  std::string name, rest = Upper(written);
  for (const auto& [word, qualifier] : {std::pair{"SHIFT+", "Shift+"}, {"CTRL+", "Ctrl+"}, {"ALT+", "Alt+"}})
    if (rest.rfind(word, 0) == 0) name += qualifier, rest = rest.substr(std::strlen(word));
  static const std::map<std::string, std::string> kWords = {
      {"TAB", "Tab"}, {"ENTER", "Enter"}, {"SPACE", "Space"}, {"INSERT", "Insert"}, {"DEL", "Delete"}, {"ESC", "Esc"}};
  const auto word = kWords.find(rest);
  return name + (word != kWords.end() ? word->second : rest);
}

// The keys a line names: <...> marks and single quoted characters. A lone
// <SHIFT> before another mark qualifies it (<SHIFT><TAB>); on its own
// ("<SHIFT> and a number key") it names no one key.
std::vector<std::string> LessonKeysIn(const std::string& text) {
  std::vector<std::string> keys;
  std::string qualifier;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<') {
      const size_t close = text.find('>', i);
      if (close == std::string::npos) break;
      const std::string mark = text.substr(i + 1, close - i - 1);
      const bool qualifies = Upper(mark) == "SHIFT" || Upper(mark) == "CTRL" || Upper(mark) == "ALT";
      if (qualifies && close + 1 < text.size() && text[close + 1] == '<') qualifier = mark + "+";
      else if (!qualifies) keys.push_back(LessonKeyName(qualifier + mark)), qualifier.clear();
      i = close;
    } else if (text[i] == '\'' && i + 2 < text.size() && text[i + 2] == '\'' && text[i + 1] != ' ') {
      keys.push_back(LessonKeyName(std::string(1, text[i + 1])));
      i += 2;
    }
  }
  return keys;
}

TEST(LessonKeys, EveryTrainingLineNamesTheKeysOfTheBindingTables) {
  // Every key-down binding's name, with the functions it calls.
  std::map<std::string, std::set<uint8_t>> bound;
  for (const KeyBinding* list : {FlightKeyBindings, ViewKeyBindings, GeneralKeyBindings})
    for (const KeyBinding* b = list; b->flags != 0xFFFF; ++b)
      if (b->flags & KEY_DOWN) bound[Binding(*b)].insert(b->function);
  const uint16_t saved = stLanguage;
  for (uint16_t language : {LANG_GERMAN, LANG_ENGLISH, LANG_FRENCH}) {
    stLanguage = language;
    for (int32_t id = 477; id < ST_MESSAGE_COUNT; ++id) {
      const char* text = stGetMessageString_(id);
      if (!text) continue;
      SCOPED_TRACE(std::to_string(id) + " in language " + std::to_string(language) + ": " + text);
      const auto listed = LessonKeys().find(id);
      const std::set<uint8_t> meant = listed == LessonKeys().end() ? std::set<uint8_t>{} : listed->second;
      std::set<uint8_t> named;
      for (const std::string& key : LessonKeysIn(text)) {
        if (kNotKeys.count({id, key})) continue;
        const auto found = bound.find(key);
        EXPECT_NE(found, bound.end()) << "'" << key << "' is no key of the binding tables";
        if (found == bound.end()) continue;
        bool fits = false;
        for (uint8_t f : found->second) {
          if (!meant.count(f)) continue;
          fits = true;
          named.insert(f);
        }
        EXPECT_TRUE(fits) << "'" << key << "' does not do what the line asks";
      }
      for (uint8_t f : meant) EXPECT_TRUE(named.count(f)) << "no key named for function " << int{f};
    }
  }
  stLanguage = saved;
}

TEST(FlightKeysReadme, TheReadmeTableIsTheBindingTables) {
  std::ifstream in(std::string(QOR_SOURCE_DIR) + "/README.md");
  ASSERT_TRUE(in) << "README.md";
  std::stringstream whole;
  whole << in.rdbuf();
  const std::string text = whole.str();
  const std::string begin = "<!-- flight keys: generated from the binding tables -->\n";
  const std::string end = "<!-- end of flight keys -->";
  const size_t a = text.find(begin);
  const size_t b = text.find(end);
  ASSERT_NE(a, std::string::npos);
  ASSERT_NE(b, std::string::npos);
  const std::string table = Table();
  EXPECT_EQ(text.substr(a + begin.size(), b - a - begin.size()), table) << "the README's table should read:\n"
                                                                        << table;
}

}  // namespace
