// A host's answers that wait for their applicant's address, and join requests
// that wait for a place. Under a flood from addresses that answer no address
// resolution, the strangers' half of the send buffer stays full of answers
// waiting for machines that never answer; an honest applicant whose address
// the system does not hold at that moment (its entry aged out while the
// applicant still holds the host's, so that it sent without asking) would
// lose its answer. Such an answer waits here instead, outside the send
// buffer, while the system is asked for the address; it goes as soon as the
// system holds it, which an honest applicant's machine answers for at once
// and a silent flooder's never does. The entries are under the lobby lists
// lock.
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "engine/net/lobby.h"
#include "engine/net/lobby_handler_types.h"
#include "engine/net/transport.h"
#include "platform/clock.h"

namespace {

// The thread that serves the waiting entries every few milliseconds while
// any waits, and sleeps otherwise.
constexpr auto kServeInterval = std::chrono::milliseconds(5);
std::mutex g_watchLock;
std::condition_variable g_watchWake;
std::thread g_watch;
bool g_watchRunning = false;  // under g_watchLock, as the two below
bool g_watchStop = false;
bool g_watchWoken = false;

void Watch() {
  for (;;) {
    bool waiting;
    {
      std::lock_guard<std::recursive_mutex> lock(netLocks.lobbyLists);
      waiting = net::ServeWaiting();
    }
    std::unique_lock<std::mutex> lock(g_watchLock);
    if (waiting)
      g_watchWake.wait_for(lock, kServeInterval, [] { return g_watchStop; });
    else
      g_watchWake.wait(lock, [] { return g_watchStop || g_watchWoken; });
    if (g_watchStop) return;
    g_watchWoken = false;
  }
}

// Something waits: the watch serves it, started first if it is not running.
void WakeWatch() {
  std::lock_guard<std::mutex> lock(g_watchLock);
  g_watchWoken = true;
  if (g_watchRunning) {
    g_watchWake.notify_one();
    return;
  }
  try {
    g_watch = std::thread(Watch);
    g_watchRunning = true;
  } catch (const std::system_error&) {
    // Without the thread an answer goes only when it makes room for another.
  }
}

bool Expired(const NetWaitingAnswer& w, uint32_t now) { return static_cast<int32_t>(now - w.until) > 0; }

// Asks the system for the address of the entry's machine, unless it was
// asked lately (it goes on asking by itself for a while).
void Ask(NetWaitingAnswer& w, uint32_t now, bool fresh) {
  if (!fresh && w.asked && now - w.askedAt < NET_ASK_AGAIN_MS) return;
  w.asked = true;
  w.askedAt = now;
  winsock::AskForAddress(net::MachineAddress(w.origin), w.origin.port);
}

// Sends the entry's answer if its next hop's address is held now, which
// frees the entry.
void SendIfResolved(NetWaitingAnswer& w) {
  if (w.applicant || !winsock::NextHopResolved(net::MachineAddress(w.origin))) return;
  const NetWaitingAnswer ready = w;
  w = {};
  net::SendPacketTo(ready.origin, ready.packet, ready.size);
}

// Serves one entry: an answer goes once it can; a join request that finds a
// place is answered as one that found it at once (its answer may come to
// wait in turn, in this very entry). A join request whose machine has
// answered for its address is marked, so that silent ones make room first.
void Serve(NetWaitingAnswer& w) {
  if (!w.applicant) {
    SendIfResolved(w);
    return;
  }
  const NetWaitingAnswer request = w;
  w = {};
  if (!net::NamesOwnGame(request.gameId)) return;
  if (lobby::PlaceApplicant(request.applicant, request.gameId, request.origin)) return;
  w = request;
  w.answered = winsock::NextHopResolved(net::MachineAddress(w.origin));
}

// The entry for the origin: the one it has (an entry is an address's and
// port's: another program on the same machine, or another pilot behind the
// same router, has entries of its own, and a datagram from there does not
// replace this one's); when the origin's machine holds
// NET_WAITING_PER_MACHINE entries already, the oldest of them, so that the
// ports of one machine, however many, never take another machine's entry; a
// free one; or the one that has waited longest, a join request whose machine
// has answered for its address last (an answer is sent first if it can go; a
// join request found to have answered meanwhile is marked and kept). fresh
// tells whether it was another origin's: its fields are then the caller's to
// fill.
NetWaitingAnswer* EntryFor(const NetOrigin& origin, bool* fresh) {
  *fresh = false;
  for (NetWaitingAnswer& w : netLobby.waiting)
    if (w.origin.known() && w.origin == origin) return &w;
  *fresh = true;
  const uint32_t now = GetTickCount();
  uint32_t machineHolds = 0;
  NetWaitingAnswer* machineOldest = nullptr;
  for (NetWaitingAnswer& w : netLobby.waiting) {
    if (w.origin.known() && Expired(w, now)) w = {};
    if (!w.origin.known() || !net::SameMachine(w.origin, origin)) continue;
    ++machineHolds;
    if (!machineOldest || static_cast<int32_t>(w.until - machineOldest->until) < 0) machineOldest = &w;
  }
  if (machineHolds >= NET_WAITING_PER_MACHINE) {
    SendIfResolved(*machineOldest);
    *machineOldest = {};
    return machineOldest;
  }
  for (NetWaitingAnswer& w : netLobby.waiting)
    if (!w.origin.known()) return &w;
  for (;;) {
    NetWaitingAnswer* oldest = nullptr;
    for (NetWaitingAnswer& w : netLobby.waiting)
      if (!oldest || w.answered < oldest->answered ||
          (w.answered == oldest->answered && static_cast<int32_t>(w.until - oldest->until) < 0))
        oldest = &w;
    if (oldest->applicant && !oldest->answered && winsock::NextHopResolved(net::MachineAddress(oldest->origin))) {
      oldest->answered = true;
      continue;
    }
    SendIfResolved(*oldest);
    *oldest = {};
    return oldest;
  }
}

// A fresh entry, or the machine's own, to wait from now on.
NetWaitingAnswer& Enter(const NetOrigin& origin, uint32_t applicant, uint32_t gameId, bool* fresh) {
  NetWaitingAnswer& w = *EntryFor(origin, fresh);
  w.origin = origin;
  w.until = GetTickCount() + NET_APPLICANT_WAIT_MS;
  w.applicant = applicant;
  w.gameId = gameId;
  return w;
}

}  // namespace

