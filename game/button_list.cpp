/*
 * Lays out and draws a bar of buttons: FirstX turns the anchor and alignment into the bar's left
 * edge, Tick places each button from that edge and ticks it, and Render draws the two end caps
 * around that span before each button renders at the position the last Tick gave it.
 */
#include "game/button_list.h"

#include "game/atlas_images.h"
#include "game/engine.h"
#include "game/logical_screen.h"
#include "graphics/renderer.h"

namespace Gui
{
    int ButtonList::FirstX() const
    {
        const double width = double(con.Size()) * ButtonSize();
        // The factor runs from 0 at alignment -1 to 1 at +1; four 16-pixel buttons centred on x =
        // 100 start at 100 - 32 = 68.
        return int(x - (alignment * 0.5 + 0.5) * width);
    }

    void ButtonList::Tick()
    {
        const int size = ButtonSize();
        ivec2 pos(FirstX(), logical_screen_half.y - size);
        for (Button &button : con.Members())
        {
            button.pos = pos;
            button.Tick();
            pos.x += size;
        }
    }

    void ButtonList::Render() const
    {
        const ivec2 size(ButtonCapWidth(), ButtonSize());
        const int top = logical_screen_half.y - size.y;
        const fvec2 tex_pos = AtlasImages::Global().button.pos.to<float>();
        Renderer::Data *queue = Engine::GetRenderer().GetData();

        Renderer::Quad(queue).Pos(ivec2(FirstX() - size.x, top).to<float>()).Size(size.to<float>()).Tex(tex_pos, size.to<float>());
        // Both caps take the same atlas region, the strip at the left of `button`, and this one is
        // mirrored to close the right end.
        Renderer::Quad(queue).Pos(ivec2(FirstX() + int(con.Size()) * size.y, top).to<float>()).Size(size.to<float>())
            .Tex(tex_pos, size.to<float>()).FlipX();
        for (const Button &button : con.Members())
            button.Render();
    }
}
