// A byte ring of finished packets in the order they were sent: lookups by
// sequence number for resends, and a receive-side store of long-form packets
// addressed to one player, which are taken out as they are asked for. A
// self-contained store; the resend-history lock guards every access.
#pragma once

#include <cstdint>

#include "engine/net/transport.h"

constexpr uint32_t NET_RING_BYTES = 4096;
constexpr uint32_t NET_RING_RECORDS = 121;  // the most records held
constexpr uint32_t NET_RING_EMPTY = 0x80;   // BlockRing_TakeAddressed_ on an empty ring
constexpr uint8_t NET_RING_TAKEN = 0xFF;    // the sequence byte of a taken record

// A record is a finished packet: a 12-byte in-flight header and its payload,
// or, in a receive-side store (longForm set), a 28-byte header in the lobby
// layout with the sequence number in byte 1 (as an expanded in-flight header
// has it) and its payload. Records wrap from the end of the bytes to the
// start.
struct BlockRing {
  uint8_t data[NET_RING_BYTES];
  uint32_t head;   // where the next record goes
  uint32_t tail;   // the oldest record
  uint32_t used;   // bytes held
  uint32_t count;  // records held
  uint8_t longForm;
};

extern "C" {

// An empty ring of the form given.
void BlockRing_Init_(BlockRing* ring, int32_t longForm);
// Keeps the packet (its size must be the one its header gives), dropping the
// oldest records while it does not fit or more than 120 are held: 1, or 0
// when the packet is not a whole record of the ring's form.
int32_t BlockRing_Push_(BlockRing* ring, const uint8_t* packet, uint32_t size);
// Copies the oldest record into out (room for its size) and removes it: its
// size, or 0 when the ring is empty.
uint32_t BlockRing_DropOldest_(BlockRing* ring, uint8_t* out);
// Copies records from the oldest on into out until one has the sequence
// byte: 1 when found. None has it: "Unable to resend Block" through
// NetCriticalError_, and 1. An empty ring is waited for, 5 ms at a time, for
// at most 5 s: then 0.
int32_t BlockRing_FindBySequence_(BlockRing* ring, uint8_t* out, uint8_t sequence);
// Copies the oldest record into out and leaves it: its size, or 0 when the
// ring stayed empty for 5 s.
uint32_t BlockRing_ReadOldest_(BlockRing* ring, uint8_t* out);
// Copies 28 bytes from a position of the ring, wrapping.
void BlockRing_ReadLongHeader_(BlockRing* ring, uint32_t position, uint8_t* out);
// Walks the records of a receive-side store from the oldest: taken records
// at the tail are released on the way; the first untaken one with the
// sequence byte and addressed to the player is copied into out and marked
// taken. 1 found, 0 not found, NET_RING_EMPTY on an empty ring.
int32_t BlockRing_TakeAddressed_(BlockRing* ring, uint8_t* out, uint8_t sequence, uint32_t player);

}  // extern "C"
