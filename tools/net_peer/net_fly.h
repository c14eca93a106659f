// The flight of a started game, as each machine flies it: the generated
// two-slot mission loaded with the players' slots as the front end assigns
// them, the start-of-flight handshake, then scripted controls for the own jet
// frame by frame with real frame times, a checksum of every jet and of the
// world's objects printed after each world tick.
#pragma once

#include <cstdint>

namespace netfly {

struct Options {
  uint32_t seconds = 20;      // of scripted controls
  uint32_t dropPercent = 0;   // of the outgoing in-flight datagrams
  uint32_t lingerMs = 5000;   // of flying on after the last checked tick, for the peers' resends
  // The demo mission's AI fighters, ground vehicles and scripts fly too,
  // beside an ILS beacon, and the second player asks for the landing
  // autopilot twice early in the flight.
  bool world = false;
  // The first player's pilot ejects early in the flight (the demo mission's
  // world flies too); each machine flies with a multiplayer game view, its
  // window in front, and with ejectOtherInBackground the second player's
  // window is in the background around the ejection, no view active, as a
  // window that has lost the foreground leaves it. The flight is checked
  // through the empty jet's departure 5000 ms after the ejection.
  bool eject = false;
  bool ejectOtherInBackground = false;
  // The first player's jet fires a heat-seeking missile at the second from
  // close range: the two start nose to nose, the second a little higher and
  // on the other side, with nothing else in the world. The flight is checked
  // through the burst and after it.
  bool missile = false;
  // After this tick of its world (0: none) the machine stops itself, as a
  // machine stopped from outside (SIGSTOP), until the caller continues it.
  uint32_t stopAfterTick = 0;
  // Dispatches pending window messages; true when LOSTPLAYER has arrived.
  bool (*pumpAndLost)() = nullptr;
};

// 0 when every tick of the flight ran (or a player was reported lost), 1 on
// a failure; says why on the standard output.
int Fly(const Options& options, uint32_t players);

// Drops the share of outgoing in-flight datagrams (0: none), evenly spread.
void DropOutgoing(uint32_t percent);

}  // namespace netfly
