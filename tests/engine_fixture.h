#pragma once
// A fresh engine for every test: objects, scenes, clocks, input and contacts.

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/headless/headless.h"

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::ResetForTests(); }
    void TearDown() override { Engine::ResetForTests(); }
};
