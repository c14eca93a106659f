// One of two front ends playing a network game through the menus, driven by
// mouse and keyboard messages given to the front end's window procedure:
//   lobby_game_driver host|client PORT [SHOT_FOLDER]
//   lobby_game_driver --free-port
// SHOT_FOLDER receives pictures of the lobby, the join list, the flight and
// the debriefing: the frames shown, or on an X display its screen.
// The host makes a pilot, opens the mission set-up (screen 81), connects to
// its lobby (85) and takes squadron 2; the client makes a pilot, opens the
// join list (87), joins the game it finds (89) and takes squadron 1. They
// exchange chat lines, the host starts, both pass the synchronisation into
// the flight, fly a few seconds and end on the multiplayer debriefing. Each
// waits for the other's first chat line with its window in the background:
// the window must show what came meanwhile (the host: the client in the
// Opposition column, its line, Start enabled; the client: the host's line)
// as the lobby draws it in front.
//
// LOBBY_GAME_END chooses how the flight ends (unset: "fly"):
//   fly            each pilot ends its flight after a few seconds;
//   host-closes    the host closes its window in flight;
//   client-closes  the client closes its window in flight;
//   client-leaves  the client leaves the flight with Ctrl+Q;
//   client-chats   in flight the host's window loses the foreground for a
//                  while (its player turns to the client's window), and the
//                  client sends a chat line (Alt+M, the line, Enter), which
//                  the host must show, then opens the box again and keeps it
//                  open longer than a peer may be silent before Esc closes
//                  it; both fly on, nobody lost, and end their flights
//                  together;
//   host-closes-client-away  the client opens the chat box and turns its
//                  window to the background, and then the host closes its
//                  window: the client, flying on in the background, finds
//                  the host lost, the question in place of the chat box, and
//                  answers it when its window is in front again;
//   window-switch  each pilot's window is switched away and back (deactivated
//                  and activated) twenty times at intervals of 0 to 0.5 s,
//                  first after an activation that follows no deactivation
//                  (as for a window in the background when its flight
//                  began): while flying (the autopilot's A pressed between
//                  two switches), with the chat box open (the line sent
//                  after them, which the other must show: each pilot ends
//                  its flight once the other's line has come) and during
//                  the fade that ends the flight; nobody lost, both end on
//                  the debriefing.
//   host-ejects, client-ejects  on a network that loses a tenth of the
//                  in-flight datagrams each machine sends, that pilot ejects
//                  (Esc twice) while the other's window is in the background;
//                  the ejecting machine also loses every datagram that first
//                  carries its jet's controls from a few ticks before the
//                  empty jet leaves, so that nothing it sends afterwards
//                  shows the other machine what it lacks. The other pilot
//                  flies on past the jet's leaving, nobody lost; the ejecting
//                  machine flies on, its jet gone; each pilot ends its flight
//                  a little after the jet has left;
//   client-leaves-unheard  on that network, the client leaves with Ctrl+Q and
//                  loses every datagram it sends first from then on: the host
//                  flies on past the client's jet's leaving, nobody lost.
// In those three each machine writes a line per world tick (a sum of every
// object of the world) into "world_ticks" in its folder, and says in which
// tick a jet left, so that the calling script compares the two worlds
// through the jet's leaving.
// The pilot who closes its window ends with status 0, its network session
// closed (no thread left running). The other finds that pilot lost once it
// has been silent for a few seconds, answers the question with Enter
// (Return To Briefing Room) and ends on the debriefing.
//
// Each runs in the current folder (its saved pilots) with its own
// QOR_NET_ADDRESS, XDG_CONFIG_HOME (settings), XDG_RUNTIME_DIR and, when
// set, QOR_CLOCK_START (the tick count's reading at the start, see
// tools/clock_start.h), which the calling script sets. Every wait polls with an overall limit; the program
// prints each step and ends with "game check passed" and status 0, or with
// the step that failed and status 1.
#include <netinet/in.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/lockstep.h"
#include "engine/net/transport.h"
#include "engine/view/game_view.h"
#include "engine/view/input/input_handler.h"
#include "engine/view/overlay/menus.h"
#include "engine/view/overlay/notify.h"
#include "frontend/program/go_startup.h"
#include "frontend/flight/go_flight.h"
#include "frontend/home/go_home.h"
#include "frontend/lobby/go_net.h"
#include "frontend/common/go_program.h"
#include "frontend/program/menu_input.h"
#include "frontend/program/quit_helper.h"
#include "frontend/widgets/go_boxes.h"
#include "frontend/shell/go_display.h"
#include "frontend/shell/go_neighbours.h"
#include "frontend/widgets/go_text_widgets.h"
#include "frontend/widgets/go_widgets.h"
#include "frontend/widgets/go_screens.h"
#include "pel/scene/maths.h"
#include "platform/ddraw.h"
#include "platform/dynlib.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "testing/reference_image.h"
#include "tools/clock_start.h"
#include "tools/replay/jet_checksum.h"

