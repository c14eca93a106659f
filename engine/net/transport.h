// The transports of the multiplayer network: packet framing, the senders, the
// relay between transports, the receive threads and the serial ports, with
// the state they share.
//
// Every packet begins with "t". Byte 1 tells the two header forms apart:
// 0xFE marks the 28-byte lobby header, anything else the 12-byte in-flight
// header (byte 1 is then its sequence number). All fields are little-endian.
//
// Lobby header: 0 "t", 1 0xFE, 4 u32 payload length, 8 u8 hop count, 9 u8
// payload checksum, 12 u32 game id, 16 u32 sender, 20 u32 destination (-1
// every player, 0 anyone), 24 u8 0 (an announcement with another value
// raises no game-found event). In-flight header: 0 "t", 1 sequence, 2 u8
// payload length, 3 checksum, 4 u32 game id, 8 destination << 4 | sender,
// 9 cycle (the count of sequence wraps).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/serial.h"
#include "platform/winsock.h"

constexpr uint8_t NET_PACKET_MARK = 't';
constexpr uint8_t NET_LONG_HEADER_MARK = 0xFE;
constexpr uint32_t NET_LOBBY_HEADER_SIZE = 28;
constexpr uint32_t NET_GAME_HEADER_SIZE = 12;
// The largest packet a receiver keeps: a lobby header and a player list of 16
// entries (type 26: 9 + 16 x 132 payload bytes).
constexpr uint32_t NET_PACKET_MAX = 2149;
constexpr uint32_t NET_PAYLOAD_MAX = NET_PACKET_MAX - NET_LOBBY_HEADER_SIZE;
// An in-flight payload's length is one byte.
constexpr uint32_t NET_GAME_PAYLOAD_MAX = 255;
constexpr uint8_t NET_LOBBY_HOPS = 5;  // packets of BuildLobbyHeader_
constexpr uint8_t NET_FORM_HOPS = 4;   // packets of SendLobbyFormToAll_

// Where a packet came from: 0 to 3 the COM port's index, or one of these.
constexpr uint32_t NET_SOURCE_IPX = 0x40;
constexpr uint32_t NET_SOURCE_UDP = 0x80;

constexpr uint32_t NET_PEERS = 20;
constexpr uint32_t NET_COM_PORTS = 4;
// Peers learned from machines that are not in the own game may take at most
// this many slots of the table: the rest is kept for the game's players.
constexpr uint32_t NET_STRANGER_PEERS = 12;
// A learned peer silent this long gives its slot up.
constexpr uint32_t NET_PEER_SILENCE_MS = 60000;

// The most networks of this machine the transports keep.
constexpr uint32_t NET_OWN_NETWORKS = 16;

// How a slot of the peer table was filled.
enum class NetPeerKind : uint8_t {
  Fixed,    // from the start record, or rebuilt for the flight: stays
  Learned,  // heard in the lobby: goes when silent
};

// Where a packet came from: the source code with the sender's address and
// port on its transport (the IPv4 address and port of a UDP datagram, the
// node and socket number of an IPX one; a serial line has none). A packet
// handed to a handler by anything but a receive thread has no address: its
// origin is its source code alone. Two origins are the same sender only when
// address (over IPX the whole node) and port both agree: another program on
// a machine of the game is not that machine's game.
struct NetOrigin {
  uint32_t source = 0xFFFFFFFF;
  uint32_t ip = 0;  // network byte order
  uint8_t node[6] = {};
  uint16_t port = 0;  // network byte order: the UDP port, or the IPX socket number
  bool known() const { return source != 0xFFFFFFFF; }
  bool operator==(const NetOrigin& o) const;
};

// Run flag of the receive threads.
constexpr int32_t NET_RUN_STOP = 0;
constexpr int32_t NET_RUN_STARTING = 1;
constexpr int32_t NET_RUN_RUNNING = 2;

