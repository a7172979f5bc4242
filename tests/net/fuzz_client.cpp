// libFuzzer target on the client library's handling of what a server sends: the input is a
// script of a hostile server (raw packets, well-formed messages with fuzzed fields, links
// dropped, the clock jumping) played to one Client through a scripted transport, while the
// game side keeps reading events, the room and the clock. Besides the sanitizers it checks
// that network time is always a number and never goes back within a connection.
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>

#include "fuzz_script.h"
#include "platform/net/client.h"
#include "scripted_transport.h"
#include "wire/codec.h"

namespace {

using namespace kite::wire;
using kite::net::Client;
using kite::net::testing::ScriptedLink;
using kite::net::testing::ScriptedTransport;

// Turns the input bytes into field values. Each method reads from the same cursor in the order its
// calls run, so adding, dropping or reordering a read changes what a saved input replays as from
// that point on.
class Script : public FuzzScript {
public:
    using FuzzScript::FuzzScript;
    // Of the 256 values of the first byte, 240 pick an id from 0 to 4, so messages often name the
    // same players: bytes 10 then 7 give 7 % 5 = 2. The other 16 take a whole word, which covers
    // negative and huge ids.
    int32_t Actor() { return Byte() < 240 ? int32_t(Byte() % 5) : int32_t(Word()); }
    std::string Text() {
        std::string text;
        // At most 23 characters, fewer if the script runs out. Any byte value may appear, zero
        // included, so the text need not be printable or valid UTF-8.
        for (size_t n = Byte() % 24; n > 0 && !empty(); --n) text.push_back(char(Byte()));
        return text;
    }
    Bytes Raw() {
        Bytes bytes;
        // The length byte is doubled, so a packet asks for an even count up to 510 bytes and is
        // cut short where the input ends.
        for (size_t n = Byte() * 2; n > 0 && !empty(); --n) bytes.push_back(Byte());
        return bytes;
    }
    // Mostly 0 to 39, so that ids repeat between messages; first bytes from 230 up take the low 16
    // bits of a word instead.
    uint16_t Id() { return Byte() < 230 ? uint16_t(Byte() % 40) : uint16_t(Word()); }
    Values Arguments() {
        Values args;
        for (size_t n = Byte() % 6; n > 0; --n) {
            // Tag 4 is the one that reaches the default. The tag numbers are part of the input
            // format, so renumbering them gives old inputs another meaning.
            switch (Byte() % 6) {
                case 0: args.push_back(IntValue(int32_t(Word()))); break;
                case 5: args.push_back(DoubleValue(Double())); break;
                case 1: args.push_back(FloatValue(Float())); break;
                case 2: args.push_back(BoolValue(Byte() & 1)); break;
                case 3: args.push_back(StringValue(Text())); break;
                default: args.push_back(PlayerValue(Actor())); break;
            }
        }
        return args;
    }
    Properties Props() {
        Properties props;
        for (size_t n = Byte() % 4; n > 0; --n) {
            Values one = Arguments();
            // Only the first generated value is kept, though the rest have already used up script
            // bytes. An empty list becomes the integer 0, because front() on an empty vector is
            // undefined. Keys may repeat within one set.
            props.push_back(MakeProperty(Id(), one.empty() ? IntValue(0) : std::move(one.front())));
        }
        return props;
    }
    std::unique_ptr<MemberT> Member() {
        auto m = std::make_unique<MemberT>();
        m->actor = Actor();
        m->nickname = Text();
        m->properties = Props();
        m->away = Byte() & 1;
        return m;
    }
};

// One message a server could send, with fuzzed fields.
void DeliverMessage(Script& s, ScriptedLink& link) {
    // The remainder selects the message, and 17 is the only value left for the default. A new case
    // needs a larger modulus, which also shifts the choice made by existing inputs.
    switch (s.Byte() % 21) {
        case 0: {
            WelcomeT welcome;
            welcome.actor_nickname = s.Text();
            welcome.server_time = s.Double();
            link.Deliver(std::move(welcome));
            break;
        }
        case 1: {
            RefusedT refused;
            refused.reason = s.Text();
            link.Deliver(std::move(refused));
            break;
        }
        case 2: link.Deliver(LobbyJoinedT{}); break;
        case 3: {
            RoomListT list;
            list.full = s.Byte() & 1;
            for (size_t n = s.Byte() % 4; n > 0; --n) {
                auto info = std::make_unique<RoomInfoT>();
                info->name = s.Text();
                // Player count and limit are drawn separately, so a room may claim more players
                // than its maximum.
                info->players = s.Byte();
                info->max_players = s.Byte();
                info->properties = s.Props();
                info->removed = s.Byte() & 1;
                list.rooms.push_back(std::move(info));
            }
            link.Deliver(std::move(list));
            break;
        }
        case 4: {
            RoomJoinedT joined;
            joined.name = s.Text();
            // The actor, the master and the member list are independent draws: the client's own id
            // may be missing from the members, and two members may share an id.
            joined.actor = s.Actor();
            joined.master = s.Actor();
            joined.max_players = s.Byte();
            joined.properties = s.Props();
            for (size_t n = s.Byte() % 4; n > 0; --n) joined.members.push_back(s.Member());
            joined.created_at = s.Double();
            joined.resume_token = s.Text();
            joined.resumed = s.Byte() & 1;
            // Object ids fall in 1000 to 1003, so up to three draws can collide: byte 6 gives 6 %
            // 4 + 1000 = 1002.
            for (size_t n = s.Byte() % 4; n > 0; --n) joined.objects.push_back(int32_t(s.Byte() % 4 + 1000));
            link.Deliver(std::move(joined));
            break;
        }
        case 5: link.Deliver(RoomLeftT{}); break;
        case 6: {
            OperationFailedT failed;
            // The cast accepts any byte, whether or not an enumerator has that value.
            failed.operation = Operation(s.Byte());
            failed.failure = Failure(s.Byte());
            failed.message = s.Text();
            link.Deliver(std::move(failed));
            break;
        }
        case 7: {
            MemberJoinedT joined;
            joined.member = s.Member();
            link.Deliver(std::move(joined));
            break;
        }
        case 8: {
            MemberLeftT left;
            left.actor = s.Actor();
            left.master = s.Actor();
            link.Deliver(std::move(left));
            break;
        }
        case 9: {
            PlayerPropertiesChangedT changed;
            changed.actor = s.Actor();
            changed.by = s.Actor();
            changed.properties = s.Props();
            link.Deliver(std::move(changed));
            break;
        }
        case 10: {
            RoomPropertiesChangedT changed;
            changed.by = s.Actor();
            changed.properties = s.Props();
            link.Deliver(std::move(changed));
            break;
        }
        case 11: {
            RpcEventT call;
            call.sender = s.Actor();
            // Half of the byte values aim at kMatchViewId and the other half at an arbitrary view.
            call.view = s.Byte() < 128 ? kMatchViewId : int32_t(s.Word());
            call.call = s.Id();
            call.args = s.Arguments();
            call.buffered = s.Byte() & 1;
            link.Deliver(std::move(call));
            break;
        }
        case 12: {
            InstantiatedT made;
            made.request = s.Word();
            made.view = int32_t(s.Word());
            made.owner = s.Actor();
            made.template_id = s.Id();
            made.position = MakeVec3(s.Float(), s.Float(), s.Float());
            made.rotation = MakeQuat(s.Float(), s.Float(), s.Float(), s.Float());
            link.Deliver(std::move(made));
            break;
        }
        case 13: {
            DestroyedT gone;
            for (size_t n = s.Byte() % 4; n > 0; --n) gone.views.push_back(int32_t(s.Word()));
            link.Deliver(std::move(gone));
            break;
        }
        case 14: {
            SceneLoadedT loaded;
            loaded.scene = s.Id();
            link.Deliver(std::move(loaded));
            break;
        }
        case 15: {
            TimeReplyT reply;
            // Drawn from the script, not copied from a request, so the reply need not match
            // anything the client sent.
            reply.client_time = s.Double();
            reply.server_time = s.Double();
            link.Deliver(std::move(reply));
            break;
        }
        case 16: {
            PoseT pose;
            pose.actor = s.Actor();
            pose.view = int32_t(s.Word());
            pose.sequence = s.Word();
            pose.position = MakeVec3(s.Float(), s.Float(), s.Float());
            pose.rotation = MakeQuat(s.Float(), s.Float(), s.Float(), s.Float());
            pose.anchor = MakeVec3(s.Float(), s.Float(), s.Float());
            pose.server_time = s.Double();
            // The only message here delivered with an explicit channel; the others use the default
            // of Deliver.
            link.Deliver(std::move(pose), kPoseChannel);
            break;
        }
        case 18: {
            MemberAwayT away;
            away.actor = s.Actor();
            away.hold_until = s.Double();
            link.Deliver(std::move(away));
            break;
        }
        case 19: {
            MemberBackT back;
            back.actor = s.Actor();
            link.Deliver(std::move(back));
            break;
        }
        case 20: {
            RedirectT redirect;
            redirect.operation = Operation(s.Byte() % 7);
            redirect.name = s.Text();
            // An odd byte gives a well-formed loopback address, an even one arbitrary text.
            redirect.host = s.Byte() & 1 ? "127.0.0.1" : s.Text();
            redirect.port = uint16_t(s.Word());
            // Text() stops at 23 characters, so the odd branch builds a ticket of exactly
            // kTicketChars characters to cover that length directly.
            redirect.ticket = s.Byte() & 1 ? std::string(kTicketChars, 'a') : s.Text();
            link.Deliver(std::move(redirect));
            break;
        }
        default: {
            FightOutcomeT outcome;
            outcome.winner = s.Actor();
            outcome.loser = s.Actor();
            outcome.winner_speed = s.Float();
            outcome.loser_speed = s.Float();
            outcome.fight = s.Word();
            link.Deliver(std::move(outcome));
            break;
        }
    }
}

// What the game does with the client each frame: read everything it offers.
void ReadLikeTheGame(Client& client, double now, double& lastTime) {
    // Drains the queue, so events from one step are not left for the next.
    while (client.NextEvent()) {
    }
    // Looks each member up by its own id and drops the result; the lookup itself is what the
    // sanitizers watch.
    if (const kite::net::Room* room = client.room())
        for (const kite::net::Member& m : room->members) (void)client.FindMember(m.actor);
    (void)client.rooms().size();
    const double t = client.NetworkTime(now);
    // Must come before the comparison below: NaN compares false with everything and would pass it.
    // It also runs while time is not yet synced.
    if (!std::isfinite(t)) throw std::logic_error("network time is not a number");
    // Network time starts afresh with each connection; within one it never goes back.
    if (!client.TimeSynced() || client.state() == kite::net::State::Disconnected) {
        // Minus infinity lets any finite time pass as the first reading of the next connection.
        lastTime = -std::numeric_limits<double>::infinity();
        return;
    }
    // Equal readings are allowed: after 5.0, another 5.0 passes and 4.9 throws. Nothing here
    // catches the exception, so it ends the process and libFuzzer records the input.
    if (t < lastTime) throw std::logic_error("network time went back");
    lastTime = t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Script s(data, size);
    // Shared with the transport, so the script can still feed the link after the client has taken
    // ownership of the transport.
    auto link = std::make_shared<ScriptedLink>();
    kite::net::Settings settings;
    settings.gameVersion = "1.0";
    settings.nickname = "Asha";
    Client client(settings, std::make_unique<ScriptedTransport>(link));
    double now = 1.0, lastTime = -std::numeric_limits<double>::infinity();
    client.Connect(now);
    link->Connect();
    while (!s.empty()) {
        switch (s.Byte() % 8) {
            case 0: link->DeliverBytes(s.Raw(), s.Byte() & 1); break;
            case 1:
            case 2:
            case 3: DeliverMessage(s, *link); break;
            // Adds 0 to 12.75, so the clock may stand still or jump but never runs backwards; byte
            // 40 adds 2.0.
            case 4: now += s.Byte() * 0.05; break;
            // The calls need not pair up: either may repeat or come without the other.
            case 5: (s.Byte() & 1) ? client.PauseMessages() : client.ResumeMessages(); break;
            case 6:
                // Requests are made whatever state the client is in, such as leaving with no room
                // joined.
                switch (s.Byte() % 5) {
                    case 0: client.JoinLobby(); break;
                    case 1: client.JoinRoom(s.Text()); break;
                    case 3: {
                        kite::net::RoomOptions options;
                        options.name = s.Text();
                        client.CreateRoom(options);
                        break;
                    }
                    case 2: client.SendCall(kMatchViewId, "SendEmoji_Other", Target::Others, {int32_t(s.Byte())}); break;
                    default: client.LeaveRoom(); break;
                }
                break;
            default:
                // Only 8 of 256 values drop the link; otherwise the step just polls. Connect is
                // not called again in this loop, so later steps play on against the dropped link.
                if (s.Byte() < 8) link->Drop();
                break;
        }
        // Polling after every step, with the same clock the checks use, ties a failure to the
        // single step before it.
        client.Poll(now);
        ReadLikeTheGame(client, now, lastTime);
    }
    return 0;
}
