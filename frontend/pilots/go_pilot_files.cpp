// Pilot and saved-game files: one folder per pilot under SAVED in the current
// directory, holding the pilot file (<pilot>.CFG, the settings) and one file
// per saved game (<game>.SAV, a campaign). Both are record files named by the
// one-byte setting codes.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/sound/sound.h"
#include "frontend/pilots/go_pilot.h"
#include "frontend/common/go_program.h"
#include "frontend/pilots/go_record_list.h"
#include "frontend/widgets/go_boxes.h"
#include "frontend/shell/go_cd.h"
#include "frontend/shell/go_neighbours.h"
#include "platform/files.h"
#include "platform/filesearch.h"
#include "platform/folders.h"
#include "platform/msgbox.h"
#include "platform/registry.h"

namespace {

constexpr char kVersion[] = "0.8";
constexpr int32_t kPromptPilot = 74;  // "Enter your name"
constexpr int32_t kPromptGame = 210;  // "No games saved"
constexpr int32_t kDataErrorCaption = 314;
constexpr int32_t kFileErrorCaption = 351;  // "File Error!"

// The pilot file's records after the version, in their order.
constexpr uint8_t kPilotOrder[] = {35, 40, 65, 1,  2,  3,  4,  5,  6,  7,  8,  9,  63, 64, 10, 11, 12, 13,
                                   49, 50, 57, 58, 59, 60, 61, 62, 73, 14, 15, 16, 17, 18, 19, 20, 21, 41,
                                   48, 47, 51, 52, 53, 54, 55, 56, 39, 22, 23, 24, 25, 26, 27, 28, 29, 30,
                                   46, 31, 32, 33, 67, 68, 69, 70, 71, 72, 42, 43, 44, 45, 38};
static_assert(sizeof kPilotOrder == 69, "the pilot file holds the version and 69 settings");

// What became of a saved game: refused (no valid game or pilot name, which
// is not an error), written, or not written (noted for the screens to say).
enum class GameSave { Refused, Written, Failed };
GameSave WriteGame(GoPilot* pilot);

bool Contains(const char* text, int32_t id) {
  const char* prompt = goGetString(goDataModule(), id);
  return prompt && *prompt && std::strstr(text, prompt);
}

void SetText(char (&field)[256], const char* text) {
  std::strncpy(field, text ? text : "", sizeof field - 1);
  field[sizeof field - 1] = '\0';
}

// The text of a record's value: up to its first NUL, at most 255 bytes.
std::string ValueText(const GoRecord* r) {
  if (!r->data || r->dataLength <= 0) return {};
  const auto* p = reinterpret_cast<const char*>(r->data);
  return std::string(p, strnlen(p, std::min<size_t>(static_cast<size_t>(r->dataLength), 255)));
}

bool NameIs(const GoRecord* r, const char* key) {
  const size_t n = std::strlen(key);
  return r->name && static_cast<size_t>(r->nameLength) == n && std::memcmp(r->name, key, n) == 0;
}

uint32_t FirstU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// A stored text into its field, cut to 255 characters; false when cut.
bool CopyText(char* field, const uint8_t* bytes, int32_t length) {
  const size_t text = strnlen(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
  const size_t n = std::min<size_t>(text, 255);
  std::memcpy(field, bytes, n);
  field[n] = '\0';
  return text <= 255 && length <= 256;
}

// Applies the records of a current pilot file by their codes; false when a
// value did not fit its field.
bool ApplyPilot(GoRecord* list, GoPilot* pilot) {
  bool fitted = true;
  for (GoRecord* r = list; r; r = r->next) {
    if (r->nameLength != 1 || r->dataLength <= 0) continue;
    const int32_t code = r->name[0];
    if (code == GO_SETTING_CURRENT_MISSION || code == GO_SETTING_MISSION_INFO || code == GO_SETTING_VERSION ||
        code == GO_SETTING_EARNINGS)
      continue;
    const GoSetting s = goSettingOf(pilot, code);
    switch (s.kind) {
      case GoSettingKind::Text: fitted &= CopyText(static_cast<char*>(s.field), r->data, r->dataLength); break;
      case GoSettingKind::Int: {
        if (r->dataLength < 4) {
          fitted = false;
          break;
        }
        const uint32_t value = FirstU32(r->data);
        std::memcpy(s.field, &value, 4);
        if (code == GO_SETTING_FX_VOLUME) smSetVolume_(static_cast<float>(pilot->FXVolume * 0.01));
        if (code == GO_SETTING_CD_VOLUME) goSetCDVolume(goWindow, static_cast<float>(pilot->CDVolume * 0.0005), 0);
        if (code == GO_SETTING_NUMBER_OF_PLAYERS && pilot->NumberOfPlayers > 4) pilot->NumberOfPlayers = 4;
        break;
      }
      case GoSettingKind::Byte: *static_cast<uint8_t*>(s.field) = r->data[0]; break;
      case GoSettingKind::Armament:
        std::memcpy(s.field, r->data, std::min<size_t>(static_cast<size_t>(r->dataLength), 72));
        fitted &= r->dataLength <= 72;
        break;
      default: break;
    }
  }
  return fitted;
}

// Applies a current saved game: its mission title and campaign records.
bool ApplyGame(GoRecord* list, GoPilot* pilot) {
  bool fitted = true;
  for (GoRecord* r = list; r; r = r->next) {
    if (r->nameLength != 1 || r->dataLength <= 0) continue;
    if (r->name[0] == GO_SETTING_CURRENT_MISSION) {
      fitted &= CopyText(pilot->CurrentMission, r->data, r->dataLength);
    } else if (r->name[0] == GO_SETTING_MISSION_INFO && pilot->Campaign) {
      fitted &= goOverlayCampaign(pilot->Campaign, GO_CAMPAIGN_RECORDS, r->data, static_cast<uint32_t>(r->dataLength));
    }
  }
  return fitted;
}

// The name cut at its first ".".
std::string CutAtDot(const char* name) {
  const std::string s = name ? name : "";
  return s.substr(0, s.find('.'));
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Readable(const std::string& path) {
  const HFILE file = _lopen(path.c_str(), OF_READ);
  if (file == HFILE_ERROR) return false;
  _lclose(file);
  return true;
}

// The entries of a folder matching the pattern's last component, in order.
std::vector<std::string> Entries(const std::string& pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do names.emplace_back(found.cFileName);
  while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

}  // namespace

std::string goCurrentFolder() {
  std::string folder(GetCurrentDirectoryA(0, nullptr), '\0');
  if (folder.empty()) return folder;
  folder.resize(GetCurrentDirectoryA(static_cast<DWORD>(folder.size()), folder.data()));
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  return folder;
}

bool goPlainFileName(const char* name) {
  if (!name || !*name || *name == '.') return false;
  return !std::strpbrk(name, "/\\:");
}

bool goPilotFolder(const char* pilotName, std::string* path) {
  if (!goPlainFileName(pilotName)) return false;
  *path = goCurrentFolder() + "SAVED\\" + pilotName;
  return true;
}

bool goMakePilotFolders(const char* pilotName, std::string* unmade) {
  const std::string saved = goCurrentFolder() + "SAVED";
  CreateDirectoryA(saved.c_str(), nullptr);
  plat::MakeOwnerOnly(saved.c_str());
  if (!IsFolder(saved)) {
    if (unmade) *unmade = saved;
    return false;
  }
  if (!pilotName) return true;
  std::string folder;
  if (!goPilotFolder(pilotName, &folder)) return false;
  CreateDirectoryA(folder.c_str(), nullptr);
  plat::MakeOwnerOnly(folder.c_str());
  if (IsFolder(folder)) return true;
  if (unmade) *unmade = folder;
  return false;
}

void goDataError(const char* path) {
  // The file as this system names it: one kind of separator, the letter
  // case found on disk.
  const std::string text = "The file " + plat::ResolvePath(path ? path : "") +
                           " is damaged or cut short; what could be read of it has been kept.";
  const char* caption = goGetString(goDataModule(), kDataErrorCaption);
  if (!caption) caption = "Data error!";
  // Before the screens exist (the start-up's restore) the system's box says it.
  if (!goMessageBox(goWindow, caption, text.c_str()) && !goOKBoxState.screen)
    MessageBoxA(goWindow, text.c_str(), caption, MB_OK | MB_ICONERROR);
}

namespace {

// What the saves could not do since the screens last forgot or said it, in
// the order met, each once.
enum class Unsaved { Folder, File, Settings, IntroMark };
std::vector<std::pair<Unsaved, std::string>> unsaved;

void NoteUnsaved(Unsaved what, const std::string& path) {
  const std::pair<Unsaved, std::string> note{what, plat::ResolvePath(path.c_str())};
  if (std::find(unsaved.begin(), unsaved.end(), note) == unsaved.end()) unsaved.push_back(note);
}

// "a", "a and b", "a, b and c".
std::string Listed(const std::vector<std::string>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i)
    out += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
  return out;
}

}  // namespace

void goForgetUnwrittenFile() { unsaved.clear(); }

void goNoteUnwrittenIntroMark() { NoteUnsaved(Unsaved::IntroMark, plat::RegistryFile(HKEY_CURRENT_USER)); }

int32_t goSayUnwrittenFile(HWND window) {
  if (unsaved.empty()) return 0;
  std::vector<std::string> folders, files, settings, introMark;
  for (const auto& [what, path] : unsaved)
    (what == Unsaved::Folder     ? folders
     : what == Unsaved::File     ? files
     : what == Unsaved::Settings ? settings
                                 : introMark)
        .push_back(path);
  unsaved.clear();
  // One box for all of it, the folders first: what they stop is not written.
  std::string text;
  auto sentence = [&text](const std::string& s) { text += (text.empty() ? "" : " ") + s; };
  if (!folders.empty())
    sentence(std::string(folders.size() == 1 ? "The folder " : "The folders ") + Listed(folders) +
             " could not be made; nothing was saved in " + (folders.size() == 1 ? "it." : "them."));
  if (!files.empty())
    sentence(std::string(files.size() == 1 ? "The file " : "The files ") + Listed(files) +
             " could not be written; what was saved in " + (files.size() == 1 ? "it" : "them") +
             " before is kept.");
  if (!settings.empty())
    sentence("The settings file " + Listed(settings) +
             " could not be written; the next start may not open this pilot.");
  if (!introMark.empty())
    sentence("The settings file " + Listed(introMark) +
             " could not be written; the intro will play again at the next start.");
  const char* caption = goGetString(goDataModule(), kFileErrorCaption);
  if (!caption) caption = "File Error!";
  if (goMessageBox(window ? window : goWindow, caption, text.c_str()) > 0) return 1;
  // Without the screens the system's box says it, as for a damaged file.
  if (goOKBoxState.screen) return 0;
  MessageBoxA(window ? window : goWindow, text.c_str(), caption, MB_OK | MB_ICONERROR);
  return 1;
}

int32_t goCleanFileName(char* text) {
  if (!text) return 0;
  char* out = text;
  for (const char* in = text; *in; ++in)
    if (!std::strchr("\"*/:<>?\\|", *in)) *out++ = *in;
  *out = '\0';
  return 1;
}

int32_t goSavePilot(GoPilot* pilot) {
  if (!pilot || !pilot->PlayerName[0] || Contains(pilot->PlayerName, kPromptPilot)) return 0;
  // Both files live in the pilot's folder: without it nothing can be saved.
  std::string unmade;
  if (!goMakePilotFolders(pilot->PlayerName, &unmade)) {
    if (!unmade.empty()) NoteUnsaved(Unsaved::Folder, unmade);
    return 0;
  }
  GoRecordList records;
  records.Add(GO_SETTING_VERSION, kVersion, sizeof kVersion);
  for (uint8_t code : kPilotOrder) {
    const GoSetting s = goSettingOf(pilot, code);
    switch (s.kind) {
      case GoSettingKind::Text: records.AddText(code, static_cast<const char*>(s.field), 256); break;
      case GoSettingKind::Int: {
        uint32_t value;
        std::memcpy(&value, s.field, 4);
        records.AddInt(code, value);
        break;
      }
      case GoSettingKind::Byte: records.Add(code, s.field, 1); break;
      case GoSettingKind::Armament: records.Add(code, s.field, 72); break;
      default: break;
    }
  }
  std::string folder;
  goPilotFolder(pilot->PlayerName, &folder);
  const std::string path = folder + "\\" + pilot->PlayerName + ".CFG";
  // Each part is written whatever became of the others, so that a failure
  // costs only its own part: above all the game, a campaign's progress. The
  // last pilot is named only once its file is written.
  bool saved = true;
  if (!goWriteRecordFile(path.c_str(), records.First())) {
    NoteUnsaved(Unsaved::File, path);
    saved = false;
  } else if (!goSetLastPilot(pilot->PlayerName, GO_REG_MAKER, GO_REG_TITLE, GO_REG_VERSION)) {
    NoteUnsaved(Unsaved::Settings, plat::RegistryFile(HKEY_CURRENT_USER));
    saved = false;
  }
  // A pilot without a game has none to write.
  if (WriteGame(pilot) == GameSave::Failed) saved = false;
  return saved ? 1 : 0;
}

int32_t goSaveGame(GoPilot* pilot) { return WriteGame(pilot) == GameSave::Written ? 1 : 0; }

namespace {

GameSave WriteGame(GoPilot* pilot) {
  if (!pilot || !pilot->Campaign || !pilot->CurrentGame[0] || Contains(pilot->CurrentGame, kPromptGame) ||
      Contains(pilot->PlayerName, kPromptPilot) || !goPlainFileName(pilot->CurrentGame))
    return GameSave::Refused;
  std::string folder;
  if (!goPilotFolder(pilot->PlayerName, &folder)) return GameSave::Refused;
  // The pilot's folder, not SAVED itself.
  CreateDirectoryA(folder.c_str(), nullptr);
  plat::MakeOwnerOnly(folder.c_str());
  if (!IsFolder(folder)) {
    NoteUnsaved(Unsaved::Folder, folder);
    return GameSave::Failed;
  }
  const int32_t last = goCampaignSavedIndex(pilot->Campaign);
  const auto earnings = static_cast<int32_t>(int64_t{pilot->Campaign[last].Money} - GO_CAMPAIGN_START_MONEY);
  std::vector<uint8_t> campaign(static_cast<size_t>(last + 1) * GO_CAMPAIGN_RECORD_BYTES);
  for (int32_t i = 0; i <= last; ++i)
    goPackCampaignMission(pilot->Campaign[i], campaign.data() + static_cast<size_t>(i) * GO_CAMPAIGN_RECORD_BYTES);
  GoRecordList records;
  records.Add(GO_SETTING_VERSION, kVersion, sizeof kVersion);
  records.AddText(GO_SETTING_CURRENT_MISSION, pilot->CurrentMission, sizeof pilot->CurrentMission);
  records.AddInt(GO_SETTING_EARNINGS, static_cast<uint32_t>(earnings));
  records.Add(GO_SETTING_MISSION_INFO, campaign.data(), campaign.size());
  const std::string path = folder + "\\" + pilot->CurrentGame + ".SAV";
  if (goWriteRecordFile(path.c_str(), records.First())) return GameSave::Written;
  NoteUnsaved(Unsaved::File, path);
  return GameSave::Failed;
}

}  // namespace

int32_t goLoadPilot(const char* name, GoPilot* pilot) {
  std::string folder;
  if (!pilot || !goPilotFolder(name, &folder)) return 0;
  const std::string path = folder + "\\" + name + ".CFG";
  int32_t status = GO_RECORDS_MISSING;
  GoRecord* list = goReadRecordFile(path.c_str(), &status);
  if (status == GO_RECORDS_MISSING) {
    if (!goReadOldPilot(name, pilot)) return 0;
    goUpgradeAllPilots();
    return 1;
  }
  const bool fitted = ApplyPilot(list, pilot);
  goFreeRecords(list);
  if (status == GO_RECORDS_READ && fitted) return 1;
  // What could be read stands; the caller sees the failure and the user the box.
  goDataError(path.c_str());
  return 0;
}

std::string goRecordsVersion(GoRecord* list, bool* current) {
  if (current) *current = false;
  for (GoRecord* r = list; r; r = r->next)
    if (r->nameLength == 1 && r->name[0] == GO_SETTING_VERSION) {
      if (current) *current = true;
      return ValueText(r);
    }
  for (GoRecord* r = list; r; r = r->next)
    if (NameIs(r, "Version") || NameIs(r, "25")) return ValueText(r);
  return {};
}

int32_t goLoadGame(GoPilot* pilot) {
  std::string folder;
  if (!pilot || !goPilotFolder(pilot->PlayerName, &folder) || !goPlainFileName(pilot->CurrentGame)) return 0;
  const std::string path = folder + "\\" + pilot->CurrentGame + ".SAV";
  int32_t status = GO_RECORDS_MISSING;
  GoRecord* list = goReadRecordFile(path.c_str(), &status);
  if (status == GO_RECORDS_MISSING) return 0;
  bool fitted;
  if (goRecordsVersion(list) != kVersion) {
    // An older game: the file just opened is read in its own layout.
    goTerminateRecords(list);
    fitted = goApplyOldGame(list, pilot);
  } else {
    fitted = ApplyGame(list, pilot);
  }
  goFreeRecords(list);
  if (status == GO_RECORDS_READ && fitted) return 1;
  goDataError(path.c_str());
  return 0;
}

int32_t goSelectPilot(const char* name, GoPilot* pilot, bool* loaded) {
  if (loaded) *loaded = false;
  std::string folder;
  if (!pilot || !goPilotFolder(name, &folder)) return 0;
  goMakePilotFolders(nullptr);
  if (IsFolder(folder)) {
    const bool whole = goLoadPilot(name, pilot) == 1;
    if (loaded) *loaded = whole;
    return 0;
  }
  if (loaded) *loaded = true;
  goMakePilotFolders(name);
  // The new pilot starts afresh, not with the shown pilot's own settings.
  goNewPilotRecord(pilot);
  SetText(pilot->PlayerName, name);
  pilot->CurrentGame[0] = '\0';
  goSavePilot(pilot);
  return 1;
}

int32_t goSaveGameAs(const char* name, GoPilot* pilot) {
  if (!pilot) return 0;
  SetText(pilot->CurrentGame, CutAtDot(name).c_str());
  goSaveGame(pilot);
  return 1;
}

int32_t goGameExists(const char* pilotName, const char* gameName) {
  std::string folder;
  const std::string game = CutAtDot(gameName);
  if (!goPilotFolder(pilotName, &folder) || !goPlainFileName(game.c_str())) return 0;
  return Readable(folder + "\\" + game + ".SAV") ? 1 : 0;
}

int32_t goListPilots(std::string* buffer) {
  if (!buffer) return 0;
  buffer->clear();
  const std::string saved = goCurrentFolder() + "SAVED";
  if (!IsFolder(saved)) {
    goMakePilotFolders(nullptr);
    return 0;
  }
  int32_t count = 0;
  for (const std::string& name : Entries(saved + "\\*")) {
    if (name[0] == '.') continue;
    *buffer += name + "|";
    ++count;
  }
  return count;
}

int32_t goListGames(const char* pilotName, std::string* buffer) {
  if (!buffer) return 0;
  buffer->clear();
  std::string folder;
  if (!goPilotFolder(pilotName, &folder)) return 0;
  int32_t count = 0;
  for (const std::string& name : Entries(folder + "\\*")) {
    // Only the exact upper-case extension names a saved game.
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".SAV") != 0) continue;
    const std::string game = CutAtDot(name.c_str());
    if (game.empty()) continue;
    *buffer += game + "|";
    ++count;
  }
  return count;
}

int32_t goDeletePilot(const char* name) {
  std::string folder;
  if (!goPilotFolder(name, &folder) || !IsFolder(folder)) return 0;
  for (const std::string& entry : Entries(folder + "\\*")) DeleteFileA((folder + "\\" + entry).c_str());
  return RemoveDirectoryA(folder.c_str()) ? 1 : 0;
}

int32_t goDeleteGame(const char* pilotName, const char* gameName) {
  std::string folder;
  if (!goPilotFolder(pilotName, &folder) || !goPlainFileName(gameName) || !IsFolder(folder)) return 0;
  return DeleteFileA((folder + "\\" + gameName + ".SAV").c_str()) ? 1 : 0;
}

int32_t goPilotFilesPresent(const char* name) {
  std::string folder;
  if (!goPilotFolder(name, &folder)) return 0;
  const std::string base = std::string("\\") + name;
  return Readable(folder + base + ".CFG") || Readable(folder + base + ".SAV") ||
                 Readable(goCurrentFolder() + name + ".SAV")
             ? 1
             : 0;
}
