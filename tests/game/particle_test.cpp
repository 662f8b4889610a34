#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

#include "foundation/random.h"
#include "game/particle.h"

namespace
{
    struct KindCase
    {
        ParticleKind kind;
        const char *name;
        float min_speed, max_speed;
        int min_lifetime, max_lifetime;
        float large_size;
        float large_drag, small_drag;
        float acceleration_y;
        float final_beta;
    };

    const KindCase kind_cases[] = {
        {ParticleKind::worm_piece, "worm_piece", 0.0f, 1.3f,  40, 70, 12, 0.01f, 0.03f, 0.05f,  1},
        {ParticleKind::bug_piece,  "bug_piece",  0.0f, 2.0f,  15, 45,  8, 0.01f, 0.03f, 0.05f,  1},
        {ParticleKind::explosion,  "explosion",  0.0f, 1.25f, 15, 30, 12, 0.03f, 0.05f, -0.03f, 1},
        {ParticleKind::dirt_dust,  "dirt_dust",  0.0f, 1.0f,  20, 40,  6, 0.01f, 0.03f, 0.05f,  1},
        {ParticleKind::dirt_crumb, "dirt_crumb", 0.0f, 1.0f,  30, 60,  8, 0.01f, 0.03f, 0.05f,  1},
        {ParticleKind::bait_crumb, "bait_crumb", 0.5f, 2.0f,  30, 60,  6, 0.06f, 0.12f, 0.02f,  0},
    };

    // Checks the colour against the kind's rule; returns an index naming which variety it was (for coverage).
    int CheckColour(ParticleKind kind, const Particle::Keyframe &k)
    {
        constexpr float eps = 1e-5f;
        switch (kind)
        {
          case ParticleKind::worm_piece:
          case ParticleKind::bug_piece:
            EXPECT_GE(k.red, 0.4f);
            EXPECT_LE(k.red, 1.0f);
            EXPECT_EQ(k.green, 0);
            EXPECT_EQ(k.blue, 0);
            return k.red < 0.7f;
          case ParticleKind::explosion:
            // (clamp(v + 1), clamp(v), 0) for v in [-0.5, 1].
            EXPECT_EQ(k.blue, 0);
            EXPECT_GE(k.red, 0.5f);
            EXPECT_LE(k.red, 1.0f);
            EXPECT_GE(k.green, 0);
            EXPECT_LE(k.green, 1);
            EXPECT_TRUE(k.red == 1 || k.green == 0);
            return k.green > 0;
          case ParticleKind::dirt_dust:
          case ParticleKind::dirt_crumb:
            {
                const fvec3 palette[] = {{139, 90, 60}, {101, 62, 41}, {159, 111, 56}};
                for (int i = 0; i < 3; i++)
                {
                    float scale = k.red / (palette[i].x / 255);
                    if (scale >= 0.9f - eps && scale <= 1.1f + eps &&
                        std::abs(k.green - palette[i].y / 255 * scale) < eps &&
                        std::abs(k.blue - palette[i].z / 255 * scale) < eps)
                        return i;
                }
                ADD_FAILURE() << "not a scaled palette colour: " << k.red << ' ' << k.green << ' ' << k.blue;
                return -1;
            }
          case ParticleKind::bait_crumb:
            {
                // (1 - |v|, v, -v) clamped, v in [-0.3, 0.3].
                EXPECT_TRUE(k.green == 0 || k.blue == 0);
                float v = k.green - k.blue;
                EXPECT_LE(std::abs(v), 0.3f);
                EXPECT_NEAR(k.red, 1 - std::abs(v), eps);
                return v > 0;
            }
        }
        return -1;
    }
}

