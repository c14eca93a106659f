// Inside the lobby's packet handler: a received message and the handlers of
// the types that concern players, which live apart from the dispatch.
#pragma once

#include <cstdint>
#include <mutex>

#include "engine/net/lobby.h"
#include "pel/core/bytes.h"

namespace lobby {

// What the handler does with the packet after its type's work.
enum class After { Relay, NoRelay, Drop };

// The handler's copy of a packet: header, payload and the payload's length,
// which is at least the type's minimum. The copy is what the relay sends: a
// type's handler may correct it first (keeping the header's checksum).
struct Message {
  uint8_t* header;
  uint8_t* payload;
  uint32_t length;
  NetOrigin origin;  // where the packet came from
  uint32_t Word(uint32_t offset) const { return pelGet32(payload + offset); }
};

// Whether an announcement of the game (type 3) comes from the game's host's
// machine, the one place that may list it. A game's id is its host's address
// on the network the announcement travels (a host with several networks names
// its game on each by its address there, and takes any of its addresses as
// its game's id): the announcement must come from that address (over IPX, the
// address the sender's node names, which a datagram only counts as from when
// it came from there), sent from the game's port or socket. A serial line
// carries no address an id is held to.
bool AnnouncedByItsHost(uint32_t gameId, const NetOrigin& origin);
// The game id names the own game (a cleared record names none), the game the
// headers carry, or the own game of a host.
bool OwnGame(uint32_t gameId);
bool CurrentGame(uint32_t gameId);
bool HostOwnGame(uint32_t gameId);
// The message has passed its checks: a UDP sender becomes a peer (before an
// answer goes to the peers).
void Heard(const Message& m);
void HeardFrom(const NetOrigin& origin);
// On the host, for an accepted join request: gives the applicant (its
// temporary id, at the origin) a place in the game (ReserveIdFor) and
// answers it with its id (type 7, AnswerApplicant); false when the game has
// no place for it now.
bool PlaceApplicant(uint32_t applicant, uint32_t gameId, const NetOrigin& origin);
// On a client: the message came from the own game's host.
bool FromHost(const Message& m);
// The message may speak for the game: it came from where the listed game's
// announcement came from (a client's own game: from its host).
bool FromGamesHost(const Message& m, uint32_t gameId);
// The message came from the address of a listed player of the own game.
bool FromAnyPlayer(const Message& m);
// The message came from the player's own address: on the host the origin of
// its join request; on a client (which knows only its host's origin) the
// address its record gives.
bool FromPlayer(const Message& m, const NetPlayerNode& player);

After JoinReply(const Message& m, std::unique_lock<std::recursive_mutex>& lock);
After PlayerRecord(const Message& m);
After Leave(const Message& m);
After Chat(const Message& m);
After Status(const Message& m);
After Start(const Message& m);
After Renumber(const Message& m);
After Squadron(const Message& m);
After Reconcile(const Message& m, std::unique_lock<std::recursive_mutex>& lock);
After Kick(const Message& m);
After ListRequest(const Message& m);
After ListReply(const Message& m);
After SquadronQuery(const Message& m);

}  // namespace lobby
