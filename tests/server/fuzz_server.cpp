// libFuzzer target on the server's message handling: the input is read as a script of what
// a hostile network could do to one Server (peers coming and going, raw packets, well-formed
// messages with fuzzed fields, the clock moving). Besides the sanitizers it checks that
// everything the server sends is a packet the Verifier accepts.
#include <cstring>
#include <set>

#include "fuzz_script.h"
#include "server/server.h"

namespace {

using namespace kite::wire;
using kite::server::PeerId;
using kite::server::Server;

// Turns the raw input into values shaped like the game's messages. The methods draw from one
// shared stream of bytes, so the same input replays the same run, and adding or reordering a read
// changes what existing inputs mean.
class Script : public FuzzScript {
 public:
  using FuzzScript::FuzzScript;
  std::string Text() {
    static const char* const kKnown[] = {"Room 1", "4821", "Dhil", "Khech", "Loading", ""};
    uint8_t pick = Byte();
    // 200 of the 256 picks give a familiar text, so that names often match the room made at the
    // start; a pick of 6 gives "Room 1". The rest become up to 39 arbitrary bytes, which need not
    // be valid text.
    if (pick < 200) return kKnown[pick % 6];
    std::string text;
    for (size_t n = Byte() % 40; n > 0 && !empty(); --n) text.push_back(static_cast<char>(Byte()));
    return text;
  }
  Bytes Raw() {
    Bytes bytes;
    // Up to 255 * 4 = 1020 bytes, cut short when the input runs out.
    for (size_t n = Byte() * 4; n > 0 && !empty(); --n) bytes.push_back(Byte());
    return bytes;
  }
  int32_t View() {
    static const int32_t kViews[] = {kMatchViewId, 1000, 1001, 1002, 1003, 0, -1};
    uint8_t pick = Byte();
    // Mostly ids likely to mean something to the server, since a purely random number would almost
    // never hit an existing view.
    return pick < 240 ? kViews[pick % 7] : static_cast<int32_t>(Word());
  }
  Values Arguments() {
    Values args;
    for (size_t n = Byte() % 7; n > 0; --n) {
      switch (Byte() % 7) {
        case 0: args.push_back(IntValue(static_cast<int32_t>(Word() % 40) - 4)); break;
        // The first byte only chooses the branch; a second one gives a tame value from 0 to 127.5.
        // Otherwise Float supplies the number.
        case 1: args.push_back(FloatValue(Byte() < 200 ? Byte() * 0.5f : Float())); break;
        case 2: args.push_back(BoolValue(Byte() & 1)); break;
        case 3: args.push_back(StringValue(Text())); break;
        case 4: args.push_back(PlayerValue(Byte() % 6)); break;
        case 5: args.push_back(DoubleValue(Byte() < 200 ? Byte() * 8.0 : Double())); break;
        default: {
          // Starts as a proper integer and then has its kind overwritten with any byte, so the
          // kind may disagree with the field that is filled in or match no known kind at all.
          ValuePtr odd = IntValue(1);
          odd->kind = static_cast<ValueKind>(Byte());
          args.push_back(std::move(odd));
        }
      }
    }
    return args;
  }
  Properties Props() {
    Properties props;
    for (size_t n = Byte() % 4; n > 0; --n) {
      Values value = Arguments();
      // Arguments may build up to six values, of which just the first is used; when it builds
      // none, the property is sent with a null value.
      props.push_back(MakeProperty(Byte() % 10, value.empty() ? nullptr : std::move(value[0])));
    }
    return props;
  }
};

}  // namespace

