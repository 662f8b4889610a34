/*
 * Draws a fixed-size logical picture offscreen and shows it in a window or framebuffer in two
 * passes. The first pass enlarges it by a whole factor into a second texture with nearest
 * filtering. The second stretches that texture with linear filtering into a centred rectangle. The
 * constructor builds the identity shader, two textures that share one unit, a framebuffer for each
 * texture and a triangle that fills the screen. Resize or Update sizes the scaled texture and the
 * target rectangle before FinishFrame shows anything; each frame runs BeginFrame, the drawing,
 * then FinishFrame.
 */
#include "graphics/adaptive_viewport.h"

#include <algorithm>
#include <cmath>

#include "interface/window.h"

namespace Graphics
{
    namespace
    {
        // a_pos and u_texture are the attribute "pos" and uniform "texture" with the prefixes
        // given to Shader; clip coordinates -1..1 become texture coordinates 0..1.
        constexpr const char *vertex_body = R"(
varying vec2 v_texcoord;
void main()
{
    v_texcoord = a_pos * 0.5 + 0.5;
    gl_Position = vec4(a_pos, 0, 1);
})";

        constexpr const char *fragment_body = R"(
varying vec2 v_texcoord;
void main()
{
    gl_FragColor = texture2D(u_texture, v_texcoord);
})";

        // Corners (-1,-1), (-1,3) and (3,-1) enclose the whole clip square, and clipping cuts away
        // the rest, so one draw of three vertices covers the viewport with texture coordinates
        // running 0..1 across it.
        constexpr AdaptiveViewport::Vertex triangle_vertices[3] = {{fvec2(-1, -1)}, {fvec2(-1, 3)}, {fvec2(3, -1)}};
    }

    AdaptiveViewport::AdaptiveViewport(const ShaderConfig &config, ivec2 logical_size) : data(std::make_unique<Data>())
    {
        Data &d = *data;
        d.shader = Shader("Adaptive viewport identity shader", config, ShaderPrefixes{"a_", "u_"}, Vertex::Attributes(), d,
            vertex_body, fragment_body);

        d.logical_texture = TextureHandle();
        d.scaled_texture = TextureHandle();
        d.unit = TextureUnit();
        d.u_texture.Set(d.unit.GetIndex());

        // Wrap and filter belong to the attached texture, so the unit takes each texture in turn:
        // nearest for the logical picture, which keeps the whole-factor pass sharp, and linear for
        // the scaled one.
        d.unit.Attach(d.logical_texture.GetName());
        d.unit.SetWrap(GL_CLAMP_TO_EDGE);
        d.unit.SetFilter(GL_NEAREST);
        d.unit.Attach(d.scaled_texture.GetName());
        d.unit.SetWrap(GL_CLAMP_TO_EDGE);
        d.unit.SetFilter(GL_LINEAR);

        d.logical_framebuffer = FrameBuffer();
        d.logical_framebuffer.AttachTexture(d.logical_texture.GetName());
        d.scaled_framebuffer = FrameBuffer();
        d.scaled_framebuffer.AttachTexture(d.scaled_texture.GetName());

        d.triangle = VertexBuffer<Vertex>(3, triangle_vertices, GL_STATIC_DRAW);

        SetSize(logical_size);
    }

    void AdaptiveViewport::SetSize(ivec2 logical_size)
    {
        data->logical_size = logical_size;
        // SetImage acts on whichever texture the unit holds, so the logical texture is attached
        // first.
        data->unit.Attach(data->logical_texture.GetName());
        data->unit.SetImage(logical_size);
    }

    void AdaptiveViewport::Resize(ivec2 window_size)
    {
        Data &d = *data;
        d.window_size = window_size;
        // The smaller ratio lets the picture fit both ways. For example, logical 320×180 in a
        // 1000×700 window gives 3.125 and 3.889, so scale is 3.125, the whole factor 3 and
        // scaled_size 960×540.
        d.scale = std::min(float(window_size.y) / float(d.logical_size.y), float(window_size.x) / float(d.logical_size.x));
        // Below 1×, as in a window smaller than the picture, the first pass stays at 1× and the
        // second pass shrinks it.
        d.integer_scale = std::max(1, int(d.scale));
        d.scaled_size = d.logical_size * d.integer_scale;
        for (int i = 0; i < 2; i++)
            d.final_size[i] = std::min(int(std::round(float(d.logical_size[i]) * d.scale)), window_size[i]);
        d.offset = (window_size - d.final_size) / 2;

        d.unit.Attach(d.scaled_texture.GetName());
        d.unit.SetImage(d.scaled_size);
    }

    void AdaptiveViewport::Update()
    {
        Resize(Interface::Window::Get().GetSize());
    }

    void AdaptiveViewport::BeginFrame()
    {
        // Drawing now goes to the logical texture at its own size, until FinishFrame rebinds.
        data->logical_framebuffer.Bind();
        glViewport(0, 0, data->logical_size.x, data->logical_size.y);
    }

    void AdaptiveViewport::FinishFrame(const FrameBuffer *target)
    {
        Data &d = *data;
        d.shader.Bind();

        // Whole-factor enlargement with sharp pixels.
        d.scaled_framebuffer.Bind();
        // The first pass samples the logical texture into the scaled framebuffer, filling it
        // fully.
        glViewport(0, 0, d.scaled_size.x, d.scaled_size.y);
        d.unit.Attach(d.logical_texture.GetName());
        d.triangle.Draw(3);

        // The rest with linear filtering, into the target's centred rectangle; the clear makes the bars.
        if (target)
            target->Bind();
        else
            BindingCache::BindDefaultFramebuffer();
        glViewport(d.offset.x, d.offset.y, d.final_size.x, d.final_size.y);
        // glClear ignores the viewport, so it wipes the whole target, bars included; the draw that
        // follows fills only the centred rectangle.
        glClear(GL_COLOR_BUFFER_BIT);
        d.unit.Attach(d.scaled_texture.GetName());
        d.triangle.Draw(3);
    }
}
