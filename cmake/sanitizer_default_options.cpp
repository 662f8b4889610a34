// The options AddressSanitizer (with the leak check it carries) starts with in a sanitized program, whoever starts it.
// cmake/SanitizerDefaultOptions.cmake builds this file into every executable of a sanitized build and gives the
// string, so that each executable has exactly one definition.

// Read by AddressSanitizer before ASAN_OPTIONS, which can still override each option.
extern "C" const char *__asan_default_options()
{
    return DELVINGER_ASAN_DEFAULT_OPTIONS;
}
