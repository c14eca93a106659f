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
// The packet handler in flight: 1 handled, 0 dropped.
int32_t GamePacketHandler(const uint8_t* header, const uint8_t* payload, uint32_t source);
// The handler after a fatal in-flight error: takes nothing.
int32_t NullPacketHandler(const uint8_t* header, const uint8_t* payload, uint32_t source);
// The fatal in-flight error: leaves a gap no peer can fill, tells the peers,
// stops receiving and posts NET_CRITICAL_ERROR with the text to the event
// window.
void NetCriticalError_(const char* text);
struct SentMessageTable;
// Keeps a sent packet (at most 77 bytes) in its slot of the table.
void StoreSentMessage_(SentMessageTable* table, const uint8_t* packet, uint32_t size);
// Copies the slot's packet into out (room for 77 bytes): its size, or 0 when
// the slot holds none. The caller checks that it is the packet asked for.
uint32_t ResendMessage_(SentMessageTable* table, uint8_t* out, uint8_t sequence, uint8_t cycle);
// The watch for silent players starts again at the head of the player list
// (the list changed under it).
void ResetLostPlayerCursor_(void);

// The start-of-flight handshake: 0 when both phases completed, 1 on a
// time-out or an abort.
PEL_API int32_t _SyncGames(int32_t playerCount);
// Set to 1 by the wait box's "Abort" button: the handshake gives up.
extern int32_t SyncGames_Abort;

}  // extern "C"