namespace {

constexpr int32_t kNetMissionDebriefing = 92;
// The seconds flown before the pilot ends the flight or closes its window,
// and before the picture of the flight is taken. Each is at least as long as
// the 150 and 60 frames it once was in the slowest build (ThreadSanitizer's).
constexpr double kFlightSeconds = 8.0;
constexpr double kCloseSeconds = 3.0;
constexpr double kShotSeconds = 2.0;

bool host = false;
// How the flight ends (LOBBY_GAME_END).
std::string ending = "fly";
std::string port;
std::string shots;
bool failed = false;
bool finished = false;

const auto started = std::chrono::steady_clock::now();

// Each line with the seconds since the program started.
void Say(const std::string& text) {
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("%s %s [%.2f s]\n", host ? "host:" : "client:", text.c_str(), seconds);
  std::fflush(stdout);
}
void Fail(const std::string& step) {
  std::string box;
  for (const GoMessageBoxState* b : {&goOKBoxState, &goYesNoBoxState})
    if (b->screen && goCurrentScreen == b->screen->id && b->text && b->text->text)
      box = std::string(", box \"") + (b->caption && b->caption->text ? b->caption->text : "") + ": " + b->text->text + "\"";
  Say("FAILED " + step + " (screen " + std::to_string(goCurrentScreen) + box + ")");
  failed = true;
}

int SystemBox(const char* text, const char* caption, UINT) {
  Say(std::string("system box ") + (caption ? caption : "") + ": " + (text ? text : ""));
  return IDOK;
}

std::string ShotPath(const char* name) { return shots + "/" + (host ? "host_" : "client_") + name + ".png"; }
void Shot(const char* name) {
  if (shots.empty()) return;
  const std::string path = ShotPath(name);
  const qortest::Image image = gotest::Capture();
  if (image.width == 0) {
    // On a display of its own (an X server per front end): its picture.
    if (std::getenv("DISPLAY")) std::system(("import -window root '" + path + "'").c_str());
    return;
  }
  qortest::WritePng(path, image);
}

using gotest::At;
using gotest::Send;
using gotest::Click;
using gotest::Key;
using gotest::Type;
using gotest::Press;
// A chat line typed into the lobby's chat field.
void Chat(HWND w, const char* text) {
  Click(w, 100, 400);
  Type(w, text);
  Key(w, VK_RETURN);
}

// Handles the window's messages until the condition holds or the time is up.
bool PumpUntil(const std::function<bool()>& condition, int seconds, const std::string& what) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) {
      Fail("waiting for " + what);
      return false;
    }
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  Say(what);
  return true;
}

bool Expect(bool condition, const std::string& what) {
  if (!condition) Fail(what);
  return condition;
}

bool Lists(GoScrollList* list, const char* name) { return list && goScrollListHasItem(list, name); }
bool ChatHas(GoTextPanel* panel, const char* text) { return panel && panel->text && std::strstr(panel->text, text); }
bool OnScreen(int32_t id) { return goCurrentScreen == id; }
// A shown text panel of the screen with text: the join list's details.
bool DetailsShown(int32_t screen) {
  const GoScreen* s = goFindScreen(screen);
  for (const GoWidget* w = s ? s->widgets : nullptr; w; w = w->next) {
    const auto* panel = static_cast<const GoTextPanel*>(w);
    if (w->type == GO_TEXT_PANEL && (w->flags & GO_WIDGET_SHOWN) && panel->text && panel->text[0]) return true;
  }
  return false;
}
bool StartGreyed() {
  const char* start = goGetString(goDataModule(), 288);
  const GoScreen* s = goFindScreen(GO_SCREEN_HOST_LOBBY_MISSION);
  for (const GoWidget* w = s ? s->widgets : nullptr; w; w = w->next) {
    const auto* b = static_cast<const GoButton*>(w);
    if (w->type == GO_PUSH_BUTTON && b->text && start && std::strcmp(b->text, start) == 0)
      return (w->flags & GO_WIDGET_GREYED) != 0;
  }
  return true;
}

// The lobby's window in the background while the other pilot's doings
// arrive: from before to the end of `arrive`, the player's attention is on
// another window. What the window shows then, painted while it was away,
// must be the lobby as it is drawn once the window is in front again, and
// that must have changed from what was shown before in every area named
// (x, y, right, bottom on the 640 x 480 screen).
struct Area {
  RECT rectangle;
  const char* what;
};
// The picture the display showed last (0x00RRGGBB, top row first).
struct ShownPicture {
  std::vector<uint32_t> pixels;
  uint32_t width = 0, height = 0;
};
ShownPicture LastShown() {
  ShownPicture p;
  plat::LastShownFrame(&p.pixels, &p.width, &p.height);
  return p;
}
bool ShowsArrivalsInTheBackground(HWND w, const std::function<bool()>& arrive, std::initializer_list<Area> areas) {
  const ShownPicture before = LastShown();
  Say("the window in the background");
  SendMessageA(w, WM_ACTIVATEAPP, FALSE, 0);
  if (!arrive()) return false;
  const gotest::WindowPicture away = gotest::ReadWindow(w);
  if (!shots.empty() && !std::getenv("DISPLAY"))
    qortest::WritePng(ShotPath("lobby_background"), qortest::ImageFromXrgb(away.pixels, away.width, away.height));
  else
    Shot("lobby_background");
  Say("the window in front again");
  SendMessageA(w, WM_ACTIVATEAPP, TRUE, 0);
  SendMessageA(w, WM_PAINT, 0, 0);
  const ShownPicture front = LastShown();
  bool passed = Expect(gotest::PixelsUnlike(away, front.pixels, front.width, front.height) == 0,
                       "the window in the background showing the lobby as drawn in front");
  for (const Area& a : areas) {
    int changed = 0;
    for (int y = a.rectangle.top; y < a.rectangle.bottom; ++y)
      for (int x = a.rectangle.left; x < a.rectangle.right; ++x) {
        const size_t at = static_cast<size_t>(y) * front.width + static_cast<size_t>(x);
        changed += at < front.pixels.size() && at < before.pixels.size() && front.pixels[at] != before.pixels[at];
      }
    passed = Expect(changed > 0, std::string(a.what) + " changed meanwhile") && passed;
  }
  return passed;
}

// A pilot and a game typed on the pilots screen, then the main menu.
bool NewPilot(HWND w, const char* name) {
  if (!Expect(OnScreen(GO_SCREEN_PILOTS), "the pilots screen first")) return false;
  gotest::TypeNewPilot(w, name);
  if (!Expect(OnScreen(GO_SCREEN_MAIN_MENU), "the main menu after the pilots screen")) return false;
  if (!Expect(gotest::ChooseSoftwareDevice(), "a software device at 640x480")) return false;
  // The transport: UDP on the port both machines use.
  goPilot.ProtocolSelected = 1;
  std::snprintf(goPilot.UDPPort, sizeof goPilot.UDPPort, "%s", port.c_str());
  Press(w, 117, 454);  // Multiplayer
  return Expect(OnScreen(GO_SCREEN_MULTIPLAYER), "the multiplayer menu");
}

