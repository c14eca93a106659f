// The main menu (17) with the top ten earners and the exit question, the
// single-player (23) and multiplayer (22) menus, and the password popup (91)
// of a network game.
#include <cstring>
#include <string>

#include "frontend/home/go_home.h"
#include "frontend/movie/go_intro.h"
#include "frontend/missions/go_mission_info.h"
#include "frontend/lobby/go_net.h"
#include "frontend/common/go_program.h"
#include "frontend/widgets/go_boxes.h"
#include "frontend/shell/go_display.h"
#include "frontend/shell/go_neighbours.h"
#include "frontend/widgets/go_text_widgets.h"
#include "frontend/widgets/go_transition.h"
#include "platform/messages.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kOrange = 0xFFFF8800;
// The top byte is zero here. The main menu ORs in a different alpha for each row of the top
// earners, so this colour is not meant to be drawn by itself.
constexpr uint32_t kScoreColour = 0xD0CC82;
const char* const kVersion = "3.05.000";

const char* Text(int32_t id) { return goGetString(goDataModule(), id); }
// A null window falls back to the program's own, so the functions below can pass on whatever
// handle they were given.
HWND Window(HWND window) { return window ? window : goWindow; }

// Both calls take the same id, the switch first and then the transition to it. Callers that also
// raise a box call this first, so the box comes up with the new screen already current.
void GoTo(int32_t id) {
  goSetScreen(id);
  goScreenTransition(id);
}

// An OK box with text string `text` and caption string `text` + 1.
void Refuse(HWND window, int32_t text) { goMessageBox(Window(window), Text(text + 1), Text(text)); }

// A text with its one "%s" filled in: the strings come from the data
// library, the names from the user, neither is a format for the other.
std::string Fill(const char* format, const char* value) {
  // A null format gives an empty text and a null value fills in nothing. Only the first "%s" is
  // replaced and the result is not scanned again, so a pilot named "%s" comes out literally.
  std::string out = format ? format : "";
  if (const size_t at = out.find("%s"); at != std::string::npos) out.replace(at, 2, value ? value : "");
  return out;
}

GoButton* Button(GoScreen* screen, int32_t x, int32_t y, const GoStyle* style, int32_t text) {
  return goCreateButton(screen, x, y, 88, 22, style, Text(text));
}

// The menus' frame: a panel, its title bar, the title and the orange line.
GoScreen* MenuFrame(int32_t id, int32_t x, int32_t width, GoBackground* background, const GoStyle* style,
                    GoScreenHandler handler, int32_t title, int32_t line) {
  // Only the horizontal extent varies between menus. The frame runs from y 190 to 290, which holds
  // the buttons the menus put at y 264, as those are 22 high and end at 286.
  GoScreen* screen = goCreateScreen(id, x, 190, width, 100, background, handler);
  goAddScreenPanel(screen, x, 190, width, 100, GO_PANEL_RAISED);
  goAddScreenPanel(screen, x + 2, 192, width - 4, 22, GO_PANEL_SUNKEN_DARK);
  goCreateLabel(screen, x, 190, width, 26, style, Text(title), kWhite, 5);
  // A `line` of 0 leaves the orange line out.
  if (line) goCreateLabel(screen, x, 231, width, 22, style, Text(line), kOrange, 5);
  return screen;
}

// On false the refusal box has already been raised, so the caller must simply stop and not change
// screen.
bool PilotCheck(HWND window) {
  if (goPilotValid(&goPilot)) return true;
  Refuse(window, 233);
  return false;
}

// Gives the hosted game a name made from the pilot's, unless one is already set. The pilot's last
// letter picks the wording: "James" takes string 114, "Ace" takes 115. Only a lower-case "s"
// counts, and the length test keeps an empty name from being read at index -1.
void DefaultGameName() {
  if (goPilot.LocalGameName[0]) return;
  const size_t n = std::strlen(goPilot.PlayerName);
  const bool endsInS = n > 0 && goPilot.PlayerName[n - 1] == 's';
  const std::string name = Fill(Text(endsInS ? 114 : 115), goPilot.PlayerName);
  std::strncpy(goPilot.LocalGameName, name.c_str(), sizeof goPilot.LocalGameName - 1);
  // strncpy writes no terminator when the name fills the space it is given, so the last byte is
  // set by hand and a long name is cut.
  goPilot.LocalGameName[sizeof goPilot.LocalGameName - 1] = '\0';
}

struct MainMenu {
  GoScreen* screen;
  GoButton *singlePlayer, *multiplayer, *pilots, *setup, *intro, *exit;
  GoLabel* rows[GO_HIGH_SCORE_ROWS];
  // The widget whose yes/no question is open, or null. It ties the answer, which arrives later as
  // a separate message, to what was asked.
  GoWidget* asker;
} mainMenu;

