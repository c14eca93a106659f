// Starting and closing the network: the threads started, the codes, the peer
// table from the start record, a start over an open network, the boxes the
// network shows, the modem stub and the debug log.
#include <unistd.h>

#include "engine/net/transport_fixture.h"
#include "testing/temp_dir.h"

namespace nettest {
namespace {

using NetStart = TransportTest;
using NetDiagnostics = TransportTest;

TEST_F(NetStart, UdpAloneStartsOneReceiverAndClosesOnce) {
  Open(Start(true, false, {}, {"", "", "", "", ""}));
  EXPECT_TRUE(netTransport.udpThread.joinable());
  EXPECT_FALSE(netTransport.ipxThread.joinable());
  for (const auto& reader : netTransport.comThreads) EXPECT_FALSE(reader.joinable());
  EXPECT_EQ(netTransport.ipxSocket, INVALID_SOCKET);
  for (uint32_t slot : Peers()) EXPECT_EQ(slot, 0u);
  EXPECT_EQ(netTransport.ownIp, Ip("127.0.0.2"));
  EXPECT_EQ(netTransport.handler.load(), Capture);
  EXPECT_EQ(netTransport.builder.load(), BuildLobbyHeader_);

  EXPECT_EQ(_CloseMultiPlayer(), 1);
  EXPECT_FALSE(netTransport.udpThread.joinable());
  EXPECT_EQ(netTransport.udpSocket, INVALID_SOCKET);
  EXPECT_EQ(netTransport.handler.load(), LobbyPacketHandler);
  EXPECT_EQ(_CloseMultiPlayer(), 0);
  EXPECT_TRUE(Boxes().empty());
}

// A port that a socket of another program holds gives its transport's code
// at once, with no receiver started; the front end answers by closing the
// network, and a start on free ports goes.
TEST_F(NetStart, APortInUseGivesItsTransportsBindCode) {
  struct Case {
    const char* holder;
    bool ipx;
    int32_t code;
  };
  for (const Case c : {Case{"127.0.0.2", false, NET_ERROR_UDP_BIND}, Case{"127.0.0.9", true, NET_ERROR_IPX_BIND}}) {
    SCOPED_TRACE(c.holder);
    {
      Endpoint holder(c.holder, c.ipx ? ipxPort : port);
      ASSERT_TRUE(holder.bound());
      EXPECT_EQ(_InitMultiPlayer(Start(true, c.ipx)), c.code);
      EXPECT_FALSE(netTransport.udpThread.joinable());
      EXPECT_FALSE(netTransport.ipxThread.joinable());
      EXPECT_EQ(_CloseMultiPlayer(), 1);
    }
    Open(Start(true, c.ipx));
    EXPECT_EQ(_CloseMultiPlayer(), 1);
  }
}

TEST_F(NetStart, PeerTextsFillTheTableInOrder) {
  // The own address takes no slot; an empty text and a text that is no
  // address each leave their slot empty; a name is looked up.
  Open(Start(true, false, {}, {"127.0.0.2", "", "1.2.3", "127.0.0.7", "localhost", "127.0.0.8"}));
  const std::vector<uint32_t> expected = {0, 0, Ip("127.0.0.7"), Ip("127.0.0.1"), Ip("127.0.0.8"), 0};
  const auto peers = Peers();
  EXPECT_EQ(std::vector<uint32_t>(peers.begin(), peers.begin() + 6), expected);
  EXPECT_EQ(NetResolveAddress_("1.2.3"), 0xFFFFFFFFu);
  EXPECT_EQ(NetResolveAddress_("10.1.2.3"), Ip("10.1.2.3"));
}

TEST_F(NetStart, ASecondStartWithoutCloseRestartsItsReceivers) {
  Open(Start(true, true));
  Open(Start(true, true));
  EXPECT_TRUE(netTransport.udpThread.joinable());
  EXPECT_TRUE(netTransport.ipxThread.joinable());
  Endpoint peer("127.0.0.3", port);
  peer.SendTo("127.0.0.2", port, LobbyPacket({12, 13}));
  ASSERT_TRUE(WaitForPackets(1));
  EXPECT_EQ(Packets()[0].payload, (std::vector<uint8_t>{12, 13}));
  EXPECT_EQ(_CloseMultiPlayer(), 1);
}

TEST_F(NetStart, AComPortThatDoesNotOpenIsReportedAndStaysClosed) {
  Open(Start(false, false, {0, 0, 9600}));
  const auto shown = Boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Serial Port Unavailable");
  EXPECT_EQ(shown[0].caption, "MultiPlayer");
  EXPECT_EQ(shown[0].type, MB_OK);
  EXPECT_EQ(netTransport.comPorts[2], nullptr);
  EXPECT_FALSE(netTransport.comThreads[2].joinable());
}

TEST_F(NetStart, AUsedModemEntryFindsNoTelephony) {
  NetStartRecord start = Start(true, false);
  EXPECT_EQ(ModemSetup_(start.modems), 0);
  EXPECT_TRUE(Boxes().empty());
  start.modems[2].lineDevice = 0;
  start.modems[2].dialOut = 1;
  std::strcpy(start.modems[2].number, "555 0100");
  Open(start);
  const auto shown = Boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "TAPI32.DLL not found. No Modem support");
  EXPECT_EQ(shown[0].caption, "MultiPlayer");
  EXPECT_EQ(_CloseMultiPlayer(), 1);
}

TEST_F(NetDiagnostics, SocketErrorsAreShownInWords) {
  struct Case {
    int code;
    const char* text;
    const char* caption;
  };
  const Case cases[] = {
      {10048, "Address in Use", ""},
      {10093, "Not Init", ""},
      {10004, "Block call canceled", ""},
      {10013, "Unknown error 0000271D", "MultiPlayerLayer"},
      {0, "Unknown error 00000000", "MultiPlayerLayer"},
  };
  for (const Case& c : cases) {
    WSASetLastError(c.code);
    NetReportError_();
  }
  const auto shown = Boxes();
  ASSERT_EQ(shown.size(), std::size(cases));
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i].text, cases[i].text);
    EXPECT_EQ(shown[i].caption, cases[i].caption);
    EXPECT_EQ(shown[i].type, MB_OK);
  }
}

TEST_F(NetDiagnostics, AssertionBoxAsksToContinue) {
  vnAssertFailed_("count > 0", "net.cpp", 42);
  const auto shown = Boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "ASSERT FAILED:count > 0 FILE:net.cpp LINE:42\n Continue?");
  EXPECT_EQ(shown[0].caption, "ASSERT FAILED");
  EXPECT_EQ(shown[0].type, MB_YESNO);
}

TEST_F(NetDiagnostics, TheLogStartsEmptyInARunAndKeepsEveryText) {
  qortest::TempDir dir;
  dir.Write("Multi.dbg", "left by an earlier run\n");
  char before[4096];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  net::ForgetDebugLogForTesting();  // as at the start of a run
  NetDebugLog_("first\n", 6);
  NetDebugLog_("second", 6);
  ASSERT_EQ(chdir(before), 0);
  EXPECT_EQ(dir.Read("Multi.dbg"), "first\nsecond");
}

}  // namespace
}  // namespace nettest