// Writes header and payload into out (room for NET_PACKET_MAX bytes); the
// packet's size, or 0 when the payload does not fit the header form.
using NetHeaderBuilder = uint32_t (*)(uint8_t* out, const uint8_t* payload, uint32_t length, int32_t destination);
// Handles one received packet: header as received, its payload (the length
// its header gives, all present), the source code. The result is not used.
using NetPacketHandler = int32_t (*)(const uint8_t* header, const uint8_t* payload, uint32_t source);

struct NetTransportState {
  SOCKET udpSocket = INVALID_SOCKET;
  uint16_t udpPort = 0;
  uint32_t ownIp = 0;  // network byte order; 0 unknown; the first of the own networks
  // The machine's networks (its address on each and the broadcast address),
  // found when the sockets layer starts.
  winsock::OwnNetwork ownNetworks[NET_OWN_NETWORKS] = {};
  uint32_t ownNetworkCount = 0;
  // The id of the game this machine hosts while that id is its own address
  // (0 otherwise): the game every network knows by the host's address there.
  std::atomic<uint32_t> hostedGameId{0};
  SOCKET ipxSocket = INVALID_SOCKET;
  uint16_t ipxSocketNumber = 0;
  uint8_t ownIpxNetwork[4] = {};
  uint8_t ownIpxNode[6] = {};
  HCOMM comPorts[NET_COM_PORTS] = {};
  std::thread comThreads[NET_COM_PORTS];
  std::thread udpThread;
  std::thread ipxThread;
  // IPv4 addresses (network order), 0 an empty slot. Every walk starts at
  // slot 0 and stops at the first empty slot.
  std::atomic<uint32_t> peers[NET_PEERS] = {};
  // Per slot: how it was filled, and when a learned peer was last heard
  // (tick count). Written under the lobby lists lock.
  NetPeerKind peerKind[NET_PEERS] = {};
  uint32_t peerHeard[NET_PEERS] = {};
  // Per slot: a learned peer that was not of the own game when last heard (a
  // stranger's), whose datagrams go only while strangers have room
  // (RoomForStrangers). Written under the lobby lists lock, read by every
  // sender.
  std::atomic<bool> peerStranger[NET_PEERS] = {};
  std::atomic<NetHeaderBuilder> builder{nullptr};
  std::atomic<uint32_t> headerLength{NET_LOBBY_HEADER_SIZE};
  std::atomic<NetPacketHandler> handler{nullptr};
  std::atomic<int32_t> networkOpen{0};
  std::atomic<int32_t> runFlag{NET_RUN_STOP};
  // The in-flight header's counters, under netLocks.counters.
  uint8_t sequence = 0;
  uint8_t cycle = 0;
  std::atomic<uint32_t> currentGameId{0};  // written into both header forms
  std::atomic<uint32_t> ownPlayerId{0};    // the sender of the headers this machine builds
  bool winsockStarted = false;
};
extern NetTransportState netTransport;

// The network's locks, taken in the order lobby lists, game delivery, then
// the lockstep layer's sync lock and the queues' locks. The send, resend
// history and counters locks are innermost: code holding one takes no other.
struct NetLocks {
  std::recursive_mutex lobbyLists;
  std::recursive_mutex gameDelivery;
  std::recursive_mutex resendHistory;
  std::recursive_mutex send;
  std::mutex counters;
};
extern NetLocks netLocks;

