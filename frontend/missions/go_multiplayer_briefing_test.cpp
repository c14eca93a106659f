// The multiplayer missions' briefings against their mission files and the
// lobby. Each record of the multiplayer description file, read from the data
// library as the game reads it, names a mission of a theatre's mission file;
// the mission's system object has one objective keeper per side (or one for
// everybody) graded by the objects its groups name. The objectives text the
// lobby shows for the record lists, for each squadron, the primary,
// secondary and bonus objectives and what fails the mission exactly where
// that squadron's keeper grades them ("None." elsewhere), and each line
// names the number of objects its objective needs. A squadron's line is
// headed as the lobby heads its column, with the column's side, and never
// calls the objects of that squadron's own side the enemy; the briefing and
// the debriefing's texts name no squadron by number. The German and French
// texts carry the same numbers in the same lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "engine/loader/loader.h"
#include "frontend/lobby/go_lobby.h"
#include "frontend/lobby/go_net.h"
#include "frontend/missions/go_mission_info.h"
#include "frontend/shell/go_memory.h"
#include "frontend/shell/go_neighbours.h"
#include "frontend/widgets/go_screens.h"
#include "frontend/widgets/go_text_widgets.h"
#include "platform/dynlib.h"
#include "platform/resources.h"
#include "testing/pel_fixture.h"

namespace {

// ---- the mission file, read by the layout of its header, mission records
// and layers ----

struct Record {
  uint32_t reference = 0, classNumber = 0;
  std::vector<uint32_t> words;  // the parameter block
};
struct Player {
  uint32_t squadron = 0;  // the slot word plus one
  uint32_t reference = 0;
};
struct Mission {
  std::vector<std::string> classes;
  // The side word of an aircraft or a vehicle (0 side A, 1 side B), or -1.
  int64_t SideOf(const Record& r) const {
    const std::string name = ClassOf(r);
    const size_t at = name == "Plane" ? 0 : name == "Tank" ? 5 : r.words.size();
    return at < r.words.size() ? r.words[at] : -1;
  }
  std::vector<Player> players;
  std::vector<Record> objects;  // in creation order
  std::string ClassOf(const Record& r) const { return r.classNumber < classes.size() ? classes[r.classNumber] : ""; }
  const Record* Find(uint32_t reference) const {
    for (const Record& r : objects)
      if (r.reference == reference) return &r;
    return nullptr;
  }
};

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::string bytes(in ? static_cast<size_t>(in.tellg()) : 0, '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return in ? bytes : std::string();
}

class Reader {
 public:
  explicit Reader(const std::string& bytes) : bytes_(bytes) {}
  bool ok() const { return !bytes_.empty() && !failed_; }
  void Seek(uint32_t at) { at_ = at; }
  uint32_t U32() {
    if (at_ + 4 > bytes_.size()) return Fail();
    const auto* p = reinterpret_cast<const uint8_t*>(bytes_.data()) + at_;
    at_ += 4;
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
  }
  void Skip(uint32_t n) { at_ = at_ + n <= bytes_.size() ? at_ + n : static_cast<uint32_t>(Fail()); }
  std::string Name() {
    std::string s;
    while (at_ < bytes_.size() && bytes_[at_]) s += bytes_[at_++];
    Skip(1);
    return s;
  }
  std::vector<uint32_t> Table() {
    std::vector<uint32_t> t(U32());
    if (t.size() > bytes_.size() / 4) {
      Fail();
      return {};
    }
    for (uint32_t& v : t) v = U32();
    return t;
  }
  Record Object() {
    Record r;
    r.reference = U32();
    if (!r.reference) return r;
    r.classNumber = U32();
    U32();  // active
    const uint32_t length = U32();
    if (length > bytes_.size()) {
      Fail();
      return {};
    }
    for (uint32_t i = 0; i < length / 4; ++i) r.words.push_back(U32());
    Skip(length % 4);
    return r;
  }