TEST(Particles, EveryKindDrawsWithinItsRanges)
{
    RandomGenerator().seed(12345);
    const fvec2 centre(66, 30);
    for (const KindCase &c : kind_cases)
    {
        SCOPED_TRACE(c.name);
        std::deque<Particle> particles;
        particles.resize(2); // Emission appends after what is there.
        EmitParticles(particles, c.kind, centre, fvec2(12, 12), 600);
        ASSERT_EQ(particles.size(), 602u);

        std::set<int> lifetimes, varieties;
        std::vector<std::pair<float, float>> sizes_and_drags;
        float min_x = 1e9, max_x = -1e9, max_speed = 0;
        for (std::size_t i = 2; i < particles.size(); i++)
        {
            const Particle &p = particles[i];
            EXPECT_EQ(p.age, 0);
            EXPECT_GE(p.position.x, centre.x - 6);
            EXPECT_LE(p.position.x, centre.x + 6);
            EXPECT_GE(p.position.y, centre.y - 6);
            EXPECT_LE(p.position.y, centre.y + 6);
            min_x = std::min(min_x, p.position.x);
            max_x = std::max(max_x, p.position.x);

            float speed = p.velocity.len();
            EXPECT_GE(speed, c.min_speed - 1e-5f);
            EXPECT_LE(speed, c.max_speed + 1e-5f);
            max_speed = std::max(max_speed, speed);

            EXPECT_GE(p.lifetime, c.min_lifetime);
            EXPECT_LE(p.lifetime, c.max_lifetime);
            lifetimes.insert(p.lifetime);

            const Particle::Keyframe &k1 = p.keyframe1;
            EXPECT_GE(k1.size, 2);
            EXPECT_LE(k1.size, c.large_size);
            EXPECT_GE(p.drag, c.large_drag - 1e-6f);
            EXPECT_LE(p.drag, c.small_drag + 1e-6f);
            sizes_and_drags.emplace_back(k1.size, p.drag);

            EXPECT_EQ(p.acceleration, fvec2(0, c.acceleration_y));
            EXPECT_EQ(k1.alpha, 1);
            EXPECT_EQ(k1.beta, 1);
            varieties.insert(CheckColour(c.kind, k1));

            // Shrinks to nothing at the end of its life, with the same colour.
            EXPECT_TRUE(p.keyframe2.present);
            EXPECT_EQ(p.keyframe2.time, p.lifetime);
            EXPECT_EQ(p.keyframe2.size, 0);
            EXPECT_EQ(p.keyframe2.red, k1.red);
            EXPECT_EQ(p.keyframe2.green, k1.green);
            EXPECT_EQ(p.keyframe2.blue, k1.blue);
            EXPECT_EQ(p.keyframe2.alpha, 1);
            EXPECT_EQ(p.keyframe2.beta, c.final_beta);
            EXPECT_FALSE(p.keyframe3.present);
            EXPECT_EQ(p.keyframe3.time, 0);
            EXPECT_EQ(p.keyframe3.size, 0);
            EXPECT_EQ(p.keyframe3.alpha, 0);
        }
        // Both ends of the integer range are drawn, and the draws spread over the area and the colours.
        EXPECT_EQ(*lifetimes.begin(), c.min_lifetime);
        EXPECT_EQ(*lifetimes.rbegin(), c.max_lifetime);
        EXPECT_LT(min_x, centre.x - 5);
        EXPECT_GT(max_x, centre.x + 5);
        EXPECT_GT(max_speed, c.max_speed * 0.95f);
        // Size and drag come from the same draw: the larger a particle, the lower its drag, from one end of both
        // ranges to the other.
        std::sort(sizes_and_drags.begin(), sizes_and_drags.end());
        for (std::size_t i = 1; i < sizes_and_drags.size(); i++)
            EXPECT_LE(sizes_and_drags[i].second, sizes_and_drags[i - 1].second + 1e-6f) << "size " << sizes_and_drags[i].first;
        EXPECT_NEAR(sizes_and_drags.front().second, c.small_drag, (c.small_drag - c.large_drag) * 0.02f);
        EXPECT_NEAR(sizes_and_drags.back().second, c.large_drag, (c.small_drag - c.large_drag) * 0.02f);
        EXPECT_EQ(varieties.size(), c.kind == ParticleKind::dirt_dust || c.kind == ParticleKind::dirt_crumb ? 3u : 2u);
    }
}

TEST(Particles, EmissionEdgeCases)
{
    RandomGenerator().seed(7);
    std::deque<Particle> particles;

    // No particles and no random draws for a count below 1.
    const std::mt19937 before = RandomGenerator();
    EmitParticles(particles, ParticleKind::explosion, fvec2(0, 0), fvec2(12, 12), 0);
    EmitParticles(particles, ParticleKind::explosion, fvec2(0, 0), fvec2(12, 12), -3);
    EXPECT_TRUE(particles.empty());
    EXPECT_TRUE(RandomGenerator() == before);

    // A flat area keeps every particle exactly on the centre's row.
    EmitParticles(particles, ParticleKind::dirt_dust, fvec2(30, 24), fvec2(12, 0), 200);
    ASSERT_EQ(particles.size(), 200u);
    for (const Particle &p : particles)
        EXPECT_EQ(p.position.y, 24.0f);
}

