/*
 * Owns one vertex array object, released through DeleteVertexArray by GlName, and binds it as soon
 * as it is made.
 */
#include "graphics/dummy_vertex_array.h"

namespace Graphics
{
    void Detail::DeleteVertexArray(GLuint vertex_array)
    {
        glDeleteVertexArrays(1, &vertex_array);
    }

    DummyVertexArray::DummyVertexArray()
        : name(GenerateName(glGenVertexArrays, "Unable to create a dummy vertex array object."))
    {
        glBindVertexArray(name.Get());
    }
}
