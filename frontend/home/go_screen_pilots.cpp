// The pilots screen (18), where pilots and saved games are chosen, created,
// saved and deleted through two list boxes that edit the pilot record's
// PlayerName and CurrentGame in place, and the new-game screen (20) that
// forks the current campaign under a new name.
//
// Whatever a list box shows is what the record holds: a refill that has to
// fall back to another item loads that pilot or game, so a later save never
// writes one pilot's or game's contents under another's name.
#include <cstring>
#include <string>

#include "frontend/home/go_home.h"
#include "frontend/missions/go_mission_info.h"
#include "frontend/common/go_program.h"
#include "frontend/widgets/go_boxes.h"
#include "frontend/shell/go_display.h"
#include "frontend/shell/go_neighbours.h"
#include "frontend/widgets/go_text_widgets.h"
#include "frontend/widgets/go_transition.h"
#include "frontend/widgets/go_widget_support.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kOrange = 0xFFFF8800;

const char* Text(int32_t id) { return goGetString(goDataModule(), id); }
HWND Window(HWND window) { return window ? window : goWindow; }

void GoTo(int32_t id) {
  goSetScreen(id);
  goScreenTransition(id);
}

void Refuse(HWND window, int32_t text) { goMessageBox(Window(window), Text(text + 1), Text(text)); }

// Okay (and Esc): on to the main menu with a pilot and a game chosen, else
// the box that says which is missing.
void Leave(HWND window) {
  if (!goPilotValid(&goPilot))
    Refuse(window, 233);
  else if (goGameValid(&goPilot))
    GoTo(GO_SCREEN_MAIN_MENU);
  else
    Refuse(window, 111);
}

// The field is as long as the pilot's names: a name from them fits whole.
void SetName(char (&out)[256], const char* text) {
  const size_t length = text ? strnlen(text, sizeof out - 1) : 0;
  if (length) std::memcpy(out, text, length);
  out[length] = '\0';
}

// Cleaned of the characters a file name cannot hold and cut at its first
// '.'; true when that changed it.
bool CleanName(char* text) {
  const std::string typed = text;
  goCleanFileName(text);
  if (char* dot = std::strchr(text, '.')) *dot = '\0';
  return typed != text;
}

// Says that a name was changed by the file names' rules, and to what; the
// caption names the field (239 "Pilot Name", 113 "Game Name").
void SayRenamed(HWND window, int32_t caption, const char* name) {
  const std::string text = std::string("Kept as \"") + name +
                           "\": a name ends before its first \".\" and cannot hold \" * / : < > ? \\ or |.";
  goMessageBox(Window(window), Text(caption), text.c_str());
}

GoButton* Button(GoScreen* screen, int32_t x, int32_t y, const GoStyle* style, int32_t text) {
  return goCreateButton(screen, x, y, 88, 22, style, Text(text));
}

GoLabel* FieldLabel(GoScreen* screen, int32_t x, int32_t y, const GoStyle* style, int32_t text) {
  return goCreateLabel(screen, x, y, goTextWidth(Text(text), style->font), 22, style, Text(text), kWhite,
                       GO_TEXT_MIDDLE);
}

// The current game of the record loaded, with its mission found, or a new
// campaign when it does not load.
void LoadGameOrNew() {
  if (goGameValid(&goPilot) && goLoadGame(&goPilot))
    goFindCurrentMission();
  else
    goStartNewCampaign();
}

// Sets a list box's items from a '|'-terminated list, the prompt alone when
// it is empty; a text that is no item becomes the first item. True when the
// text changed to another item that way.
bool FillList(GoListBox* box, std::string list, int32_t prompt) {
  if (!box) return false;
  if (list.empty()) {
    SetName(*reinterpret_cast<char(*)[256]>(box->text), Text(prompt));
    list = std::string(Text(prompt)) + "|";
  }
  goCutItemList(&list);
  goSetListBoxItems(box, list.c_str());
  bool fellBack = false;
  if (!goListBoxHasItem(box) && box->items && box->items->text) {
    SetName(*reinterpret_cast<char(*)[256]>(box->text), box->items->text);
    fellBack = true;
  }
  return fellBack;
}

struct Pilots {
  GoScreen* screen;
  GoListBox *pilotList, *gameList;
  GoButton *savePilot, *deletePilot, *saveGame, *deleteGame, *okay;
  // Set when a name typed into the pilot list was taken as the focus left
  // the list: a press on Save Pilot that left it saves that pilot.
  bool pilotTakenOnLeave;
} pilots;

