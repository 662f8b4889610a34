/*
 * Shape builders collect settings and, when destroyed, turn them into vertices that Data queues in
 * memory; Flush uploads the queue into the vertex buffer and draws it in one call. Each uniform
 * setter flushes first, so queued triangles keep the uniforms they were queued under. A Renderer
 * without Data, or a builder with a null queue, draws nothing.
 */
#include "graphics/renderer.h"

#include <utility>

namespace
{
    // The body uses a_ and u_ names that it does not declare; the constructor gives the Shader
    // these prefixes and the attribute list with it. Texture coordinates are divided by u_tex_size
    // here, so vertices carry texture pixels.
    const char *const vertex_body = R"(
varying vec4 v_color;
varying vec2 v_texcoord;
varying vec3 v_factors;
void main()
{
    gl_Position = u_matrix * vec4(a_pos, 0, 1);
    v_color     = a_color;
    v_texcoord  = a_texcoord / u_tex_size;
    v_factors   = a_factors;
})";

    // Alpha is scaled by the colour matrix's alpha output, then rgb is premultiplied, and only
    // then does factors.z scale alpha; with EnablePremultipliedBlending, a beta of 0 adds the
    // colour onto the destination.
    const char *const fragment_body = R"(
varying vec4 v_color;
varying vec2 v_texcoord;
varying vec3 v_factors;
void main()
{
    vec4 tex_color = texture2D(u_texture, v_texcoord);
    gl_FragColor = vec4(mix(v_color.rgb, tex_color.rgb, v_factors.x),
                        mix(v_color.a  , tex_color.a  , v_factors.y));
    vec4 result = u_color_matrix * vec4(gl_FragColor.rgb, 1);
    gl_FragColor.a *= result.a;
    gl_FragColor.rgb = result.rgb * gl_FragColor.a;
    gl_FragColor.a *= v_factors.z;
})";

    // Without a texture the vertex colour carries the alpha and mix is ignored; with one, mix and alpha choose
    // between the vertex's and the texture's colour and alpha.
    Renderer::Vertex MakeVertex(fvec2 pos, fvec2 texcoord, bool has_texture, fvec3 color, float mix, float alpha, float beta)
    {
        // With a texture the vertex alpha is 0, so alpha 0.5 gives mix(0, tex.a, 0.5), half the
        // texture's alpha. Without one, factors x and y are 0, so the sampled texel has no effect.
        if (has_texture)
            return {.pos = pos, .color = fvec4(color.x, color.y, color.z, 0), .texcoord = texcoord, .factors = fvec3(mix, alpha, beta)};
        return {.pos = pos, .color = fvec4(color.x, color.y, color.z, alpha), .texcoord = texcoord, .factors = fvec3(0, 0, beta)};
    }
}

void Renderer::Data::Flush()
{
    if (count < 1)
        return;
    // A Data built without OpenGL objects has buffer name 0 and only drops its queue.
    if (buffer.GetName())
    {
        Graphics::BindingCache::BindArrayBuffer(buffer.GetName());
        // Uploads only the queued vertices, to the start of a buffer sized for capacity * 3.
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(count) * 3 * GLsizeiptr(sizeof(Vertex)), vertices.data());
        buffer.Draw(count * 3);
    }
    count = 0;
}

void Renderer::Data::AddTriangle(const Vertex &a, const Vertex &b, const Vertex &c)
{
    // With capacity 2 and 2 queued, both are drawn and this triangle starts the next batch at slot
    // 0.
    if (count >= capacity)
    {
        Flush();
        // A queue without room draws nothing rather than writing past its end.
        if (count >= capacity)
            return;
    }
    vertices[std::size_t(count) * 3] = a;
    vertices[std::size_t(count) * 3 + 1] = b;
    vertices[std::size_t(count) * 3 + 2] = c;
    count++;
}

Renderer::Renderer(int capacity, const Graphics::ShaderConfig &config)
    : data(std::make_unique<Data>(capacity))
{
    // Sized for the whole queue with no data; each flush rewrites its start.
    data->buffer = Graphics::VertexBuffer<Vertex>(capacity * 3, nullptr, GL_STREAM_DRAW);
    static constexpr auto attributes = Vertex::Attributes();
    data->shader = Graphics::Shader("Main", config, Graphics::ShaderPrefixes{.attribute = "a_", .uniform = "u_"},
        attributes, data->uniforms, vertex_body, fragment_body);
    SetMatrix(fmat4());
    SetColorMatrix(fmat4());
}

Renderer::~Renderer() = default;

