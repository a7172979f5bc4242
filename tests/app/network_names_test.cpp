// The game spells its calls, properties and template as text; the protocol's table carries
// them by id. Each name the game uses must be a row there, or every send of it is refused.

#include <gtest/gtest.h>

#include <string>

#include "common/network_names.h"
#include "wire/protocol.h"

namespace {

TEST(NetworkNames, EveryNameTheGameSendsIsARowOfTheProtocol) {
    namespace w = kite::wire;
    for (const std::string* call :
         {&Calls::SendMyCurrentKite, &Calls::SendKhech_Dhil_Data, &Calls::ResetDoori, &Calls::ResetMyHealth,
          &Calls::DeathPlayer, &Calls::SendDeadData, &Calls::PatchData, &Calls::VibrateDevice,
          &Calls::SendCurrentHealth, &Calls::UpdateScore, &Calls::ChangeCurrentPosition,
          &Calls::EnemyPositionDirection, &Calls::DoriDataSend, &Calls::getPlayer, &Calls::SendStartTime,
          &Calls::PauseGame, &Calls::ResumeGame, &Calls::WantToPlayAgain, &Calls::WaitingTimeConfirmation,
          &Calls::SendBackConfirmation, &Calls::RestartGameON, &Calls::LoadMyScene, &Calls::SendEmoji_Other})
        EXPECT_NE(w::FindCall(*call), nullptr) << *call;
    for (const std::string* key :
         {&PlayerProps::score, &PlayerProps::Country, &PlayerProps::Avtar, &PlayerProps::Position,
          &PlayerProps::fb_id, &PlayerProps::IsPlayerReady, &PlayerProps::PlayerLives, &PlayerProps::PlayerLoadedLevel,
          &PlayerProps::Kite, &PlayerProps::Tail, &PlayerProps::Reel})
        EXPECT_NE(w::FindPlayerProperty(*key), nullptr) << *key;
    for (const std::string* key : {&RoomProps::selectedKite_1, &RoomProps::selectedKite_2, &RoomProps::currentRoomTime,
                                   &RoomProps::MaxPingKey, &RoomProps::Avtar, &RoomProps::RoomTime, &RoomProps::StartTime})
        EXPECT_NE(w::FindRoomProperty(*key), nullptr) << *key;
    EXPECT_NE(w::FindTemplate(NetTemplates::player_Prefeb), nullptr);
    EXPECT_EQ(kMatchViewId, w::kMatchViewId);
}

}  // namespace