// The screen drawn and shown, unless a box has come up over it meanwhile.
void Present() {
  if (!goBackSurface || goCurrentScreen != GO_SCREEN_PILOTS) return;
  goDrawScreen(GO_SCREEN_PILOTS, goBackSurface);
  goUpdate();
}

struct NewGame {
  GoScreen* screen;
  GoEditField* field;
  GoButton *cancel, *okay;
  GoWidget* asker;  // the widget whose Okay asked the overwrite question
  char askedName[256];
} newGame;

// Forks the current campaign under the typed name; true when the file
// names' rules changed the name, which the caller then says.
bool ForkGame(const char* typed) {
  char name[256];
  SetName(name, typed);
  const bool renamed = CleanName(name);
  goSaveGame(&goPilot);
  if (goPilot.Campaign && goPilot.CampaignIndex >= 0 && goPilot.CampaignIndex < GO_CAMPAIGN_RECORDS) {
    GoCampaignMission& record = goPilot.Campaign[goPilot.CampaignIndex];
    const int32_t money = record.Money;
    uint8_t armament[sizeof record.Armament];
    std::memcpy(armament, record.Armament, sizeof armament);
    goResetCampaignMission(goCurrentCampaignMission, &record);
    record.Money = money;
    std::memcpy(record.Armament, armament, sizeof armament);
  }
  goSaveGameAs(name, &goPilot);
  return renamed && name[0];
}

}  // namespace

bool goPilotFileDamaged = false;

int32_t goSavePilotUnlessKept() { return goPilotFileDamaged ? 0 : goSavePilot(&goPilot); }

void goFindCurrentMission() {
  GoMissionInfo* m = goCurrentCampaignMission;
  int32_t index = goPilot.CampaignIndex;
  for (; m; m = m->Next, ++index)
    if (m->Title && std::strcmp(m->Title, goPilot.CurrentMission) == 0) break;
  if (!m) {
    // A mission before the cursor is looked for from the start, so that a
    // game loaded after a further one keeps its own place in the campaign.
    index = 0;
    for (m = goCampaignList; m; m = m->Next, ++index)
      if (m->Title && std::strcmp(m->Title, goPilot.CurrentMission) == 0) break;
  }
  if (!m) {
    m = goCampaignList;
    index = 0;
  }
  goCurrentCampaignMission = m;
  goPilot.CampaignIndex = index;
}

void goStartNewCampaign() {
  goCurrentCampaignMission = goCampaignList;
  goPilot.CampaignIndex = 0;
  goNewCampaign(&goPilot);
}

bool goFillPilotList(GoListBox* box) {
  std::string list;
  goListPilots(&list);
  return FillList(box, list, 74);
}

bool goFillGameList(GoListBox* box) {
  std::string list;
  if (goPilotValid(&goPilot)) goListGames(goPilot.PlayerName, &list);
  return FillList(box, list, 210);
}

