/*
 * Turns a solution's moves into presses on the input table, one tick at a time. HUD keys resolve
 * to their buttons' keys and clicks to the mouse's buttons over a cell, and `held` carries each
 * tick's presses over so that the next call can release them.
 */
#include "levelcheck/move_input.h"

#include "game/grid.h"
#include "game/hud_buttons.h"

namespace LevelCheck
{
    Gui::Button &ButtonOf(HudKey key)
    {
        switch (key)
        {
            case HudKey::restart: return HudButtons::Restart();
            case HudKey::game_speed: return HudButtons::GameSpeed();
            case HudKey::play_pause: return HudButtons::PlayPause();
            case HudKey::create_dirt: return HudButtons::CreateDirt();
            case HudKey::create_bait: return HudButtons::CreateBait();
            case HudKey::reverse: return HudButtons::Reverse();
            case HudKey::destroy_object: break;
        }
        // `destroy_object` breaks out of the switch to reach this return, which also covers any
        // value outside the listed cases, so a button is always returned.
        return HudButtons::DestroyObject();
    }

    void PressMoves(Interface::InputTable &input, std::vector<Interface::InputButton> &held, std::span<const Move> moves,
        const Mouse &mouse, ivec2 camera)
    {
        // The tick is advanced before the releases so that they, like the new presses, belong to
        // the new tick; clearing `held` means each button is released only once.
        input.NextTick();
        for (Interface::InputButton button : held)
            input.Release(button);
        held.clear();
        for (const Move &move : moves)
        {
            // A click also looks up its `key`'s button, then replaces it with the mouse button.
            Interface::InputButton button = ButtonOf(move.key).key;
            if (move.kind != Move::Kind::key)
            {
                // The cell's centre in world pixels, minus the camera, gives its place in the
                // window.
                input.MoveMouse(CellCentre(move.cell).to<int>() - camera);
                button = move.kind == Move::Kind::left_click ? mouse.left : mouse.right;
            }
            input.Press(button);
            held.push_back(button);
        }
    }
}
