// Fuzz target of what arrives from the network: the input is taken as one
// datagram (checked as the receive threads check it, then read as the
// handlers read a packet, short headers also expanded) and as a serial byte
// stream, read packet by packet until it ends.
#include <cstring>
#include <vector>

#include "engine/net/transport.h"
#include "pel/core/bytes.h"

namespace {

// Reads every byte the header says the packet has, as a handler would.
int32_t ReadAll(const uint8_t* header, const uint8_t* payload, uint32_t source) {
  uint32_t length;
  if (header[1] == NET_LONG_HEADER_MARK) {
    length = pelGet32(header + 4);
  } else {
    uint8_t expanded[NET_LOBBY_HEADER_SIZE] = {};
    ExpandGameHeader_(header, expanded);
    length = pelGet32(expanded + 4);
  }
  volatile uint8_t sum = NetChecksum_(payload, length);
  (void)sum;
  return static_cast<int32_t>(source);
}

struct Stream {
  const uint8_t* data;
  size_t size;
  size_t position;
};

bool Wait(void* context, uint32_t count) {
  auto* s = static_cast<Stream*>(context);
  return s->size - s->position >= count;
}

bool Read(void* context, uint8_t* out, uint32_t count) {
  auto* s = static_cast<Stream*>(context);
  if (s->size - s->position < count) return false;
  std::memcpy(out, s->data + s->position, count);
  s->position += count;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The datagram, in a buffer of exactly its size so that any read past it
  // is caught.
  std::vector<uint8_t> datagram(data, data + size);
  const uint32_t count = static_cast<uint32_t>(size > NET_PACKET_MAX ? NET_PACKET_MAX + 1 : size);
  if (const uint32_t whole = NetPacketSize_(datagram.data(), count)) {
    const uint32_t headerSize = datagram[1] == NET_LONG_HEADER_MARK ? NET_LOBBY_HEADER_SIZE : NET_GAME_HEADER_SIZE;
    if (whole <= size) ReadAll(datagram.data(), datagram.data() + headerSize, NET_SOURCE_UDP);
  }

  Stream stream{data, size, 0};
  const net::SerialSource source{Wait, Read, &stream};
  while (net::ReadSerialPacket(source, 1, ReadAll)) {
  }
  return 0;
}
