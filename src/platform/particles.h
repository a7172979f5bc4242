#pragma once
// Particle effects (sparks at a string crossing, coin bursts, purchase effects).
//
// A small deterministic simulation the back end draws and tests count. Every
// frame while the system's object is active (game time, so a stopped clock
// freezes it): live particles age by deltaTime and those past their lifetime
// go, the rest move by their velocity (with gravityModifier x Physics::gravity);
// then, while playing, new particles are emitted at emissionRate per second and
// at the bursts' times, each at the object's world position, heading along its
// +Z spread within shapeAngleDegrees. Switching the object off clears it;
// switching it on plays again when playOnAwake is set. Play on awake waits for
// Start, so content code can set the fields after AddComponent.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"

class Material;

// A number of particles emitted at once, `timeSeconds` into each cycle.
struct ParticleBurst {
    float timeSeconds = 0.f;  // from the start of the cycle
    int count = 0;            // particles emitted at once
};

// One live particle, in world space.
struct Particle {
    Vector3 position{0, 0, 0};   // world
    Vector3 velocity{0, 0, 0};   // world units per second
    Color color{1, 1, 1, 1};
    float size = 1.f;            // world units across
    float ageSeconds = 0.f;      // since emission
    float lifetimeSeconds = 1.f; // removed once ageSeconds reaches it
};

class ParticleSystem : public Behaviour {
public:
    bool playOnAwake = true;             // plays at Start and each time its object becomes active again
    bool looping = true;                 // false: emits for one cycle of durationSeconds
    float durationSeconds = 5.f;         // length of one cycle (bursts repeat per cycle)
    float emissionRate = 10.f;           // particles per second of game time while playing
    std::vector<ParticleBurst> bursts;   // extra particles at fixed times of each cycle
    float startLifetimeSeconds = 5.f;    // lifetime of each new particle
    float startSpeed = 5.f;              // world units per second along the emit direction
    float startSize = 1.f;               // world units
    Color startColor{1, 1, 1, 1};        // colour of each new particle
    float gravityModifier = 0.f;         // multiple of Physics::gravity pulling the particles
    float shapeAngleDegrees = 25.f;      // half-angle of the emit cone around +Z; 0 emits straight
    int maxParticles = 1000;             // emission stops while this many are alive
    uint32_t randomSeed = 1;             // the spread's own generator, reseeded on Play
    std::shared_ptr<Material> material;  // how the back end draws the particles; may be null

    // Starts emitting from the beginning of a cycle; no effect while already playing.
    void Play();
    // Stops emitting; the live particles play out unless `clear` is set.
    void Stop(bool clear = false);
    // Emitting: between Play and Stop, or until a non-looping cycle has ended.
    bool isPlaying() const { return playing_; }
    // Playing or still showing particles.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    // Emits `count` particles now, playing or not.
    void Emit(int count);
    // Removes every live particle.
    void Clear() { particles_.clear(); }
    // Seconds into the current cycle.
    float time() const { return cycleSeconds_; }
    int particleCount() const { return int(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    // Advances the simulation by `seconds` (the frame does this; tests may call it directly).
    void Simulate(float seconds);

    // Every live particle system in order of attachment (for the back end's draw list).
    static const std::vector<ParticleSystem*>& All();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

protected:
    void OnAttached() override;
    void OnDetaching() override;

private:
    void EmitOne();
    float NextUnit();  // in [0, 1)

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool started_ = false;
    float cycleSeconds_ = 0.f;
    double emissionDebt_ = 0.0;  // fractional particles owed by the rate
    uint32_t rngState_ = 1;
};
