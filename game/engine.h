// Engine objects: the renderer, font, texture atlas and mouse record that the screens draw and read with. The
// program's start-up builds them in its fixed order and provides them here, so game code reaches them without
// depending on the start-up, and each test provides only the ones it needs.
#pragma once

class Renderer;
struct Mouse;

namespace Graphics
{
    struct Font;
    class TextureAtlas;
}

// Pointers to objects owned elsewhere; a null one was not provided.
struct EngineObjects
{
    Renderer *renderer = nullptr;
    Graphics::Font *font = nullptr;
    Graphics::TextureAtlas *atlas = nullptr;
    Mouse *mouse = nullptr;
};

namespace Engine
{
    // Each raises an error naming the object when it was not provided.
    [[nodiscard]] Renderer &GetRenderer();
    [[nodiscard]] Graphics::Font &GetFont();
    [[nodiscard]] Graphics::TextureAtlas &GetAtlas();
    [[nodiscard]] Mouse &GetMouse();
    // The mouse record with its position mapped for the current tick (at most once per tick): how readers of the
    // mouse take it.
    [[nodiscard]] const Mouse &ReadMouse();

    // Replaces the provided objects and returns the ones before; the start-up calls it once everything is built.
    EngineObjects Provide(const EngineObjects &objects);

    // Provides `objects` for its lifetime, then restores the ones before.
    class ScopedObjects
    {
        EngineObjects previous;

      public:
        explicit ScopedObjects(const EngineObjects &objects) : previous(Provide(objects)) {}
        ScopedObjects(const ScopedObjects &) = delete;
        ScopedObjects &operator=(const ScopedObjects &) = delete;
        ~ScopedObjects() {Provide(previous);}
    };
}
