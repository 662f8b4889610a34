# The sanitized build's default options. Every executable target of the project, those added later too, is given
# __asan_default_options (cmake/sanitizer_default_options.cpp), so that the options hold however the program is
# started: by CTest, as a test's child, by `make fuzz` or by hand. ASAN_OPTIONS can still override each of them.
# Included at the end of the top-level CMakeLists.txt, once every target exists.
#
# intercept_tls_get_addr=0: the sanitizer runtimes up to GCC 13 and LLVM 16 take a dynamic TLS block that starts 16
# bytes into a page for one carrying the header of a glibc older than 2.25, and read its range from the words before
# it. Some graphics drivers' libraries, loaded with dlopen, have such blocks; where they are installed, the leak check
# at exit walks that garbage range and dies ("Tracer caught signal 11" after a "DTLS" line with an impossible range)
# once every test has passed. Without the interceptor the leak check only leaves dynamic TLS out of its roots, where
# nothing of this project keeps memory. The option can go once the sanitizer runtime is that of GCC 14 or LLVM 17 or
# later, which no longer misread such blocks.
set(DELVINGER_ASAN_DEFAULT_OPTIONS "intercept_tls_get_addr=0")
# A target may add options of its own in its property DELVINGER_ASAN_OPTIONS (the fuzz replays' allocation limit).

# Every executable target defined in the folder given and the folders below it.
function(delvinger_executable_targets folder out)
  set(executables)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      list(APPEND executables ${target})
    endif()
  endforeach()
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS subfolders)
    delvinger_executable_targets(${subfolder} below)
    list(APPEND executables ${below})
  endforeach()
  set(${out} ${executables} PARENT_SCOPE)
endfunction()

delvinger_executable_targets(${PROJECT_SOURCE_DIR} sanitized_executables)
# One object per set of options, shared by the executables with that set.
foreach(executable IN LISTS sanitized_executables)
  set(options ${DELVINGER_ASAN_DEFAULT_OPTIONS})
  get_target_property(own_options ${executable} DELVINGER_ASAN_OPTIONS)
  if(own_options)
    string(APPEND options ":${own_options}")
  endif()
  string(MD5 options_hash "${options}")
  string(SUBSTRING ${options_hash} 0 8 options_hash)
  set(options_object sanitizer_default_options_${options_hash})
  if(NOT TARGET ${options_object})
    add_library(${options_object} OBJECT ${CMAKE_CURRENT_LIST_DIR}/sanitizer_default_options.cpp)
    target_compile_definitions(${options_object} PRIVATE DELVINGER_ASAN_DEFAULT_OPTIONS="${options}")
  endif()
  target_sources(${executable} PRIVATE $<TARGET_OBJECTS:${options_object}>)
endforeach()

# The check that every one of them runs with intercept_tls_get_addr=0 (cmake/check_sanitizer_default_options.cmake).
# Each is started so that it ends at once: the test programs list their tests; the others are given no arguments.
if(DELVINGER_TESTS)
  set(programs "")
  foreach(executable IN LISTS sanitized_executables)
    get_target_property(libraries ${executable} LINK_LIBRARIES)
    set(arguments "")
    if("GTest::gtest_main" IN_LIST libraries)
      set(arguments "--gtest_list_tests")
    endif()
    string(APPEND programs "$<TARGET_FILE:${executable}>\t${arguments}\n")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/sanitized_programs.txt CONTENT "${programs}")
  add_test(NAME sanitizer_default_options
    COMMAND ${CMAKE_COMMAND} -DPROGRAMS=${CMAKE_BINARY_DIR}/sanitized_programs.txt
      -P ${CMAKE_CURRENT_LIST_DIR}/check_sanitizer_default_options.cmake)
  set_tests_properties(sanitizer_default_options PROPERTIES
    ENVIRONMENT "${DELVINGER_TEST_ENVIRONMENT}"
    ENVIRONMENT_MODIFICATION "${DELVINGER_TEST_ENVIRONMENT_MODIFICATION}"
    TIMEOUT 600)
endif()
