// What kite-server refuses, and that the refused sender does not hurt the other players.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "protocol_fixture.h"

namespace kite::server::testing {
namespace {

using namespace kite::wire;

class Refusals : public Protocol {
 protected:
  virtual std::vector<std::string> ServerArgs() const { return {}; }

  void SetUp() override {
    StartServer(ServerArgs());
    a = &Client("Asha");
    b = &Client("Bilal");
    ASSERT_TRUE(a->Create("Room 4242", 2));
    ASSERT_TRUE(b->Join("Room 4242"));
    kiteA = a->Instantiate();
    kiteB = b->Instantiate();
    ASSERT_TRUE(a->WaitFor<InstantiatedT>([&](const InstantiatedT& m) { return m.view == kiteB; }));
  }

  // After whatever was refused, a valid call from A still reaches B, and it is the first
  // call B gets: the refused one never arrived (the channel keeps order).
  void ExpectBStillServedAndNothingRelayed() {
    a->Call(kiteA, "VibrateDevice", Args());
    std::optional<RpcEventT> next = b->WaitFor<RpcEventT>();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->call, CallId("VibrateDevice"));
  }

  TestClient* a = nullptr;
  TestClient* b = nullptr;
  int32_t kiteA = 0, kiteB = 0;
};

TEST_F(Refusals, CallsThroughAViewTheSenderMayNotUseOrWithBadArgumentsAreDropped) {
  struct Case {
    const char* call;
    bool throughOpponent;
    std::function<Values()> args;
    std::string rule;
  };
  const Case cases[] = {
      {"SendKhech_Dhil_Data", true, [] { return Args(FloatValue(16.f), StringValue("Dhil")); },
       "not allowed through another player's kite view"},
      {"UpdateScore", false, [] { return Args(); }, "not allowed through the sender's own kite view"},
      {"SendKhech_Dhil_Data", false, [] { return Args(FloatValue(99.f), StringValue("Dhil")); },
       "val 99 above the maximum 70"},
      {"PatchData", false, [] { return Args(StringValue("1")); }, "pathch is string, expected int"},
      {"DeathPlayer", false, [] { return Args(PlayerValue(9)); }, "play names actor 9, who is not in the room"},
      {"SendMyCurrentKite", false, [] { return Args(IntValue(3)); }, "1 arguments, the call takes 5"},
  };
  for (const Case& c : cases) {
    a->Call(c.throughOpponent ? kiteB : kiteA, c.call, c.args());
    EXPECT_TRUE(server->WaitForLog("refused " + std::string(c.call) + " from actor 1 (peer 1): " + c.rule)) << c.rule;
  }
  a->Call(kMatchViewId, "PatchData", Args(IntValue(1)));
  EXPECT_TRUE(server->WaitForLog("refused PatchData from actor 1 (peer 1): not allowed through the match view"));
  a->Call(kiteA, "PatchData", Target::Others, Args(IntValue(1)));
  EXPECT_TRUE(server->WaitForLog("target Others, the call goes to AllBuffered"));
  a->Call(77777, "VibrateDevice", Args());
  EXPECT_TRUE(server->WaitForLog("no view 77777 in the room"));
  ExpectBStillServedAndNothingRelayed();
}

TEST_F(Refusals, PropertyWritesOutsideTheTableAreDropped) {
  SetPlayerPropertiesT theirs;
  theirs.actor = 2;
  theirs.properties.push_back(MakeProperty(PlayerPropertyId("Country"), IntValue(1)));
  a->Send(std::move(theirs));
  EXPECT_TRUE(server->WaitForLog("Country of actor 2 is written only by that player"));
  SetPlayerPropertiesT range;
  range.actor = 1;
  range.properties.push_back(MakeProperty(PlayerPropertyId("Position"), IntValue(3)));
  a->Send(std::move(range));
  EXPECT_TRUE(server->WaitForLog("Position 3 above the maximum 2"));
  SetRoomPropertiesT notMaster;
  notMaster.properties.push_back(MakeProperty(RoomPropertyId("RoomTime"), FloatValue(1)));
  b->Send(std::move(notMaster));
  EXPECT_TRUE(server->WaitForLog("RoomTime is written only by the master client"));
  ExpectBStillServedAndNothingRelayed();
  EXPECT_EQ(b->Count<PlayerPropertiesChangedT>(), 0u);
  EXPECT_EQ(a->Count<RoomPropertiesChangedT>(), 0u);
}

TEST_F(Refusals, OversizedAndGarbagePacketsAreRefusedAndTheRoomGoesOn) {
  a->SendBytes(Bytes(10000, 0x41));
  EXPECT_TRUE(server->WaitForLog("refused packet from actor 1 (peer 1): 10000 bytes above the limit 4096"));
  std::mt19937 random(3);
  for (int k = 0; k < 5; ++k) {
    Bytes garbage(1 + random() % 300);
    for (uint8_t& byte : garbage) byte = static_cast<uint8_t>(random());
    a->SendBytes(garbage);
  }
  Bytes valid = Encode(TimeRequestT{});
  a->SendBytes(Bytes(valid.begin(), valid.begin() + valid.size() / 2));  // truncated
  // A message type without its message: it passes the Verifier and once took the server down.
  flatbuffers::FlatBufferBuilder builder;
  PacketBuilder typeOnly(builder);
  typeOnly.add_body_type(Body::Hello);
  builder.Finish(typeOnly.Finish());
  a->SendBytes(Bytes(builder.GetBufferPointer(), builder.GetBufferPointer() + builder.GetSize()));
  EXPECT_TRUE(server->WaitForLog("not a valid message"));
  ExpectBStillServedAndNothingRelayed();

  // Datagrams that are not ENet at all, straight at the port.
  int raw = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(raw, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(server->port());
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  for (int k = 0; k < 200; ++k) {
    uint8_t junk[512];
    for (uint8_t& byte : junk) byte = static_cast<uint8_t>(random());
    sendto(raw, junk, 1 + random() % sizeof junk, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }
  close(raw);
  // A packet past what the transport reassembles at all, from a client outside the room.
  TestClient& giant = Client("Giant");
  giant.SendBytes(Bytes(100000, 0x42));
  giant.PumpUntil([] { return false; }, 0.2);  // its fragments go out
  ExpectBStillServedAndNothingRelayed();
  EXPECT_TRUE(server->Running());
}

TEST_F(Refusals, AFlooderIsDisconnectedAndTheOtherPlayerIsNot) {
  for (int k = 0; k < 400; ++k) a->SendBytes(Bytes{1, 2, 3});
  EXPECT_TRUE(a->PumpUntil([&] { return a->disconnected(); }));
  EXPECT_TRUE(server->WaitForLog("disconnecting actor 1 (peer 1): too many refused messages"));
  std::optional<MemberLeftT> left = b->WaitFor<MemberLeftT>();
  ASSERT_TRUE(left);
  EXPECT_EQ(left->master, 2);
  b->Send(TimeRequestT{});
  EXPECT_TRUE(b->WaitFor<TimeReplyT>());
}

// A short peer time-out, kept to this test: elsewhere a client idle for a second is normal.
class Timeouts : public Refusals {
 protected:
  std::vector<std::string> ServerArgs() const override { return {"--peer-timeout", "1", "--seat-hold", "1"}; }
};

TEST_F(Timeouts, APeerThatStopsAnsweringIsAwayThenLeavesTheRoomAfterTheHold) {
  a->Stall();
  std::optional<MemberAwayT> away = b->WaitFor<MemberAwayT>(nullptr, 8.0);
  ASSERT_TRUE(away);
  EXPECT_EQ(away->actor, 1);
  std::optional<MemberLeftT> left = b->WaitFor<MemberLeftT>(nullptr, 8.0);
  ASSERT_TRUE(left);
  EXPECT_EQ(left->actor, 1);
  EXPECT_EQ(left->master, 2);
  std::optional<DestroyedT> gone = b->WaitFor<DestroyedT>();
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->views, std::vector<int32_t>{kiteA});
}

}  // namespace
}  // namespace kite::server::testing

