// Particles: the level's short-lived coloured squares that fly off, slow down, fall or rise and shrink away.
#pragma once

#include <deque>

#include "foundation/vector.h"
#include "graphics/renderer.h"

struct Particle
{
    // How the particle looks at one moment; beta 1 blends normally, 0 adds the colour.
    struct Keyframe
    {
        float size = 0;
        float red = 0;
        float green = 0;
        float blue = 0;
        float alpha = 0;
        float beta = 0;
    };

    // A keyframe reached at `time` ticks of age; one that is not present is all zero.
    struct TimedKeyframe : Keyframe
    {
        int time = 0;
        bool present = false;
    };

    fvec2 position;      // World pixels, the centre of the square.
    fvec2 velocity;      // Pixels per tick.
    fvec2 acceleration;  // Pixels per tick², positive y pointing down.
    float drag = 0;      // The share of the velocity lost each tick.
    int age = 0;         // Ticks lived.
    int lifetime = 0;    // Ticks; the particle is removed once its age reaches it.
    Keyframe keyframe1;  // At age 0.
    TimedKeyframe keyframe2;
    TimedKeyframe keyframe3;

    // One tick of motion: the position moves by the velocity from before this tick's update.
    void Move();

    // The look at the current age, interpolated between the keyframes (not clamped past the last one).
    [[nodiscard]] Keyframe Appearance() const;

    // Queues the particle as an untextured square on `queue`, unless it lies more than 16 pixels outside the screen
    // of `screen_size` logical pixels centred on the world pixel `camera`.
    void Render(Renderer::Data *queue, ivec2 camera, ivec2 screen_size) const;
};

// What a particle is made of: each kind has its own speed, lifetime, size, drag, acceleration and colour.
enum class ParticleKind
{
    worm_piece,
    bug_piece,
    explosion,
    dirt_dust,
    dirt_crumb,
    bait_crumb,
};

// Appends `count` particles of `kind` at random points of the `area` rectangle centred on `centre`.
// A count below 1 adds nothing and draws no random numbers.
void EmitParticles(std::deque<Particle> &particles, ParticleKind kind, fvec2 centre, fvec2 area, int count);

// One tick of the whole list: removes the expired particles, keeping the order of the rest, then moves the others.
void TickParticles(std::deque<Particle> &particles);
