// The quads a renderer's queue holds, read back corner by corner for game drawing tests.
#pragma once

#include <ostream>
#include <vector>

#include "graphics/renderer.h"

namespace QueuedQuads
{
    // One quad as the draw builder queues it: two triangles, (0, 1, 3) and (3, 1, 2) of its corners.
    struct Quad
    {
        fvec2 top_left;
        fvec2 bottom_right;
        fvec2 tex_top_left;     // The texture point at the top-left corner.
        fvec2 tex_bottom_right;
        fvec4 color;            // Of the top-left corner.
        fvec3 factors;          // Mix, alpha and beta of the top-left corner.

        [[nodiscard]] fvec2 Size() const {return bottom_right - top_left;}
        [[nodiscard]] fvec2 TexSize() const {return tex_bottom_right - tex_top_left;}
        // The alpha the quad is drawn with: the texture's scaled by it, or the colour's own.
        [[nodiscard]] float Alpha(bool textured) const {return textured ? factors.y : color.w;}
    };

    // Every quad queued so far, in order; also checks that the queue holds whole quads.
    inline std::vector<Quad> Read(const Renderer::Data &data)
    {
        EXPECT_EQ(data.count % 2, 0) << "a queue of whole quads";
        std::vector<Quad> ret;
        for (int i = 0; i + 1 < data.count; i += 2)
        {
            const Renderer::Vertex *v = &data.vertices[std::size_t(i) * 3];
            ret.push_back({v[0].pos, v[5].pos, v[0].texcoord, v[5].texcoord, v[0].color, v[0].factors});
        }
        return ret;
    }

    // A textured quad as the sprites are drawn: its place, its size and where its texels start.
    struct Textured
    {
        fvec2 pos, size, tex_pos;

        friend bool operator==(const Textured &, const Textured &) = default;
        friend std::ostream &operator<<(std::ostream &stream, const Textured &t)
        {
            return stream << "{pos " << t.pos << " size " << t.size << " tex " << t.tex_pos << '}';
        }
    };

    // Every quad queued so far, each expected to show its texture's own colours one texel per pixel, with `alpha`
    // and `beta` on its corners.
    inline std::vector<Textured> ReadTextured(const Renderer::Data &data, float alpha = 1, float beta = 1)
    {
        std::vector<Textured> ret;
        for (const Quad &quad : Read(data))
        {
            EXPECT_EQ(quad.TexSize(), quad.Size()) << "quad " << ret.size();
            EXPECT_EQ(quad.color, fvec4(0, 0, 0, 0)) << "quad " << ret.size();
            EXPECT_EQ(quad.factors, fvec3(1, alpha, beta)) << "quad " << ret.size();
            ret.push_back({quad.top_left, quad.Size(), quad.tex_top_left});
        }
        return ret;
    }
}