 private:
  uint32_t Fail() {
    failed_ = true;
    at_ = static_cast<uint32_t>(bytes_.size());
    return 0;
  }
  const std::string& bytes_;
  uint32_t at_ = 0;
  bool failed_ = false;
};

Mission ReadMission(const std::string& path, uint32_t number) {
  Mission m;
  const std::string bytes = FileBytes(path);
  Reader r(bytes);
  r.U32();
  r.Name();
  const std::vector<uint32_t> missions = r.Table(), layers = r.Table();
  r.Skip(16);  // the front end's words
  for (int table = 0; table < 5; ++table) r.Table();  // maps, hashes, arcs, routes
  for (uint32_t n = r.U32(), i = 0; i < n && r.ok(); ++i) {  // times of day
    r.Skip(8);
    r.Skip(r.U32());
  }
  for (uint32_t n = r.U32(), i = 0; i < n && r.ok(); ++i) r.Name();  // strings
  for (uint32_t n = r.U32(), i = 0; i < n && r.ok(); ++i) m.classes.push_back(r.Name());
  if (!r.ok() || number >= missions.size()) return {};
  r.Seek(missions[number]);
  r.Skip(16);
  for (uint32_t layer : r.Table()) {
    if (layer >= layers.size()) return {};
    Reader l(bytes);
    l.Seek(layers[layer]);
    l.U32();
    for (uint32_t n = l.U32(), i = 0; i < n && l.ok(); ++i) {
      const uint32_t slot = l.U32();
      l.U32();  // the record's length
      m.players.push_back({slot + 1, l.Object().reference});
    }
    l.U32();
    for (Record o = l.Object(); o.reference && l.ok(); o = l.Object()) m.objects.push_back(o);
    if (!l.ok()) return {};
  }
  return r.ok() ? m : Mission{};
}

// ---- what a mission's keepers grade ----

enum Grade { kPrimary, kSecondary, kBonus, kFailure, kGrades };
const char* const kGradeNames[kGrades] = {"primary", "secondary", "bonus", "failure"};

struct Graded {
  bool graded = false;
  bool guarded = false;   // complete from the start; the event fails it
  uint32_t needed = 0;    // objects the event needs, the largest of its watchers
  std::vector<int64_t> sides;  // the side words of the objects its watchers watch
};
using Grading = std::map<uint32_t, std::array<Graded, kGrades>>;  // by squadron
// The side each squadron's pilots fly on, where the mission has sides.
using Sides = std::map<uint32_t, int64_t>;

// A script block: the member table, then groups (a count and references)
// and single words; the groups from `first` on.
std::vector<std::vector<uint32_t>> Groups(const std::vector<uint32_t>& w, size_t first, size_t count,
                                          size_t* end = nullptr) {
  std::vector<std::vector<uint32_t>> groups;
  size_t at = first;
  for (size_t g = 0; g < count && at < w.size(); ++g) {
    const size_t n = w[at++];
    groups.emplace_back(w.begin() + static_cast<std::ptrdiff_t>(std::min(at, w.size())),
                        w.begin() + static_cast<std::ptrdiff_t>(std::min(at + n, w.size())));
    at += n;
  }
  if (end) *end = at;
  return groups;
}
size_t AfterMembers(const std::vector<uint32_t>& w) { return w.empty() ? 0 : 1 + w[0]; }

// How many objects the event of a watcher of the multiplayer missions needs:
// destroyed, shot down or seen, by its class's rule.
uint32_t Needed(const Mission& m, const Record& watcher) {
  const std::string name = m.ClassOf(watcher);
  const auto groups = Groups(watcher.words, AfterMembers(watcher.words), 1);
  const uint32_t members = groups.empty() ? 0 : static_cast<uint32_t>(groups[0].size());
  if (name == "Moroc_multi_planes_dead" || name == "Moroc_Multi_2_PlanesDead" || name == "Moroc_multi_Home" ||
      name == "Planes_Dead_Obj_Done")
    return 4;  // more than 3
  if (name == "Moroc_multi_planecheck") return members;  // none left
  if (name == "Moroc_multi_Truck") return members - 3;    // fewer than 4 left
  if (name == "Moroc_Multi_2_RwayDead" || name == "test_for_lear_death" || name == "mm3_plane_death") return 1;
  ADD_FAILURE() << "no rule for a watcher of class " << name;
  return 0;
}

void Add(Graded& g, uint32_t needed) {
  g.graded = true;
  g.needed = std::max(g.needed, needed);
}

Grading MultiplayerGrading(const Mission& m, const Record& controller, Sides* squadronSides) {
  Grading grading;
  const std::vector<uint32_t>& w = controller.words;
  const size_t guardsAt = AfterMembers(w);
  if (guardsAt + 4 > w.size()) return grading;
  const auto groups = Groups(w, guardsAt + 4, 16);
  EXPECT_EQ(groups.size(), 16u);
  if (groups.size() != 16) return grading;
  const struct {
    size_t first;
    uint32_t secondaryGuard, bonusGuard;
  } sides[2] = {{0, w[guardsAt], w[guardsAt + 2]}, {6, w[guardsAt + 1], w[guardsAt + 3]}};
  for (const auto& side : sides) {
    const auto& keeper = groups[side.first + 4];
    EXPECT_FALSE(keeper.empty()) << "a keeper for the side of group " << side.first;
    const Record* state = keeper.empty() ? nullptr : m.Find(keeper[0]);
    EXPECT_TRUE(state && m.ClassOf(*state) == "MissionState");
    std::array<Graded, kGrades> grades{};
    for (int g = 0; g < kGrades; ++g)
      for (uint32_t member : groups[side.first + g]) {
        const Record* watcher = m.Find(member);
        EXPECT_NE(watcher, nullptr) << member;
        if (!watcher) continue;
        Add(grades[g], Needed(m, *watcher));
        const auto watched = Groups(watcher->words, AfterMembers(watcher->words), 1);
        for (uint32_t object : watched.empty() ? std::vector<uint32_t>{} : watched[0])
          if (const Record* o = m.Find(object)) grades[g].sides.push_back(m.SideOf(*o));
      }
    grades[kSecondary].guarded = side.secondaryGuard != 0;
    grades[kBonus].guarded = side.bonusGuard != 0;
    for (Grade g : {kSecondary, kBonus}) grades[g].graded |= grades[g].guarded;
    for (uint32_t reference : groups[side.first + 5])
      for (const Player& p : m.players)
        if (p.reference == reference) {
          grading[p.squadron] = grades;
          (*squadronSides)[p.squadron] = side.first ? 1 : 0;
        }
  }
  return grading;
}

// MasterControl passes its objective codes to the keeper its group 7 names;
// the objective controllers it owns send them.
Grading MasterGrading(const Mission& m, const Record& master) {
  Grading grading;
  const auto groups = Groups(master.words, AfterMembers(master.words), 9);
  EXPECT_TRUE(groups.size() == 9 && !groups[6].empty());
  if (groups.size() != 9 || groups[6].empty()) return grading;
  const Record* state = m.Find(groups[6][0]);
  EXPECT_TRUE(state && m.ClassOf(*state) == "MissionState");
  std::array<Graded, kGrades> grades{};
  const std::map<std::string, Grade> kCounting = {
      {"PrimaryControl", kPrimary}, {"SecondaryControl", kSecondary}, {"BonusControl", kBonus}};
  for (const Record& o : m.objects) {
    const std::string name = m.ClassOf(o);
    const bool counting = kCounting.count(name) != 0;
    if ((!counting && name != "FailedControl") || o.words.empty() || o.words.back() != master.reference) continue;
    const auto targets = Groups(o.words, AfterMembers(o.words), 2);
    if (targets.size() != 2 || targets[0].size() + targets[1].size() == 0) continue;
    if (counting) Add(grades[kCounting.at(name)], static_cast<uint32_t>(targets[0].size() + targets[1].size()));
    else Add(grades[kFailure], 1);
  }
  for (const Player& p : m.players) grading[p.squadron] = grades;
  return grading;
}

Grading GradingOf(const Mission& m, Sides* sides) {
  // The system object is the first of the controllers to be set up.
  for (const Record& o : m.objects) {
    const std::string name = m.ClassOf(o);
    if (name == "MultiplayerControl") return MultiplayerGrading(m, o, sides);
    if (name == "MasterControl") return MasterGrading(m, o);
  }
  ADD_FAILURE() << "no system object";
  return {};
}

// ---- the briefing's objectives text ----

std::string shown;
int32_t Capture(HWND, GoWidget*, const char* text) {
  shown = text ? text : "";
  return 1;
}

// The objectives text as the lobby's objectives widget gets it.
std::string ObjectivesText(const GoMissionInfo* record) {
  GoWidget widget{};
  widget.setText = Capture;
  shown.clear();
  goShowMissionTexts(nullptr, record, nullptr, &widget, nullptr);
  return shown;
}

// Its sections (a heading and lines), split at blank lines; each line
// without its indent.
std::vector<std::vector<std::string>> Sections(const std::string& text) {
  std::vector<std::vector<std::string>> sections(1);
  size_t at = 0;
  while (at <= text.size()) {
    const size_t end = std::min(text.find('\n', at), text.size());
    std::string line = text.substr(at, end - at);
    line.erase(0, line.find_first_not_of(' '));
    if (line.empty()) sections.emplace_back();
    else sections.back().push_back(line);
    at = end + 1;
  }
  return sections;
}

std::vector<std::string> Numbers(const std::string& line) {
  std::vector<std::string> out;
  static const std::regex number("\\d+");
  for (auto i = std::sregex_iterator(line.begin(), line.end(), number); i != std::sregex_iterator(); ++i)
    out.push_back(i->str());
  return out;
}

// ---- the lobby's squadron columns ----

// What each language calls the two sides of the display, and the enemy, in
// the game's code page (Windows-1252), as the data library serves texts.
struct Words {
  LANGID language;
  const char *left, *right, *colon, *enemy;
  std::regex byNumber;  // a squadron named by its number
};
const Words& WordsOf(LANGID language) {
  static const Words kWords[3] = {
      {0x0409, "left", "right", ": ", "enemy", std::regex("squadron \\d", std::regex::icase)},
      {0x0407, "links", "rechts", ": ", "feindlich", std::regex("staffel \\d", std::regex::icase)},
      {0x040C, "\xE0 gauche", "\xE0 droite", " : ", "ennemi", std::regex("escadrille \\d", std::regex::icase)},
  };
  for (const Words& w : kWords)
    if (w.language == language) return w;
  return kWords[0];
}

// The start of each squadron's lines: its column's heading on the host's
// lobby of a mission game, as the lobby builds it in the language, and the
// side of the display the column stands on.
std::map<uint32_t, std::string> LobbyHeadings(LANGID language) {
  plat::SetLanguageForTesting(language);
  GoStyle style{};
  goScreenHostLobbyMission(nullptr, GO_MSG_CREATE, 0, reinterpret_cast<intptr_t>(&style));
  const Words& words = WordsOf(language);
  std::map<uint32_t, std::string> headings;
  const GoScreen* lobby = goFindScreen(GO_SCREEN_HOST_LOBBY_MISSION);
  for (uint32_t squadron : {1u, 2u}) {
    const GoScrollList* list = goNetHostMissionLists[squadron - 1];
    for (const GoWidget* w = lobby ? lobby->widgets : nullptr; w && list; w = w->next)
      if (w->type == GO_LABEL && w->rectangle.top == 65 && w->rectangle.left == list->drawing.left)
        headings[squadron] = std::string(static_cast<const GoLabel*>(w)->text) + " (" +
                             (list->drawing.right <= 320 ? words.left : words.right) + ")" + words.colon;
  }
  goScreenList = nullptr;
  goFreeAll();
  return headings;
}

// The objective a squadron is told in a section's lines: the line that
// starts with its heading, or the one line that tells every squadron.
std::string Told(const std::vector<std::string>& lines, uint32_t squadron,
                 const std::map<uint32_t, std::string>& headings) {
  bool headed = false;
  for (const std::string& line : lines)
    for (const auto& [s, heading] : headings) {
      if (line.rfind(heading, 0) != 0) continue;
      headed = true;
      if (s == squadron) return line.substr(heading.size());
    }
  if (lines.size() == 1 && !headed) return lines[0];
  return "(not told)";
}

class MultiplayerBriefing : public qortest::PelTest {
 protected:
  void SetUp() override {
    PelTest::SetUp();
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(plat::ProgramDir());
    data_ = LoadLibraryA("datafile_qor.dll");
    ASSERT_NE(data_, nullptr);
    record_.module = data_;
    goDataFile = &record_;
  }
  void TearDown() override {
    plat::SetLanguageForTesting(0);
    goDataFile = nullptr;
    if (data_) FreeLibrary(data_);
    goFreeAll();
    std::filesystem::current_path(previous_);
    PelTest::TearDown();
  }
  static std::vector<GoMissionInfo*> Records(LANGID language) {
    plat::SetLanguageForTesting(language);
    std::vector<GoMissionInfo*> out;
    for (GoMissionInfo* m = goReadMissionList("MULTIPLAYERINFO.TXT"); m; m = m->Next) out.push_back(m);
    return out;
  }
  HMODULE data_ = nullptr;
  pelDataFileRecord record_{};
  std::filesystem::path previous_;
};

TEST_F(MultiplayerBriefing, EachSquadronIsToldWhatItsKeeperGrades) {
  std::map<LANGID, std::map<uint32_t, std::string>> headings;
  for (LANGID language : {LANGID{0x0409}, LANGID{0x0407}, LANGID{0x040C}}) {
    headings[language] = LobbyHeadings(language);
    ASSERT_EQ(headings[language].size(), 2u) << "the lobby's two headings";
  }
  const std::vector<GoMissionInfo*> english = Records(0x0409);
  ASSERT_EQ(english.size(), 4u);
  std::vector<std::vector<std::vector<std::string>>> englishSections;
  for (GoMissionInfo* record : english) {
    SCOPED_TRACE(record->Title ? record->Title : "(no title)");
    ASSERT_TRUE(record->MISFile && record->DLLFile);
    const Mission mission = ReadMission(plat::ProgramDir() + "/" + record->MISFile,
                                        static_cast<uint32_t>(record->MissionNumber));
    ASSERT_FALSE(mission.objects.empty()) << record->MISFile << " " << record->MissionNumber;
    Sides sides;
    const Grading grading = GradingOf(mission, &sides);
    EXPECT_EQ(grading.size(), 2u) << "both squadrons' pilots have a keeper";
    const auto sections = Sections(ObjectivesText(record));
    englishSections.push_back(sections);
    ASSERT_EQ(sections.size(), size_t{kGrades}) << ObjectivesText(record);
    for (const auto& [squadron, grades] : grading)
      for (int g = 0; g < kGrades; ++g) {
        SCOPED_TRACE(std::string("squadron ") + std::to_string(squadron) + ", " + kGradeNames[g]);
        const std::vector<std::string> lines(sections[g].begin() + 1, sections[g].end());
        const std::string told = Told(lines, squadron, headings[0x0409]);
        EXPECT_EQ(told != "None.", grades[g].graded) << told;
        // Objects of the squadron's own side are not its enemy.
        if (sides.count(squadron) &&
            std::count(grades[g].sides.begin(), grades[g].sides.end(), sides.at(squadron))) {
          EXPECT_EQ(told.find("enemy"), std::string::npos) << told;
        }
        if (grades[g].graded && grades[g].needed > 1) {
          const auto numbers = Numbers(told);
          EXPECT_TRUE(std::find(numbers.begin(), numbers.end(), std::to_string(grades[g].needed)) != numbers.end())
              << told << ": needs " << grades[g].needed;
        }
      }
    // No money is won in a game: no reward shows beside a tick.
    for (const char* reward : {record->PrimaryReward, record->SecondaryReward, record->BonusReward})
      EXPECT_STREQ(reward, "");
  }
  // The same lines with the same numbers in German and French, each headed
  // by the same squadron's heading in that language; the English line that
  // calls nothing the enemy has no enemy in the others either.
  for (LANGID language : {LANGID{0x0407}, LANGID{0x040C}}) {
    const std::vector<GoMissionInfo*> records = Records(language);
    ASSERT_EQ(records.size(), english.size());
    for (size_t i = 0; i < records.size(); ++i) {
      const auto sections = Sections(ObjectivesText(records[i]));
      ASSERT_EQ(sections.size(), englishSections[i].size()) << records[i]->Title;
      for (size_t s = 0; s < sections.size(); ++s) {
        ASSERT_EQ(sections[s].size(), englishSections[i][s].size()) << records[i]->Title << " section " << s;
        for (size_t l = 0; l < sections[s].size(); ++l) {
          const std::string& line = sections[s][l];
          const std::string& englishLine = englishSections[i][s][l];
          EXPECT_EQ(Numbers(line), Numbers(englishLine)) << line;
          for (uint32_t squadron : {1u, 2u})
            EXPECT_EQ(line.rfind(headings[language][squadron], 0) == 0,
                      englishLine.rfind(headings[0x0409][squadron], 0) == 0)
                << line;
          if (englishLine.find("enemy") == std::string::npos) {
            EXPECT_EQ(line.find(WordsOf(language).enemy), std::string::npos) << line;
          }
        }
      }
    }
  }
}

// The lobby's background text and the debriefing's verdicts name the
// squadrons as the lobby heads them, never by number: squadron 1 reads the
// first pair of verdicts, squadron 2 the second.
TEST_F(MultiplayerBriefing, TheBriefingAndDebriefingNameTheSquadronsAsTheLobbyDoes) {
  for (LANGID language : {LANGID{0x0409}, LANGID{0x0407}, LANGID{0x040C}}) {
    SCOPED_TRACE(language);
    std::map<uint32_t, std::string> heading = LobbyHeadings(language);
    for (auto& [squadron, text] : heading) text = text.substr(0, text.find(" ("));  // the heading alone
    const Words& words = WordsOf(language);
    for (const GoMissionInfo* record : Records(language)) {
      SCOPED_TRACE(record->Title ? record->Title : "(no title)");
      for (const char* text : {record->MissionDescription, record->PrimaryObjective, record->SecondaryObjective,
                               record->SuccessfulText, record->UnsuccessfulText, record->SuccessfulText2,
                               record->UnsuccessfulText2})
        EXPECT_FALSE(text && std::regex_search(text, words.byNumber)) << text;
      ASSERT_TRUE(record->SuccessfulText && record->UnsuccessfulText && record->SuccessfulText2 &&
                  record->UnsuccessfulText2);
      for (const char* first : {record->SuccessfulText, record->UnsuccessfulText}) {
        EXPECT_NE(std::string(first).find(heading[1]), std::string::npos) << first;
        EXPECT_EQ(std::string(first).find(heading[2]), std::string::npos) << first;
      }
      for (const char* second : {record->SuccessfulText2, record->UnsuccessfulText2}) {
        EXPECT_NE(std::string(second).find(heading[2]), std::string::npos) << second;
        EXPECT_EQ(std::string(second).find(heading[1]), std::string::npos) << second;
      }
    }
  }
}

}  // namespace
