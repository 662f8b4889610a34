// Preprocessor helpers for the declaration macros of the reflection system.
#pragma once

// ZREFL_FOR_EACH(m, fixed, a, b, ...) expands to m(fixed, a) m(fixed, b) ... (up to 256 items).
#define ZREFL_FOR_EACH(macro, fixed, ...) __VA_OPT__(ZREFL_EXPAND(ZREFL_FOR_EACH_HELPER(macro, fixed, __VA_ARGS__)))
#define ZREFL_FOR_EACH_HELPER(macro, fixed, item, ...) \
    macro(fixed, item) __VA_OPT__(ZREFL_FOR_EACH_AGAIN ZREFL_PARENS (macro, fixed, __VA_ARGS__))
#define ZREFL_FOR_EACH_AGAIN() ZREFL_FOR_EACH_HELPER
#define ZREFL_PARENS ()
#define ZREFL_EXPAND(...) ZREFL_EXPAND3(ZREFL_EXPAND3(ZREFL_EXPAND3(ZREFL_EXPAND3(__VA_ARGS__))))
#define ZREFL_EXPAND3(...) ZREFL_EXPAND2(ZREFL_EXPAND2(ZREFL_EXPAND2(ZREFL_EXPAND2(__VA_ARGS__))))
#define ZREFL_EXPAND2(...) ZREFL_EXPAND1(ZREFL_EXPAND1(ZREFL_EXPAND1(ZREFL_EXPAND1(__VA_ARGS__))))
#define ZREFL_EXPAND1(...) __VA_ARGS__

// The last of up to 8 arguments, and all the others: lets a type with commas in it come before a name.
#define ZREFL_LAST(...) ZREFL_CAT(ZREFL_LAST_, ZREFL_COUNT(__VA_ARGS__))(__VA_ARGS__)
#define ZREFL_LAST_1(a) a
#define ZREFL_LAST_2(a, b) b
#define ZREFL_LAST_3(a, b, c) c
#define ZREFL_LAST_4(a, b, c, d) d
#define ZREFL_LAST_5(a, b, c, d, e) e
#define ZREFL_LAST_6(a, b, c, d, e, f) f
#define ZREFL_LAST_7(a, b, c, d, e, f, g) g
#define ZREFL_LAST_8(a, b, c, d, e, f, g, h) h
#define ZREFL_BUT_LAST(...) ZREFL_CAT(ZREFL_BUT_LAST_, ZREFL_COUNT(__VA_ARGS__))(__VA_ARGS__)
#define ZREFL_BUT_LAST_2(a, b) a
#define ZREFL_BUT_LAST_3(a, b, c) a, b
#define ZREFL_BUT_LAST_4(a, b, c, d) a, b, c
#define ZREFL_BUT_LAST_5(a, b, c, d, e) a, b, c, d
#define ZREFL_BUT_LAST_6(a, b, c, d, e, f) a, b, c, d, e
#define ZREFL_BUT_LAST_7(a, b, c, d, e, f, g) a, b, c, d, e, f
#define ZREFL_BUT_LAST_8(a, b, c, d, e, f, g, h) a, b, c, d, e, f, g
#define ZREFL_COUNT(...) ZREFL_COUNT_HELPER(__VA_ARGS__, 8, 7, 6, 5, 4, 3, 2, 1, 0)
#define ZREFL_COUNT_HELPER(a1, a2, a3, a4, a5, a6, a7, a8, n, ...) n

#define ZREFL_CAT(a, b) ZREFL_CAT_HELPER(a, b)
#define ZREFL_CAT_HELPER(a, b) a##b
#define ZREFL_STR(...) ZREFL_STR_HELPER(__VA_ARGS__)
#define ZREFL_STR_HELPER(...) #__VA_ARGS__
