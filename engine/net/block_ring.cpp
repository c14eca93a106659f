/*
 * Keeps finished packets back to back in a fixed circle of bytes, with `head` and `tail` marking
 * where to write and where the oldest begins. No index is stored: each walk starts at the tail and
 * steps by the size it reads from each record's header, so one wrong size would misplace all that
 * follow. Pushing makes room by dropping from the tail. Records are read and changed under the
 * resend-history lock, and waiting for a first record happens with the lock released.
 */
#include "engine/net/block_ring.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "engine/net/game_messages.h"
#include "pel/core/bytes.h"
#include "platform/clock.h"

namespace {

constexpr uint32_t kWaitStepMs = 5;
constexpr uint32_t kGiveUpMs = 5000;

using History = std::lock_guard<std::recursive_mutex>;

// Copies in two parts when the bytes run past the end: 267 bytes from 4005 are 91 up to the end
// and 176 from the start. The position must not exceed `NET_RING_BYTES`, or the subtraction wraps.
void CopyOut(const BlockRing& ring, uint32_t position, uint8_t* out, uint32_t count) {
  const uint32_t first = std::min(count, NET_RING_BYTES - position);
  std::memcpy(out, ring.data + position, first);
  std::memcpy(out + first, ring.data, count - first);
}

void CopyIn(BlockRing& ring, uint32_t position, const uint8_t* in, uint32_t count) {
  const uint32_t first = std::min(count, NET_RING_BYTES - position);
  std::memcpy(ring.data + position, in, first);
  std::memcpy(ring.data, in + first, count - first);
}

uint32_t HeaderSize(const BlockRing& ring) { return ring.longForm ? NET_LOBBY_HEADER_SIZE : NET_GAME_HEADER_SIZE; }

// The size of a record as its header gives it; 0 when it cannot be one.
uint32_t RecordSize(const BlockRing& ring, const uint8_t* header) {
  // Summed in 64 bits because the length comes from the packet: in 32 bits, 28 + 0xFFFFFFF0 would
  // wrap to 12 and pass as a small record.
  const uint64_t size = ring.longForm ? uint64_t{NET_LOBBY_HEADER_SIZE} + pelGet32(header + 4)
                                      : uint64_t{NET_GAME_HEADER_SIZE} + header[2];
  return size <= NET_RING_BYTES ? static_cast<uint32_t>(size) : 0;
}

// The size of the record at a position of the ring.
uint32_t SizeAt(const BlockRing& ring, uint32_t position) {
  // Sized for the longer header, so it serves both forms.
  uint8_t header[NET_LOBBY_HEADER_SIZE];
  CopyOut(ring, position, header, HeaderSize(ring));
  return RecordSize(ring, header);
}

uint32_t Advance(uint32_t position, uint32_t size) { return (position + size) % NET_RING_BYTES; }

// The caller holds the lock. A null `out` discards the record without copying it.
uint32_t DropOldestLocked(BlockRing& ring, uint8_t* out) {
  if (!ring.count) return 0;
  const uint32_t size = SizeAt(ring, ring.tail);
  if (out) CopyOut(ring, ring.tail, out, size);
  ring.tail = Advance(ring.tail, size);
  ring.used -= size;
  --ring.count;
  return size;
}

// Waits, outside the lock, while the ring is empty: false after 5 s.
bool WaitForRecords(BlockRing& ring) {
  // The unsigned difference stays right when the tick count wraps to 0 during the wait.
  const DWORD start = GetTickCount();
  for (;;) {
    {
      // Taken anew for each look and released before the delay, so that another thread can push
      // meanwhile.
      History hold(netLocks.resendHistory);
      if (ring.count) return true;
    }
    if (GetTickCount() - start > kGiveUpMs) return false;
    NetDelay_(kWaitStepMs);
  }
}

}  // namespace