// Yes to "no weapons?" when it is asked.
void AnswerNoWeaponsQuestion(HWND w) {
  if (goCurrentScreen == GO_SCREEN_YES_NO_BOX) Press(w, 226, 264);
}

// Whether this machine closes its window or leaves with Ctrl+Q in flight,
// and whether the other pilot does (this one then has to see it lost).
bool Away() { return ending == "host-closes-client-away"; }
bool ICloseTheWindow() { return ending == (host ? "host-closes" : "client-closes") || (host && Away()); }
bool ILeave() { return ending == (host ? "host-leaves" : "client-leaves"); }
bool OtherCloses() { return ending == (host ? "client-closes" : "host-closes") || (!host && Away()); }
bool Chatting() { return ending == "client-chats"; }
bool Switching() { return ending == "window-switch"; }

void FlightKey(HWND window, WPARAM key, bool down) {
  SendMessageA(window, down ? WM_KEYDOWN : WM_KEYUP, key, down ? 1 : static_cast<LPARAM>(0xC0000001u));
}

// A key pressed and released in flight with the character it types, as the
// platform layer reports a key (the character between the two).
void FlightType(HWND window, WPARAM key, char character) {
  FlightKey(window, key, true);
  SendMessageA(window, WM_CHAR, static_cast<unsigned char>(character), 1);
  FlightKey(window, key, false);
}
void FlightTypeLine(HWND window, const char* text) {
  for (const char* c = text; *c; ++c) {
    const char upper = static_cast<char>(*c >= 'a' && *c <= 'z' ? *c - 'a' + 'A' : *c);
    FlightType(window, static_cast<WPARAM>(upper), *c);
  }
}
// Alt+M as the platform layer reports it: system keys with the Alt bit.
void AltM(HWND window) {
  constexpr LPARAM kAlt = 1 << 29;
  SendMessageA(window, WM_SYSKEYDOWN, VK_MENU, 1 | kAlt);
  SendMessageA(window, WM_SYSKEYDOWN, 'M', 1 | kAlt);
  SendMessageA(window, WM_SYSKEYUP, 'M', static_cast<LPARAM>(0xC0000001u) | kAlt);
  SendMessageA(window, WM_SYSKEYUP, VK_MENU, static_cast<LPARAM>(0xC0000001u));
}

// The chat in flight (client-chats), by the seconds flown.
constexpr double kHostAway = 1.0;       // the host's window loses the foreground
constexpr double kHostBack = 10.0;      // and gets it back
constexpr double kChatSend = 1.5;       // Alt+M, the line typed, Enter
constexpr double kChatReopen = 3.0;     // Alt+M again: the box stays open
constexpr double kChatCancel = 11.5;    // longer than a silent peer is kept (7 s): Esc
constexpr double kChatFlightEnd = 16.0;  // both end their flights
constexpr char kChatLine[] = "hello wing";
constexpr char kUnsentLine[] = "not sent";
std::chrono::steady_clock::time_point flightStarted;
int chatStep = 0;
bool chatShown = false;
bool unsentShown = false;
int hostStep = 0;

double SecondsFlown() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - flightStarted).count();
}
bool ChatBoxOpen() { return usermenu::Current().state == usermenu::TEXT_ENTRY; }
// The box takes the keys once it has been drawn: its layer is on top.
bool ChatBoxTakesKeys() {
  return ChatBoxOpen() && GVInputHandler_TopLayer_(_p_GVInputHandler_GetActiveGameView()) == &usermenu::Current().layer;
}
// Whether a notification line holds the text.
bool Notified(const char* text) {
  const usernotify::Ring& ring = usernotify::Current();
  for (int i = 0; i < ring.count && ring.first >= 0; ++i) {
    const auto* line = reinterpret_cast<const char*>(ring.entries[(ring.first + i) % usernotify::RING_ENTRIES] + 1);
    if (std::strstr(line, text)) return true;
  }
  return false;
}

// The client left alone (host-closes-client-away), by the seconds flown:
// the chat box open and the window in the background before the host
// closes its window; the loss must show within the silence limit and a few
// seconds more.
constexpr double kAwayChat = 1.0;
constexpr double kAwayHostCloses = 3.0;
constexpr double kAwayLossBy = 3.0 + 7.0 + 6.0;
bool away = false;
bool chatOpenBeforeLoss = false;
double lossSeenAt = 0;

void AwayFrame(HWND window) {
  const double flown = SecondsFlown();
  if (chatStep == 0 && flown >= kAwayChat) {
    Say("Alt+M: the chat box");
    AltM(window);
    chatStep = 1;
  } else if (chatStep == 1 && ChatBoxTakesKeys()) {
    FlightTypeLine(window, "still here");
    Say("the window loses the foreground, the chat box open");
    SendMessageA(window, WM_ACTIVATEAPP, FALSE, 0);
    away = true;
    chatStep = 2;
  }
}

