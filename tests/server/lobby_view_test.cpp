// What a lobby member is told of a room list larger than its view.
#include "server/lobby_view.h"

#include <gtest/gtest.h>

#include <set>

namespace kite::server {
namespace {

// Exercises a LobbyView, which picks the rooms one lobby member hears of, up to the cap given to
// its constructor. Begin takes the existing rooms and answers the first full list; after that
// Offer passes in one changed row at a time, and TakeUpdate hands over what has gathered, or
// nothing. Row builds a room of two places, so one player leaves a place and two fill it. Rows
// turns an update into a map, so that a comparison does not depend on row order.
wire::RoomInfoT Row(const std::string& name, uint8_t players, bool visible = true) {
  wire::RoomInfoT row;
  row.name = name;
  row.players = players;
  row.max_players = 2;
  row.open = true;
  row.visible = visible;
  return row;
}

// Room name -> removed, for one update.
std::map<std::string, bool> Rows(const std::optional<wire::RoomListT>& update) {
  // No update and an update without rows both give an empty map, so a case that expects {} accepts
  // either.
  std::map<std::string, bool> rows;
  if (update)
    for (const auto& row : update->rooms) rows[row->name] = row->removed;
  return rows;
}

TEST(LobbyView, TheFullListPrefersRoomsWithAPlaceAndKeepsTheGivenOrderAmongThem) {
  LobbyView view(3);
  wire::RoomInfoT full1 = Row("Full 1", 2), open1 = Row("Open 1", 1), hidden = Row("Hidden", 1, false),
                  open2 = Row("Open 2", 1), full2 = Row("Full 2", 2);
  // Of the three places, two go to the open rooms. Hidden is left out, and Full 1 beats Full 2
  // because it was given earlier.
  wire::RoomListT list = view.Begin({&full1, &open1, &hidden, &open2, &full2});
  EXPECT_TRUE(list.full);
  std::vector<std::string> names;
  for (const auto& row : list.rooms) names.push_back(row->name);
  EXPECT_EQ(names, (std::vector<std::string>{"Open 1", "Open 2", "Full 1"}));
  EXPECT_FALSE(view.TakeUpdate());
}

TEST(LobbyView, ChangesToListedRoomsAreGatheredIntoOneUpdateWithTheNewestRowOfEach) {
  LobbyView view(2);
  view.Begin({});
  view.Offer(Row("Roof", 2));
  view.Offer(Row("Roof", 1));
  view.Offer(Row("Kite", 1));
  view.Offer(Row("Third", 1));  // the view is full of rooms with a place: not listed
  std::optional<wire::RoomListT> update = view.TakeUpdate();
  ASSERT_TRUE(update);
  EXPECT_FALSE(update->full);
  ASSERT_EQ(update->rooms.size(), 2u);
  // Roof was offered first yet sits at index 1, so rows do not follow the order of first offer.
  EXPECT_EQ(update->rooms[1]->name, "Roof");
  EXPECT_EQ(update->rooms[1]->players, 1) << "the newest row";
  EXPECT_FALSE(view.TakeUpdate()) << "told once";

  view.Offer(Row("Third", 1, false));
  view.Offer(Row("Elsewhere", 1));
  EXPECT_FALSE(view.TakeUpdate()) << "changes to rooms it was never told of are not its";
}

// Rows offered to a view of two that holds "Roof" (full) and "Kite" (with a place), and what
// the member hears: room name -> removed.
TEST(LobbyView, ARoomWithAPlaceTakesAFullOnesPlaceAndAGoneRoomFreesItsOwn) {
  struct Case {
    const char* what;
    std::vector<wire::RoomInfoT> offered;
    std::map<std::string, bool> heard;
  };
  // In the third case Kite's removal frees a place before New is offered, so even a full room gets
  // in; in the second case nothing is freed and it does not.
  const Case cases[] = {
      {"a new room with a place pushes out the full one", {Row("New", 1)}, {{"New", false}, {"Roof", true}}},
      {"a new full room finds no place", {Row("New", 2)}, {}},
      {"a removed room leaves, and a new one takes its place",
       {[] { auto r = Row("Kite", 1); r.removed = true; return r; }(), Row("New", 2)},
       {{"Kite", true}, {"New", false}}},
      {"a listed room turned invisible is removed", {Row("Kite", 1, false)}, {{"Kite", true}}},
      {"the full one filled again by a place is kept, no one pushed",
       {Row("Roof", 1), Row("New", 1)}, {{"Roof", false}}},
  };
  for (const Case& c : cases) {
    LobbyView view(2);
    wire::RoomInfoT roof = Row("Roof", 2), kite = Row("Kite", 1);
    view.Begin({&roof, &kite});
    for (const wire::RoomInfoT& row : c.offered) view.Offer(row);
    EXPECT_EQ(Rows(view.TakeUpdate()), c.heard) << c.what;
    EXPECT_LE(view.listed(), 2u) << c.what;
  }
}

}  // namespace
}  // namespace kite::server
