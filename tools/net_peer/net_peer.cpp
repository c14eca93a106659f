// A headless lobby peer: opens the network on UDP (and IPX when asked),
// registers a hidden window for the lobby's events, and runs a script of
// lobby calls given on the command line, printing each call's result and
// every event as it arrives.
//
//   net_peer --free-port                      prints a UDP port no socket holds, outside the ephemeral ports
//   net_peer --port P [--ipx S] [--timeout-ms N] [--drop PERCENT] [--stop-after-tick N] [--peer ADDRESS]... STEP...
//
// Steps (arguments after ':'):
//   host:NAME[:PASSWORD]   _CreateNewGame (a password game when one is given):
//                          a mission game of mission 2 of NETDUEL.MIS
//   applicants             _InitApplicantCallBack
//   search                 _InitNewGameCallBack
//   mark                   remembers the time, for the bounded waits below
//   clock                  prints the machine's monotonic clock in ms, which
//                          every process on the machine shares (to compare
//                          when two peers did something)
//   await:EVENT[:MS]       waits for the next event of that name: N ms at most
//                          from the step's start, or MS ms at most from the
//                          last mark (from the program's start without one);
//                          prints how long after the mark it came
//   check:PASSWORD         _CheckPassword on the game found last ("(no
//                          verdict came)" follows a 0 the host never said)
//   join:NAME:SQUADRON     _JoinGame on the game found last
//   peers                  _TerminateNewGameCallBack, then _InitPeerCallBack
//   accept                 _SetApplicantStatus(last applicant, accepted)
//   squadron:N             _UpdatePlayer with squadron N for the own player
//                          (once the host's list has named it), then the
//                          chooser's notice {4, own id} as chat
//   chat:TEXT              _SendGameChatMsg to every player of the own game
//   start                  _StartGame
//   wait:MS                lets MS milliseconds of events arrive
//   close                  _CloseMultiPlayer
//   fly:SECONDS[:world|:eject|:eject_background|:missile]
//                          after the start: loads the two-slot mission (with
//                          world: the demo mission's other objects and an ILS
//                          beacon besides, and landing requests), waits for
//                          every player, flies SECONDS of scripted controls and
//                          prints a checksum of every jet and of the world's
//                          objects after each world tick (ends early on
//                          LOSTPLAYER); eject: the demo mission's world, each
//                          machine with a multiplayer game view, the first
//                          player ejecting early; eject_background: the second
//                          player's window in the background around it;
//                          missile: the jets nose to nose, the first firing a
//                          heat-seeking missile at the second from close range
// --drop PERCENT loses that share of the outgoing in-flight datagrams.
// --stop-after-tick N stops the peer (SIGSTOP) just after its world's tick N
// in a flight, as a machine stopped from outside at that very moment; it
// prints "stopped after tick N" first, and goes on once continued (SIGCONT).
// --ipx S opens IPX on socket number S as well; with --port 0, IPX alone.
// --peer ADDRESS puts the address in the start record's peer texts (as a
// player types a host's address that no broadcast reaches); it may be given
// up to 20 times.
// The own address comes from QOR_NET_ADDRESS; QOR_NET_BROADCAST keeps
// broadcasts on the loopback; QOR_CLOCK_START starts the tick count at that
// reading (tools/clock_start.h).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/network.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/system.h"
#include "platform/window.h"
#include "testing/free_port.h"
#include "tools/clock_start.h"
#include "tools/net_peer/net_fly.h"

