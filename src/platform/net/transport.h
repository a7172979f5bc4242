// The client's link to the server: one connection that carries whole packets on the wire's
// channels. The ENet form is the real one; tests of the client's logic put a scripted one in
// its place.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "wire/codec.h"

namespace kite::net {

struct TransportEvent {
    enum class Kind : uint8_t { Connected, Received, Disconnected };
    Kind kind;
    uint8_t channel = 0;
    wire::Bytes bytes;  // Received only
};

class Transport {
  public:
    virtual ~Transport() = default;
    // Starts connecting to host:port; false when the address cannot be resolved or no socket
    // can be had (then nothing else happens). Connected or Disconnected follows through Service.
    // A connection still open is dropped without a goodbye (the server may hold our seat).
    virtual bool Open(const std::string& host, uint16_t port) = 0;
    // Queues one packet on `channel`; reliable ones are resent until acknowledged.
    virtual void Send(const wire::Bytes& packet, uint8_t channel, bool reliable) = 0;
    // Sends what is queued and appends what arrived since the last call; never blocks.
    virtual void Service(std::vector<TransportEvent>& events) = 0;
    // Tells the server goodbye (best effort; wire::kGoodbyeData, so it does not hold our seat)
    // and drops the connection; no event follows.
    virtual void Close() = 0;
};

// The ENet transport: its own ENet host per client, nothing shared between clients. The link
// is given up when a reliable message stays unanswered for `peerTimeoutSeconds`.
std::unique_ptr<Transport> MakeEnetTransport(double peerTimeoutSeconds);

}  // namespace kite::net