// Only asks. The program ends when GO_MSG_ANSWER comes back to the main menu and finds the exit
// button as asker, which is why an exit request without a click records that button too.
void AskExit(HWND window) {
  mainMenu.asker = mainMenu.exit;
  goYesNoBox(Window(window), Text(85), Text(84));
}

// Buttons from left to right. The command handlers tell them apart by index, so the order must
// match the text ids used at creation.
struct Menu {
  GoButton* buttons[4];
} singlePlayer, multiplayer;

struct Password {
  GoEditField* field;
  GoButton *cancel, *okay;
} password;

// A password whose key this machine could not make, or whose verdict never
// came, is not called wrong: the box names the cause (for a verdict that
// never came, that the request to join timed out).
void CheckPassword(HWND window) {
  // This points at the field's own text, and the box for a wrong password reads it after the
  // screen has changed, so the field must not be emptied before then.
  const char* typed = password.field->text;
  const int32_t verdict = goNetCheckPassword(typed);
  if (verdict == GO_NET_NO_PASSWORD_KEY) {
    GoTo(GO_SCREEN_JOIN_GAME);
    goNetPasswordKeyBox(Window(window));
    return;
  }
  if (verdict == GO_NET_NO_VERDICT) {
    GoTo(GO_SCREEN_JOIN_GAME);
    goMessageBox(Window(window), Text(43), Text(166));
    return;
  }
  // Zero means a wrong password. Any other verdict still left here goes on to join, so the two
  // special verdicts have to be caught above.
  if (!verdict) {
    GoTo(GO_SCREEN_JOIN_GAME);
    goMessageBox(Window(window), Text(159), Fill(Text(158), typed).c_str());
    return;
  }
  if (goJoinListGameCount() < 1) return;
  // 0 is a failed join, which returns to the list with a box; 1 and 2 choose the lobby by kind of
  // game. Any other result leaves the screen as it is.
  switch (goNetJoinGame(Window(window))) {
    case 0:
      GoTo(GO_SCREEN_JOIN_GAME);
      Refuse(window, 42);
      break;
    case 1: GoTo(GO_SCREEN_CLIENT_LOBBY_MISSION); break;
    case 2: GoTo(GO_SCREEN_CLIENT_LOBBY_INSTANT); break;
    default: break;
  }
}

}  // namespace

// A name equal to the list's prompt text counts as no name, as do a null pilot and an empty name.
// If the prompt string cannot be loaded, that comparison is skipped.
bool goPilotValid(const GoPilot* pilot) {
  const char* prompt = goGetString(goDataModule(), 74);
  return pilot && pilot->PlayerName[0] && !(prompt && std::strcmp(pilot->PlayerName, prompt) == 0);
}

bool goGameValid(const GoPilot* pilot) {
  const char* prompt = goGetString(goDataModule(), 210);
  return pilot && pilot->CurrentGame[0] && !(prompt && std::strcmp(pilot->CurrentGame, prompt) == 0);
}

// The pilot is saved before the window is told to go. The message is posted, not sent, so the
// handler that called this returns before the window is destroyed.
int32_t goExitProgram(HWND window) {
  goSavePilotUnlessKept();
  PostMessageA(Window(window), WM_DESTROY, 0, 0);
  return 1;
}

