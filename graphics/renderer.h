// Renderer: the 2D batch renderer every screen draws through, with its quad and triangle draw builders.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "foundation/matrix.h"
#include "foundation/vector.h"
#include "graphics/shader.h"
#include "graphics/texture.h"
#include "graphics/vertex_buffer.h"

// Queues triangles in memory and draws them in one call when the queue is full or the frame's drawing ends.
// Coordinates are logical pixels; texture coordinates are texture pixels.
class Renderer
{
  public:
    struct Vertex
    {
        fvec2 pos;
        fvec4 color;
        fvec2 texcoord;
        fvec3 factors; // Mix (texture colour against vertex colour), alpha (the same for alpha), beta (output alpha).

        static constexpr std::array<Graphics::VertexAttribute, 4> Attributes()
        {
            return {{
                {"pos", 2, offsetof(Vertex, pos)},
                {"color", 4, offsetof(Vertex, color)},
                {"texcoord", 2, offsetof(Vertex, texcoord)},
                {"factors", 3, offsetof(Vertex, factors)},
            }};
        }
    };

    static_assert(sizeof(Vertex) == 44, "The shader's attribute layout: 11 floats without padding.");

    struct Uniforms
    {
        Graphics::Uniform matrix;
        Graphics::Uniform tex_size;
        Graphics::Uniform texture;
        Graphics::Uniform color_matrix;

        static constexpr std::array<Graphics::UniformField<Uniforms>, 4> Fields()
        {
            return {{
                {"matrix", Graphics::UniformType::mat4, &Uniforms::matrix},
                {"tex_size", Graphics::UniformType::vec2, &Uniforms::tex_size},
                {"texture", Graphics::UniformType::sampler2D, &Uniforms::texture},
                {"color_matrix", Graphics::UniformType::mat4, &Uniforms::color_matrix},
            }};
        }
    };

    // The queue that builders append to, with the OpenGL objects that draw it.
    struct Data;

    class Quad;
    class Triangle;
    class Text;

  private:
    std::unique_ptr<Data> data;

  public:
    // Holds no queue: builders on it draw nothing.
    Renderer() = default;
    Renderer(int capacity, const Graphics::ShaderConfig &config);

    Renderer(Renderer &&) noexcept = default;
    Renderer &operator=(Renderer &&) noexcept = default;
    ~Renderer();

    // Null for a renderer without a queue.
    [[nodiscard]] Data *GetData() {return data.get();}

    // Screens bracket their drawing with these: the shader is made current, and what is queued is drawn.
    void BindShader();
    void Finish();

    // Each draws what is queued first, so it keeps the uniforms it was queued with.
    void SetMatrix(const fmat4 &matrix);
    void SetColorMatrix(const fmat4 &matrix);
    void SetTextureUnit(int unit);
    void SetTextureSize(ivec2 size);
    void SetTexture(const Graphics::Texture &texture);

    void AddTriangle(const Vertex &a, const Vertex &b, const Vertex &c);
};

// Defined here, where the vertex type is complete.
struct Renderer::Data
{
    int count = 0;    // Triangles queued.
    int capacity = 0; // Room, in triangles.
    std::vector<Vertex> vertices;
    Graphics::VertexBuffer<Vertex> buffer;
    Uniforms uniforms;
    Graphics::Shader shader;

    Data() = default;
    // A queue of `capacity` triangles without OpenGL objects: flushing it only empties it.
    explicit Data(int capacity) : capacity(capacity), vertices(std::size_t(capacity) * 3) {}

    // Draws what is queued in one call, then empties the queue.
    void Flush();
    // Flushes first when the queue is full.
    void AddTriangle(const Vertex &a, const Vertex &b, const Vertex &c);
};

// A textured or coloured rectangle, queued when the builder is destroyed (at the end of the statement).
// Corners are numbered 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left.
class Renderer::Quad
{
    Data *queue = nullptr;
    fvec2 pos;
    fvec2 size;
    bool has_texture = false;
    fvec2 tex_pos;
    fvec2 tex_size;
    bool center_given = false;
    fvec2 center;
    bool center_in_texture_pixels = false;
    bool center_is_half = false; // Center without a point: half the size, worked out when drawn.
    bool has_matrix = false;
    fmat3 matrix;
    std::array<fvec3, 4> colors{};
    std::array<float, 4> mix{1, 1, 1, 1};
    std::array<float, 4> alpha{1, 1, 1, 1};
    std::array<float, 4> beta{1, 1, 1, 1};
    bool size_is_corner = false;
    bool tex_size_is_corner = false;
    bool flip_x = false;
    bool flip_y = false;

    Quad(const Quad &) = default;

  public:
    // A null queue draws nothing.
    explicit Quad(Data *queue) : queue(queue) {}
    // Only the last holder draws.
    Quad(Quad &&other) noexcept;
    Quad &operator=(Quad &&) = delete;
    ~Quad();

    Quad &Pos(fvec2 new_pos);
    Quad &Size(fvec2 new_size);
    // The position and the opposite corner.
    Quad &Corners(fvec2 first, fvec2 second);
    // A texture size equal to the quad's size maps texels one to one onto logical pixels.
    Quad &Tex(fvec2 new_tex_pos, fvec2 new_tex_size);
    Quad &TexCorners(fvec2 first, fvec2 second);
    // The point of the quad that lies at its position, and about which a matrix turns it.
    Quad &Center(fvec2 new_center);
    Quad &Center();
    // The same, in texture pixels.
    Quad &PixelCenter(fvec2 new_center);
    Quad &PixelCenter();
    // On a quad that has a matrix already, the given one acts first.
    Quad &Matrix(const fmat3 &new_matrix);
    Quad &Color(fvec3 color);
    Quad &Mix(float value);
    Quad &Alpha(float value);
    Quad &Beta(float value);
    Quad &FlipX(bool flip = true);
    Quad &FlipY(bool flip = true);
};

// One triangle, queued when the builder is destroyed.
class Renderer::Triangle
{
    Data *queue = nullptr;
    std::array<fvec2, 3> points{};
    bool has_texture = false;
    std::array<fvec2, 3> tex_points{};
    bool has_matrix = false;
    fmat3 matrix;
    std::array<fvec3, 3> colors{};
    std::array<float, 3> mix{1, 1, 1};
    std::array<float, 3> alpha{1, 1, 1};
    std::array<float, 3> beta{1, 1, 1};

    Triangle(const Triangle &) = default;

  public:
    explicit Triangle(Data *queue) : queue(queue) {}
    Triangle(Triangle &&other) noexcept;
    Triangle &operator=(Triangle &&) = delete;
    ~Triangle();

    Triangle &Pos(fvec2 a, fvec2 b, fvec2 c);
    Triangle &Tex(fvec2 a, fvec2 b, fvec2 c);
    Triangle &Matrix(const fmat3 &new_matrix);
    Triangle &Color(fvec3 color);
    Triangle &Color(fvec3 a, fvec3 b, fvec3 c);
    Triangle &Mix(float value);
    Triangle &Alpha(float value);
    Triangle &Alpha(float a, float b, float c);
    Triangle &Beta(float value);
};