namespace {

const char* const kEventNames[] = {"",           "NEWGAMEFOUND",  "GAMEGONE",      "NEWPEERFOUND",     "PEERGONE",
                                   "JOINREQUESTREPLY", "GAMESTARTING", "NEWAPPLICANT", "APPLICANTGONE", "MYASSIGNEDID",
                                   "TERMINATEGAME", "TXTMSG",       "GAMESTATUSCHANGE", "STARTGAME",  "GAMEINFOCHANGE",
                                   "NET_CRITICAL_ERROR", "LOSTPLAYER", "PLAYERKICKED", "PLAYERLIST"};

struct Arrived {
  uint32_t code;
  intptr_t data;
};
std::deque<Arrived> g_arrived;  // events not yet awaited
uint32_t g_lastGame = 0;
uint32_t g_lastApplicant = 0;
uint32_t g_myId = 0;  // from MYASSIGNEDID
uint32_t g_players = 0;  // of the started game
uint32_t g_dropPercent = 0;
uint32_t g_stopAfterTick = 0;
std::chrono::steady_clock::time_point g_mark = std::chrono::steady_clock::now();

std::string Describe(uint32_t code, intptr_t data) {
  char text[512];
  if (code == TXTMSG) {
    const auto* block = reinterpret_cast<const TextBlock*>(data);
    if (static_cast<uint8_t>(block->text[0]) == NET_PLAYER_NOTICE) {
      uint32_t id;
      std::memcpy(&id, block->text + 1, 4);
      std::snprintf(text, sizeof text, "notice for player %u", id);
    } else {
      std::snprintf(text, sizeof text, "%s", block->text);
    }
    return text;
  }
  if (code == STARTGAME) {
    const auto* list = reinterpret_cast<const StartList*>(data);
    std::string s = std::to_string(list->count) + ":";
    for (uint32_t i = 0; i < list->count && i < NET_LIST_PLAYERS; ++i) (s += ' ') += std::to_string(list->ids[i]);
    return s;
  }
  std::snprintf(text, sizeof text, "0x%08X", static_cast<uint32_t>(data));
  return text;
}

LRESULT EventWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_APP) return DefWindowProcA(window, message, wParam, lParam);
  const uint32_t code = static_cast<uint32_t>(wParam);
  std::printf("event %s %s\n", code < std::size(kEventNames) ? kEventNames[code] : "?", Describe(code, lParam).c_str());
  if (code == TXTMSG) std::free(reinterpret_cast<void*>(lParam));  // the receiver releases text blocks
  g_arrived.push_back({code, code == TXTMSG ? 0 : lParam});
  if (code == NEWGAMEFOUND) g_lastGame = static_cast<uint32_t>(lParam);
  if (code == NEWAPPLICANT) g_lastApplicant = static_cast<uint32_t>(lParam);
  if (code == MYASSIGNEDID) g_myId = static_cast<uint32_t>(lParam);
  if (code == STARTGAME) g_players = reinterpret_cast<const StartList*>(lParam)->count;
  return 0;
}

void Pump(uint32_t milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  do {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    WaitMessage();
  } while (std::chrono::steady_clock::now() < end);
}

// Dispatches what is pending; true once LOSTPLAYER has arrived.
bool PumpAndLost() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  for (auto it = g_arrived.begin(); it != g_arrived.end(); ++it)
    if (it->code == LOSTPLAYER) {
      g_arrived.erase(it);
      return true;
    }
  return false;
}

bool Await(const std::string& name, std::chrono::steady_clock::time_point end) {
  for (;;) {
    for (auto it = g_arrived.begin(); it != g_arrived.end(); ++it)
      if (name == kEventNames[it->code]) {
        g_arrived.erase(it);
        return true;
      }
    if (std::chrono::steady_clock::now() >= end) return false;
    Pump(5);
  }
}

// The step's name and its arguments; a chat text keeps its colons.
std::vector<std::string> Split(const std::string& step) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t colon = step.find(':', start);
    if (colon == std::string::npos || (parts.size() == 1 && parts[0] == "chat")) {
      parts.push_back(step.substr(start));
      return parts;
    }
    parts.push_back(step.substr(start, colon - start));
    start = colon + 1;
  }
}

// Prints a UDP port for a lobby on the loopback: free on every address, and
// one no socket bound to port 0 is handed before the peers bind it.
int FreePort() {
  const uint16_t port = qortest::FreePort();
  if (!port) return 1;
  std::printf("%u\n", port);
  return 0;
}

