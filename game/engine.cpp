/*
 * Hands out the one set of engine objects that Provide installs, by reference, and raises an error
 * for any that is still null. ReadMouse also maps the mouse position before it returns the record.
 */
#include "game/engine.h"

#include "foundation/error.h"
#include "interface/mouse.h"

namespace Engine
{
    namespace
    {
        EngineObjects provided;

        template <typename T>
        T &Require(T *object, const char *name)
        {
            if (!object)
                Error("The ", name, " is used before the start-up built it.");
            return *object;
        }
    }

    Renderer &GetRenderer() {return Require(provided.renderer, "renderer");}
    Graphics::Font &GetFont() {return Require(provided.font, "font");}
    Graphics::TextureAtlas &GetAtlas() {return Require(provided.atlas, "texture atlas");}
    Mouse &GetMouse() {return Require(provided.mouse, "mouse record");}

    const Mouse &ReadMouse()
    {
        Mouse &mouse = GetMouse();
        UpdateMousePosition(mouse);
        return mouse;
    }

    EngineObjects Provide(const EngineObjects &objects)
    {
        // Returned so that a caller such as ScopedObjects can put the earlier set back.
        EngineObjects previous = provided;
        provided = objects;
        return previous;
    }
}
