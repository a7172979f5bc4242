#pragma once
// A game world with a scripted multiplayer service installed: a room of two, the local
// player 1 being the master client.

#include <gtest/gtest.h>

#include <memory>

#include "game_reset.h"
#include "platform/debug.h"
#include "platform/network.h"
#include "scripted_network_service.h"

class MultiplayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGameWorld();
        Debug::SetQuiet(true);
        Debug::ClearRecentLines();
        auto owned = std::make_unique<ScriptedService>();
        service = owned.get();
        Network::Install(std::move(owned), {});
    }
    void TearDown() override {
        Debug::SetQuiet(false);
        ResetGameWorld();
    }
    ScriptedService* service = nullptr;
};
