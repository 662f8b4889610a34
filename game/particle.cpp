/*
 * Simulates and draws particles. EmitParticles fills a deque with particles whose speed,
 * direction, lifetime, size, drag and colour are drawn at random within the ranges of the kind's
 * row in the table. TickParticles removes expired particles and moves the rest one step. Render
 * culls a particle against the screen and queues it with the look that Appearance interpolates
 * from its keyframes at its current age.
 */
#include "game/particle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/random.h"

namespace
{
    // Picks the colour scheme for RandomColour; each row of the table names one.
    enum class Colour {red, fire, earth, bait};

    struct KindInfo
    {
        float min_speed, max_speed;
        int min_lifetime, max_lifetime;
        float large_size;    // The size at t = 0; every kind shrinks towards 2 at t = 1.
        double large_drag;   // The drag at t = 0: large particles fly further.
        double small_drag;   // The drag at t = 1.
        fvec2 acceleration;
        Colour colour;
        float final_beta;
    };

    // Indexed by `ParticleKind`.
    constexpr KindInfo kinds[] = {
        /* worm_piece */ {0.0f, 1.3f,  40, 70, 12, 0.01, 0.03, {0, 0.05f},  Colour::red,   1},
        /* bug_piece  */ {0.0f, 2.0f,  15, 45,  8, 0.01, 0.03, {0, 0.05f},  Colour::red,   1},
        /* explosion  */ {0.0f, 1.25f, 15, 30, 12, 0.03, 0.05, {0, -0.03f}, Colour::fire,  1},
        /* dirt_dust  */ {0.0f, 1.0f,  20, 40,  6, 0.01, 0.03, {0, 0.05f},  Colour::earth, 1},
        /* dirt_crumb */ {0.0f, 1.0f,  30, 60,  8, 0.01, 0.03, {0, 0.05f},  Colour::earth, 1},
        /* bait_crumb */ {0.5f, 2.0f,  30, 60,  6, 0.06, 0.12, {0, 0.02f},  Colour::bait,  0},
    };

    fvec3 RandomColour(Colour colour)
    {
        auto clamp01 = [](float v) {return std::clamp(v, 0.0f, 1.0f);};
        switch (colour)
        {
          case Colour::red:
            return fvec3(Random::UniformFloat(0.4f, 1.0f), 0, 0);
          case Colour::fire:
            {
                // Dark red through red and orange to yellow.
                float v = Random::UniformFloat(-0.5f, 1.0f);
                // v = -0.5 gives (0.5, 0, 0), v = 0 gives pure red, v = 0.5 gives (1, 0.5, 0) and
                // v = 1 gives (1, 1, 0).
                return fvec3(clamp01(v + 1), clamp01(v), 0);
            }
          case Colour::earth:
            {
                static constexpr fvec3 palette[] = {{139, 90, 60}, {101, 62, 41}, {159, 111, 56}};
                int i = Random::UniformInt(0, 2);
                float k = Random::UniformFloat(0.9f, 1.1f);
                // k brightens or darkens the chosen brown by up to 10%; the brightest channel, 159
                // × 1.1 / 255 ≈ 0.69, stays below 1.
                return palette[i] / 255.0f * k;
            }
          case Colour::bait:
            {
                // Red tinted towards orange (v > 0) or purple (v < 0).
                float v = Random::UniformFloat(-0.3f, 0.3f);
                // v = 0.2 gives (0.8, 0.2, 0) and v = -0.2 gives (0.8, 0, 0.2).
                return fvec3(clamp01(1 - std::abs(v)), clamp01(v), clamp01(-v));
            }
        }
        // Reached only by a value outside the enum.
        return {};
    }

    Particle::Keyframe Interpolate(const Particle::Keyframe &from, const Particle::Keyframe &to, float u)
    {
        // u = 0 gives `from`, u = 1 gives `to`; values beyond 1 extrapolate.
        auto mix = [u](float a, float b) {return u * b + (1 - u) * a;};
        return {mix(from.size, to.size), mix(from.red, to.red), mix(from.green, to.green), mix(from.blue, to.blue),
            mix(from.alpha, to.alpha), mix(from.beta, to.beta)};
    }
}

void Particle::Move()
{
    position += velocity;
    // The acceleration is added before the drag scales the sum. For example, velocity (1, 0),
    // acceleration (0, 0.05) and drag 0.01 give (0.99, 0.0495).
    velocity = (velocity + acceleration) * (1 - drag);
    age++;
}