// One frame of the chat case; the flight ends with both pilots.
void ChatFrame(HWND window) {
  const double flown = SecondsFlown();
  if (host) {
    if (hostStep == 0 && flown >= kHostAway) {
      Say("the window loses the foreground");
      SendMessageA(window, WM_ACTIVATEAPP, FALSE, 0);
      hostStep = 1;
    } else if (hostStep == 1 && flown >= kHostBack) {
      Say("the window gets the foreground back");
      SendMessageA(window, WM_ACTIVATEAPP, TRUE, 0);
      hostStep = 2;
    }
    if (!chatShown && Notified("Osprey:  hello wing")) {
      chatShown = true;
      Say("the client's chat line shown");
    }
    unsentShown = unsentShown || Notified(kUnsentLine);
  } else if (chatStep == 0 && flown >= kChatSend) {
    Say("Alt+M: the chat box");
    AltM(window);
    Expect(ChatBoxOpen(), "the chat box open on Alt+M");
    chatStep = 1;
  } else if (chatStep == 1 && ChatBoxTakesKeys()) {
    Say(std::string("typing \"") + kChatLine + "\" and Enter");
    FlightTypeLine(window, kChatLine);
    FlightType(window, VK_RETURN, '\r');
    Expect(!ChatBoxOpen(), "the chat box closed by Enter");
    chatStep = 2;
  } else if (chatStep == 2 && flown >= kChatReopen) {
    Say("Alt+M: the chat box again, left open");
    AltM(window);
    Expect(ChatBoxOpen(), "the chat box open again");
    chatStep = 3;
  } else if (chatStep == 3 && ChatBoxTakesKeys()) {
    FlightTypeLine(window, kUnsentLine);
    Shot("chat");
    chatStep = 4;
  } else if (chatStep == 4 && flown >= kChatCancel) {
    Expect(ChatBoxOpen(), "the chat box still open");
    Say("Esc: the chat box cancelled");
    FlightType(window, VK_ESCAPE, '\x1b');
    Expect(!ChatBoxOpen(), "the chat box closed by Esc");
    chatStep = 5;
  }
  if (flown >= kChatFlightEnd && goGameView.state == FlightFlying) {
    Say("ending the flight");
    goGameView.state = FlightEnd;
  }
}

// The window switched away and back (window-switch): each step some seconds
// after the one before (0: in the same frame), 'A' activated, 'D'
// deactivated, 'a' the A key (the autopilot). Three runs of steps: while
// flying, with the chat box open, and during the end's fade (five seconds,
// which the last run must not outlast). Between the last two the pilot
// waits, flying on, for the other's line: the other may send it seconds
// later (a slower machine), and a line that comes once the fade is nearly
// over is never shown (the flight's last frame, which a slow machine paces
// seconds long, ends it before the line is taken from the queue). The wait
// has a limit, so that a line that never comes fails with its own words.
struct SwitchStep {
  double after;
  char what;
};
constexpr SwitchStep kSwitchFlying[] = {{0, 'A'},    {0.5, 'a'},  {0, 'D'},    {0.3, 'A'},  {0.1, 'D'},  {0, 'A'},
                                        {0.45, 'D'}, {0.2, 'A'},  {0.05, 'D'}, {0.35, 'A'}, {0.5, 'D'},  {0.15, 'A'},
                                        {0.25, 'D'}, {0, 'A'},    {0.4, 'D'},  {0.1, 'A'}};
constexpr SwitchStep kSwitchChat[] = {{0.2, 'D'}, {0, 'A'},    {0.5, 'D'},  {0.3, 'A'},  {0, 'D'},    {0.1, 'A'},
                                      {0.25, 'D'}, {0.45, 'A'}, {0.05, 'D'}, {0.2, 'A'},  {0.35, 'D'}, {0, 'A'},
                                      {0.15, 'D'}, {0.4, 'A'}};
constexpr SwitchStep kSwitchFade[] = {{0.1, 'D'}, {0.3, 'A'}, {0, 'D'},    {0.2, 'A'}, {0.45, 'D'}, {0.05, 'A'},
                                      {0.25, 'D'}, {0, 'A'},  {0.35, 'D'}, {0.1, 'A'}, {0.5, 'D'},  {0.15, 'A'}};
constexpr double kSwitchStart = 1.0;
constexpr double kOtherLineWait = 30.0;
constexpr char kSwitchLine[] = "switching";
// The deactivations and activations of the three runs.
template <size_t N>
constexpr int Switches(const SwitchStep (&steps)[N]) {
  int count = 0;
  for (const SwitchStep& step : steps) count += step.what != 'a';
  return count;
}
constexpr int kSwitches = Switches(kSwitchFlying) + Switches(kSwitchChat) + Switches(kSwitchFade);
static_assert(kSwitches == 41, "twenty times away and back, after one activation");
int switchRun = 0;  // 0 waiting, 1 flying, 2 chat box opening, 3 chat, 4 the other's line, 5 fade, 6 done
size_t switchIndex = 0;
double switchDue = 0;
int switchesSent = 0;
bool otherLineShown = false;
double lineSentAt = 0;

template <size_t N>
void StartSwitches(const SwitchStep (&steps)[N]) {
  switchIndex = 0;
  switchDue = SecondsFlown() + steps[0].after;
}
// Takes every step that is due; true once the run is over.
template <size_t N>
bool RunSwitches(HWND window, const SwitchStep (&steps)[N]) {
  while (switchIndex < N && SecondsFlown() >= switchDue) {
    const char what = steps[switchIndex].what;
    if (what == 'a') {
      FlightType(window, 'A', 'a');
    } else {
      SendMessageA(window, WM_ACTIVATEAPP, what == 'A' ? TRUE : FALSE, 0);
      ++switchesSent;
    }
    if (++switchIndex < N) switchDue += steps[switchIndex].after;
  }
  return switchIndex == N;
}

