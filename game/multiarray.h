// Multiarray: a two-dimensional grid of cells with checked, clamped and wrapped access.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/error.h"
#include "foundation/vector.h"

template <typename T>
class Multiarray
{
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::vector<T> cells; // Row by row: cell (x, y) is element x + y * width.

  public:
    Multiarray() = default;
    // Every cell value-initialised (zero for numbers).
    explicit Multiarray(lvec2 size) : width(size.x), height(size.y), cells(std::size_t(size.x * size.y)) {}

    Multiarray(const Multiarray &) = default;
    Multiarray &operator=(const Multiarray &) = default;
    // A moved-from array is left without cells and with size zero.
    Multiarray(Multiarray &&other) noexcept {*this = std::move(other);}
    Multiarray &operator=(Multiarray &&other) noexcept
    {
        width = std::exchange(other.width, 0);
        height = std::exchange(other.height, 0);
        cells = std::exchange(other.cells, {});
        return *this;
    }

    [[nodiscard]] lvec2 Size() const {return lvec2(width, height);}

    // The same size and the same value in every cell.
    friend bool operator==(const Multiarray &, const Multiarray &) = default;
    [[nodiscard]] bool Contains(ivec2 pos) const {return pos.x >= 0 && pos.y >= 0 && pos.x < width && pos.y < height;}

    // Checked: an index outside the array is a fatal error, since only a broken rule can produce one.
    [[nodiscard]] T &At(ivec2 pos)
    {
        if (!Contains(pos))
            HardError("Multiarray index ", pos, " is out of range. The array size is ", Size(), ".");
        return cells[std::size_t(pos.x + pos.y * width)];
    }
    [[nodiscard]] const T &At(ivec2 pos) const {return const_cast<Multiarray &>(*this).At(pos);}

    // A cell outside the array reads the nearest edge cell.
    [[nodiscard]] T &AtClamped(ivec2 pos) {return At(Clamped(pos));}
    [[nodiscard]] const T &AtClamped(ivec2 pos) const {return At(Clamped(pos));}

    // Coordinates are taken modulo the size, always into 0..size-1 (so -1 reads the last column or row).
    [[nodiscard]] T &AtWrapped(ivec2 pos) {return At(Wrapped(pos));}
    [[nodiscard]] const T &AtWrapped(ivec2 pos) const {return At(Wrapped(pos));}

  private:
    // An array without cells leaves the index unchanged, so the checked access reports it.
    [[nodiscard]] ivec2 Clamped(ivec2 pos) const
    {
        if (width < 1 || height < 1)
            return pos;
        return ivec2(int(std::clamp<std::int64_t>(pos.x, 0, width - 1)), int(std::clamp<std::int64_t>(pos.y, 0, height - 1)));
    }
    [[nodiscard]] ivec2 Wrapped(ivec2 pos) const
    {
        if (width < 1 || height < 1)
            return pos;
        return ivec2(int((pos.x % width + width) % width), int((pos.y % height + height) % height));
    }
};
