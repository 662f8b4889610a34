/*
 * Points the vertex attribute arrays at a buffer and records in the current BindingCache which
 * buffer the layout was set for. Repeated draws from the same buffer then skip the setup.
 */
#include "graphics/vertex_buffer.h"

#include <cstdint>

namespace Graphics::Detail
{
    void BindAttributes(GLuint buffer, std::span<const VertexAttribute> attributes, int stride)
    {
        BindingCache &cache = BindingCache::Current();
        if (!buffer)
        {
            // Clearing the record makes the next nonzero buffer set its layout again.
            BindingCache::SetEnabledAttributeArrays(0);
            cache.attribute_layout_buffer = 0;
            return;
        }
        if (buffer == cache.attribute_layout_buffer)
            return;

        BindingCache::BindArrayBuffer(buffer);
        BindingCache::SetEnabledAttributeArrays(int(attributes.size()));
        for (GLuint i = 0; i < attributes.size(); i++)
        {
            // The offset is given as a pointer-typed byte offset into the bound array buffer. The
            // stride is the size of one vertex.
            glVertexAttribPointer(i, attributes[i].floats, GL_FLOAT, GL_FALSE, stride,
                reinterpret_cast<const void *>(std::uintptr_t(attributes[i].offset)));
        }
        cache.attribute_layout_buffer = buffer;
    }
}
