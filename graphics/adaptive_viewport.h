// Graphics::AdaptiveViewport: draws the fixed logical screen offscreen and shows it scaled to the window.
#pragma once

#include <array>
#include <cstddef>
#include <memory>

#include "foundation/vector.h"
#include "graphics/frame_buffer.h"
#include "graphics/shader.h"
#include "graphics/texture.h"
#include "graphics/vertex_buffer.h"

namespace Graphics
{
    // The picture is enlarged first by the largest whole factor that fits, with sharp pixels, then to the final size
    // with linear filtering, keeping the aspect ratio; black bars fill the rest of the window.
    class AdaptiveViewport
    {
      public:
        struct Vertex
        {
            fvec2 pos;

            static constexpr std::array<VertexAttribute, 1> Attributes()
            {
                return {{{"pos", 2, offsetof(Vertex, pos)}}};
            }
        };

        struct Data
        {
            ivec2 logical_size = ivec2(0);
            float scale = 1; // Window pixels per logical pixel.
            int integer_scale = 1; // The whole factor of the first pass.
            ivec2 scaled_size = ivec2(0); // Logical size times the whole factor.
            ivec2 window_size = ivec2(0);
            ivec2 offset = ivec2(0); // Lower-left corner of the picture in the window.
            ivec2 final_size = ivec2(0); // Size of the picture in the window.
            Shader shader;
            Uniform u_texture;
            TextureHandle logical_texture{nullptr};
            TextureHandle scaled_texture{nullptr};
            TextureUnit unit{nullptr}; // Shared by both textures, attached in turn.
            FrameBuffer logical_framebuffer{nullptr};
            FrameBuffer scaled_framebuffer{nullptr};
            VertexBuffer<Vertex> triangle; // One triangle that covers the clip square.

            // The shader's uniforms.
            static constexpr std::array<UniformField<Data>, 1> Fields()
            {
                return {{{"texture", UniformType::sampler2D, &Data::u_texture}}};
            }
        };

        // Any failure releases what was made so far.
        AdaptiveViewport(const ShaderConfig &config, ivec2 logical_size);

        // Gives the logical picture new storage of this size.
        void SetSize(ivec2 logical_size);
        // Fits the picture to a window of this size; never fails, a window without area shows nothing.
        void Resize(ivec2 window_size);
        // Fits the picture to the current window.
        void Update();

        // Directs drawing into the logical picture; the states clear it themselves.
        void BeginFrame();
        // Shows the logical picture scaled in `target`, or in the window without one.
        void FinishFrame(const FrameBuffer *target = nullptr);

        [[nodiscard]] const Data &GetData() const {return *data;}

      private:
        std::unique_ptr<Data> data;
    };
}