void SwitchFrame(HWND window) {
  const std::string otherLine = std::string(host ? "Osprey" : "Kestrel") + ":  " + kSwitchLine;
  otherLineShown = otherLineShown || Notified(otherLine.c_str());
  switch (switchRun) {
    case 0:
      if (SecondsFlown() < kSwitchStart) break;
      Say("switching the window while flying");
      StartSwitches(kSwitchFlying);
      switchRun = 1;
      [[fallthrough]];
    case 1:
      if (!RunSwitches(window, kSwitchFlying)) break;
      Say("Alt+M: the chat box");
      AltM(window);
      switchRun = 2;
      break;
    case 2:
      if (!ChatBoxTakesKeys()) break;
      FlightTypeLine(window, kSwitchLine);
      Say("switching the window with the chat box open");
      StartSwitches(kSwitchChat);
      switchRun = 3;
      [[fallthrough]];
    case 3:
      if (!RunSwitches(window, kSwitchChat)) break;
      Expect(ChatBoxTakesKeys(), "the chat box open and taking keys after the switches");
      Say("Enter: the line sent");
      FlightType(window, VK_RETURN, '\r');
      Expect(!ChatBoxOpen(), "the chat box closed by Enter");
      lineSentAt = SecondsFlown();
      switchRun = 4;
      [[fallthrough]];
    case 4:
      if (!otherLineShown && SecondsFlown() < lineSentAt + kOtherLineWait) break;
      Say("ending the flight, switching the window in its fade");
      goGameView.state = FlightEnd;
      StartSwitches(kSwitchFade);
      switchRun = 5;
      [[fallthrough]];
    case 5:
      if (!RunSwitches(window, kSwitchFade)) break;
      Say("switched " + std::to_string(switchesSent) + " times");
      switchRun = 6;
      break;
    default: break;
  }
}

// A jet leaving a flight on a network that loses datagrams (host-ejects,
// client-ejects, client-leaves-unheard).
bool IEject() { return ending == (host ? "host-ejects" : "client-ejects"); }
bool OtherEjects() { return ending == (host ? "client-ejects" : "host-ejects"); }
bool ILeaveUnheard() { return !host && ending == "client-leaves-unheard"; }
bool OtherLeavesUnheard() { return host && ending == "client-leaves-unheard"; }
bool Departing() { return IEject() || ILeaveUnheard(); }
bool OtherDeparts() { return OtherEjects() || OtherLeavesUnheard(); }

// By the seconds flown: the seat armed and the ejection (Esc twice), the
// client's Ctrl+Q; the other pilot's window in the background from before
// the ejection to a second after the jet has left. Each pilot ends its
// flight two seconds after the jet has left its world (the leaving machine
// answers the other's requests until its picture has faded out); the pilot
// left behind gives up waiting for it at kLeaveBy. Its world, which waits
// for the other jet's controls until the jet leaves, must never stand still
// for kLongestStill (the other machine is lost after 7 s of silence).
constexpr double kEjectArm = 1.5, kEjectPress = 2.0, kLeaveUnheard = 3.0;
constexpr double kOtherAway = 1.0, kBackAfterLeave = 1.0, kEndAfterLeave = 2.0;
constexpr double kLeaveBy = 20.0, kLongestStill = 5.0;
// The tenth of the in-flight datagrams each machine loses, evenly spread; and
// the ejecting machine's controls from this long before its empty jet leaves
// (5000 ms of flight after the ejection), which it loses whole.
constexpr uint64_t kLostShare = 10;
constexpr uint32_t kEmptyJetLeavesMs = 5000;
constexpr uint32_t kUnheardMs = 160;
int departStep = 0;  // 0 flying, 1 seat armed, 2 ejected or left, 3 ending
double otherLeftAt = -1;
bool wentAway = false;  // the left-behind pilot's window has gone to the background
bool ownJetLeft = false;
uint32_t ownLeftTick = 0;
double ownLeftAt = 0;
double lastWorldTickAt = 0, longestStill = 0;

// The world's ticks: after each, a line with the sum of every jet's world
// state and of every object of the world, and the tick in which a jet left.
vnTickFunction worldTick = nullptr;
uint32_t worldTicks = 0;
struct WatchedJet {
  ObjectId id;
  uint32_t number;
  bool gone;
};
std::vector<WatchedJet> watchedJets;
FILE* tickLines = nullptr;

void TickAndSum(int32_t tickMs) {
  worldTick(tickMs);
  ++worldTicks;
  lastWorldTickAt = SecondsFlown();
  qortool::Checksum all;
  for (WatchedJet& jet : watchedJets) {
    all.Add(jet.number);
    if (!OM_IsLive(jet.id)) {
      if (jet.gone) continue;
      jet.gone = true;
      Say("jet " + std::to_string(jet.number) + " leaves at world tick " + std::to_string(worldTicks));
      if (jet.number == netTransport.ownPlayerId.load()) {
        ownJetLeft = true;
        ownLeftTick = worldTicks;
        ownLeftAt = SecondsFlown();
      } else {
        otherLeftAt = SecondsFlown();
      }
      continue;
    }
    qortool::AddWorldState(all, p_PlayerCommon_PlayerData_(jet.id));
  }
  qortool::AddWorldObjects(all);
  all.Add(PELGETRNDSEED());
  if (tickLines) std::fprintf(tickLines, "tick %u %016llx\n", worldTicks, static_cast<unsigned long long>(all.h));
}

void WatchWorld() {
  tickLines = std::fopen("world_ticks", "w");
  for (const SyncPlayer* p = vnState.players; p; p = p->next)
    watchedJets.push_back({static_cast<const PlayerData*>(p->key)->object->owner, p->playerNumber, false});
  worldTick = vnState.tick;
  vnState.tick = TickAndSum;
}

// What the machine sends in flight: a tenth of it lost, and, once this
// machine's jet is leaving, every datagram it sends for the first time
// (answers to the other's requests go, but for the tenth). The flight's
// thread sends each packet first; the receive threads send answers.
std::thread::id flightThread;
int32_t newestSent = -1;  // the packet number (cycle x 128 + sequence) last sent first
bool unheard = false;
uint32_t unheardCount = 0;
std::mutex lossLock;
uint64_t sentInFlight = 0;  // under lossLock

// Whether the packet goes for the first time: sent by the flight's thread,
// its number after the newest sent (numbers wrap at 32768).
bool FirstSend(int32_t number) {
  if (std::this_thread::get_id() != flightThread) return false;
  const int32_t ahead = (number - newestSent) & 0x7FFF;
  if (newestSent >= 0 && (ahead == 0 || ahead >= 0x4000)) return false;
  newestSent = number;
  return true;
}

