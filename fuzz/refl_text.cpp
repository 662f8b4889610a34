// Fuzzes the reflection text reader: the first byte chooses the type (see fuzz/refl_types.h), the rest is the text.
// Bad text must raise the reader's error; a value read must survive being written and read again in every form.

#include <cstdint>

#include "fuzz/refl_types.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    FuzzTypes::WithSelectedType(data[0], [&]<typename T>(T value)
    {
        Stream::Input input = Fuzz::BufferedInput(data + 1, size - 1);
        if (Fuzz::Succeeds([&] {value = Refl::FromText<T>(input);}))
            FuzzTypes::CheckWrittenForms(value);
    });
    return 0;
}
