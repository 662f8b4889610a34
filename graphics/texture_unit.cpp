/*
 * Hands out OpenGL texture unit indices from a fixed pool and ties each one to a TextureUnit
 * object, which gives it back when destroyed or move-assigned over. The pool keeps `list` as a
 * permutation of the indices, with the in-use ones first, and `position` as its inverse, so both
 * Allocate and Free take constant time. SetWrap, SetFilter and SetImage only work after Attach has
 * bound a texture, and each of them first makes its own unit the active one through BindingCache.
 */
#include "graphics/texture_unit.h"

#include <numeric>
#include <utility>

#include "foundation/error.h"
#include "graphics/binding_cache.h"

namespace Graphics
{
    TextureUnitPool::TextureUnitPool() : list(size), position(size)
    {
        // Both start as the identity permutation, so list[i] == i and position[i] == i, which
        // keeps them inverse to each other.
        std::iota(list.begin(), list.end(), 0);
        std::iota(position.begin(), position.end(), 0);
    }

    TextureUnitPool &TextureUnitPool::Get()
    {
        static TextureUnitPool pool;
        return pool;
    }

    int TextureUnitPool::Allocate()
    {
        if (used == int(list.size()))
            Error("No free texture units.");
        // The boundary entry is returned and the boundary moves up. After a Free, that entry is
        // the index just freed: allocate 0 and 1, Free(0) makes list [1, 0, ...] with used 1, and
        // the next Allocate returns 0 again.
        return list[used++];
    }

    void TextureUnitPool::Free(int index)
    {
        // An index whose position is at or past `used` lies in the free part of the list. When
        // nothing is in use, every index fails this test, so list[used - 1] below is never read
        // with used at 0.
        if (index < 0 || index >= int(list.size()) || position[index] >= used)
            Error("Attempt to free object `", index, "` that wasn't allocated.");
        // Swap with the last used entry, so the used ones stay at the front.
        int last = list[used - 1];
        // `last` is saved before this swap because the swap overwrites list[used - 1]. The
        // position swap needs the original value to update the entry that moved.
        std::swap(list[position[index]], list[used - 1]);
        std::swap(position[index], position[last]);
        used--;
    }

    // If Allocate raises here, the delegated constructor has already finished, so the destructor
    // runs. It sees index -1 and frees nothing.
    TextureUnit::TextureUnit() : TextureUnit(nullptr)
    {
        index = TextureUnitPool::Get().Allocate();
    }

    TextureUnit::TextureUnit(std::nullptr_t)
    {
        (void)TextureUnitPool::Get();
    }

    // The moved-from unit is left with -1 and 0, so its destructor gives nothing back to the pool.
    TextureUnit::TextureUnit(TextureUnit &&other) noexcept
        : index(std::exchange(other.index, -1)), attached(std::exchange(other.attached, 0))
    {}

    TextureUnit &TextureUnit::operator=(TextureUnit &&other) noexcept
    {
        // Without this guard, a self-move would free the unit and then take back the -1 it had
        // just stored.
        if (this != &other)
        {
            Release();
            index = std::exchange(other.index, -1);
            attached = std::exchange(other.attached, 0);
        }
        return *this;
    }

    TextureUnit::~TextureUnit()
    {
        Release();
    }

    void TextureUnit::Release()
    {
        if (index != -1)
            TextureUnitPool::Get().Free(index);
        // The reset makes a second Release free nothing, for example a destructor run after a
        // move-assignment has already released the unit.
        index = -1;
        attached = 0;
    }

    void TextureUnit::Attach(GLuint texture)
    {
        if (index == -1)
            return;
        // glBindTexture binds to whichever unit is active, so the unit has to be activated first.
        // Attaching 0 unbinds the texture and leaves the setters disabled.
        BindingCache::ActivateTextureUnit(index);
        attached = texture;
        glBindTexture(GL_TEXTURE_2D, texture);
    }

    void TextureUnit::SetWrap(GLenum mode)
    {
        // The glTexParameteri calls act on the texture bound to GL_TEXTURE_2D of the active unit,
        // so they rely on the binding from Attach still being in place on this unit.
        if (!attached)
            return;
        BindingCache::ActivateTextureUnit(index);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(mode));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(mode));
    }

    void TextureUnit::SetFilter(GLenum mode)
    {
        if (!attached)
            return;
        BindingCache::ActivateTextureUnit(index);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(mode));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(mode));
    }

    void TextureUnit::SetImage(ivec2 size, const void *pixels)
    {
        if (!attached)
            return;
        BindingCache::ActivateTextureUnit(index);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    }
}