bool KeepOutgoing(const uint8_t* packet, uint32_t) {
  if (packet[1] == NET_LONG_HEADER_MARK) return true;  // control messages in the lobby form go
  if (FirstSend(packet[9] * 128 + packet[1])) {
    // The jet leaves in a world tick a few ticks after its last controls:
    // these, and all after them, are lost from the first.
    const PlayerData* d = departStep >= 2 ? p_PlayerCommon_PlayerData_(goLocalPlayerId) : nullptr;
    if (IEject() && d && d->deathTime > 0 && goTimeHandedOut + kUnheardMs > d->deathTime + kEmptyJetLeavesMs)
      unheard = true;
    if (unheard) {
      ++unheardCount;
      return false;
    }
  }
  std::lock_guard<std::mutex> lock(lossLock);
  const uint64_t n = sentInFlight++;
  return (n * kLostShare) / 100 == ((n + 1) * kLostShare) / 100;
}

void DepartFrame(HWND window) {
  const double flown = SecondsFlown();
  if (IEject() && departStep == 0 && flown >= kEjectArm) {
    Say("Esc: the seat armed");
    FlightKey(window, VK_ESCAPE, true);
    FlightKey(window, VK_ESCAPE, false);
    departStep = 1;
  } else if (IEject() && departStep == 1 && flown >= kEjectPress) {
    Say("Esc: ejecting");
    FlightKey(window, VK_ESCAPE, true);
    FlightKey(window, VK_ESCAPE, false);
    departStep = 2;
  } else if (ILeaveUnheard() && departStep == 0 && flown >= kLeaveUnheard) {
    Say("leaving with Ctrl+Q, unheard from now on");
    unheard = true;
    FlightKey(window, VK_CONTROL, true);
    FlightKey(window, 'Q', true);
    FlightKey(window, 'Q', false);
    FlightKey(window, VK_CONTROL, false);
    departStep = 2;
  } else if (departStep == 2 && ownJetLeft && flown >= ownLeftAt + kEndAfterLeave) {
    // The front end's own end comes ten seconds after the jet has gone.
    Say("ending the flight");
    goGameView.state = FlightEnd;
    departStep = 3;
  }
}

void LeftBehindFrame(HWND window) {
  const double flown = SecondsFlown();
  longestStill = std::max(longestStill, flown - lastWorldTickAt);
  if (OtherEjects() && !wentAway && flown >= kOtherAway) {
    Say("the window loses the foreground");
    SendMessageA(window, WM_ACTIVATEAPP, FALSE, 0);
    away = wentAway = true;
  }
  if (away && otherLeftAt >= 0 && flown >= otherLeftAt + kBackAfterLeave) {
    Say("the window gets the foreground back");
    SendMessageA(window, WM_ACTIVATEAPP, TRUE, 0);
    away = false;
  }
  if (goGameView.state != FlightFlying) return;
  if (otherLeftAt >= 0 ? flown >= otherLeftAt + kEndAfterLeave : flown >= kLeaveBy) {
    if (otherLeftAt < 0) Fail("waiting for the other jet to leave");
    Say("ending the flight");
    goGameView.state = FlightEnd;
  }
}

// The flight: its frames counted from the main loop's idle ticks; ended by
// the pilot after a few seconds (or as LOBBY_GAME_END says); the screen it
// ends on looked at.
WNDPROC flightProc = nullptr;
int frames = 0;
bool shotTaken = false;
bool flightEnded = false;

// The flight draws frames as fast as the processor allows, and most of this
// flight is spent waiting in real time (the synchronisation, the other
// pilot's silence, the fade to the debriefing). The pilot here starts a frame
// no sooner than kFramePace after the one before (20 frames a second), and
// where a frame costs more than a fifth of that (a sanitizer's build), no
// sooner than five times the processor time the last one took; it yields a
// little even then. So the two front ends use a fifth of a core each at most
// for those seconds, and whatever runs beside them keeps its share. So the
// pilot's steps go by the seconds flown, not by frames (but for the answer to
// the question box, which takes keys once it has been drawn).
constexpr std::chrono::milliseconds kFramePace{50};
constexpr int kFrameShare = 5;
constexpr std::chrono::milliseconds kFrameYield{4};
std::chrono::steady_clock::time_point frameStarted;
std::chrono::nanoseconds frameProcessorTime{};

