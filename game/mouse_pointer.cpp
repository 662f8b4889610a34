/*
 * Queues the atlas pointer image as a quad centred on the mouse's rounded position, one texel per
 * pixel. Draws nothing while the input source lacks mouse focus.
 */
#include "game/mouse_pointer.h"

#include "game/atlas_images.h"
#include "game/engine.h"
#include "graphics/renderer.h"
#include "interface/input_source.h"
#include "interface/mouse.h"

void DrawMousePointer()
{
    if (!Interface::CurrentInput().HasMouseFocus())
        return;
    const Mouse &mouse = Engine::ReadMouse();
    const AtlasImages::ImageDesc &image = AtlasImages::Global().mouse_pointer;
    Renderer::Quad(Engine::GetRenderer().GetData()).Pos(mouse.rounded_position.to<float>())
        .Size(image.size.to<float>()).Tex(image.pos.to<float>(), image.size.to<float>()).Center();
}
