# The libFuzzer targets, one a fuzz/*_fuzz.cpp, over the layers they reach; fuzz/run.sh runs them.

file(GLOB korval_fuzz_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*_fuzz.cpp)
foreach(source IN LISTS korval_fuzz_sources)
  get_filename_component(name ${source} NAME_WE)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE korval_record korval_program korval_sim_machine korval_warnings)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endforeach()
