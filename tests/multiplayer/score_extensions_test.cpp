/*
 * Checks the typed reading and writing of player properties, including defaults for missing,
 * mistyped or unknown players and the upper limit of the score.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "multiplayer/score_extensions.h"
#include "multiplayer_fixture.h"

namespace {

using SX = ScoreExtensions;

TEST_F(MultiplayerTest, MissingOrMistypedPropertiesReadAsTheirDefaults) {
    const NetPlayer other{2};
    EXPECT_EQ(SX::GetScore(other), 0);
    EXPECT_EQ(SX::GetCountry(other), 0);
    EXPECT_EQ(SX::GetFB_ID(other), "0");
    // Text is not converted: "7" reads as 0.
    service->theRoom.members[1].customProperties["score"] = std::string("7");
    EXPECT_EQ(SX::GetScore(other), 0);
    EXPECT_EQ(SX::GetScore(NetPlayer{9}), 0);  // not a member
}

TEST_F(MultiplayerTest, SettersWriteOneKeyOfTheNamedMemberAndAddScoreSaturates) {
    const NetPlayer other{2};
    SX::SetPosition(other, 2);
    SX::SetFB_ID(other, "1234");
    // One below the largest int, so adding 5 would overflow; the sum stops at the maximum.
    SX::SetScore(other, std::numeric_limits<int>::max() - 1);
    SX::AddScore(other, 5);

    // Position, id, score and the added score make one write each, with a single key in the first.
    ASSERT_EQ(service->playerWrites.size(), 4u);
    EXPECT_EQ(service->playerWrites[0].first, other);
    EXPECT_EQ(service->playerWrites[0].second.size(), 1u);
    EXPECT_EQ(SX::GetPosition(other), 2);
    EXPECT_EQ(SX::GetFB_ID(other), "1234");
    EXPECT_EQ(SX::GetScore(other), std::numeric_limits<int>::max());
    EXPECT_TRUE(Debug::Logged("SET_FB.....1234", LogLevel::Log));
}

}  // namespace
