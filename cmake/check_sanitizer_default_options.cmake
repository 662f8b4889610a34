# Fails when a sanitized program of the build does not run with intercept_tls_get_addr=0, the default option that
# keeps the leak check alive beside some graphics drivers (cmake/SanitizerDefaultOptions.cmake).
# Called with PROGRAMS: a file naming each program and its arguments, a tab between them, one program a line.
#
# help=1 makes AddressSanitizer print every flag with its value at start-up; the program then goes on, so each is
# given what makes it end at once: the test programs list their tests; the others, given no arguments, end with a
# usage error, or (the game and the play-through, which build the engine before `main`) with a fatal error, since
# SDL's dummy video driver has no OpenGL. The options of the environment come first, so that the check also sees
# that they do not override the default.
cmake_minimum_required(VERSION 3.25)

if(DEFINED ENV{ASAN_OPTIONS} AND NOT "$ENV{ASAN_OPTIONS}" STREQUAL "")
  set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:help=1")
else()
  set(ENV{ASAN_OPTIONS} "help=1")
endif()
set(ENV{SDL_VIDEODRIVER} dummy)

# The help names the flag on one line and describes it on the next, ending with "(Current Value: ...)".
set(option_off "\tintercept_tls_get_addr\n\t\t- [^\n]*\\(Current Value: false\\)")

set(failures)
file(STRINGS ${PROGRAMS} lines)
foreach(line IN LISTS lines)
  string(REPLACE "\t" ";" fields "${line}")
  list(POP_FRONT fields program)
  get_filename_component(name ${program} NAME)
  execute_process(COMMAND ${program} ${fields}
    OUTPUT_VARIABLE output ERROR_VARIABLE output
    RESULT_VARIABLE result
    TIMEOUT 300)
  if(NOT output MATCHES "${option_off}")
    # A program that did not end by itself (a time-out, a signal) is named with what ended it.
    if(result MATCHES "^[0-9]+$")
      list(APPEND failures ${name})
    else()
      list(APPEND failures "${name} (${result})")
    endif()
  endif()
endforeach()

if(failures)
  list(JOIN failures ", " failures)
  message(FATAL_ERROR "error: every sanitized program must run with intercept_tls_get_addr=0, its default option "
    "(cmake/SanitizerDefaultOptions.cmake), which ASAN_OPTIONS=help=1 shows as \"Current Value: false\". These do "
    "not: ${failures}.")
endif()
list(LENGTH lines count)
message(STATUS "All ${count} sanitized programs run with intercept_tls_get_addr=0.")
