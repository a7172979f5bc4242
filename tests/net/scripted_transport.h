// A transport the test plays the server through: what the client sends is kept decoded, and
// what the test queues arrives at the client's next Poll.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/net/transport.h"

namespace kite::net::testing {

// State shared by the test and a ScriptedTransport. The test queues events in `incoming`, which
// Service hands to the client, and Send puts the client's decoded packets in `sent`.
struct ScriptedLink {
    bool opened = false;
    bool closed = false;
    std::string host;  // of the last Open
    uint16_t port = 0;
    std::vector<TransportEvent> incoming;
    std::vector<wire::PacketT> sent;
    // Runs parallel to `sent`: entry k is the channel of packet k.
    std::vector<uint8_t> sentChannels;

    template <typename Message>
    void Deliver(Message message, uint8_t channel = wire::kReliableChannel) {
        incoming.push_back(
            {TransportEvent::Kind::Received, channel, wire::Encode(std::move(message))});
    }
    // Takes the bytes as they are, so a test can also send ones that no message encodes to.
    void DeliverBytes(wire::Bytes bytes, uint8_t channel = wire::kReliableChannel) {
        incoming.push_back({TransportEvent::Kind::Received, channel, std::move(bytes)});
    }
    void Connect() { incoming.push_back({TransportEvent::Kind::Connected}); }
    void Drop() { incoming.push_back({TransportEvent::Kind::Disconnected}); }

    // The messages of type M the client sent, oldest first.
    template <typename Message>
    std::vector<Message> Sent() const {
        // Returns copies and leaves `sent` as it is, so a later call gives the earlier messages
        // again.
        std::vector<Message> found;
        for (const wire::PacketT& packet : sent)
            if (const Message* m = wire::As<Message>(packet)) found.push_back(*m);
        return found;
    }
};

class ScriptedTransport final : public Transport {
  public:
    explicit ScriptedTransport(std::shared_ptr<ScriptedLink> link) : link_(std::move(link)) {}
    bool Open(const std::string& host, uint16_t port) override {
        link_->opened = true;
        link_->host = host;
        link_->port = port;
        // Allows the link to be opened again after a Close; queued events and recorded packets are
        // kept.
        link_->closed = false;
        return true;
    }
    void Send(const wire::Bytes& packet, uint8_t channel, bool) override {
        // A packet that does not decode is left out of both lists, which keeps them the same
        // length.
        if (std::optional<wire::PacketT> decoded = wire::Decode(packet)) {
            link_->sent.push_back(std::move(*decoded));
            link_->sentChannels.push_back(channel);
        }
    }
    void Service(std::vector<TransportEvent>& events) override {
        // Events queued while closed stay in `incoming` until the link is opened again.
        if (link_->closed) return;
        for (TransportEvent& e : link_->incoming) events.push_back(std::move(e));
        link_->incoming.clear();
    }
    void Close() override { link_->closed = true; }

  private:
    std::shared_ptr<ScriptedLink> link_;
};

}  // namespace kite::net::testing