namespace net {

void WaitForAddress(const NetOrigin& origin, const uint8_t* packet, uint32_t size) {
  if (!netLobby.host || origin.source != NET_SOURCE_UDP || !HasAddress(origin) || !size ||
      size > sizeof NetWaitingAnswer::packet)
    return;
  bool fresh;
  NetWaitingAnswer& w = Enter(origin, 0, 0, &fresh);
  w.size = size;
  std::memcpy(w.packet, packet, size);
  Ask(w, GetTickCount(), fresh);
  WakeWatch();
}

void WaitForPlace(uint32_t applicant, uint32_t gameId, const NetOrigin& origin) {
  if (!netLobby.host || origin.source != NET_SOURCE_UDP || !HasAddress(origin)) return;
  bool fresh;
  NetWaitingAnswer& w = Enter(origin, applicant, gameId, &fresh);
  w.size = 0;
  // A newcomer on the host's networks takes a place only once its machine
  // has answered address resolution, and its answer goes only once the
  // system holds its next hop's address: the system is asked now.
  if (!winsock::AddressResolved(MachineAddress(origin))) Ask(w, GetTickCount(), fresh);
  WakeWatch();
}

bool ServeWaiting() {
  const bool hosting =
      netLobby.host && netTransport.handler.load() == LobbyPacketHandler && netTransport.networkOpen.load();
  // An applicant whose answer waited has just answered address resolution:
  // its place is marked while the system holds the entry.
  if (hosting) NoteAnsweringPlaces();
  const uint32_t now = GetTickCount();
  for (NetWaitingAnswer& w : netLobby.waiting) {
    if (!w.origin.known()) continue;
    if (!hosting || Expired(w, now))
      w = {};
    else
      Serve(w);
  }
  for (const NetWaitingAnswer& w : netLobby.waiting)
    if (w.origin.known()) return true;
  return false;
}

// The watch counts as running until it has ended, so that an answer it sends
// meanwhile (which may come to wait) starts no other.
void StopAnswerWatch() {
  std::thread watch;
  {
    std::lock_guard<std::mutex> lock(g_watchLock);
    if (!g_watchRunning) return;
    g_watchStop = true;
    watch = std::move(g_watch);
  }
  g_watchWake.notify_all();
  watch.join();
  std::lock_guard<std::mutex> lock(g_watchLock);
  g_watchRunning = false;
  g_watchStop = false;
}

}  // namespace net
