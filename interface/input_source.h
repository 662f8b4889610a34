// InputSource: what the game reads of the player's hand (the tick counter, the input table, the mouse and its focus),
// so that game rules run alike against the window and against a table that tests and replayed solutions fill.
#pragma once

#include <cstdint>

#include "foundation/vector.h"
#include "interface/input.h"

namespace Interface
{
    class InputSource
    {
      public:
        [[nodiscard]] virtual std::uint64_t GetTickCounter() const = 0;
        // All zeros for an index outside 1-547.
        [[nodiscard]] virtual InputTimes GetInputTimes(int index) const = 0;
        // In window pixels; the mouse record maps it to the logical screen.
        [[nodiscard]] virtual ivec2 GetMousePos() const = 0;
        // Relative motion summed over this tick.
        [[nodiscard]] virtual ivec2 GetMouseMovement() const = 0;
        [[nodiscard]] virtual bool HasMouseFocus() const = 0;

      protected:
        InputSource() = default;
        InputSource(const InputSource &) = default;
        InputSource &operator=(const InputSource &) = default;
        ~InputSource() = default;
    };

    // The source every reader of input uses: the one a `ScopedInputSource` installed, else the window, whose
    // readers raise "Attempt to use the window before it was created." when there is none.
    [[nodiscard]] const InputSource &CurrentInput();

    // Makes `source` the current input for its lifetime, then restores the one before. Nest them last in, first out.
    class ScopedInputSource
    {
        const InputSource *previous;

      public:
        explicit ScopedInputSource(const InputSource &source);
        ScopedInputSource(const ScopedInputSource &) = delete;
        ScopedInputSource &operator=(const ScopedInputSource &) = delete;
        ~ScopedInputSource();
    };
}
