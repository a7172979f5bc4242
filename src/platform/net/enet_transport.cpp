/*
 * Carries packets over an ENet client host that has one peer. Open creates both and only starts
 * the handshake; repeated Service calls then move the traffic and append to the caller's list what
 * happened. A null peer_ means nothing can be sent, though host_ may outlive it until the next
 * Close or Open. Close tells the server goodbye, while Open drops an earlier link silently.
 */
#include <enet/enet.h>
#include <enet/time.h>

#include "platform/net/transport.h"

namespace kite::net {

namespace {

class EnetTransport final : public Transport {
  public:
    // Only starts the sockets layer where one needs it.
    explicit EnetTransport(double peerTimeoutSeconds)
        : peerTimeoutMs_(enet_uint32(peerTimeoutSeconds * 1000.0)) {
        enet_initialize();
    }
    ~EnetTransport() override {
        Close();
        enet_deinitialize();
    }

    bool Open(const std::string& host, uint16_t port) override {
        // The old link is gone even when this Open then fails.
        Reset();
        ENetAddress address{};
        if (enet_address_set_host(&address, host.c_str()) != 0) return false;
        address.port = port;
        host_ = enet_host_create(nullptr, 1, wire::kChannelCount, 0, 0);
        if (!host_) return false;
        peer_ = enet_host_connect(host_, &address, wire::kChannelCount, 0);
        if (!peer_) {
            Close();
            return false;
        }
        // With minimum and maximum equal, the number of resends no longer affects the time-out:
        // 5.0 seconds gives 5000 ms for both.
        enet_peer_timeout(peer_, 0, peerTimeoutMs_, peerTimeoutMs_);
        return true;
    }

    void Send(const wire::Bytes& packet, uint8_t channel, bool reliable) override {
        if (!peer_) return;
        ENetPacket* p = enet_packet_create(packet.data(), packet.size(),
                                           reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        // ENet owns the packet only once it is queued; after a failure it is still ours to free.
        if (enet_peer_send(peer_, channel, p) != 0) enet_packet_destroy(p);
    }

    void Service(std::vector<TransportEvent>& events) override {
        if (!host_) return;
        ENetEvent event;
        // A zero wait keeps this from blocking the frame; the loop drains what is already there.
        while (host_ && enet_host_service(host_, &event, 0) > 0) {
            switch (event.type) {
                case ENET_EVENT_TYPE_CONNECT:
                    events.push_back({TransportEvent::Kind::Connected});
                    break;
                case ENET_EVENT_TYPE_RECEIVE:
                    // The bytes are copied because the packet is destroyed right after.
                    events.push_back({TransportEvent::Kind::Received, event.channelID,
                                      wire::Bytes(event.packet->data,
                                                  event.packet->data + event.packet->dataLength)});
                    enet_packet_destroy(event.packet);
                    break;
                case ENET_EVENT_TYPE_DISCONNECT:
                    events.push_back({TransportEvent::Kind::Disconnected});
                    peer_ = nullptr;  // ENet has reset the peer
                    break;
                case ENET_EVENT_TYPE_NONE:
                    break;
            }
        }
        // ENet only checks its time-out when a resend falls due, and the resends double, so
        // a dead link can outlive the time-out by half; an unanswered send is checked every time.
        if (peer_ && peer_->state == ENET_PEER_STATE_CONNECTED && peer_->earliestTimeout != 0 &&
            ENET_TIME_DIFFERENCE(enet_time_get(), peer_->earliestTimeout) >= peerTimeoutMs_) {
            // A reset raises no ENet event, so the Disconnected one is added by hand.
            enet_peer_reset(peer_);
            peer_ = nullptr;
            events.push_back({TransportEvent::Kind::Disconnected});
            return;
        }
        // Sends what was queued since the last Service now, not a frame later.
        enet_host_flush(host_);
    }

    void Close() override {
        if (peer_) {
            // This sends at once and resets the peer without an event; clearing peer_ keeps Reset
            // from resetting it again.
            enet_peer_disconnect_now(peer_, wire::kGoodbyeData);
            peer_ = nullptr;
        }
        Reset();
    }

  private:
    // Gives up the connection without a word: to the server it looks like a lost link.
    void Reset() {
        if (peer_) {
            enet_peer_reset(peer_);
            peer_ = nullptr;
        }
        if (host_) {
            enet_host_flush(host_);
            enet_host_destroy(host_);
            host_ = nullptr;
        }
    }

    enet_uint32 peerTimeoutMs_;
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
};

}  // namespace

std::unique_ptr<Transport> MakeEnetTransport(double peerTimeoutSeconds) {
    return std::make_unique<EnetTransport>(peerTimeoutSeconds);
}

}  // namespace kite::net