namespace kite::server::testing {
namespace {

// The server the game starts for itself: it stays while a client is connected and stops
// once none has been for the time it was given.
class IdleExit : public Protocol {};

TEST_F(IdleExit, TheServerStopsOnceNoClientHasBeenConnectedForItsIdleTime) {
  StartServer({"--idle-exit", "1"});
  {
    TestClient& asha = Client("Asha");
    // Kept answered past the idle time.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1600);
    asha.PumpUntil([&] { return std::chrono::steady_clock::now() >= until; }, 5.0);
    EXPECT_TRUE(server->Running()) << "stopped while a client was connected";
    clients.clear();
  }
  EXPECT_TRUE(server->WaitForLog("no client for 1 s; stopping", 8.0)) << server->Log();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (server->Running() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(server->Running());
}


// A silent peer must go within the time-out even where that falls between two of ENet's
// doubling resends (3 s does on the loopback: the resend after it comes past 5 s), while other
// rooms keep the server busy.
class LoadedTimeout : public Refusals {
 protected:
  static constexpr double kTimeoutSeconds = 3.0;
  static constexpr double kMarginSeconds = 1.0;
  static constexpr int kLoadRooms = 8;
  std::vector<std::string> ServerArgs() const override { return {"--peer-timeout", "3", "--seat-hold", "30"}; }
};

TEST_F(LoadedTimeout, ASilentPeerIsAwayWithinTheTimeOutWhileOtherRoomsStream) {
  struct Stream {
    TestClient* client;
    int32_t kite;
  };
  std::vector<Stream> streams;
  for (int k = 0; k < kLoadRooms; ++k) {
    TestClient& x = Client("Load" + std::to_string(2 * k));
    TestClient& y = Client("Load" + std::to_string(2 * k + 1));
    ASSERT_TRUE(x.Create("load " + std::to_string(k)));
    ASSERT_TRUE(y.Join("load " + std::to_string(k)));
    streams.push_back({&x, x.Instantiate()});
    streams.push_back({&y, y.Instantiate()});
  }
  PoseT pose;
  pose.position = MakeVec3(1, 20, 30);
  pose.rotation = MakeQuat(0, 0, 0, 1);
  pose.anchor = MakeVec3(0, 1, 0);
  a->Stall();
  auto stalled = std::chrono::steady_clock::now();
  auto waited = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - stalled).count(); };
  std::optional<MemberAwayT> away;
  while (!away && waited() < kTimeoutSeconds + kMarginSeconds) {
    for (const Stream& s : streams) {
      pose.view = s.kite;
      s.client->Send(pose, kPoseChannel, false);
      s.client->Call(s.kite, "VibrateDevice", Args());
      s.client->Poll();
    }
    // Reliable traffic towards the silent peer, so the server waits on its acknowledgements.
    b->Call(kMatchViewId, "SendEmoji_Other", Args(IntValue(3)));
    away = b->WaitFor<MemberAwayT>(nullptr, 0.01);
  }
  ASSERT_TRUE(away) << "no MemberAway within " << kTimeoutSeconds + kMarginSeconds << " s of the peer going silent";
  EXPECT_EQ(away->actor, 1);
}

}  // namespace
}  // namespace kite::server::testing
