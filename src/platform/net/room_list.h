// The lobby's room list as the client keeps it: a full list on joining the lobby, then the
// rows that changed.
#pragma once

#include <vector>

#include "platform/net/events.h"
#include "wire/validate.h"

namespace kite::net {

class RoomList {
  public:
    // Checks a received list (every row named, its properties in the room table) and, when it
    // passes, applies it: a full list replaces every row; otherwise each row is added, replaced
    // or (removed set) taken out. Answers the broken rule and leaves the list as it was.
    wire::Rule Apply(const wire::RoomListT& message, RoomListChanged& change);
    void Clear() { rooms_.clear(); }

    const std::vector<RoomInfo>& rooms() const { return rooms_; }  // in order of first appearance
    const RoomInfo* Find(const std::string& name) const;           // null when not listed

  private:
    std::vector<RoomInfo> rooms_;
};

}  // namespace kite::net
