# Fails the build when a test program's own list of tests differs from the tests CTest registered from its sources.
# gtest_add_tests reads the sources, so a test it cannot see would never run, and a TEST it read from a comment or a
# macro definition would run nothing and pass.
# Called with PROGRAM (the test program) and REGISTERED (a file listing the registered names, separated by ";").
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 ${PROGRAM} --gtest_list_tests
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "error: ${PROGRAM} --gtest_list_tests failed (${result}).")
endif()

# The listing names a suite ("Suite.") on one line and each of its tests ("  Name") on the following ones.
set(listed)
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.")
    set(suite ${CMAKE_MATCH_1})
  elseif(line MATCHES "^  ([A-Za-z0-9_/]+)")
    list(APPEND listed "${suite}.${CMAKE_MATCH_1}")
  endif()
endforeach()

file(READ ${REGISTERED} registered)
set(unregistered ${listed})
set(empty ${registered})
if(registered)
  list(REMOVE_ITEM unregistered ${registered})
endif()
if(listed)
  list(REMOVE_ITEM empty ${listed})
endif()
get_filename_component(name ${PROGRAM} NAME)
# Every line says "error:", so that a build log filtered for errors keeps the whole explanation.
if(unregistered)
  list(JOIN unregistered ", " unregistered)
  message(NOTICE "error: ${name} has tests that CTest would never run: ${unregistered}")
  message(NOTICE "error: CTest learns the tests from the sources (gtest_add_tests in tests/CMakeLists.txt). Write each test as a plain TEST(Suite, Name) or TEST_F(Fixture, Name) with both names on the line of the macro; for many cases put a table inside one test (no TEST_P, TYPED_TEST or test-making macros).")
endif()
if(empty)
  list(JOIN empty ", " empty)
  message(NOTICE "error: CTest registered tests that ${name} does not have, which would pass without running anything: ${empty}")
  message(NOTICE "error: gtest_add_tests read them from the text of the sources (a TEST inside a comment, a string or a macro definition?). Reword or remove that text.")
endif()
if(unregistered OR empty)
  message(FATAL_ERROR "error: the registered tests of ${name} differ from its own list (see above).")
endif()