// This thread's processor time.
std::chrono::nanoseconds ThreadTime() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}
void StartPacing() {
  frameStarted = std::chrono::steady_clock::now();
  frameProcessorTime = ThreadTime();
}
void PaceFrame() {
  const std::chrono::nanoseconds used = ThreadTime() - frameProcessorTime;
  const auto pace = std::max<std::chrono::nanoseconds>(kFramePace, used * kFrameShare);
  const auto start = std::max(frameStarted + pace, std::chrono::steady_clock::now() + kFrameYield);
  std::this_thread::sleep_until(start);
  StartPacing();
}
bool lostSeen = false;
int boxFrames = 0;
LRESULT Flying(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == GO_MSG_IDLE_TICK && !finished) {
    PaceFrame();
    ++frames;
    if (!shotTaken && SecondsFlown() >= kShotSeconds) {
      Shot("flight");
      shotTaken = true;
    }
    if (Chatting()) ChatFrame(window);
    if (Switching()) SwitchFrame(window);
    if (Away() && !host) AwayFrame(window);
    if (Departing()) DepartFrame(window);
    if (OtherDeparts()) LeftBehindFrame(window);
    // The pilot who closes does so as soon as the other one might think it
    // lost (a slow machine can be silent long enough), else after a while.
    const bool otherQuiet = usermenu::Current().state == usermenu::QUESTION_BOX;
    const bool closeNow = SecondsFlown() >= (Away() ? kAwayHostCloses : kCloseSeconds);
    if (ICloseTheWindow() && (closeNow || (frames > 1 && otherQuiet))) {
      Say("closing the window");
      finished = true;
      PostMessageA(window, WM_CLOSE, 0, 0);
      return flightProc(window, message, wParam, lParam);
    }
    if (!flightEnded && SecondsFlown() >= kFlightSeconds && !Chatting() && !Away() && !Switching() && !Departing() &&
        !OtherDeparts()) {
      flightEnded = true;
      if (ILeave()) {
        Say("leaving with Ctrl+Q");
        FlightKey(window, VK_CONTROL, true);
        FlightKey(window, 'Q', true);
        FlightKey(window, 'Q', false);
        FlightKey(window, VK_CONTROL, false);
      } else if (!OtherCloses()) {
        Say("ending the flight");
        goGameView.state = FlightEnd;
      }
    }
    // The other pilot gone silent: the flight pauses with a question,
    // whose one button returns to the briefing room. The box takes keys
    // once it has been drawn: Enter a few frames after it opened.
    if (usermenu::Current().state == usermenu::QUESTION_BOX) {
      if (!lostSeen) {
        Say("the other pilot lost; returning to the briefing room");
        lossSeenAt = SecondsFlown();
      }
      lostSeen = true;
      // A window in the background takes no keys: the player comes back to it.
      if (away) {
        Say("the window gets the foreground back");
        SendMessageA(window, WM_ACTIVATEAPP, TRUE, 0);
        away = false;
      }
      if (++boxFrames % 10 == 0) {
        FlightKey(window, VK_RETURN, true);
        FlightKey(window, VK_RETURN, false);
      }
    }
  }
  if (message == GO_MSG_IDLE_TICK && !lostSeen) chatOpenBeforeLoss = ChatBoxOpen();
  const LRESULT result = flightProc(window, message, wParam, lParam);
  if (!finished && GetWindowLongPtrA(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(goWindowProc)) {
    finished = true;
    Say("flight over after " + std::to_string(frames) + " frames, screen " + std::to_string(goCurrentScreen));
    // A pilot who finds the other lost ends there (the one left behind, or
    // one whose peer was silent too long on a slow machine).
    if (Chatting()) {
      Expect(!lostSeen, "nobody lost while chatting");
      Expect(SecondsFlown() >= kChatFlightEnd, "the flight flown to its end");
      Expect(host ? chatShown && hostStep == 2 : chatStep == 5,
             host ? "the client's chat line shown" : "every chat step done");
      Expect(!unsentShown, "no cancelled line shown");
    }
    if (Switching()) {
      Expect(!lostSeen, "nobody lost while switching");
      Expect(switchRun == 6 && switchesSent == kSwitches, "every switch made in the flight");
      Expect(otherLineShown, "the other pilot's chat line shown");
    }
    if (Away() && !host) {
      Expect(chatStep == 2 && chatOpenBeforeLoss, "the question in place of the open chat box");
      Expect(lostSeen && lossSeenAt <= kAwayLossBy, "the loss seen within the silence limit");
    }
    if (Departing() || OtherDeparts()) {
      if (tickLines) std::fclose(tickLines);
      tickLines = nullptr;
      net::SetOutgoingFilter(nullptr);
      std::lock_guard<std::mutex> lock(lossLock);
      Say("lost on purpose " + std::to_string(unheardCount) + " datagrams sent first, and a tenth of " +
          std::to_string(sentInFlight) + " others");
      Expect(!lostSeen, "nobody lost when a jet leaves");
      if (Departing())
        Expect(ownJetLeft && worldTicks > ownLeftTick, "the world flown on after the own jet left");
      if (OtherDeparts()) {
        Expect(otherLeftAt >= 0, "the other jet seen leaving");
        Say("the world stood still for at most " + std::to_string(longestStill) + " s");
        Expect(longestStill < kLongestStill, "the world never standing still for long");
      }
    }
    if (Expect(SecondsFlown() >= kFlightSeconds || lostSeen || Departing(), "the flight flown to its end") &&
        Expect(!OtherCloses() || lostSeen, "the other pilot seen lost") &&
        Expect(OnScreen(kNetMissionDebriefing), "the multiplayer debriefing after the flight")) {
      SendMessageA(window, WM_PAINT, 0, 0);
      Shot("debriefing");
    }
    qortest::PostCloseAndAnswerYes(window);
  }
  return result;
}

bool WatchFlight(HWND w) {
  if (!Expect(GetWindowLongPtrA(w, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(goFlightWindowProc),
              "the flight's window procedure after the synchronisation"))
    return false;
  Say("in the flight");
  if (Departing() || OtherDeparts()) {
    WatchWorld();
    flightThread = std::this_thread::get_id();
    net::SetOutgoingFilter(KeepOutgoing);
  }
  flightProc = goFlightWindowProc;
  flightStarted = std::chrono::steady_clock::now();
  StartPacing();
  SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Flying));
  return true;
}

bool Host(HWND w) {
  if (!NewPilot(w, "Kestrel")) return false;
  Press(w, 126, 264);  // Host Mission
  if (!Expect(OnScreen(GO_SCREEN_HOST_MISSION), "the mission set-up")) return false;
  Press(w, 276, 454);  // Connect
  AnswerNoWeaponsQuestion(w);
  if (!Expect(OnScreen(GO_SCREEN_HOST_LOBBY_MISSION), "the host lobby after Connect")) return false;
  Click(w, 100, 100);  // squadron 2, the left-hand list: the game is created
  if (!Expect(goNetMyId == 1 && Lists(goNetHostMissionLists[1], "Kestrel"), "hosting on the squadron click"))
    return false;
  Say("hosting");
  const auto clientArrives = [] {
    return PumpUntil([] { return Lists(goNetHostMissionLists[0], "Osprey"); }, 90, "the client in squadron 1") &&
           PumpUntil([] { return ChatHas(goNetHostMissionChat, "Osprey] hello host"); }, 30, "the client's chat line");
  };
  if (!ShowsArrivalsInTheBackground(w, clientArrives,
                                    {{{324, 96, 613, 272}, "the Opposition column"},
                                     {{30, 299, 290, 390}, "the chat"},
                                     {{520, 299, 610, 319}, "Start"},
                                     {{520, 379, 610, 399}, "Kick Pilot"}}))
    return false;
  Chat(w, "hello client");
  if (!PumpUntil([] { return ChatHas(goNetHostMissionChat, "Osprey] ready"); }, 30, "the client ready")) return false;
  SendMessageA(w, WM_PAINT, 0, 0);
  Shot("lobby");
  Expect(!StartGreyed(), "Start enabled by the second pilot");
  Say("pressing Start");
  Click(w, 565, 309);  // Start
  return WatchFlight(w);
}

