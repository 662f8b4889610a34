// The program's screens, registered by name for the state switch: "Menu", "Game" and "Final". Include this where
// the screens must be part of the program; a screen's registration comes with its header.
#pragma once

#include "game/final_screen.h"
#include "game/game_screen.h"
#include "game/menu_screen.h"
