// Keys: the keyboard keys the game reads, by name; each is the input table's entry for the key's scancode.
#pragma once

#include "interface/input.h"

namespace Interface::Keys
{
    // Scancodes are the keys' places on a US keyboard (USB usage numbers), whatever the layout; event_pump.cpp checks
    // them against SDL's.
    constexpr InputButton m = 16, r = 21;
    constexpr InputButton digit_1 = 30, digit_2 = 31, digit_3 = 32, digit_4 = 33;
    constexpr InputButton enter = 40, tab = 43, space = 44, f1 = 58;
    constexpr InputButton left_alt = 226, right_alt = 230;
}