bool Client(HWND w) {
  if (!NewPilot(w, "Osprey")) return false;
  Press(w, 326, 264);  // Join Game: the join list, searching
  if (!Expect(OnScreen(GO_SCREEN_JOIN_GAME), "the join list")) return false;
  if (!PumpUntil([] { return goJoinListGameCount() > 0; }, 90, "the host's game in the join list")) return false;
  // The first game found is selected, and its details are shown with it.
  if (!Expect(DetailsShown(GO_SCREEN_JOIN_GAME), "the found game's details")) return false;
  Click(w, 400, 115);  // the game
  SendMessageA(w, WM_PAINT, 0, 0);
  Shot("join");
  Press(w, 276, 454);  // Join Game
  AnswerNoWeaponsQuestion(w);
  if (!PumpUntil([] { return OnScreen(GO_SCREEN_CLIENT_LOBBY_MISSION); }, 30, "the joined lobby")) return false;
  if (!PumpUntil([] { return Lists(goNetClientMissionLists[1], "Kestrel"); }, 30, "the host in squadron 2"))
    return false;
  Click(w, 400, 100);  // squadron 1, the right-hand list
  if (!Expect(goNetSquadron == 1 && Lists(goNetClientMissionLists[0], "Osprey"), "the own name in squadron 1"))
    return false;
  Chat(w, "hello host");
  const auto hostAnswers = [] {
    return PumpUntil([] { return ChatHas(goNetClientMissionChat, "Kestrel] hello client"); }, 30,
                     "the host's chat line");
  };
  if (!ShowsArrivalsInTheBackground(w, hostAnswers, {{{30, 299, 290, 390}, "the chat"}})) return false;
  Chat(w, "ready");
  SendMessageA(w, WM_PAINT, 0, 0);
  Shot("lobby");
  // The host's start arrives as a lobby event, which loads the mission and
  // synchronises before it returns.
  if (!PumpUntil([w] { return GetWindowLongPtrA(w, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(goFlightWindowProc); },
                 120, "the start"))
    return false;
  return WatchFlight(w);
}

// This machine's part from the menus; a part that never reaches the flight
// closes the program.
void RunScript(HWND window) {
  const bool flying = host ? Host(window) : Client(window);
  if (!flying) {
    finished = true;
    qortest::PostCloseAndAnswerYes(window);
  }
}

void StartScript(const char* text, intptr_t value) {
  if (std::getenv("LOBBY_GAME_TRACE")) Say(std::string("trace ") + text + " " + std::to_string(value));
  gotest::StartScriptAtMenus(text, value);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--free-port") == 0) {
    std::printf("%u\n", gotest::FreePort());
    return 0;
  }
  if (argc < 3 || (std::strcmp(argv[1], "host") != 0 && std::strcmp(argv[1], "client") != 0)) {
    std::fprintf(stderr, "usage: lobby_game_driver host|client PORT [SHOT_FOLDER]\n");
    return 2;
  }
  host = std::strcmp(argv[1], "host") == 0;
  port = argv[2];
  if (const char* e = std::getenv("LOBBY_GAME_END"); e && *e) ending = e;
  if (ending != "fly" && ending != "host-closes" && ending != "client-closes" && ending != "client-leaves" &&
      ending != "client-chats" && ending != "host-closes-client-away" && ending != "window-switch" &&
      ending != "host-ejects" && ending != "client-ejects" && ending != "client-leaves-unheard") {
    std::fprintf(stderr, "unknown LOBBY_GAME_END %s\n", ending.c_str());
    return 2;
  }
  if (argc > 3) shots = argv[3];
  if (!qortool::StartClockFromEnvironment(host ? "host" : "client")) return 2;
  // No run may hang: the whole game is over well within this.
  // LOBBY_GAME_TIMEOUT: seconds (270 unless set; slow builds want more).
  const char* limit = std::getenv("LOBBY_GAME_TIMEOUT");
  const int seconds = limit && std::atoi(limit) > 0 ? std::atoi(limit) : 270;
  std::thread([seconds] {
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    std::printf("%s timed out\n", host ? "host:" : "client:");
    std::fflush(stdout);
    std::_Exit(1);
  }).detach();

  // The program's files (missions, flight models, libraries) seen from the
  // current folder, which keeps this front end's own pilots.
  for (const auto& entry : std::filesystem::directory_iterator(plat::ProgramDir())) {
    if (entry.path().filename() == "SAVED") continue;
    std::error_code ignored;
    std::filesystem::create_symlink(entry.path(), std::filesystem::current_path() / entry.path().filename(), ignored);
  }
  plat::SetMessageBoxSink(SystemBox);
  // The intro has been seen: the program opens on its menus.
  const uint8_t one = 1;
  goRegSetBinary(GO_REG_MAKER, GO_REG_TITLE, GO_REG_VERSION, "AVIPlayed", &one, 1);
  gotest::MenuScript() = RunScript;
  goTraceHook = StartScript;
  std::string line;
  WinMain(nullptr, nullptr, line.data(), SW_SHOW);
  if (!finished) Fail("the run ended before the game did");
  if (failed) return 1;
  Say("game check passed");
  return 0;
}