extern "C" {

void BlockRing_Init_(BlockRing* ring, int32_t longForm) {
  History hold(netLocks.resendHistory);
  std::memset(ring, 0, sizeof *ring);
  ring->longForm = longForm ? 1 : 0;
}

int32_t BlockRing_Push_(BlockRing* ring, const uint8_t* packet, uint32_t size) {
  // The header's length is checked first, since `RecordSize` reads those bytes. Requiring an exact
  // match is what lets later walks rely on the stored headers.
  if (!ring || !packet || size < HeaderSize(*ring) || RecordSize(*ring, packet) != size) return 0;
  History hold(netLocks.resendHistory);
  // Ends at the latest with an empty ring, which has room for any accepted record. With 15 records
  // of 267 bytes, 91 bytes are free, so a 16th drops one.
  while (ring->count && (size > NET_RING_BYTES - ring->used || ring->count > NET_RING_RECORDS - 1))
    DropOldestLocked(*ring, nullptr);
  CopyIn(*ring, ring->head, packet, size);
  ring->head = Advance(ring->head, size);
  ring->used += size;
  ++ring->count;
  return 1;
}

uint32_t BlockRing_DropOldest_(BlockRing* ring, uint8_t* out) {
  History hold(netLocks.resendHistory);
  return DropOldestLocked(*ring, out);
}

int32_t BlockRing_FindBySequence_(BlockRing* ring, uint8_t* out, uint8_t sequence) {
  if (!WaitForRecords(*ring)) return 0;
  {
    History hold(netLocks.resendHistory);
    uint32_t position = ring->tail;
    for (uint32_t i = 0; i < ring->count; ++i) {
      const uint32_t size = SizeAt(*ring, position);
      // Each record passed overwrites `out`, so it needs room for the largest one held, not just
      // the one sought.
      CopyOut(*ring, position, out, size);
      if (out[1] == sequence) return 1;
      position = Advance(position, size);
    }
  }
  // Raised outside the lock: the error sends, and code holding the resend
  // history takes no other lock.
  NetCriticalError_("Unable to resend Block");
  return 1;
}

uint32_t BlockRing_ReadOldest_(BlockRing* ring, uint8_t* out) {
  if (!WaitForRecords(*ring)) return 0;
  History hold(netLocks.resendHistory);
  // Checked again because the lock was free between the wait and here, and another thread may have
  // emptied the ring.
  if (!ring->count) return 0;
  const uint32_t size = SizeAt(*ring, ring->tail);
  CopyOut(*ring, ring->tail, out, size);
  return size;
}

void BlockRing_ReadLongHeader_(BlockRing* ring, uint32_t position, uint8_t* out) {
  History hold(netLocks.resendHistory);
  // The remainder lets a caller pass a position beyond the end, such as `head` + 4096 - 128 for
  // the start of a 128-byte record just pushed.
  CopyOut(*ring, position % NET_RING_BYTES, out, NET_LOBBY_HEADER_SIZE);
}

int32_t BlockRing_TakeAddressed_(BlockRing* ring, uint8_t* out, uint8_t sequence, uint32_t player) {
  History hold(netLocks.resendHistory);
  if (!ring->count) return NET_RING_EMPTY;
  // Only the long header carries a destination to compare.
  if (!ring->longForm) return 0;
  uint32_t position = ring->tail;
  // Fixed before the walk, because dropping taken records lowers `ring->count` and would end the
  // loop early.
  const uint32_t records = ring->count;
  bool atTail = true;
  for (uint32_t i = 0; i < records; ++i) {
    uint8_t header[NET_LOBBY_HEADER_SIZE];
    CopyOut(*ring, position, header, NET_LOBBY_HEADER_SIZE);
    const uint32_t size = RecordSize(*ring, header);
    const uint32_t next = Advance(position, size);
    if (header[1] == NET_RING_TAKEN) {
      // Space can be released only at the tail, so a taken record behind an untaken one stays and
      // still counts until a later walk reaches it there.
      if (atTail) DropOldestLocked(*ring, nullptr);
    } else {
      atTail = false;
      if (header[1] == sequence && pelGet32(header + 20) == player) {
        CopyOut(*ring, position, out, size);
        // Marked after the copy, so `out` keeps the real sequence. The remainder is needed for a
        // record starting at 4095, whose byte 1 lies at 0.
        ring->data[(position + 1) % NET_RING_BYTES] = NET_RING_TAKEN;
        return 1;
      }
    }
    position = next;
  }
  return 0;
}

}  // extern "C"
