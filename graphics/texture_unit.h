// Texture units: a pool of 64 unit numbers, and the unit each texture keeps for its whole life.
#pragma once

#include <cstddef>
#include <vector>

#include "foundation/vector.h"
#include "interface/cglbind.h"

namespace Graphics
{
    // The process-wide pool of unit indices 0-63; it never grows.
    class TextureUnitPool
    {
      public:
        static constexpr int size = 64;

        // Built on first use, destroyed at exit after every unit.
        [[nodiscard]] static TextureUnitPool &Get();

        // The most recently freed index first; raises "No free texture units." when all are in use.
        [[nodiscard]] int Allocate();
        // Raises when `index` is not in use.
        void Free(int index);

        [[nodiscard]] int Used() const {return used;}

      private:
        TextureUnitPool();

        int used = 0;
        std::vector<int> list; // The first `used` entries are in use, the rest are free.
        std::vector<int> position; // Where each index is in `list`.
    };

    // One unit of the pool, with the texture last attached to it. Move-only.
    class TextureUnit
    {
        int index = -1; // -1 = no unit.
        GLuint attached = 0; // 0 = none.

      public:
        // Takes a unit from the pool.
        TextureUnit();
        // Holds no unit; the pool still exists from now on, so it outlives every unit.
        explicit TextureUnit(std::nullptr_t);

        TextureUnit(TextureUnit &&other) noexcept;
        TextureUnit &operator=(TextureUnit &&other) noexcept;
        ~TextureUnit();

        [[nodiscard]] int GetIndex() const {return index;}
        [[nodiscard]] GLuint GetAttached() const {return attached;}

        // Binds the texture on this unit; nothing without a unit.
        void Attach(GLuint texture);
        // These act on the attached texture, and do nothing when none is.
        void SetWrap(GLenum mode);
        void SetFilter(GLenum mode);
        // RGBA8 storage of `size`, filled from R, G, B, A bytes, or left undefined without pixels.
        void SetImage(ivec2 size, const void *pixels = nullptr);

      private:
        void Release();
    };
}