// libFuzzer calls this once per input. The server, clock and peers are locals, so one run cannot
// influence the next and a failing input can be replayed alone.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Script in(data, size);
  // Kept small so that a short script can run into the limits: four peer ids compete for three
  // client places, and six refusals are within easy reach.
  Limits limits;
  limits.maxRooms = 3;
  limits.maxClients = 3;
  limits.bufferedCallsPerRoom = 12;
  limits.refusalsBeforeDisconnect = 6;
  limits.joinByNamePerMinute = 4;
  Server server(limits, [](const std::string&) {});
  double now = 0;
  // The harness's own record of who is connected, kept apart from the server's so that the two can
  // be compared in drain.
  std::set<PeerId> connected;
  std::vector<std::string> tokens;  // resume tokens the server handed out, for Resume to try

  auto drain = [&] {
    for (const kite::server::Outgoing& out : server.TakeOutgoing()) {
      std::optional<PacketT> packet = Decode(*out.packet);
      // Two rules at once: the server's packets must decode, and must go to a peer that is still
      // connected. Packets left in the queue for a peer after its Disconnect would end here. The
      // trap kills the process, which libFuzzer reports as a crash with the input that caused it.
      if (!connected.count(out.peer) || !packet) __builtin_trap();
      if (const RoomJoinedT* joined = As<RoomJoinedT>(*packet)) tokens.push_back(joined->resume_token);
    }
    // Handled after the outgoing packets, so that a last message to a peer being dropped still
    // finds it in `connected`. The harness plays the transport here, so it has to confirm each
    // drop with Disconnect.
    for (PeerId peer : server.TakeDisconnects()) {
      server.Disconnect(peer, now);
      connected.erase(peer);
    }
  };
  auto send = [&](PeerId peer, Bytes bytes, uint8_t channel = kReliableChannel) {
    // A peer without a connection cannot deliver anything, so its message is dropped here and
    // never reaches the server.
    if (connected.count(peer)) server.Receive(peer, channel, bytes, now);
  };
  auto connect = [&](PeerId peer) {
    // A second connect for the same peer does nothing, so the script may repeat the action freely.
    if (!connected.insert(peer).second) return;
    server.Connect(peer, "fuzz", now);
    HelloT hello;
    hello.app = kApplicationId;
    hello.protocol = kProtocolVersion;
    hello.game_version = "1";
    hello.nickname = "p" + std::to_string(peer);
    // The greeting follows at once with the right application and protocol, so that later messages
    // are not turned away for lack of it.
    send(peer, Encode(std::move(hello)));
  };

  // Two peers in a room with their kites, so that the script reaches the match's handlers.
  for (PeerId peer : {1, 2, 3}) connect(peer);
  CreateRoomT create;
  create.name = "Room 1";
  // Room for all three peers, though only 1 and 2 enter now; peer 3 stays outside for the script
  // to use.
  create.max_players = 3;
  send(1, Encode(std::move(create)));
  JoinRoomT join;
  join.name = "Room 1";
  send(2, Encode(std::move(join)));
  for (PeerId peer : {1, 2}) {
    InstantiateT make;
    make.template_id = 1;
    make.position = MakeVec3(0, 0, 0);
    make.rotation = MakeQuat(0, 0, 0, 1);
    send(peer, Encode(std::move(make)));
  }
  // Checks the packets of the setup before the script begins and collects the resume tokens handed
  // out so far.
  drain();

  while (!in.empty()) {
    uint8_t op = in.Byte();
    // One byte holds both choices: the low two bits pick peer 1 to 4, the next four the action,
    // and the top two are ignored. With op 14 the peer is 3 and the action is 3, a raw packet.
    // Peer 4 is not connected at the start.
    PeerId peer = 1 + (op & 3);
    switch ((op >> 2) & 15) {
      case 0: connect(peer); break;
      case 1:
        // The peer leaves `connected` first, so any packet still queued for it is caught by the
        // drain that follows. The extra byte is read only if the peer was connected.
        if (connected.erase(peer)) server.Disconnect(peer, now, in.Byte() & 1);
        break;
      case 2:
        // Steps of 0 to 12.75 s, and never backwards.
        now += in.Byte() * 0.05;
        server.Tick(now);
        break;
      case 3: send(peer, in.Raw(), in.Byte() % 3); break;
      case 4: {
        RpcT rpc;
        rpc.view = in.View();
        rpc.call = in.Byte() % 32;
        rpc.target = static_cast<Target>(in.Byte() % 4);
        rpc.args = in.Arguments();
        send(peer, Encode(std::move(rpc)));
        break;
      }
      case 5: {
        SetPlayerPropertiesT set;
        // The actor is chosen apart from the sender, so a peer may try to change another player's
        // properties or those of a player who does not exist.
        set.actor = in.Byte() % 5;
        set.properties = in.Props();
        send(peer, Encode(std::move(set)));
        break;
      }
      case 6: {
        SetRoomPropertiesT set;
        set.properties = in.Props();
        send(peer, Encode(std::move(set)));
        break;
      }
      case 7: {
        CreateRoomT room;
        room.name = in.Text();
        // Up to 9, beyond the three clients allowed, and 0 as well.
        room.max_players = in.Byte() % 10;
        room.visible = in.Byte() & 1;
        room.cleanup_on_leave = in.Byte() & 1;
        room.properties = in.Props();
        room.lobby_keys = {static_cast<uint16_t>(in.Byte() % 9)};
        if (in.Byte() & 1) room.ticket = in.Text();
        send(peer, Encode(std::move(room)));
        break;
      }
      case 8: {
        JoinRoomT byName;
        byName.name = in.Text();
        if (in.Byte() & 1) byName.ticket = in.Text();
        send(peer, Encode(std::move(byName)));
        break;
      }
      case 9: send(peer, in.Byte() & 1 ? Encode(JoinRandomRoomT{}) : Encode(JoinLobbyT{})); break;
      case 10: send(peer, in.Byte() & 1 ? Encode(LeaveRoomT{}) : Encode(LeaveLobbyT{})); break;
      case 11: {
        SetRoomFlagsT flags;
        flags.change_open = in.Byte() & 1;
        flags.open = in.Byte() & 1;
        flags.change_visible = in.Byte() & 1;
        flags.visible = in.Byte() & 1;
        send(peer, Encode(std::move(flags)));
        break;
      }
      case 12: {
        uint8_t which = in.Byte() % 3;
        if (which == 0) {
          InstantiateT make;
          make.template_id = in.Byte() % 3;
          make.position = MakeVec3(in.Float(), 0, 0);
          make.rotation = MakeQuat(0, 0, 0, 1);
          send(peer, Encode(std::move(make)));
        } else if (which == 1) {
          DestroyT destroy;
          destroy.view = in.View();
          send(peer, Encode(std::move(destroy)));
        } else {
          send(peer, Encode(DestroyAllT{}));
        }
        break;
      }
      case 13: {
        LoadSceneT load;
        load.scene = in.Byte() % 8;
        send(peer, Encode(std::move(load)));
        break;
      }
      case 14: {
        PoseT pose;
        pose.view = in.View();
        pose.position = MakeVec3(in.Float(), 1, 2);
        pose.rotation = MakeQuat(0, 0, 0, 1);
        if (in.Byte() & 1) pose.anchor = MakeVec3(0, 0, 0);
        // Poses go out on channel 0 or 1, so they are also tried on a channel other than the usual
        // one.
        send(peer, Encode(std::move(pose)), in.Byte() % 2);
        break;
      }
      default: {
        uint8_t which = in.Byte() % 3;
        if (which == 2) {
          ResumeT resume;
          uint8_t pick = in.Byte();
          // A pick below the number of tokens replays a real one, possibly given to another peer
          // or already used. With two tokens, picks 0 and 1 do so and anything higher sends
          // made-up text.
          resume.token = pick < tokens.size() ? tokens[pick] : in.Text();
          send(peer, Encode(std::move(resume)));
        } else if (which == 1) {
          FightContactT contact;
          contact.opponent = in.Byte() % 5;
          send(peer, Encode(std::move(contact)));
        } else {
          FightSpeedsT speeds;
          speeds.dhil = in.Byte() < 200 ? in.Byte() * 0.5f : in.Float();
          speeds.khech = in.Byte() * 0.5f;
          send(peer, Encode(std::move(speeds)));
        }
      }
    }
    // Drained after each action, so a bad packet traps right after the step that caused it, and
    // drops ordered by the server take effect before the next message.
    drain();
  }
  return 0;
}
