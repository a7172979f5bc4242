// A room as the handlers see it: plain data that they change.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "server/arbiter.h"
#include "wire/codec.h"

namespace kite::server {

using PeerId = uint64_t;
using PropertyTable = std::map<uint16_t, wire::ValueT>;

struct Member {
  int32_t actor;
  PeerId peer;  // 0 while away
  std::string nickname;
  PropertyTable properties;
  std::string resumeToken;  // hands the seat back to a new connection, once
  bool away = false;        // the connection dropped; the seat is held
  double holdUntil = 0;
  uint64_t awayMark = 0;  // buffer entries from this sequence on were sent while it was away
};

struct NetObject {
  int32_t view;
  int32_t owner;
  uint16_t templateId;
  wire::ViewKind kind;
};

// One kept message of the room: an instantiation or an all-buffered call, replayed to
// joiners in sending order.
struct BufferEntry {
  int32_t sender;
  int32_t view;
  bool instantiation;
  std::shared_ptr<const wire::Bytes> packet;
  uint16_t call = 0;      // the call's id, for a call
  uint64_t sequence = 0;  // the room's count of kept entries when this one came
};

struct Room {
  std::string game;  // the game version whose lobby holds the room
  std::string name;
  uint64_t sequence = 0;  // creation order, for the random join
  uint8_t maxPlayers = 2;
  bool open = true;
  bool visible = true;
  bool cleanupOnLeave = true;
  PropertyTable properties;
  std::vector<uint16_t> lobbyKeys;
  std::unique_ptr<wire::RoomInfoT> row;  // its lobby row as last published
  std::vector<Member> members;  // in joining order
  int32_t master = 0;
  int32_t nextActor = 1;
  int32_t nextViewId = wire::kFirstInstantiatedViewId;
  std::map<int32_t, NetObject> objects;
  std::vector<BufferEntry> buffer;
  uint64_t nextBufferSequence = 0;
  bool startTimeSet = false;  // "StartTime" is written once per match
  uint64_t sceneLoads = 0;    // the master's loads: each one starts a match
  double createdAt = 0;
  FightArbiter arbiter;

  Member* FindMember(int32_t actor) {
    auto it = std::find_if(members.begin(), members.end(), [&](const Member& m) { return m.actor == actor; });
    return it == members.end() ? nullptr : &*it;
  }
  bool Full() const { return members.size() >= maxPlayers; }
  void Keep(BufferEntry entry) {
    entry.sequence = nextBufferSequence++;
    buffer.push_back(std::move(entry));
  }
};

}  // namespace kite::server
