// What one lobby member has been told of its game's room list. A shared lobby can hold
// thousands of rooms, and sending each of them, and every change to each, to every member
// grows with the square of the players; so a member is told of at most `capacity` rooms, those
// with a free place first, and of changes to those only, gathered into one update a flush.
// A room with a free place that finds the view full takes the place of a full one (which the
// member hears of as removed), so the rooms a player could join are the ones it sees.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "wire/codec.h"

namespace kite::server {

class LobbyView {
 public:
  explicit LobbyView(size_t capacity) : capacity_(capacity) {}

  // The full list for a member that joins the lobby, from `rooms` (every visible room of its
  // game, in the order to prefer among equals); what was queued before is dropped.
  wire::RoomListT Begin(const std::vector<const wire::RoomInfoT*>& rooms);
  // A room of the member's game changed; `row.removed` (or an invisible row) when it went.
  void Offer(const wire::RoomInfoT& row);
  // What changed since the last call, as one update; nothing when nothing did.
  std::optional<wire::RoomListT> TakeUpdate();

  size_t listed() const { return listed_.size(); }

 private:
  static bool HasPlace(const wire::RoomInfoT& row) { return row.players < row.max_players; }
  void List(const std::string& name, bool hasPlace);
  void Unlist(std::map<std::string, bool>::iterator listed);
  void Queue(const wire::RoomInfoT& row, bool removed);

  size_t capacity_;
  std::map<std::string, bool> listed_;  // room name -> it had a free place when last told
  size_t listedFull_ = 0;               // of those, the ones without (a burst has none to scan)
  std::map<std::string, std::unique_ptr<wire::RoomInfoT>> queued_;  // room name -> its newest row
};

}  // namespace kite::server