TEST(Particles, DrawsInTheDocumentedOrder)
{
    // x, y, angle, speed, lifetime, t, then the colour's own draws (earth: an index, then a scale). The draws of one
    // emission are replayed for many seeds: each draw must decide its own part of the particle.
    struct Emitted {float t; int index; float scale; float size, drag, red;};
    std::vector<Emitted> emitted;
    const fvec3 palette[] = {{139, 90, 60}, {101, 62, 41}, {159, 111, 56}};
    for (unsigned seed = 0; seed < 60; seed++)
    {
        SCOPED_TRACE(seed);
        RandomGenerator().seed(seed);
        std::deque<Particle> particles;
        EmitParticles(particles, ParticleKind::dirt_crumb, fvec2(10, 20), fvec2(12, 8), 1);
        ASSERT_EQ(particles.size(), 1u);
        const Particle &p = particles[0];

        RandomGenerator().seed(seed);
        float x = Random::UniformFloat(-6, 6);
        float y = Random::UniformFloat(-4, 4);
        float angle = Random::UniformFloat(-std::numbers::pi_v<float>, std::numbers::pi_v<float>);
        float speed = Random::UniformFloat(0, 1);
        int lifetime = Random::UniformInt(30, 60);
        float t = Random::UniformFloat(0, 1);
        int index = Random::UniformInt(0, 2);
        float scale = Random::UniformFloat(0.9f, 1.1f);

        EXPECT_EQ(p.position, fvec2(10 + x, 20 + y));
        EXPECT_FLOAT_EQ(p.velocity.x, std::cos(angle) * speed);
        EXPECT_FLOAT_EQ(p.velocity.y, std::sin(angle) * speed);
        EXPECT_EQ(p.lifetime, lifetime);
        // The index picks the palette colour, whose proportions no scale changes.
        EXPECT_NEAR(p.keyframe1.red * palette[index].y, p.keyframe1.green * palette[index].x, 1e-3f);
        EXPECT_NEAR(p.keyframe1.red * palette[index].z, p.keyframe1.blue * palette[index].x, 1e-3f);
        emitted.push_back({t, index, scale, p.keyframe1.size, p.drag, p.keyframe1.red});
    }

    // A larger t makes a smaller particle with more drag; a larger scale a brighter one of the same colour.
    std::sort(emitted.begin(), emitted.end(), [](const Emitted &a, const Emitted &b) {return a.t < b.t;});
    for (std::size_t i = 1; i < emitted.size(); i++)
    {
        EXPECT_LT(emitted[i].size, emitted[i - 1].size) << "t " << emitted[i].t;
        EXPECT_GT(emitted[i].drag, emitted[i - 1].drag) << "t " << emitted[i].t;
    }
    std::sort(emitted.begin(), emitted.end(), [](const Emitted &a, const Emitted &b) {return std::pair(a.index, a.scale) < std::pair(b.index, b.scale);});
    for (std::size_t i = 1; i < emitted.size(); i++)
    {
        if (emitted[i].index == emitted[i - 1].index)
        {
            EXPECT_GT(emitted[i].red, emitted[i - 1].red) << "scale " << emitted[i].scale;
        }
    }
}

TEST(Particles, MotionAndExpiry)
{
    Particle moving;
    moving.velocity = fvec2(1, -2);
    moving.acceleration = fvec2(0, 0.5f);
    moving.drag = 0.5f;
    moving.lifetime = 40;

    Particle short_lived = moving;
    short_lived.lifetime = 1;
    Particle last = moving;
    last.lifetime = 2;
    last.position = fvec2(100, 100);

    std::deque<Particle> particles = {moving, short_lived, last};

    // The position moves by the velocity from before the update; drag acts after the acceleration.
    TickParticles(particles);
    ASSERT_EQ(particles.size(), 3u);
    EXPECT_EQ(particles[0].position, fvec2(1, -2));
    EXPECT_EQ(particles[0].velocity, fvec2(0.5f, -0.75f));
    EXPECT_EQ(particles[0].age, 1);
    TickParticles(particles);
    EXPECT_EQ(particles[0].position, fvec2(1.5f, -2.75f));
    EXPECT_EQ(particles[0].velocity, fvec2(0.25f, -0.125f));

    // The expired one in the middle goes; the others keep their order.
    ASSERT_EQ(particles.size(), 2u);
    EXPECT_EQ(particles[0].lifetime, 40);
    EXPECT_EQ(particles[1].lifetime, 2);
    EXPECT_EQ(particles[1].age, 2);

    // A particle with lifetime 40 is moved 40 times; the expiry after its 40th move removes it.
    for (int tick = 3; tick <= 40; tick++)
        TickParticles(particles);
    ASSERT_EQ(particles.size(), 1u);
    EXPECT_EQ(particles[0].age, 40);
    TickParticles(particles);
    EXPECT_TRUE(particles.empty());
}