void Renderer::BindShader()
{
    if (data)
        data->shader.Bind();
}

void Renderer::Finish()
{
    if (data)
        data->Flush();
}

void Renderer::SetMatrix(const fmat4 &matrix)
{
    if (!data)
        return;
    data->Flush();
    data->uniforms.matrix.Set(matrix.elems);
}

void Renderer::SetColorMatrix(const fmat4 &matrix)
{
    if (!data)
        return;
    data->Flush();
    data->uniforms.color_matrix.Set(matrix.elems);
}

void Renderer::SetTextureUnit(int unit)
{
    if (!data)
        return;
    data->Flush();
    data->uniforms.texture.Set(unit);
}

void Renderer::SetTextureSize(ivec2 size)
{
    if (!data)
        return;
    data->Flush();
    data->uniforms.tex_size.Set(size);
}

void Renderer::SetTexture(const Graphics::Texture &texture)
{
    // Both calls flush; the second finds the queue empty already.
    SetTextureUnit(texture.GetUnit());
    SetTextureSize(texture.GetSize());
}

void Renderer::AddTriangle(const Vertex &a, const Vertex &b, const Vertex &c)
{
    if (data)
        data->AddTriangle(a, b, c);
}


// Copies every setting through the private copy constructor, then clears the source's queue, so
// only this builder queues the quad.
Renderer::Quad::Quad(Quad &&other) noexcept
    : Quad(std::as_const(other))
{
    other.queue = nullptr;
}

Renderer::Quad::~Quad()
{
    if (!queue)
        return;

    // Corners stored the opposite corner in size: corners (10,10) and (30,20) give size (20,10).
    if (size_is_corner)
        size -= pos;
    if (tex_size_is_corner)
        tex_size -= tex_pos;

    // Half the quad, whichever unit it was asked in: it needs no scaling from texture pixels.
    if (center_is_half)
        center = size / 2.0f;
    else if (has_texture && center_in_texture_pixels)
    {
        // Turns a texture-pixel center into quad units: a size of 64 over a texture extent of 16
        // with center.x 8 gives 32. A zero texture extent leaves that axis as it is.
        if (tex_size.x != 0)
            center.x = size.x / tex_size.x * center.x;
        if (tex_size.y != 0)
            center.y = size.y / tex_size.y * center.y;
    }

    // Runs after the center is in quad units. Swaps the texture's edges (tex_pos.x 16 with
    // tex_size.x 8 becomes 24 and -8) and mirrors a given center, so the same image point stays at
    // pos.
    if (flip_x)
    {
        tex_pos.x += tex_size.x;
        tex_size.x = -tex_size.x;
        if (center_given)
            center.x = size.x - center.x;
    }
    if (flip_y)
    {
        tex_pos.y += tex_size.y;
        tex_size.y = -tex_size.y;
        if (center_given)
            center.y = size.y - center.y;
    }

    // Corner offsets from the center: size (20,10) with center (10,5) gives corners from (-10,-5)
    // to (10,5).
    const std::array<fvec2, 4> offsets = {
        fvec2(-center.x, -center.y),
        fvec2(size.x - center.x, -center.y),
        fvec2(size.x - center.x, size.y - center.y),
        fvec2(-center.x, size.y - center.y),
    };
    const std::array<fvec2, 4> texcoords = {
        tex_pos,
        fvec2(tex_pos.x + tex_size.x, tex_pos.y),
        tex_pos + tex_size,
        fvec2(tex_pos.x, tex_pos.y + tex_size.y),
    };

    std::array<Vertex, 4> corners;
    for (int i = 0; i < 4; i++)
    {
        // The matrix acts on offsets from the center, and the result is then moved to pos.
        fvec2 corner_pos = (has_matrix ? matrix.TransformPoint(offsets[i]) : offsets[i]) + pos;
        corners[i] = MakeVertex(corner_pos, texcoords[i], has_texture, colors[i], mix[i], alpha[i], beta[i]);
    }
    // The two triangles share the diagonal from corner 1 to corner 3.
    queue->AddTriangle(corners[0], corners[1], corners[3]);
    queue->AddTriangle(corners[3], corners[1], corners[2]);
}

Renderer::Quad &Renderer::Quad::Pos(fvec2 new_pos)
{
    pos = new_pos;
    return *this;
}

Renderer::Quad &Renderer::Quad::Size(fvec2 new_size)
{
    size = new_size;
    size_is_corner = false;
    return *this;
}

