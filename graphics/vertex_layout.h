// How a vertex type describes its attributes to vertex buffers and shaders.
#pragma once

#include <concepts>
#include <cstddef>
#include <type_traits>

namespace Graphics
{
    // `floats` consecutive floats (2 to 4) at byte `offset` of the vertex; the shader reads it as "vec<floats>".
    struct VertexAttribute
    {
        const char *name;
        int floats;
        int offset;
    };

    // A vertex type lists its attributes in location order, e.g. for a struct with one `fvec2 pos`:
    //   static constexpr std::array<Graphics::VertexAttribute, 1> Attributes() {return {{{"pos", 2, offsetof(V, pos)}}};}
    // and its size is the stride.
    template <typename V>
    concept VertexType = std::is_standard_layout_v<V> && requires
    {
        {V::Attributes().size()} -> std::convertible_to<std::size_t>;
        {V::Attributes()[0]} -> std::convertible_to<VertexAttribute>;
    };

    // Every attribute lies inside the vertex and has a GLSL vector type.
    template <VertexType V>
    constexpr bool AttributesFit()
    {
        for (const VertexAttribute &attribute : V::Attributes())
        {
            if (attribute.floats < 2 || attribute.floats > 4 || attribute.offset < 0
                || attribute.offset + attribute.floats * int(sizeof(float)) > int(sizeof(V)))
                return false;
        }
        return true;
    }
}