Particle::Keyframe Particle::Appearance() const
{
    const Keyframe *from = &keyframe1;
    const TimedKeyframe *to = nullptr;
    int from_time = 0;
    if (keyframe2.present && keyframe3.present)
    {
        // The earlier of the two keyframes becomes the middle one whichever slot holds it; on
        // equal times keyframe2 counts as the earlier.
        const TimedKeyframe &early = keyframe3.time < keyframe2.time ? keyframe3 : keyframe2;
        const TimedKeyframe &late = &early == &keyframe2 ? keyframe3 : keyframe2;
        if (age < early.time)
        {
            to = &early;
        }
        else
        {
            from = &early;
            from_time = early.time;
            to = &late;
        }
    }
    else if (keyframe2.present)
    {
        to = &keyframe2;
    }
    else if (keyframe3.present)
    {
        to = &keyframe3;
    }
    if (!to)
        return keyframe1;
    // A lone keyframe counts from age 0. For example, keyframe1 with size 10 and keyframe2 at time
    // 50 with size 0 give size 5 at age 25.
    float u = (float(age) - float(from_time)) / (float(to->time) - float(from_time));
    return Interpolate(*from, *to, u);
}

void Particle::Render(Renderer::Data *queue, ivec2 camera, ivec2 screen_size) const
{
    constexpr int cull_margin = 16;
    fvec2 offset = position - camera.to<float>();
    // Integer halving: a 320-pixel-wide screen keeps particles up to 176 pixels left or right of
    // the camera.
    if (std::abs(offset.x) > float(screen_size.x / 2 + cull_margin) || std::abs(offset.y) > float(screen_size.y / 2 + cull_margin))
        return;
    Keyframe look = Appearance();
    // Centring on half the size puts the square's middle on `offset`.
    Renderer::Quad(queue).Pos(offset).Size(fvec2(look.size, look.size)).Center(fvec2(look.size / 2, look.size / 2))
        .Color(fvec3(look.red, look.green, look.blue)).Alpha(look.alpha).Beta(look.beta);
}

void EmitParticles(std::deque<Particle> &particles, ParticleKind kind, fvec2 centre, fvec2 area, int count)
{
    const KindInfo &info = kinds[int(kind)];
    constexpr float pi = std::numbers::pi_v<float>;
    for (int i = 0; i < count; i++)
    {
        // The draws come in a fixed order: x, y, angle, speed, lifetime, t, then the colour's own.
        Particle p;
        float x = Random::UniformFloat(-area.x / 2, area.x / 2);
        float y = Random::UniformFloat(-area.y / 2, area.y / 2);
        p.position = centre + fvec2(x, y);
        float angle = Random::UniformFloat(-pi, pi);
        float speed = Random::UniformFloat(info.min_speed, info.max_speed);
        p.velocity = fvec2(std::cos(angle) * speed, std::sin(angle) * speed);
        p.lifetime = Random::UniformInt(info.min_lifetime, info.max_lifetime);
        float t = Random::UniformFloat(0, 1);
        // One draw of t sets both size and drag: t = 0 gives the kind's large size and large drag,
        // t = 1 gives size 2 and the small drag. A worm piece with t = 0.5 is 7 pixels wide with
        // drag 0.02.
        float size = (1 - t) * info.large_size + t * 2;
        p.drag = float((1 - double(t)) * info.large_drag + double(t) * info.small_drag);
        fvec3 colour = RandomColour(info.colour);

        p.keyframe1 = {size, colour.x, colour.y, colour.z, 1, 1};
        // The particle shrinks to size 0 exactly at the end of its lifetime, keeping its colour
        // and full alpha, while beta moves to the kind's final beta; bait crumbs end additive.
        p.keyframe2 = {{0, colour.x, colour.y, colour.z, 1, info.final_beta}, p.lifetime, true};
        p.acceleration = info.acceleration;
        particles.push_back(p);
    }
}

void TickParticles(std::deque<Particle> &particles)
{
    // Removal comes before moving, so with the table's lifetimes each particle is moved exactly
    // `lifetime` times and each new particle moves on its first tick.
    std::erase_if(particles, [](const Particle &p) {return p.age >= p.lifetime;});
    for (Particle &p : particles)
        p.Move();
}
