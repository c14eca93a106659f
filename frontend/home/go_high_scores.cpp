// The top ten earners: every saved game of every pilot under SAVED gives an
// entry from its earnings record; the entries are sorted highest first and
// shown on the main menu's ten rows, the current pilot's current game bold.
#include <cstring>
#include <string>
#include <vector>

#include "frontend/home/go_home.h"
#include "frontend/common/go_program.h"
#include "frontend/widgets/go_widgets.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/filesearch.h"

namespace {

// Fills the rows left over when there are fewer entries than rows.
const char* const kNoEntry = "--------------------";

// A failed search gives an empty list, so callers see a missing folder and an empty one alike.
std::vector<WIN32_FIND_DATAA> Entries(const std::string& pattern) {
  std::vector<WIN32_FIND_DATAA> found;
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA(pattern.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return found;
  // FindFirstFileA has already filled in the first entry, so it is stored before the next one is
  // asked for.
  do found.push_back(entry);
  while (FindNextFileA(search, &entry));
  FindClose(search);
  return found;
}

// The earnings record's value, or false when the file cannot be read or has
// none.
bool ReadEarnings(const char* path, int32_t* earnings, bool* readable) {
  // The two results are separate: a file can be readable and still hold no earnings, and then
  // *earnings keeps the caller's value.
  int32_t status = GO_RECORDS_MISSING;
  GoRecord* records = goReadRecordFile(path, &status);
  *readable = status != GO_RECORDS_MISSING;
  bool found = false;
  for (GoRecord* r = records; r && !found; r = r->next) {
    if (r->nameLength != 1 || !r->name || r->name[0] != GO_SETTING_EARNINGS || r->dataLength < 4 || !r->data)
      continue;
    uint32_t v = 0;
    // The value is stored lowest byte first: bytes 10 27 00 00 (hex) give 10000.
    for (int i = 0; i < 4; ++i) v |= uint32_t{r->data[i]} << (8 * i);
    *earnings = static_cast<int32_t>(v);
    found = true;
  }
  goFreeRecords(records);
  return found;
}

// "earnings - [[pilot] file", cut at its first '.'.
std::string Entry(int32_t earnings, const char* pilotName, const char* fileName) {
  // For example 500, ANNA and GAME1.SAV give "500 - [[ANNA] GAME1". A dot in the pilot's name cuts
  // the entry there already.
  std::string entry = std::to_string(earnings) + " - [[" + (pilotName ? pilotName : "") + "] " +
                      (fileName ? fileName : "");
  if (const size_t dot = entry.find('.'); dot != std::string::npos) entry.resize(dot);
  return entry;
}

// The leading decimal digits of an entry; none give 0.
uint64_t EntryNumber(const std::string& entry) {
  uint64_t n = 0;
  for (char c : entry) {
    if (c < '0' || c > '9') break;
    // Digits past this bound are skipped, so n cannot wrap round. A negative entry starts with '-'
    // and so counts as 0.
    if (n < UINT64_MAX / 100) n = n * 10 + static_cast<uint64_t>(c - '0');
  }
  return n;
}

// Each item must end in '|'; text after the last bar is dropped.
std::vector<std::string> Split(const std::string& list) {
  std::vector<std::string> items;
  size_t at = 0;
  for (size_t bar; (bar = list.find('|', at)) != std::string::npos; at = bar + 1) items.push_back(list.substr(at, bar - at));
  return items;
}

}  // namespace

void goCutItemList(std::string* list) {
  if (!list || list->size() <= GO_LIST_LIMIT) return;
  // The bar may be at index GO_LIST_LIMIT - 1 at most, so the kept text, bar included, fits the
  // limit and ends with a whole item. With no bar in that range the list becomes empty.
  const size_t bar = list->rfind('|', GO_LIST_LIMIT - 1);
  list->resize(bar == std::string::npos ? 0 : bar + 1);
}

// Returns 1 for any readable file, even one without earnings, which adds nothing to the list.
int32_t goAddScoreEntry(std::string* list, const char* path, const char* pilotName, const char* fileName) {
  int32_t earnings = 0;
  bool readable = false;
  const bool found = ReadEarnings(path, &earnings, &readable);
  if (!readable) return 0;
  if (found && list) *list += Entry(earnings, pilotName, fileName) + "|";
  return 1;
}

// Appends to the list without clearing it, so that one list can gather the saves of several
// pilots.
int32_t goListPilotScores(std::string* list, const char* folder, const char* pilotName) {
  const std::string base = folder ? folder : "";
  const DWORD attributes = GetFileAttributesA(base.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return 0;
  for (const WIN32_FIND_DATAA& e : Entries(base + "\\*")) {
    // The length is tested first, so that the pointer to the last four characters never lies
    // before the name's start.
    const size_t n = std::strlen(e.cFileName);
    // Exactly the upper-case extension.
    if (n < 4 || std::strcmp(e.cFileName + n - 4, ".SAV") != 0) continue;
    goAddScoreEntry(list, (base + "\\" + e.cFileName).c_str(), pilotName, e.cFileName);
  }
  return 1;
}

int32_t goListHighScores(std::string* list) {
  if (list) list->clear();
  const std::string saved = goCurrentFolder() + "SAVED";
  const DWORD attributes = GetFileAttributesA(saved.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return 0;
  for (const WIN32_FIND_DATAA& e : Entries(saved + "\\*")) {
    // Leaves out "." and "..", which would otherwise list SAVED itself and its parent as pilots.
    // Plain files are turned down by goListPilotScores.
    if (e.cFileName[0] == '.') continue;
    goListPilotScores(list, (saved + "\\" + e.cFileName).c_str(), e.cFileName);
  }
  return 1;
}

// Builds its text with the same Entry as the list, so that goShowHighScores can find the current
// game by comparing strings.
int32_t goCurrentScoreEntry(const GoPilot* pilot, std::string* out) {
  if (out) out->clear();
  std::string folder;
  if (!pilot || !goPilotFolder(pilot->PlayerName, &folder) || !goPlainFileName(pilot->CurrentGame)) return 0;
  const std::string path = folder + "\\" + pilot->CurrentGame + ".SAV";
  int32_t earnings = 0;
  bool readable = false;
  const bool found = ReadEarnings(path.c_str(), &earnings, &readable);
  if (!readable) return 0;
  if (found && out) *out = Entry(earnings, pilot->PlayerName, pilot->CurrentGame);
  return 1;
}

int32_t goSortHighScores(std::string* list) {
  if (!list || list->empty()) return 0;
  std::vector<std::string> rest = Split(*list);
  std::string sorted;
  while (!rest.empty()) {
    // Among equal numbers the one nearest the end wins.
    size_t best = 0;
    // Starting at 0 with >= lets entries worth 0 be chosen too. "100 - a|300 - b|100 - c|" comes
    // out as b, c, a.
    uint64_t bestNumber = 0;
    for (size_t i = 0; i < rest.size(); ++i)
      if (const uint64_t n = EntryNumber(rest[i]); n >= bestNumber) {
        best = i;
        bestNumber = n;
      }
    sorted += rest[best] + "|";
    rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(best));
  }
  *list = sorted;
  return 1;
}

void goShowHighScores(GoScreen*, GoLabel* labels[GO_HIGH_SCORE_ROWS]) {
  std::string list;
  goListHighScores(&list);
  std::string current;
  goCurrentScoreEntry(&goPilot, &current);
  // A game without its file or earnings highlights no row.
  const std::string highlight = current.empty() ? std::string() : "$" + current;
  goCutItemList(&list);
  goSortHighScores(&list);
  const std::vector<std::string> entries = Split(list);
  for (int32_t i = 0; i < GO_HIGH_SCORE_ROWS; ++i) {
    GoLabel* label = labels[i];
    if (!label) continue;
    std::string row = kNoEntry;
    if (static_cast<size_t>(i) < entries.size()) {
      row = "$" + entries[static_cast<size_t>(i)];
      // The bold mark goes on after the comparison, since neither string carries it before.
      if (!highlight.empty() && row == highlight) row = "[B" + row;
    }
    label->setText(goWindow, label, row.c_str());
  }
}