Renderer::Quad &Renderer::Quad::Corners(fvec2 first, fvec2 second)
{
    pos = first;
    size = second;
    size_is_corner = true;
    return *this;
}

Renderer::Quad &Renderer::Quad::Tex(fvec2 new_tex_pos, fvec2 new_tex_size)
{
    has_texture = true;
    tex_pos = new_tex_pos;
    tex_size = new_tex_size;
    tex_size_is_corner = false;
    return *this;
}

Renderer::Quad &Renderer::Quad::TexCorners(fvec2 first, fvec2 second)
{
    has_texture = true;
    tex_pos = first;
    tex_size = second;
    tex_size_is_corner = true;
    return *this;
}

// Each center call clears the flags that the others set, so the last call decides.
Renderer::Quad &Renderer::Quad::Center(fvec2 new_center)
{
    center_given = true;
    center = new_center;
    center_in_texture_pixels = false;
    center_is_half = false;
    return *this;
}

Renderer::Quad &Renderer::Quad::Center()
{
    Center(fvec2());
    center_is_half = true;
    return *this;
}

// Center clears center_in_texture_pixels, so the flag has to be set after it.
Renderer::Quad &Renderer::Quad::PixelCenter(fvec2 new_center)
{
    Center(new_center);
    center_in_texture_pixels = true;
    return *this;
}

Renderer::Quad &Renderer::Quad::PixelCenter()
{
    Center();
    center_in_texture_pixels = true;
    return *this;
}

Renderer::Quad &Renderer::Quad::Matrix(const fmat3 &new_matrix)
{
    matrix = has_matrix ? matrix * new_matrix : new_matrix;
    has_matrix = true;
    return *this;
}

Renderer::Quad &Renderer::Quad::Color(fvec3 color)
{
    colors.fill(color);
    return *this;
}

Renderer::Quad &Renderer::Quad::Mix(float value)
{
    mix.fill(value);
    return *this;
}

Renderer::Quad &Renderer::Quad::Alpha(float value)
{
    alpha.fill(value);
    return *this;
}

Renderer::Quad &Renderer::Quad::Beta(float value)
{
    beta.fill(value);
    return *this;
}

Renderer::Quad &Renderer::Quad::FlipX(bool flip)
{
    flip_x = flip;
    return *this;
}

Renderer::Quad &Renderer::Quad::FlipY(bool flip)
{
    flip_y = flip;
    return *this;
}


// The same handover as Quad's: only the builder that was moved to queues the triangle.
Renderer::Triangle::Triangle(Triangle &&other) noexcept
    : Triangle(std::as_const(other))
{
    other.queue = nullptr;
}

Renderer::Triangle::~Triangle()
{
    if (!queue)
        return;
    std::array<Vertex, 3> vertices;
    for (int i = 0; i < 3; i++)
    {
        // There is no position or center here: the matrix acts on the points directly.
        fvec2 point = has_matrix ? matrix.TransformPoint(points[i]) : points[i];
        vertices[i] = MakeVertex(point, tex_points[i], has_texture, colors[i], mix[i], alpha[i], beta[i]);
    }
    queue->AddTriangle(vertices[0], vertices[1], vertices[2]);
}

Renderer::Triangle &Renderer::Triangle::Pos(fvec2 a, fvec2 b, fvec2 c)
{
    points = {a, b, c};
    return *this;
}

Renderer::Triangle &Renderer::Triangle::Tex(fvec2 a, fvec2 b, fvec2 c)
{
    has_texture = true;
    tex_points = {a, b, c};
    return *this;
}

// Replaces any earlier matrix instead of combining with it, unlike Quad::Matrix.
Renderer::Triangle &Renderer::Triangle::Matrix(const fmat3 &new_matrix)
{
    has_matrix = true;
    matrix = new_matrix;
    return *this;
}

Renderer::Triangle &Renderer::Triangle::Color(fvec3 color)
{
    colors.fill(color);
    return *this;
}

Renderer::Triangle &Renderer::Triangle::Color(fvec3 a, fvec3 b, fvec3 c)
{
    colors = {a, b, c};
    return *this;
}

Renderer::Triangle &Renderer::Triangle::Mix(float value)
{
    mix.fill(value);
    return *this;
}

Renderer::Triangle &Renderer::Triangle::Alpha(float value)
{
    alpha.fill(value);
    return *this;
}

Renderer::Triangle &Renderer::Triangle::Alpha(float a, float b, float c)
{
    alpha = {a, b, c};
    return *this;
}

Renderer::Triangle &Renderer::Triangle::Beta(float value)
{
    beta.fill(value);
    return *this;
}
