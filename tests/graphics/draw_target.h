// A small texture drawn into through a framebuffer and read back, for tests that check real pixels.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "foundation/matrix.h"
#include "foundation/str.h"
#include "graphics/frame_buffer.h"
#include "graphics/texture.h"
#include "tests/support/gl_context.h"
#include "tests/support/rgba.h"

namespace TestSupport
{
    inline std::string PixelText(std::uint32_t pixel)
    {
        std::uint8_t bytes[4];
        std::memcpy(bytes, &pixel, 4);
        return Str("(", int(bytes[0]), ",", int(bytes[1]), ",", int(bytes[2]), ",", int(bytes[3]), ")");
    }

    // Channels may differ by one where blending rounds.
    inline bool NearPixel(std::uint32_t a, std::uint32_t b)
    {
        std::uint8_t x[4], y[4];
        std::memcpy(x, &a, 4);
        std::memcpy(y, &b, 4);
        for (int i = 0; i < 4; i++)
        {
            if (std::abs(int(x[i]) - int(y[i])) > 1)
                return false;
        }
        return true;
    }

    // Needs a current context. Blending is premultiplied, as the program sets it.
    class DrawTarget
    {
        Graphics::Texture texture;
        Graphics::FrameBuffer framebuffer;

      public:
        const ivec2 size;

        explicit DrawTarget(ivec2 size) : size(size)
        {
            texture.SetFilter(GL_NEAREST);
            texture.SetImage(Graphics::Image(size));
            framebuffer.AttachTexture(texture.GetName());
            framebuffer.Bind();
            glViewport(0, 0, size.x, size.y);
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }

        // Logical pixels with the origin at the top-left corner, y downward.
        [[nodiscard]] fmat4 Projection() const
        {
            fmat4 ret;
            ret(0, 0) = 2.0f / float(size.x);
            ret(1, 1) = -2.0f / float(size.y);
            ret(2, 2) = -1;
            ret(0, 3) = -1;
            ret(1, 3) = 1;
            return ret;
        }

        // The pixels, top row first, as words of the bytes R, G, B, A.
        [[nodiscard]] std::vector<std::uint32_t> Read() const
        {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer.GetName());
            std::vector<unsigned char> bytes = GlContext::ReadPixels(ivec2(0, 0), size);
            std::vector<std::uint32_t> ret(std::size_t(size.x) * std::size_t(size.y));
            for (int y = 0; y < size.y; y++)
                std::memcpy(&ret[std::size_t(y * size.x)], &bytes[std::size_t((size.y - 1 - y) * size.x) * 4], std::size_t(size.x) * 4);
            return ret;
        }
    };
}
