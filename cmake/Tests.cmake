# The tests: one GoogleTest program for everything that runs on the simulated machine, one for the
# desktop (it needs SDL), and the checks of the build itself. Every test has a time limit, so a
# test that hangs fails on its own instead of stalling the whole run.

find_package(GTest)
if(NOT GTest_FOUND)
  message(FATAL_ERROR "The tests need GoogleTest (scripts/install-deps test), or configure with -DKORVAL_TESTS=OFF")
endif()
include(GoogleTest)

# Seconds: the slowest test takes under 20 even under the sanitizers on two cores, so this leaves
# room for a much slower machine and still ends a hang within minutes.
set(korval_test_timeout 300)

# The test sources by folder of tests/, except the browser test's (JavaScript, with its node_modules)
# and the checks of the build itself (tests/build, with programs and scripts of their own).
file(GLOB korval_test_folders LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*)
list(FILTER korval_test_folders EXCLUDE REGEX "/(web|build)$")
set(korval_test_sources)
foreach(folder IN LISTS korval_test_folders)
  if(IS_DIRECTORY ${folder})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${folder}/*.cpp)
    list(APPEND korval_test_sources ${found})
  endif()
endforeach()
set(korval_desktop_test_sources ${korval_test_sources})
list(FILTER korval_desktop_test_sources INCLUDE REGEX "/tests/machines/desktop/")
list(FILTER korval_test_sources EXCLUDE REGEX "/tests/machines/desktop/")
# The soak's own sources, in tests/soak beside its test: every source there but a *_test.cpp.
set(korval_soak_sources ${korval_test_sources})
list(FILTER korval_soak_sources INCLUDE REGEX "/tests/soak/")
list(FILTER korval_soak_sources EXCLUDE REGEX "_test\\.cpp$")
list(REMOVE_ITEM korval_test_sources ${korval_soak_sources})
list(FILTER korval_soak_sources EXCLUDE REGEX "_main\\.cpp$")
# korval whose own memory runs out after a given number of allocations (tests/out_of_memory).
set(korval_out_of_memory_sources ${korval_test_sources})
list(FILTER korval_out_of_memory_sources INCLUDE REGEX "/tests/out_of_memory/")
list(REMOVE_ITEM korval_test_sources ${korval_out_of_memory_sources})
# korval on the desktop played with a pad to a script, which records the corpus's game on a pad.
set(korval_pad_game_sources ${korval_test_sources})
list(FILTER korval_pad_game_sources INCLUDE REGEX "/tests/pad_game/")
list(REMOVE_ITEM korval_test_sources ${korval_pad_game_sources})

# Under the sanitizers LeakSanitizer passes over what the system's libraries keep, and only that;
# build.sanitize_own_leak shows that a leak of Korval's own still fails.
set(korval_sanitizer_environment)
if(KORVAL_SANITIZE)
  set(korval_sanitizer_environment ENVIRONMENT_MODIFICATION
      "LSAN_OPTIONS=set:suppressions=${CMAKE_SOURCE_DIR}/tests/build/lsan_suppressions.txt:print_suppressions=0")
endif()

function(korval_tests name)
  add_executable(${name} ${ARGN})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock korval_warnings)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${korval_test_timeout}
    ENVIRONMENT "KORVAL_SIM=$<TARGET_FILE_DIR:${name}>/korval-sim" ${korval_sanitizer_environment})
  # The games on record that every machine replays.
  target_compile_definitions(${name} PRIVATE KORVAL_RECORDS="${CMAKE_SOURCE_DIR}/tests/records")
endfunction()

# The soak (make soak): whole sessions on the simulated machine under random key streams, and
# its checks, which the tests also run on a short soak.
add_library(korval_soak STATIC ${korval_soak_sources})
target_include_directories(korval_soak PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(korval_soak PUBLIC korval_program korval_sim_machine PRIVATE korval_warnings)
add_executable(korval-soak ${CMAKE_SOURCE_DIR}/tests/soak/soak_main.cpp)
target_link_libraries(korval-soak PRIVATE korval_soak korval_warnings)

add_executable(korval-out-of-memory ${CMAKE_SOURCE_DIR}/src/machines/desktop/desktop_main.cpp
                                    ${korval_out_of_memory_sources})
target_link_libraries(korval-out-of-memory PRIVATE korval_program korval_sdl_platform korval_warnings)

add_executable(korval-pad-game ${korval_pad_game_sources})
target_include_directories(korval-pad-game PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(korval-pad-game PRIVATE korval_program korval_sdl_platform korval_warnings)

korval_tests(korval_tests ${korval_test_sources})
target_link_libraries(korval_tests PRIVATE korval_program korval_sim_machine korval_soak)
korval_tests(korval_sdl_tests ${korval_desktop_test_sources})
target_link_libraries(korval_sdl_tests PRIVATE korval_sdl_platform korval_services korval_program)

# The layering check, and the check of that check on small trees of its own.
list(JOIN korval_layers " " korval_layer_words)
# The test tools sit in tests/, above every layer.
set(korval_test_tools soak out_of_memory pad_game)
add_test(NAME build.layers
         COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}/src "-DLAYERS=${korval_layer_words}"
                 -DSEPARATE=${korval_separate_layer} -DTOOLS_ROOT=${CMAKE_SOURCE_DIR}/tests "-DTOOLS=${korval_test_tools}"
                 -P ${CMAKE_SOURCE_DIR}/cmake/check-layers.cmake)
add_test(NAME build.layers_check
         COMMAND ${CMAKE_SOURCE_DIR}/tests/build/check_layers_test.sh ${CMAKE_COMMAND}
                 ${CMAKE_SOURCE_DIR}/cmake/check-layers.cmake "${korval_layer_words}" ${korval_separate_layer}
                 "${korval_test_tools}")

# Each departure of docs/faithfulness.md names where it is and tests that are there; and the check
# of that check on small trees.
add_test(NAME build.faithfulness
         COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/check-faithfulness.cmake)
add_test(NAME build.faithfulness_check
         COMMAND ${CMAKE_SOURCE_DIR}/tests/build/check_faithfulness_test.sh ${CMAKE_COMMAND}
                 ${CMAKE_SOURCE_DIR}/cmake/check-faithfulness.cmake)

# A leak of Korval's own kind, which LeakSanitizer must still find under the suppressions.
if(KORVAL_SANITIZE)
  add_executable(korval-own-leak ${CMAKE_SOURCE_DIR}/tests/build/own_leak.cpp)
  add_test(NAME build.sanitize_own_leak COMMAND korval-own-leak)
  set_tests_properties(build.sanitize_own_leak PROPERTIES PASS_REGULAR_EXPRESSION "LeakSanitizer: detected memory leaks")
endif()

# The tests added by name here and in the other files of cmake/ (the discovered ones have theirs).
get_property(korval_named_tests DIRECTORY PROPERTY TESTS)
set_tests_properties(${korval_named_tests} PROPERTIES TIMEOUT ${korval_test_timeout} ${korval_sanitizer_environment})
