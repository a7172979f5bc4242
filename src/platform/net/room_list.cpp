/*
 * Keeps the lobby's rooms up to date from received lists and works out which names changed or went
 * away. A message is first read completely into temporary rows, and only then applied, so a broken
 * row leaves both the list and the caller's change record untouched.
 */
#include "platform/net/room_list.h"

#include <algorithm>

#include "platform/net/values.h"

namespace kite::net {

using namespace kite::wire;

Rule RoomList::Apply(const RoomListT& message, RoomListChanged& change) {
    struct Row {
        RoomInfo info;
        bool removed;
    };
    std::vector<Row> rows;
    for (const std::unique_ptr<RoomInfoT>& in : message.rooms) {
        if (!in || in->name.empty()) return std::string("a room without a name");
        Row row{{in->name, in->players, in->max_players, in->open, in->visible, {}}, in->removed};
        if (Rule rule = ReadProperties(RoomProperties(), in->properties, row.info.properties))
            return "room \"" + in->name + "\": " + *rule;
        rows.push_back(std::move(row));
    }
    change = RoomListChanged{message.full, {}, {}};
    // Every old name starts as removed and is struck off at the end if listed again. With A and B
    // held, a full list of B and C gives changed B, C and removed A.
    if (message.full) {
        for (const RoomInfo& old : rooms_) change.removed.push_back(old.name);
        rooms_.clear();
    }
    for (Row& row : rows) {
        auto it = std::find_if(rooms_.begin(), rooms_.end(),
                               [&](const RoomInfo& r) { return r.name == row.info.name; });
        if (row.removed) {
            // Removing a room that was not listed is no change and is not reported.
            if (it == rooms_.end()) continue;
            rooms_.erase(it);
            change.removed.push_back(row.info.name);
            continue;
        }
        // A known room is replaced in place and keeps its position.
        change.changed.push_back(row.info.name);
        if (it == rooms_.end())
            rooms_.push_back(std::move(row.info));
        else
            *it = std::move(row.info);
    }
    // A full list names what is there: a row both dropped and listed again was not removed.
    std::erase_if(change.removed, [&](const std::string& name) { return Find(name) != nullptr; });
    return std::nullopt;
}

const RoomInfo* RoomList::Find(const std::string& name) const {
    auto it = std::find_if(rooms_.begin(), rooms_.end(),
                           [&](const RoomInfo& r) { return r.name == name; });
    return it == rooms_.end() ? nullptr : &*it;
}

}  // namespace kite::net