extern "C" {

// Framing.
uint8_t NetChecksum_(const uint8_t* payload, uint32_t length);
uint32_t BuildLobbyHeader_(uint8_t* out, const uint8_t* payload, uint32_t length, int32_t destination);
uint32_t BuildGameHeader_(uint8_t* out, const uint8_t* payload, uint32_t length, int32_t destination);
// Rewrites an in-flight header into the lobby header's layout (long must hold
// 28 bytes; the hop count and byte 24 are not written).
void ExpandGameHeader_(const uint8_t* shortHeader, uint8_t* longHeader);
// The size of the packet at the start of the bytes (header and the payload
// its header announces), or 0 when the bytes hold no whole packet that a
// receiver keeps.
uint32_t NetPacketSize_(const uint8_t* bytes, uint32_t count);

// Senders to one destination: 1 (0 when the transport is not open).
int32_t IPXSendTo_(SOCKADDR_IPX* address, const uint8_t* payload, uint32_t length, int32_t destination);
int32_t UDPSendTo_(SOCKADDR_IN* address, const uint8_t* payload, uint32_t length, int32_t destination);
int32_t SerialSendTo_(HCOMM port, const uint8_t* payload, uint32_t length, int32_t destination);
// Senders of a payload everywhere.
void IPXBroadcastLobbyMessage_(const uint8_t* payload, uint32_t length);
void UDPSendLobbyMessageToPeers_(const uint8_t* payload, uint32_t length);
void SerialSendLobbyMessage_(const uint8_t* payload, uint32_t length);
void SendLobbyMessage_(const uint8_t* payload, uint32_t length);
void SendLobbyMessageToPlayer_(const uint8_t* payload, uint32_t length, int32_t destination);
void BroadcastLobbyMessage_(const uint8_t* payload, uint32_t length);
void SendLobbyFormToAll_(const uint8_t* payload, uint32_t length, int32_t destination);
// Sends a finished packet on every transport, under the send lock.
void SendPacketToAll_(const uint8_t* packet, uint32_t size);
// Forwards a received packet to the other transports.
void RelayPacket_(const uint8_t* packet, uint32_t source);
void UDPSendToPeers_(const uint8_t* packet);
void IPXSendBroadcast_(const uint8_t* packet);

// Receive threads and the serial reader.
void UDPReceiveThread();
void IPXReceiveThread();
void SerialReceiveThread(uint32_t index);
// Waits until the port holds count bytes: true while the network is open,
// false once it has been closed.
bool SerialWaitBytes_(HCOMM port, uint32_t count);

// Serial ports.
HCOMM SerialOpenPort_(uint32_t index, uint32_t baud);
int32_t SerialSetupPort_(HCOMM port, uint32_t baud);
int32_t SerialOpenPorts_(const uint32_t bauds[4]);

// Start-up of the sockets layer and the machine's addresses.
int32_t NetStartup_(void);
void NetShutdown_(void);
void NetGetOwnAddresses_(void);
uint32_t NetResolveAddress_(const char* text);

// Modem links: inert (there is no telephony library here).
int32_t ModemSetup_(const void* entries);
int32_t ModemLoadTAPI_(void);
void ModemHangUp_(void);

// Diagnostics.
void NetReportError_(void);
void NetDebugLog_(const char* text, uint32_t length);

}  // extern "C"

