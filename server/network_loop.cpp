#include "server/network_loop.h"

#include <enet/enet.h>
#include <enet/time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace kite::server {

namespace {

// Chosen: ENet refuses to reassemble anything past this, whatever the message limit, so a
// hostile peer cannot make the server buffer large fragments; the Server logs and counts
// messages between the message limit and this.
constexpr size_t kTransportPacketBytes = 64 * 1024;
// ENet's own default lets each peer park 32 MiB of unassembled data; the server takes every
// message as it arrives, so a peer with more waiting than this is flooding.
constexpr size_t kWaitingBytesPerPeer = 1024 * 1024;
constexpr enet_uint32 kServiceWaitMs = 2;
// Chosen: the server's timers (hello time-outs, fight decisions two seconds after a contact)
// are checked every 10 ms rather than every turn, since a check walks every client and room.
constexpr double kTickSeconds = 0.01;
// Chosen: a silent peer is looked for every tenth of a second: within the time-out's own
// precision, and a walk of every peer each tick costs a loaded server a few percent.
constexpr double kSilenceCheckSeconds = 0.1;
// Chosen: 4 MiB each way (the kernel may grant less), so a burst of thousands of players'
// datagrams between two turns of the loop is not dropped by the socket.
constexpr int kSocketBufferBytes = 4 * 1024 * 1024;

std::string AddressText(const ENetAddress& address) {
  char host[64] = "?";
  enet_address_get_host_ip(&address, host, sizeof host);
  return std::string(host) + ":" + std::to_string(address.port);
}

}  // namespace

std::unique_ptr<NetworkLoop> NetworkLoop::Open(const Settings& settings, Server& server, std::string& error) {
  if (enet_initialize() != 0) {
    error = "ENet could not start";
    return nullptr;
  }
  ENetAddress address{};
  if (enet_address_set_host_ip(&address, settings.host.c_str()) != 0) {
    error = "not an address: " + settings.host;
    enet_deinitialize();
    return nullptr;
  }
  address.port = settings.port;
  // The transport takes a few more peers than the limit so that the extra ones hear why
  // they are refused, up to what ENet can number.
  const size_t peers = std::min<size_t>(settings.limits.maxClients + 16, ENET_PROTOCOL_MAXIMUM_PEER_ID);
  ENetHost* host = enet_host_create(&address, peers, wire::kChannelCount, 0, 0);
  if (!host) {
    error = "cannot listen on " + settings.host + ":" + std::to_string(settings.port);
    enet_deinitialize();
    return nullptr;
  }
  enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, kSocketBufferBytes);
  enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, kSocketBufferBytes);
  host->maximumPacketSize = kTransportPacketBytes;
  host->maximumWaitingData = kWaitingBytesPerPeer;
  return std::unique_ptr<NetworkLoop>(new NetworkLoop(server, host, settings));
}

NetworkLoop::NetworkLoop(Server& server, ENetHost* host, const Settings& settings)
    : server_(server),
      host_(host),
      timeoutMs_(static_cast<uint32_t>(settings.limits.peerTimeoutSeconds * 1000)),
      idleExitSeconds_(settings.idleExitSeconds) {
  ENetAddress bound{};
  enet_socket_get_address(host_->socket, &bound);
  port_ = bound.port;
}

NetworkLoop::~NetworkLoop() {
  enet_host_destroy(host_);
  enet_deinitialize();
}

void NetworkLoop::Run(const std::atomic<bool>& stop) {
  start_ = std::chrono::steady_clock::now();
  double lastBusy = 0, lastTick = 0, lastSilenceCheck = 0;
  while (!stop.load()) {
    HandleEvents();
    const double now = Now();
    if (now - lastSilenceCheck >= kSilenceCheckSeconds) {
      DropSilentPeers(now);
      lastSilenceCheck = now;
    }
    if (now - lastTick >= kTickSeconds) {
      server_.Tick(now);
      lastTick = now;
    }
    Flush();
    if (!peers_.empty()) lastBusy = now;
    if (idleExitSeconds_ > 0 && peers_.empty() && now - lastBusy > idleExitSeconds_) {
      std::fprintf(stderr, "kite-server: no client for %g s; stopping\n", idleExitSeconds_);
      return;
    }
  }
}

double NetworkLoop::Now() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void NetworkLoop::HandleEvents() {
  // One transport service a turn (it walks every peer, so it is not called per event): it
  // waits for the first event, reads what the socket holds, and the events it queued are then
  // taken without more I/O. The clock is read per event so that time replies are not stale by
  // the wait. What the events make is sent once the turn ends (Run flushes), so ENet puts a
  // peer's messages of one turn into one datagram instead of a datagram per message.
  ENetEvent event;
  for (int got = enet_host_service(host_, &event, kServiceWaitMs); got > 0; got = enet_host_check_events(host_, &event))
    Handle(event, Now());
}

void NetworkLoop::Handle(ENetEvent& event, double now) {
  switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT: {
      PeerId id = nextPeer_++;
      peers_[id] = event.peer;
      event.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
      enet_peer_timeout(event.peer, 0, timeoutMs_, timeoutMs_);
      server_.Connect(id, AddressText(event.peer->address), now);
      break;
    }
    case ENET_EVENT_TYPE_RECEIVE: {
      PeerId id = static_cast<PeerId>(reinterpret_cast<uintptr_t>(event.peer->data));
      server_.Receive(id, event.channelID, {event.packet->data, event.packet->dataLength}, now);
      enet_packet_destroy(event.packet);
      break;
    }
    case ENET_EVENT_TYPE_DISCONNECT: {
      PeerId id = static_cast<PeerId>(reinterpret_cast<uintptr_t>(event.peer->data));
      peers_.erase(id);
      event.peer->data = nullptr;
      server_.Disconnect(id, now, event.data == wire::kGoodbyeData);
      break;
    }
    case ENET_EVENT_TYPE_NONE: break;
  }
}

// ENet only checks a peer's time-out when a resend to it falls due, and the resends double,
// so under load a dead peer outlives the time-out by seconds; an unanswered send is checked
// here on a clock of our own instead.
void NetworkLoop::DropSilentPeers(double now) {
  const enet_uint32 clock = enet_time_get();
  silent_.clear();
  for (const auto& [id, peer] : peers_)
    if (peer->earliestTimeout != 0 && ENET_TIME_DIFFERENCE(clock, peer->earliestTimeout) >= timeoutMs_ &&
        (peer->state == ENET_PEER_STATE_CONNECTED || peer->state == ENET_PEER_STATE_DISCONNECT_LATER))
      silent_.push_back(id);
  for (PeerId id : silent_) {
    ENetPeer* peer = peers_[id];
    peers_.erase(id);
    peer->data = nullptr;
    enet_peer_reset(peer);
    server_.Disconnect(id, now, false);
  }
}

void NetworkLoop::Flush() {
  server_.TakeOutgoing(sending_);
  for (const Outgoing& out : sending_) {
    auto it = peers_.find(out.peer);
    if (it == peers_.end()) continue;
    ENetPacket* packet = enet_packet_create(out.packet->data(), out.packet->size(),
                                            out.reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (enet_peer_send(it->second, out.channel, packet) != 0) enet_packet_destroy(packet);
  }
  sending_.clear();  // the buffers go now; the vector's capacity stays for the next turn
  for (PeerId id : server_.TakeDisconnects()) {
    auto it = peers_.find(id);
    if (it != peers_.end()) enet_peer_disconnect_later(it->second, 0);
  }
  enet_host_flush(host_);
}

}  // namespace kite::server
