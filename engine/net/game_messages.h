// In-game message delivery: every in-game message is delivered first to the
// local delivery hook (the lockstep layer's receiver) on the calling thread,
// then, while a network is open, to the peers.
#pragma once

#include <cstdint>

#include "pel/pel_api.h"

extern "C" {

// The delivery hook: (destination, sender's player number, message, length).
// Destination 0 means every player.
typedef int32_t (*GameMessageHook)(int32_t destination, uint32_t sender, const uint8_t* message,
                                   uint32_t length);
typedef void (*GameMessageSendFn)(int32_t destination, uint32_t sender, const void* message, uint32_t length);

PEL_API void _SendGameMsg(int32_t destination, uint32_t sender, const void* message, uint32_t length);
// Stores the delivery hook and gives the send function, _SendGameMsg.
GameMessageSendFn SetGameMessageHook_(GameMessageHook hook);
// Waits, polling the tick count, until at least that many milliseconds have
// passed.
void NetDelay_(uint32_t milliseconds);
// Frees every slot of the store of packets that arrived ahead of their turn.
void ClearReorderStore_(void);
// The packet handler in flight.
int32_t GamePacketHandler(const uint8_t* header, const uint8_t* payload, uint32_t source);
// The watch for silent players starts again at the head of the player list
// (the list changed under it).
void ResetLostPlayerCursor_(void);

}  // extern "C"