namespace {

bool FillPilotList() { return goFillPilotList(pilots.pilotList); }
bool FillGameList() { return goFillGameList(pilots.gameList); }

// Loads a pilot into the record. When its file is there but damaged, what
// could be read stands in the record, and the file is kept as it is (no
// automatic save writes it) until the player saves this pilot.
bool LoadPilot(const char* name) {
  const bool loaded = goLoadPilot(name, &goPilot) == 1;
  goPilotFileDamaged = !loaded && goPilotFilesPresent(name);
  return loaded;
}

// Both lists refilled; a fallback loads what the list now names.
void Refill() {
  if (FillPilotList() && goPilotValid(&goPilot)) {
    char name[256];
    SetName(name, goPilot.PlayerName);
    if (LoadPilot(name)) LoadGameOrNew();
    SetName(goPilot.PlayerName, name);
  }
  if (FillGameList() && goGameValid(&goPilot)) LoadGameOrNew();
}

// A list's text was typed (not a pick nor the text it had) and is not empty.
bool Typed(const GoListBox* box) {
  return box && box->text && box->text[0] && box->savedText && std::strcmp(box->text, box->savedText) != 0;
}

// Returns false when the name was refused (the box says why).
bool PilotEntered(HWND window) {
  Pilots& m = pilots;
  const bool renamed = CleanName(goPilot.PlayerName);
  if (!goPilotValid(&goPilot)) {
    goListBoxRevert(m.screen, m.pilotList);
    Refuse(window, 233);
    return false;
  }
  char name[256];
  SetName(name, goPilot.PlayerName);
  bool loaded = false;
  const bool existing = goSelectPilot(name, &goPilot, &loaded) == 0;
  goPilotFileDamaged = existing && !loaded && goPilotFilesPresent(name);
  if (existing && goLoadGame(&goPilot))
    goFindCurrentMission();
  else
    goStartNewCampaign();
  SetName(goPilot.PlayerName, name);
  FillPilotList();
  FillGameList();
  Present();
  if (renamed) SayRenamed(window, 239, name);
  return true;
}

void GameEntered(HWND window) {
  Pilots& m = pilots;
  if (!goPilotValid(&goPilot)) {
    Refuse(window, 233);
    goListBoxRevert(m.screen, m.gameList);
    return;
  }
  const bool renamed = CleanName(goPilot.CurrentGame);
  if (!goGameValid(&goPilot)) {
    goListBoxRevert(m.screen, m.gameList);
    Refuse(window, 111);
    return;
  }
  if (goLoadGame(&goPilot)) {
    goFindCurrentMission();
  } else {
    goStartNewCampaign();
    goSaveGame(&goPilot);
  }
  FillGameList();
  Present();
  if (renamed) SayRenamed(window, 113, goPilot.CurrentGame);
}

// What a press or a list's report does on the pilots screen.
void Command(HWND window, const GoWidget* w, intptr_t q) {
  Pilots& m = pilots;
  const bool pilotTaken = m.pilotTakenOnLeave;
  m.pilotTakenOnLeave = false;
  if (w == m.pilotList) {
    // A name typed and left without Enter (a click elsewhere) is taken
    // as Enter takes it; a pick, or no change, as it stands.
    if (q == 1)
      PilotEntered(window);
    else if (Typed(m.pilotList))
      m.pilotTakenOnLeave = PilotEntered(window);
    else
      goListBoxRevert(m.screen, m.pilotList);
  } else if (w == m.savePilot && pilotTaken) {
    // The press that left the pilot list: the typed pilot has just been
    // made and written, or loaded; it is saved when it has a game.
    if (goGameValid(&goPilot) && !goPilotFileDamaged) goSavePilot(&goPilot);
  } else if (w == m.gameList) {
    if (q == 1 || Typed(m.gameList))
      GameEntered(window);
    else
      goListBoxRevert(m.screen, m.gameList);
  } else if (w == m.savePilot || w == m.saveGame) {
    if (!goPilotValid(&goPilot))
      Refuse(window, 233);
    else if (!goGameValid(&goPilot))
      Refuse(window, 111);
    else if (w == m.saveGame)
      goSaveGame(&goPilot);
    else {
      goPilotFileDamaged = false;  // the player chose to write it
      goSavePilot(&goPilot);
    }
  } else if (w == m.deletePilot) {
    char name[256];
    SetName(name, goPilot.PlayerName);
    goPilotFileDamaged = false;
    goDeletePilot(name);
    FillPilotList();
    if (goPilotValid(&goPilot)) {
      SetName(name, goPilot.PlayerName);
      if (LoadPilot(name)) LoadGameOrNew();
      SetName(goPilot.PlayerName, name);
    }
    FillGameList();
    Present();
  } else if (w == m.deleteGame) {
    char game[256];
    SetName(game, goPilot.CurrentGame);
    goDeleteGame(goPilot.PlayerName, game);
    FillGameList();
    LoadGameOrNew();
    Present();
  } else if (w == m.okay) {
    Leave(window);
  }
}

}  // namespace

