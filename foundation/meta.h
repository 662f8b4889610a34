// Small type-level helpers shared by the framework.
#pragma once

namespace Meta
{
    // A base that gives T a virtual destructor, so T can be owned and destroyed through a base pointer.
    template <typename T>
    struct with_virtual_destructor
    {
        virtual ~with_virtual_destructor() = default;
    };
}
