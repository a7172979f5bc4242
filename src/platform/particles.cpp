/*
 * Simulates particle effects on the CPU and keeps a list of the attached systems for drawing. Each
 * LateUpdate passes the frame's game time to Simulate, which ages and moves the live particles
 * first and then emits, so a new particle is first seen at age zero at its object's position. Play
 * resets the cycle, the owed fraction and the generator, which the emission steps then advance.
 */
#include "platform/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/physics.h"
#include "platform/time.h"

namespace {

std::vector<ParticleSystem*>& Systems() {
    static std::vector<ParticleSystem*> systems;
    return systems;
}

constexpr float kTwoPi = 6.28318530718f;

}  // namespace

const std::vector<ParticleSystem*>& ParticleSystem::All() { return Systems(); }

void ParticleSystem::OnAttached() {
    Systems().push_back(this);
    Behaviour::OnAttached();
}

void ParticleSystem::OnDetaching() {
    std::erase(Systems(), this);
    Behaviour::OnDetaching();
}

void ParticleSystem::Start() {
    started_ = true;
    if (playOnAwake) Play();
}

void ParticleSystem::OnEnable() {
    // Before Start has run this does nothing, so the first automatic play comes from Start.
    if (started_ && playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    // Chosen: an effect switched off vanishes at once rather than fading out unseen.
    Stop(true);
}

void ParticleSystem::LateUpdate() { Simulate(Time::deltaTime); }

void ParticleSystem::Play() {
    if (playing_) return;
    playing_ = true;
    cycleSeconds_ = 0.f;
    emissionDebt_ = 0.0;
    // Chosen: each system draws its spread from its own seeded generator, so effects are
    // repeatable and never disturb the game's random sequence.
    rngState_ = randomSeed == 0 ? 1u : randomSeed;
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    emissionDebt_ = 0.0;
    if (clear) Clear();
}

void ParticleSystem::Emit(int count) {
    // Particles over the cap are dropped, not owed for later.
    for (int i = 0; i < count && int(particles_.size()) < maxParticles; ++i) EmitOne();
}

float ParticleSystem::NextUnit() {
    // xorshift32: small, fast and the same on every platform.
    uint32_t x = rngState_;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    rngState_ = x;
    // The top 24 bits fit a float exactly, so the result stays below 1.
    return float(x >> 8) / float(1u << 24);
}

void ParticleSystem::EmitOne() {
    // The square root offsets the crowding of directions near the axis that an evenly drawn angle
    // would give.
    float theta = glm::radians(Clamp(shapeAngleDegrees, 0.f, 180.f)) * std::sqrt(NextUnit());
    float phi = kTwoPi * NextUnit();
    Vector3 local{std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
    Particle p;
    p.position = transform().position();
    p.velocity = transform().TransformDirection(local) * startSpeed;
    p.color = startColor;
    p.size = startSize;
    p.lifetimeSeconds = startLifetimeSeconds;
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float seconds) {
    if (seconds < 0) seconds = 0;
    // Age, retire, move.
    std::erase_if(particles_, [seconds](Particle& p) {
        p.ageSeconds += seconds;
        return p.ageSeconds >= p.lifetimeSeconds;
    });
    Vector3 pull = Physics::gravity * gravityModifier * seconds;
    for (Particle& p : particles_) {
        p.velocity += pull;
        p.position += p.velocity * seconds;
    }
    if (!playing_) return;

    // Emit over [from, from + seconds) of the cycle, wrapping for a looping system.
    float duration = std::max(durationSeconds, 1e-3f);
    float remaining = seconds;
    // One pass per cycle touched. With duration 1, rate 10, cycle time 0.75 and a step of 0.5, the
    // first pass owes 2.5 and emits 2; the second starts at 0, owes 3 and emits 3.
    while (playing_) {
        float from = cycleSeconds_;
        float to = std::min(from + remaining, duration);
        for (const ParticleBurst& b : bursts)
            if (b.timeSeconds >= from && b.timeSeconds < to) Emit(b.count);
        emissionDebt_ += double(std::max(emissionRate, 0.f)) * double(to - from);
        int owed = int(emissionDebt_);
        emissionDebt_ -= owed;
        Emit(owed);
        remaining -= to - from;
        cycleSeconds_ = to;
        if (to < duration) break;
        if (!looping) {
            playing_ = false;
            break;
        }
        cycleSeconds_ = 0.f;
        if (remaining <= 0) break;
    }
}