// The meaning of p and q depends on the message: background and style on create, the widget in p
// on a command, the answer in p for a question, and q of 0 on activate for Esc. The other handlers
// here follow the same scheme and return 1 for a message they handled, 0 otherwise.
int32_t goScreenMainMenu(HWND window, int32_t message, intptr_t p, intptr_t q) {
  MainMenu& m = mainMenu;
  switch (message) {
    case GO_MSG_CREATE: {
      const auto* style = reinterpret_cast<const GoStyle*>(q);
      m = MainMenu{};
      m.screen = goCreateScreen(GO_SCREEN_MAIN_MENU, 0, 0, GO_DISPLAY_WIDTH, GO_DISPLAY_HEIGHT,
                                reinterpret_cast<GoBackground*>(p), goScreenMainMenu);
      // The version is anchored on the right, whatever its width. With w = 60 the label spans 570
      // to 630 and its panel 565 to 635, a margin of 5 on each side.
      const int32_t w = goTextWidth(kVersion, style->font);
      goAddScreenPanel(m.screen, 625 - w, 10, w + 10, 28, GO_PANEL_RAISED);
      goCreateLabel(m.screen, 630 - w, 10, w, 32, style, kVersion, kWhite, 0);
      m.singlePlayer = Button(m.screen, 10, 454, style, 275);
      m.multiplayer = Button(m.screen, 117, 454, style, 194);
      m.pilots = Button(m.screen, 222, 454, style, 240);
      m.setup = Button(m.screen, 330, 454, style, 229);
      m.intro = Button(m.screen, 435, 454, style, 241);
      m.exit = Button(m.screen, 542, 454, style, 101);
      goCreateLabel(m.screen, 3, 97, 634, 22, style, Text(126), kWhite, GO_TEXT_CENTRE);
      // Each row is 18 lower and slightly more transparent than the one above: row 0 has alpha
      // 0xFF at y 118, row 2 has 0xEF at y 154. The cast to unsigned comes before the shift
      // because these values would overflow a signed int. The texts start out null.
      for (int32_t i = 0; i < GO_HIGH_SCORE_ROWS; ++i)
        m.rows[i] = goCreateLabel(m.screen, 3, 118 + 18 * i, 634, 22, style, nullptr,
                                  static_cast<uint32_t>(0xFF - 8 * i) << 24 | kScoreColour, GO_TEXT_CENTRE);
      return 1;
    }
    case GO_MSG_ACTIVATE:
      if (q == 0) return 0;  // Esc does nothing here
      m.screen->focused = m.singlePlayer;
      // Runs on each activation, so the rows are brought up to date whenever the menu is opened
      // again.
      goShowHighScores(m.screen, m.rows);
      return 1;
    case GO_MSG_EXIT_REQUEST:
      AskExit(window);
      return 1;
    case GO_MSG_ANSWER:
      if (p == 1 && m.asker == m.exit) goExitProgram(window);
      // Cleared after either answer, so a later answer cannot be taken for the exit question's.
      m.asker = nullptr;
      return 1;
    case GO_MSG_COMMAND: {
      const auto* w = reinterpret_cast<GoWidget*>(p);
      if (w == m.singlePlayer) {
        GoTo(GO_SCREEN_SINGLE_PLAYER);
      } else if (w == m.multiplayer) {
        GoTo(GO_SCREEN_MULTIPLAYER);
      } else if (w == m.pilots) {
        GoTo(GO_SCREEN_PILOTS);
      } else if (w == m.setup) {
        goReturnScreen = GO_SCREEN_MAIN_MENU;
        GoTo(GO_SCREEN_PC_SETUP);
      } else if (w == m.intro) {
        goPlayIntro(Window(window));
      } else if (w == m.exit) {
        AskExit(window);
      }
      return 1;
    }
    default: return 0;
  }
}

int32_t goScreenSinglePlayer(HWND window, int32_t message, intptr_t p, intptr_t q) {
  Menu& m = singlePlayer;
  switch (message) {
    case GO_MSG_CREATE: {
      const auto* style = reinterpret_cast<const GoStyle*>(q);
      GoScreen* screen = MenuFrame(GO_SCREEN_SINGLE_PLAYER, 114, 412, reinterpret_cast<GoBackground*>(p), style,
                                   goScreenSinglePlayer, 275, 269);
      // Same order as the indexes tested under GO_MSG_COMMAND. The buttons stand at x 126, 226,
      // 326 and 426, and the last ends at 514, inside the frame's right edge at 526.
      const int32_t texts[4] = {190, 156, 305, 27};
      for (int i = 0; i < 4; ++i) m.buttons[i] = Button(screen, 126 + 100 * i, 264, style, texts[i]);
      return 1;
    }
    case GO_MSG_ACTIVATE:
      if (q == 0) {
        GoTo(GO_SCREEN_MAIN_MENU);
        return 1;
      }
      if (GoScreen* s = goFindScreen(GO_SCREEN_SINGLE_PLAYER)) s->focused = m.buttons[1];
      return 1;
    case GO_MSG_COMMAND: {
      const auto* w = reinterpret_cast<GoWidget*>(p);
      if (w == m.buttons[0]) {
        // Without a campaign list the menu stays and box 276 says why, with caption 277.
        if (goCampaignList)
          GoTo(GO_SCREEN_BRIEFING);
        else
          Refuse(window, 276);
      } else if (w == m.buttons[1]) {
        GoTo(GO_SCREEN_INSTANT_SETUP);
      } else if (w == m.buttons[2]) {
        if (goTrainingList)
          GoTo(GO_SCREEN_TRAINING);
        else
          Refuse(window, 306);
      } else if (w == m.buttons[3]) {
        GoTo(GO_SCREEN_MAIN_MENU);
      }
      return 1;
    }
    default: return 0;
  }
}