int32_t goScreenPilots(HWND window, int32_t message, intptr_t p, intptr_t q) {
  Pilots& m = pilots;
  switch (message) {
    case GO_MSG_CREATE: {
      const auto* style = reinterpret_cast<const GoStyle*>(q);
      m = Pilots{};
      m.screen = goCreateScreen(GO_SCREEN_PILOTS, 64, 165, 512, 150, reinterpret_cast<GoBackground*>(p),
                                goScreenPilots);
      goAddScreenPanel(m.screen, 64, 165, 512, 150, GO_PANEL_RAISED);
      goAddScreenPanel(m.screen, 66, 167, 508, 22, GO_PANEL_SUNKEN_DARK);
      goAddScreenPanel(m.screen, 176, 229, 388, 24, GO_PANEL_SUNKEN_DARK);
      goAddScreenPanel(m.screen, 176, 254, 388, 24, GO_PANEL_SUNKEN_DARK);
      goCreateLabel(m.screen, 62, 165, 512, 26, style, Text(240), kWhite, 5);
      goCreateLabel(m.screen, 62, 206, 512, 22, style, Text(204), kOrange, 5);
      FieldLabel(m.screen, 76, 231, style, 239);
      FieldLabel(m.screen, 76, 256, style, 72);
      // Older widgets are drawn over newer ones: the pilot list comes first,
      // so that its drop-down opens over the game list.
      m.pilotList = goCreateListBox(m.screen, 179, 232, 382, 22, style, 3, 12, goPilot.PlayerName, nullptr);
      m.gameList = goCreateListBox(m.screen, 179, 257, 382, 22, style, 3, 12, goPilot.CurrentGame, nullptr);
      m.savePilot = Button(m.screen, 76, 289, style, 266);
      m.deletePilot = Button(m.screen, 176, 289, style, 77);
      m.saveGame = Button(m.screen, 276, 289, style, 265);
      m.deleteGame = Button(m.screen, 376, 289, style, 76);
      m.okay = Button(m.screen, 476, 289, style, 224);
      return 1;
    }
    case GO_MSG_ACTIVATE:
      if (q == 0) {
        Leave(window);  // Esc answers as Okay does
        return 1;
      }
      m.screen->focused = m.okay;
      goForgetUnwrittenFile();
      // Back from a box this screen showed: nothing has changed since the
      // save before it, and a save that failed would only say so again.
      if (p != GO_SCREEN_OK_BOX && p != GO_SCREEN_YES_NO_BOX) goSavePilotUnlessKept();
      Refill();
      goSayUnwrittenFile(window);
      return 1;
    case GO_MSG_COMMAND: {
      goForgetUnwrittenFile();
      Command(window, reinterpret_cast<GoWidget*>(p), q);
      // A file that one of the command's saves could not write.
      goSayUnwrittenFile(window);
      return 1;
    }
    default: return 0;
  }
}

int32_t goScreenNewGame(HWND window, int32_t message, intptr_t p, intptr_t q) {
  NewGame& m = newGame;
  switch (message) {
    case GO_MSG_CREATE: {
      const auto* style = reinterpret_cast<const GoStyle*>(q);
      m = NewGame{};
      m.screen = goCreateScreen(GO_SCREEN_NEW_GAME, 169, 190, 302, 100, reinterpret_cast<GoBackground*>(p),
                                goScreenNewGame);
      goAddScreenPanel(m.screen, 169, 190, 302, 100, GO_PANEL_RAISED);
      goAddScreenPanel(m.screen, 171, 192, 298, 22, GO_PANEL_SUNKEN_DARK);
      goAddScreenPanel(m.screen, 252, 229, 215, 24, GO_PANEL_SUNKEN_DARK);
      goCreateLabel(m.screen, 171, 190, 298, 26, style, Text(91), kWhite, 5);
      FieldLabel(m.screen, 174, 231, style, 113);
      m.field = goCreateEditField(m.screen, 255, 232, 209, 22, style, GO_CHARS_ALL, nullptr);
      m.cancel = Button(m.screen, 226, 264, style, 27);
      m.okay = Button(m.screen, 326, 264, style, 224);
      return 1;
    }
    case GO_MSG_ACTIVATE:
      if (q == 0) {
        GoTo(GO_SCREEN_PILOTS);
        return 1;
      }
      m.screen->focused = m.cancel;
      SetName(*reinterpret_cast<char(*)[256]>(m.field->text), goPilot.CurrentGame);
      goActiveWidget = nullptr;
      if (m.field->mouseDown) m.field->mouseDown(Window(window), m.field);
      goActiveWidget = m.field;
      return 1;
    case GO_MSG_ANSWER:
      if (p == 1 && m.asker) {
        const bool stay = m.asker == m.field;
        goForgetUnwrittenFile();
        const bool renamed = ForkGame(m.askedName);
        if (!stay) GoTo(goReturnScreen);
        if (!goSayUnwrittenFile(window) && renamed) SayRenamed(window, 113, goPilot.CurrentGame);
      }
      m.asker = nullptr;
      return 1;
    case GO_MSG_COMMAND: {
      GoWidget* w = reinterpret_cast<GoWidget*>(p);
      if (w == m.cancel) {
        GoTo(goReturnScreen);
      } else if (w == m.okay || (w == m.field && q == 1)) {
        const char* typed = m.field->text;
        if (!typed[0]) {
          Refuse(window, 111);
        } else if (goGameExists(goPilot.PlayerName, typed)) {
          m.asker = w;
          SetName(m.askedName, typed);
          goYesNoBox(Window(window), Text(355), Text(356));
        } else {
          goForgetUnwrittenFile();
          const bool renamed = ForkGame(typed);
          GoTo(goReturnScreen);
          if (!goSayUnwrittenFile(window) && renamed) SayRenamed(window, 113, goPilot.CurrentGame);
        }
      }
      return 1;
    }
    default: return 0;
  }
}
