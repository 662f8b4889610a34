// Vertex types for the graphics tests, and the text of an expected OpenGL call.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "foundation/str.h"
#include "graphics/vertex_layout.h"

namespace TestVertices
{
    // The renderer's layout: four attributes of 2, 4, 2 and 3 floats, 44 bytes.
    struct Four
    {
        float pos[2], color[4], texcoord[2], factors[3];

        static constexpr std::array<Graphics::VertexAttribute, 4> Attributes()
        {
            return {{
                {"pos", 2, offsetof(Four, pos)},
                {"color", 4, offsetof(Four, color)},
                {"texcoord", 2, offsetof(Four, texcoord)},
                {"factors", 3, offsetof(Four, factors)},
            }};
        }
    };

    // The viewport's layout: one attribute of 2 floats.
    struct One
    {
        float pos[2];

        static constexpr std::array<Graphics::VertexAttribute, 1> Attributes()
        {
            return {{{"pos", 2, offsetof(One, pos)}}};
        }
    };

    // "glName(a, b)" as the recorder logs it.
    inline std::string Call(const char *function, auto ...args)
    {
        std::string ret = Str(function, "(");
        ((ret += Str(args, ", ")), ...);
        if constexpr (sizeof...(args) > 0)
            ret.resize(ret.size() - 2);
        return ret + ")";
    }
}