namespace net {

// Walks a serial byte stream: the bytes before a "t" are skipped, a header is
// read, then its payload; a packet whose checksum holds is handed to the
// handler, any other dropped, and a header announcing more than a receiver
// keeps is dropped and the search for "t" starts again behind it. The source
// gives bytes: wait(count) is false once the stream has ended, read fills
// exactly count bytes or fails.
struct SerialSource {
  bool (*wait)(void* context, uint32_t count);
  bool (*read)(void* context, uint8_t* out, uint32_t count);
  void* context;
};
// Reads one packet; false once the stream has ended. A packet whose checksum
// holds is handed to deliver(header, payload, sourceCode).
bool ReadSerialPacket(const SerialSource& source, uint32_t sourceCode, NetPacketHandler deliver);
// The bytes of a port that a serial receive thread reads.
SerialSource PortSource(HCOMM port);

// Decides, for each packet SendPacketToAll_ sends, whether it goes (null:
// every packet goes). A tool's switch that loses a share of the datagrams.
using OutgoingFilter = bool (*)(const uint8_t* packet, uint32_t size);
void SetOutgoingFilter(OutgoingFilter keep);

// The origin of the packet this thread is handing to a handler; a packet
// handed over by anything but a receive thread has only the source code.
NetOrigin PacketOrigin(uint32_t source);
// Whether the origin names a sender's address (a UDP or IPX datagram received
// here), not only a source code.
bool HasAddress(const NetOrigin& origin);
// Whether two origins are one machine: the same transport and machine
// address (MachineAddress), whatever the port (a machine opens as many ports
// as it likes) and, over IPX, whatever the node's last two bytes (which a
// program on the machine writes as it likes; ours write their process id).
bool SameMachine(const NetOrigin& a, const NetOrigin& b);
// Whether the origin stands for one machine: a datagram's sender, or a
// serial line (whose other end is one machine: nothing relays onto a line).
// A packet handed over by anything but a receive thread stands for none.
bool NamesMachine(const NetOrigin& origin);
// The IPv4 address of the machine an origin names: a UDP sender's address,
// or the address an IPX node names (which the datagram came from: the
// sockets drop any other); 0 for a serial line or no address.
uint32_t MachineAddress(const NetOrigin& origin);
// The origin of the game's program on a machine the lobby knows by its
// address alone (from a record): the game's own port on that transport (every
// machine of a game sends from the port of the protocol set-up).
NetOrigin UdpGameOrigin(uint32_t ip);
NetOrigin IpxGameOrigin(const uint8_t node[6]);
// Whether the origin sends from the game's own port on its transport.
bool AtGamePort(const NetOrigin& origin);
// Whether a send to every destination (SendLobbyMessage_, SendPacketToAll_)
// reaches the origin: an address of the peer table at the game's port whose
// datagrams always go (not a stranger's), an IPX node at the game's socket, a
// serial line. An origin without an address is taken as reached: there is
// nowhere else to send.
bool PeersReach(const NetOrigin& origin);
// Sends a finished packet to the origin alone (a UDP or IPX datagram, one
// attempt); an origin without an address gets nothing.
void SendPacketTo(const NetOrigin& origin, const uint8_t* packet, uint32_t size);
// Whether datagrams to strangers may go on the socket now. A datagram to an
// address whose machine nobody answers for (one that is forged, or that
// answers no address resolution) waits in the socket's send buffer for about
// 3 s: strangers' datagrams (the answers to their queries, those to strangers'
// slots of the peer table, the search's sweep) go only while less than half
// of the buffer waits, so that the other half stays for the game's own.
bool RoomForStrangers(SOCKET s);
// Whether a datagram to a stranger's address may go on the socket now: while
// strangers have room (RoomForStrangers), or when the system holds the
// hardware address of its next hop (winsock::NextHopResolved: the address's
// machine has answered address resolution, as an honest applicant's has, or
// the router toward it has): that datagram leaves at once and keeps no room.
bool StrangerMayGet(SOCKET s, uint32_t address);
// A payload built with the current builder (to the destination given),
// straight to a stranger's origin while StrangerMayGet says so; lost
// otherwise, as a datagram lost on the way is.
void SendToStranger(const NetOrigin& origin, const uint8_t* payload, uint32_t length, int32_t destination = 0);
// SendPacketToAll_ reports a destination it cannot send to once, and never a
// stranger's slot; the network's start and the flight's peer table forget
// those reported.
void ForgetReportedDestinations();
// A reply to the sender of a request: sent everywhere as
// SendLobbyMessageToPlayer_ sends it, and also straight to the request's
// origin when the peers do not reach it, so that an applicant is answered
// whatever the peer table holds.
void SendLobbyMessageAndTo(const uint8_t* payload, uint32_t length, int32_t destination, const NetOrigin& origin);
// A host's answer to what an applicant sent (its verdict, its join reply):
// as SendLobbyMessageAndTo, but the copy straight to an origin the peers do
// not reach is a stranger's (SendToStranger), so that answers to strangers,
// whatever they ask, leave the game's own half of the send buffer free; one
// that cannot go now waits for its address (WaitForAddress, on the host).
void AnswerApplicant(const uint8_t* payload, uint32_t length, int32_t destination, const NetOrigin& origin);
// SendLobbyFormToAll_, and the same packet straight to the origin when the
// peers do not reach it (an applicant's request to a host it has no slot
// for).
void SendLobbyFormToAllAndTo(const uint8_t* payload, uint32_t length, int32_t destination, const NetOrigin& origin);
// Marks, for the calling thread, where the packets it hands over come from
// until the scope ends.
class OriginScope {
 public:
  explicit OriginScope(const NetOrigin& origin);
  ~OriginScope();
  OriginScope(const OriginScope&) = delete;
  OriginScope& operator=(const OriginScope&) = delete;
};

// Whether the address is one of this machine's (on any of its networks).
bool IsOwnAddress(uint32_t address);
// Whether the address names no one machine, so that nothing may be sent back
// to it as to a sender: no address (0.0.0.0), the broadcast 255.255.255.255,
// a multicast group, or the network or broadcast address of one of this
// machine's networks (by its mask; a network of two addresses or fewer has
// neither). A datagram from such a source is nobody's.
bool NamesNoMachine(uint32_t address);
// The machine's network (by its mask) that holds the address, or null (also
// for every address while QOR_NET_ADDRESS names the machine's one address,
// whose mask is not known).
const winsock::OwnNetwork* OwnNetworkOf(uint32_t address);
// The machine's address on the network that reaches the destination (its
// first address when it has one network, or when no route says otherwise).
uint32_t OwnAddressToward(uint32_t destination);
// Whether the id names the game this machine hosts: a game named by the
// host's address is named on each network by the host's address there, so
// any of the machine's addresses names it.
bool NamesHostedGame(uint32_t gameId);
// Copies the packet (size bytes, header and payload) into out, naming the
// game `from` as `to` wherever the packet names its game: the header's game
// id, the id behind a payload's type byte (the game record's first field in
// types 3 and 17) and the host's address in a game record; the checksum
// follows the payload.
void RenameGame(const uint8_t* packet, uint32_t size, uint32_t from, uint32_t to, uint8_t* out);
// The packet as it goes to a UDP destination: itself, or (while this machine
// hosts a game named by its address and reaches the destination from another
// of its addresses) a copy in room (NET_PACKET_MAX bytes) that names the game
// by that address.
const uint8_t* PacketToward(uint32_t destination, const uint8_t* packet, uint32_t size, uint8_t* room);

// Puts a UDP sender into the peer table, under the lobby lists lock. Learned
// slots whose addresses keep(address) holds on to (the own game's players
// and listed applicants) stay; the others are strangers'. A player (player
// true) or an address kept may take any free slot and displaces the stranger
// heard longest ago when none is free; strangers take at most
// NET_STRANGER_PEERS slots. A stranger silent for NET_PEER_SILENCE_MS gives
// its slot up first. The slot of a sender that is not a player (as of its
// latest datagram, or the host's latest word on an applicant) is a
// stranger's (peerStranger).
void LearnPeer(uint32_t address, bool player, bool (*keep)(uint32_t address));
// Removes the learned peers silent for NET_PEER_SILENCE_MS whose addresses
// keep(address) does not hold on to; later slots move down.
void ForgetSilentPeers(bool (*keep)(uint32_t address));
// Marks every filled slot of the table as fixed (the start record's peers,
// the flight's table).
void FixPeers();

// Joins every receive thread after waking it; used by the network's close and
// by a start over a network left open.
void StopReceiveThreads();
// Whether a modem link is up (never, here).
bool ModemInUse();
// The next _FindHWare probes again.
void ForgetHardwareForTesting();
// The next debug log line starts the file anew, as a new run's first does.
void ForgetDebugLogForTesting();

}  // namespace net

// Reads bytes until one is "t", then the rest of a header of the form byte 1
// gives; false once the stream has ended.
bool SerialReadHeader_(uint8_t* header, const net::SerialSource& port);