int RunStep(const std::vector<std::string>& p, uint32_t timeoutMs) {
  const std::string& what = p[0];
  auto arg = [&](size_t i) { return i < p.size() ? p[i] : std::string(); };
  if (what == "host") {
    NetGameRecord game{};
    game.accepted = 1;
    game.password = p.size() > 2 ? 1 : 0;
    std::strncpy(reinterpret_cast<char*>(game.passwordField), arg(2).c_str(), 31);
    std::strncpy(game.host.name, "Host", sizeof game.host.name - 1);
    std::strncpy(game.gameName, arg(1).c_str(), sizeof game.gameName - 1);
    game.gameKind = 1;
    std::strncpy(game.missionFile, "NETDUEL.MIS", sizeof game.missionFile);
    game.missionNumber = 2;
    game.playerLimit = 8;
    game.host.squadron = 1;
    const int32_t result = _CreateNewGame(&game);
    std::printf("host 0x%08X -> %d\n", game.gameId, result);
    return result == 1 ? 0 : 1;
  }
  if (what == "applicants") _InitApplicantCallBack();
  else if (what == "search") _InitNewGameCallBack();
  else if (what == "peers") {
    _TerminateNewGameCallBack();
    _InitPeerCallBack();
  } else if (what == "mark") {
    g_mark = std::chrono::steady_clock::now();
  } else if (what == "clock") {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::printf("clock %lld\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
  } else if (what == "await") {
    const auto end = p.size() > 2 ? g_mark + std::chrono::milliseconds(std::atoi(arg(2).c_str()))
                                  : std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    if (!Await(arg(1), end)) {
      std::printf("timed out waiting for %s\n", arg(1).c_str());
      return 1;
    }
    const auto after = std::chrono::steady_clock::now() - g_mark;
    std::printf("awaited %s %lld ms after the mark\n", arg(1).c_str(),
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(after).count()));
  } else if (what == "check") {
    char typed[32] = {};
    std::strncpy(typed, arg(1).c_str(), sizeof typed - 1);
    const int32_t verdict = _CheckPassword(g_lastGame, typed);
    std::printf("check -> %d%s\n", verdict, !verdict && GetLastError() == ERROR_TIMEOUT ? " (no verdict came)" : "");
  } else if (what == "join") {
    NetPlayerRecord me{};
    std::strncpy(me.name, arg(1).c_str(), sizeof me.name - 1);
    me.squadron = static_cast<uint32_t>(std::atoi(arg(2).c_str()));
    std::printf("join -> %d\n", _JoinGame(g_lastGame, &me));
  } else if (what == "accept") {
    std::printf("accept %u -> %d\n", g_lastApplicant, _SetApplicantStatus(g_lastApplicant, NET_STATUS_ACCEPTED));
  } else if (what == "squadron") {
    const auto squadron = static_cast<uint32_t>(std::atoi(arg(1).c_str()));
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int32_t updated = 0;
    while (!(updated = _UpdatePlayer(g_myId, 0, squadron)) && std::chrono::steady_clock::now() < end) Pump(5);
    const char notice[2] = {static_cast<char>(NET_PLAYER_NOTICE), static_cast<char>(g_myId & 0xFF)};
    std::printf("squadron %u -> %d %d\n", squadron, updated,
                _SendGameChatMsg(notice, 2, _GetCurrentGameID(), 0xFFFFFFFF));
  } else if (what == "chat") {
    const std::string text = arg(1);
    std::printf("chat -> %d\n",
                _SendGameChatMsg(text.c_str(), static_cast<int32_t>(text.size()), _GetCurrentGameID(), 0xFFFFFFFF));
  } else if (what == "start") {
    const StartList* list = _StartGame();
    g_players = list->count;
    std::printf("start %s\n", Describe(STARTGAME, reinterpret_cast<intptr_t>(list)).c_str());
  } else if (what == "wait") {
    Pump(static_cast<uint32_t>(std::atoi(arg(1).c_str())));
  } else if (what == "fly") {
    netfly::Options options;
    options.seconds = static_cast<uint32_t>(std::atoi(arg(1).c_str()));
    options.world = arg(2) == "world";
    options.eject = arg(2) == "eject" || arg(2) == "eject_background";
    options.ejectOtherInBackground = arg(2) == "eject_background";
    options.missile = arg(2) == "missile";
    // Past the empty jet's departure each machine ticks on its own, the one
    // whose jet has gone on the other's controls: a short linger lets it
    // reach its last checked tick, asking for what it lost meanwhile.
    if (options.eject) options.lingerMs = 2000;
    options.dropPercent = g_dropPercent;
    options.stopAfterTick = g_stopAfterTick;
    options.pumpAndLost = PumpAndLost;
    return netfly::Fly(options, g_players);
  } else if (what == "close") {
    std::printf("close -> %d\n", _CloseMultiPlayer());
  } else {
    std::printf("unknown step %s\n", what.c_str());
    return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (argc == 2 && std::strcmp(argv[1], "--free-port") == 0) return FreePort();
  uint32_t port = 0, ipx = 0, timeoutMs = 20000;
  std::vector<std::string> peers;
  int first = 1;
  for (; first + 1 < argc && argv[first][0] == '-'; first += 2) {
    if (std::strcmp(argv[first], "--port") == 0) port = static_cast<uint32_t>(std::atoi(argv[first + 1]));
    else if (std::strcmp(argv[first], "--ipx") == 0) ipx = static_cast<uint32_t>(std::atoi(argv[first + 1]));
    else if (std::strcmp(argv[first], "--drop") == 0) g_dropPercent = static_cast<uint32_t>(std::atoi(argv[first + 1]));
    else if (std::strcmp(argv[first], "--stop-after-tick") == 0)
      g_stopAfterTick = static_cast<uint32_t>(std::atoi(argv[first + 1]));
    else if (std::strcmp(argv[first], "--timeout-ms") == 0) timeoutMs = static_cast<uint32_t>(std::atoi(argv[first + 1]));
    else if (std::strcmp(argv[first], "--peer") == 0) peers.push_back(argv[first + 1]);
  }
  if ((!port && !ipx) || first >= argc || peers.size() > NET_PEER_TEXTS) {
    std::fprintf(stderr,
                 "usage: net_peer --free-port | "
                 "net_peer --port P [--ipx S] [--timeout-ms N] [--drop PERCENT] [--stop-after-tick N] "
                 "[--peer ADDRESS]... STEP...\n");
    return 2;
  }
  if (!qortool::StartClockFromEnvironment("net_peer")) return 2;

  WNDCLASSA wc{};
  wc.lpfnWndProc = EventWindow;
  wc.lpszClassName = "net_peer";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, "net_peer", "net_peer", 0, 0, 0, 8, 8, nullptr, nullptr, nullptr, nullptr);
  if (!window) {
    std::fprintf(stderr, "no event window\n");
    return 2;
  }
  _SetNetCallBackFunction(window, nullptr);
  NetStartRecord start{};
  start.udpPort = port;
  start.ipxSocket = ipx;
  for (auto& m : start.modems) m.lineDevice = 0xFFFFFFFF;
  for (size_t i = 0; i < peers.size(); ++i) std::strncpy(start.peers[i], peers[i].c_str(), NET_PEER_TEXT_SIZE - 1);
  const int32_t code = _InitMultiPlayer(start);
  std::printf("open -> %d\n", code);
  if (code != NET_STARTED) return 1;

  int failed = 0;
  for (int i = first; i < argc && !failed; ++i) failed = RunStep(Split(argv[i]), timeoutMs);
  _CloseMultiPlayer();
  DestroyWindow(window);
  return failed;
}
