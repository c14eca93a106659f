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
// which is at least the type's minimum.
struct Message {
  uint8_t* header;
  const uint8_t* payload;
  uint32_t length;
  uint32_t Word(uint32_t offset) const { return pelGet32(payload + offset); }
};

// The game id names the own game (a cleared record names none), the game the
// headers carry, or the own game of a host.
bool OwnGame(uint32_t gameId);
bool CurrentGame(uint32_t gameId);
bool HostOwnGame(uint32_t gameId);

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
