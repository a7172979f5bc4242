/*
 * Checks how many particles a system holds over time, where they move, and how it follows its
 * object and the game clock. The tests drive it either through engine frames, which obey the time
 * scale, or by calling Emit and Simulate directly for exact steps. Emission and particle life are
 * separate: a system that has stopped or finished its cycle emits nothing, but its particles live
 * out their time. Only switching the object off clears them at once.
 */
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/particles.h"
#include "platform/time.h"

namespace {

using RenderingParticlesTest = EngineTest;

// The default rate of 30 a second and lifetime of 1 second settle at about 30 live particles.
ParticleSystem* MakeSystem(bool playOnAwake = true) {
    GameObject* o = GameObject::Create("SparkParticle");
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->playOnAwake = playOnAwake;
    ps->emissionRate = 30.f;
    ps->startLifetimeSeconds = 1.f;
    return ps;
}

TEST_F(RenderingParticlesTest, CountRisesToRateTimesLifetimeAndStopLetsThemDie) {
    ParticleSystem* ps = MakeSystem(false);
    EXPECT_FALSE(ps->isPlaying());
    Headless::AdvanceSeconds(0.5);
    EXPECT_EQ(ps->particleCount(), 0);  // not playing, nothing emitted

    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    Headless::AdvanceSeconds(0.5);
    // 30 a second for half a second makes 15; the margin of one allows for where frames fall.
    EXPECT_NEAR(ps->particleCount(), 15, 1);
    Headless::AdvanceSeconds(2.0);
    EXPECT_NEAR(ps->particleCount(), 30, 1);  // steady: as many die as are born
    Headless::AdvanceSeconds(2.0);
    EXPECT_NEAR(ps->particleCount(), 30, 1);

    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->IsAlive());
    int atStop = ps->particleCount();
    Headless::AdvanceSeconds(0.5);
    EXPECT_LT(ps->particleCount(), atStop);
    EXPECT_GT(ps->particleCount(), 0);
    // Now 1.1 seconds after the stop, longer than any particle lives.
    Headless::AdvanceSeconds(0.6);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(RenderingParticlesTest, ParticlesMoveAlongTheEmitterForwardAndFreezeWithTheGameClock) {
    ParticleSystem* ps = MakeSystem(false);
    ps->shapeAngleDegrees = 0;
    ps->startSpeed = 2.f;
    ps->emissionRate = 0;
    ps->startLifetimeSeconds = 10.f;
    ps->gameObject().transform().SetPosition({1, 2, 3});
    ps->gameObject().transform().SetEulerAngles({0, 90, 0});  // +Z turned to +X
    // With the rate at zero this is the only particle. It starts at x = 1 and moves 2 * 0.5 = 1
    // along the turned forward axis, to x = 2.
    ps->Emit(1);
    ps->Simulate(0.5f);
    ASSERT_EQ(ps->particleCount(), 1);
    EXPECT_NEAR(ps->particles()[0].position.x, 2.f, 1e-4f);
    EXPECT_NEAR(ps->particles()[0].position.z, 3.f, 1e-4f);

    ps->gravityModifier = 1.f;
    ps->Simulate(0.5f);
    EXPECT_LT(ps->particles()[0].position.y, 2.f);

    Time::timeScale = 0.f;
    Vector3 before = ps->particles()[0].position;
    Headless::AdvanceFrames(30);
    EXPECT_EQ(ps->particles()[0].position, before);
    EXPECT_EQ(ps->particleCount(), 1);
}

TEST_F(RenderingParticlesTest, BurstFiresOncePerCycleAndANonLoopingSystemEnds) {
    GameObject* o = GameObject::Create("GetCoin_Particle");
    // Kept inactive during setup, so the system cannot start before its bursts are in place.
    o->SetActive(false);
    auto* coins = o->AddComponent<ParticleSystem>();
    coins->looping = false;
    coins->durationSeconds = 1.f;
    coins->emissionRate = 0;
    coins->startLifetimeSeconds = 2.f;
    // Each burst is a time within the cycle and a count: 20 at the start, 5 more at half a second.
    coins->bursts = {{0.f, 20}, {0.5f, 5}};

    o->SetActive(true);  // playOnAwake: switching the effect on plays it at its Start
    Headless::AdvanceFrames(1);
    EXPECT_TRUE(coins->isPlaying());
    EXPECT_EQ(coins->particleCount(), 20);
    Headless::AdvanceSeconds(0.6);
    EXPECT_EQ(coins->particleCount(), 25);
    Headless::AdvanceSeconds(0.5);
    EXPECT_FALSE(coins->isPlaying());  // its one cycle is over
    // The cycle lasts 1 second but particles live 2, so all 25 outlast the emission.
    EXPECT_EQ(coins->particleCount(), 25);
    Headless::AdvanceSeconds(2.0);
    EXPECT_EQ(coins->particleCount(), 0);

    // A looping system fires its bursts again each cycle.
    coins->looping = true;
    coins->bursts = {{0.f, 4}};
    coins->Play();
    Headless::AdvanceSeconds(0.9);
    EXPECT_EQ(coins->particleCount(), 4);
    Headless::AdvanceSeconds(0.2);
    // At 1.1 seconds the second cycle has fired its burst while the first 4 are still alive,
    // giving 8.
    EXPECT_EQ(coins->particleCount(), 8);
}

TEST_F(RenderingParticlesTest, SwitchingTheObjectOffClearsAndOnPlaysAgain) {
    ParticleSystem* ps = MakeSystem(true);
    Headless::AdvanceSeconds(0.5);
    EXPECT_GT(ps->particleCount(), 0);
    ps->gameObject().SetActive(false);
    // Cleared by the switch itself; no frame runs in between.
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    Headless::AdvanceSeconds(0.5);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->gameObject().SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
    Headless::AdvanceSeconds(0.5);
    EXPECT_NEAR(ps->particleCount(), 15, 1);
}

TEST_F(RenderingParticlesTest, SameSeedSameParticlesAndTheCapHolds) {
    auto run = [](uint32_t seed) {
        // Each run starts from a fresh engine, so the seed is the only difference. Positions are
        // copied out, since the next run resets the engine again.
        Engine::ResetForTests();
        ParticleSystem* ps = MakeSystem(false);
        ps->randomSeed = seed;
        ps->Play();
        Headless::AdvanceSeconds(0.5);
        std::vector<Vector3> at;
        for (const Particle& p : ps->particles()) at.push_back(p.position);
        return at;
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));

    ParticleSystem* ps = MakeSystem(false);
    ps->maxParticles = 10;
    ps->Emit(50);
    ps->Play();
    Headless::AdvanceSeconds(0.5);
    // The cap holds for Emit, which asked for 50, and for the steady rate after it. None has died
    // yet, as half a second is less than the lifetime.
    EXPECT_EQ(ps->particleCount(), 10);
}

}  // namespace