int32_t goScreenMultiplayer(HWND window, int32_t message, intptr_t p, intptr_t q) {
  Menu& m = multiplayer;
  switch (message) {
    case GO_MSG_CREATE: {
      const auto* style = reinterpret_cast<const GoStyle*>(q);
      GoScreen* screen = MenuFrame(GO_SCREEN_MULTIPLAYER, 114, 412, reinterpret_cast<GoBackground*>(p), style,
                                   goScreenMultiplayer, 194, 270);
      const int32_t texts[4] = {128, 127, 167, 27};
      for (int i = 0; i < 4; ++i) m.buttons[i] = Button(screen, 126 + 100 * i, 264, style, texts[i]);
      return 1;
    }
    case GO_MSG_ACTIVATE:
      if (q == 0) {
        GoTo(GO_SCREEN_MAIN_MENU);
        return 1;
      }
      if (GoScreen* s = goFindScreen(GO_SCREEN_MULTIPLAYER)) s->focused = m.buttons[1];
      return 1;
    case GO_MSG_COMMAND: {
      const auto* w = reinterpret_cast<GoWidget*>(p);
      if (w == m.buttons[0]) {
        // The mission list is tested before the pilot, so with neither in order the player sees
        // only box 195. Hosting instant action needs no list and checks the pilot alone.
        if (!goMultiplayerList) {
          Refuse(window, 195);
        } else if (PilotCheck(window)) {
          DefaultGameName();
          GoTo(GO_SCREEN_HOST_MISSION);
        }
      } else if (w == m.buttons[1]) {
        if (PilotCheck(window)) {
          DefaultGameName();
          GoTo(GO_SCREEN_HOST_INSTANT);
        }
      } else if (w == m.buttons[2]) {
        if (PilotCheck(window)) {
          // Main menu, not this one, is recorded as the return screen. The search starts only once
          // the join screen is current.
          goReturnScreen = GO_SCREEN_MAIN_MENU;
          GoTo(GO_SCREEN_JOIN_GAME);
          goNetStartSearch(Window(window));
        }
      } else if (w == m.buttons[3]) {
        GoTo(GO_SCREEN_MAIN_MENU);
      }
      return 1;
    }
    default: return 0;
  }
}

int32_t goScreenPassword(HWND window, int32_t message, intptr_t p, intptr_t q) {
  Password& m = password;
  switch (message) {
    case GO_MSG_CREATE: {
      const auto* style = reinterpret_cast<const GoStyle*>(q);
      GoScreen* screen = goCreateScreen(GO_SCREEN_PASSWORD, 169, 190, 302, 100, reinterpret_cast<GoBackground*>(p),
                                        goScreenPassword);
      goAddScreenPanel(screen, 169, 190, 302, 100, GO_PANEL_RAISED);
      goAddScreenPanel(screen, 171, 192, 298, 22, GO_PANEL_SUNKEN_DARK);
      goAddScreenPanel(screen, 252, 229, 215, 24, GO_PANEL_SUNKEN_DARK);
      goCreateLabel(screen, 171, 190, 298, 26, style, Text(197), kWhite, 5);
      goCreateLabel(screen, 174, 231, goTextWidth(Text(228), style->font), 22, style, Text(228), kWhite,
                    GO_TEXT_MIDDLE);
      m.field = goCreateEditField(screen, 255, 232, 209, 22, style, GO_CHARS_ALL, nullptr);
      m.cancel = Button(screen, 226, 264, style, 27);
      m.okay = Button(screen, 326, 264, style, 224);
      return 1;
    }
    case GO_MSG_ACTIVATE:
      if (q == 0) {
        GoTo(GO_SCREEN_JOIN_GAME);
        return 1;
      }
      if (GoScreen* s = goFindScreen(GO_SCREEN_PASSWORD)) s->focused = m.cancel;
      // Each game's password is typed afresh: none offered from before.
      goEditEmpty(m.field);
      // Opens the popup ready for typing, as if the field had been clicked. The active widget is
      // cleared before the field's own mouse handler runs, then set to the field, even where the
      // field has no such handler.
      goActiveWidget = nullptr;
      if (m.field->mouseDown) m.field->mouseDown(Window(window), m.field);
      goActiveWidget = m.field;
      return 1;
    case GO_MSG_COMMAND: {
      const auto* w = reinterpret_cast<GoWidget*>(p);
      if (w == m.cancel) {
        GoTo(GO_SCREEN_JOIN_GAME);
      } else if (w == m.okay || (w == m.field && q == 1)) {
        // The field's own command counts as Okay only when q is 1; its other commands are ignored.
        CheckPassword(window);
      }
      return 1;
    }
    default: return 0;
  }
}
