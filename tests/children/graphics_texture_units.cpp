// Scenario for the texture-unit pool as the process builds it: what a fresh pool hands out depends on no earlier test.
#include <iostream>
#include <vector>

#include "graphics/texture_unit.h"
#include "tests/children/scenario.h"

// Takes every unit of a fresh pool (no OpenGL call is made without a texture) and prints their indices in order.
TEST_CHILD_SCENARIO(graphics_fresh_texture_units)
{
    std::vector<Graphics::TextureUnit> units(Graphics::TextureUnitPool::size);
    for (const Graphics::TextureUnit &unit : units)
        std::cout << unit.GetIndex() << ' ';
}