TEST(Particles, AppearanceBetweenKeyframes)
{
    RandomGenerator().seed(3);
    std::deque<Particle> particles;
    EmitParticles(particles, ParticleKind::bait_crumb, fvec2(0, 0), fvec2(12, 12), 1);
    Particle crumb = particles[0];
    crumb.lifetime = 40;
    crumb.keyframe2.time = 40;

    // Half way through its life a bait crumb is half its size and half way to additive blending.
    crumb.age = 20;
    Particle::Keyframe half = crumb.Appearance();
    EXPECT_FLOAT_EQ(half.size, crumb.keyframe1.size / 2);
    EXPECT_FLOAT_EQ(half.beta, 0.5f);
    EXPECT_FLOAT_EQ(half.red, crumb.keyframe1.red);
    EXPECT_FLOAT_EQ(half.alpha, 1);
    crumb.age = 40;
    EXPECT_EQ(crumb.Appearance().size, 0);

    // The segment is chosen by the earlier of two present keyframes; past the last one it extrapolates.
    auto keyframe = [](float size, int time) {return Particle::TimedKeyframe{{size, 0, 0, 0, 1, 1}, time, true};};
    struct Case {const char *name; Particle::TimedKeyframe k2, k3; int age; float size;};
    const Case cases[] = {
        {"no timed keyframe", {}, {}, 30, 10},
        {"only the second", keyframe(0, 20), {}, 5, 7.5f},
        {"only the third", {}, keyframe(20, 10), 5, 15},
        {"second first, before it", keyframe(0, 10), keyframe(4, 20), 5, 5},
        {"second first, after it", keyframe(0, 10), keyframe(4, 20), 15, 2},
        {"third first, after it", keyframe(4, 20), keyframe(0, 10), 15, 2},
        {"equal times take the second first", keyframe(0, 10), keyframe(4, 10), 5, 5},
        {"past the last keyframe", keyframe(0, 10), {}, 15, -5},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        Particle p;
        p.keyframe1 = {10, 0, 0, 0, 1, 1};
        p.keyframe2 = c.k2;
        p.keyframe3 = c.k3;
        p.age = c.age;
        EXPECT_FLOAT_EQ(p.Appearance().size, c.size);
    }
}

TEST(Particles, DrawnAsShrinkingSquaresNearTheScreen)
{
    Particle crumb;
    crumb.position = fvec2(110, 60);
    crumb.lifetime = 40;
    crumb.keyframe1 = {6, 1, 0.2f, 0, 1, 1};
    crumb.keyframe2 = {{0, 1, 0.2f, 0, 1, 0}, 40, true};
    crumb.age = 20;

    // Half way: a 3-pixel square centred on the position relative to the camera, half way to additive blending.
    Renderer::Data queue(16);
    crumb.Render(&queue, ivec2(100, 50), ivec2(480, 270));
    ASSERT_EQ(queue.count, 2);
    const fvec2 corners[] = {{8.5f, 8.5f}, {11.5f, 8.5f}, {11.5f, 11.5f}, {8.5f, 11.5f}};
    const int corner_of_vertex[] = {0, 1, 3, 3, 1, 2};
    for (int i = 0; i < 6; i++)
    {
        SCOPED_TRACE(i);
        const Renderer::Vertex &vertex = queue.vertices[std::size_t(i)];
        EXPECT_EQ(vertex.pos, corners[corner_of_vertex[i]]);
        EXPECT_EQ(vertex.color, fvec4(1, 0.2f, 0, 1));
        EXPECT_EQ(vertex.factors, fvec3(0, 0, 0.5f));
    }

    // Culled only beyond 16 pixels outside the screen, with odd sizes halved toward zero.
    struct Case {fvec2 offset; ivec2 screen; bool drawn;};
    for (const Case &c : {
        Case{{256, 0}, {480, 270}, true},
        Case{{-256, 151}, {480, 270}, true},
        Case{{256.5f, 0}, {480, 270}, false},
        Case{{0, -151.5f}, {480, 270}, false},
        Case{{256, 151}, {481, 271}, true},
        Case{{256.25f, 0}, {481, 271}, false},
    })
    {
        SCOPED_TRACE(testing::Message() << c.offset << c.screen);
        Renderer::Data culled(16);
        Particle p = crumb;
        p.position = fvec2(-30, 40) + c.offset;
        p.Render(&culled, ivec2(-30, 40), c.screen);
        EXPECT_EQ(culled.count, c.drawn ? 2 : 0);
    }
}
