# The browser: the program and the browser machine compiled to WebAssembly by emscripten
# (emcmake cmake --preset web). The page is put together in KORVAL_WEB_DIR: korval.js and
# korval.wasm, every file of the browser machine's page/, the icons a native build drew that the
# page names, and the list of these files that the offline cache checks (version.json).

set(KORVAL_WEB_DIR ${CMAKE_BINARY_DIR}/web CACHE PATH "Where the page is put together")
set(KORVAL_WEB_ICONS_DIR "" CACHE PATH "The icons/ folder of a native build, copied to the page's icons/ (none when empty)")
# Debian's emscripten runs its JavaScript tools with the node on PATH, which finds their modules
# only when told where Debian keeps them.
set(KORVAL_WEB_NODE_PATH /usr/share/nodejs CACHE PATH "Where node finds the modules of emscripten's tools")

korval_layer(korval_browser_machine machines/browser)
target_link_libraries(korval_browser_machine PUBLIC korval_platform)

add_executable(korval ${CMAKE_SOURCE_DIR}/src/machines/browser/browser_main.cpp)
target_link_libraries(korval PRIVATE korval_program korval_browser_machine korval_warnings)
set_target_properties(korval PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KORVAL_WEB_DIR})
# The page's side of the machine (page.h), one library for each part of the page.
file(GLOB korval_web_libraries CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/machines/browser/library/*.js)
set(korval_web_start ${CMAKE_SOURCE_DIR}/src/machines/browser/korval_start.js)
# ASYNCIFY lets the program's own polling loop hand control to the page inside korval_web_sleep,
# and leave a run behind in korval_web_start_again. It instruments every function that might reach
# either through a call it cannot follow; these library functions make such calls only to what
# never waits (the new-handler, never set; the string reader of strtod; the writers of the printf
# family, into memory or to a synchronous fd_write), so they are left as they are, and with them
# every string and vector that allocates. MODULARIZE makes each run an instance of its own, started
# by korval_start.js.
set(korval_never_waits std::__2::__libcpp_allocate* __shgetc out __vfprintf_internal printf_core pop_arg)
list(JOIN korval_never_waits "," korval_never_waits)
target_link_options(korval PRIVATE
  -sASYNCIFY -sASYNCIFY_IMPORTS=korval_web_sleep,korval_web_start_again -sASYNCIFY_STACK_SIZE=65536
  -sASYNCIFY_REMOVE=${korval_never_waits}
  -sMODULARIZE -sEXPORT_NAME=createKorval
  -sENVIRONMENT=web -sFILESYSTEM=0 -sMALLOC=emmalloc
  -sINCOMING_MODULE_JS_API=onAbort,onRuntimeInitialized,instantiateWasm
  -sEXPORTED_FUNCTIONS=_main,_korval_web_key_down,_korval_web_key_up,_korval_web_keys_lost,_korval_web_clicked,_korval_web_hold,_korval_web_quit,_korval_web_pad_button,_korval_web_pad_stick,_korval_web_pad_gone
  --extern-post-js ${korval_web_start})
foreach(library IN LISTS korval_web_libraries)
  target_link_options(korval PRIVATE "SHELL:--js-library ${library}")
endforeach()
set_property(TARGET korval APPEND PROPERTY LINK_DEPENDS ${korval_web_libraries} ${korval_web_start})
if(KORVAL_WEB_NODE_PATH)
  set(korval_node_path ${KORVAL_WEB_NODE_PATH})
  if(DEFINED ENV{NODE_PATH})
    string(APPEND korval_node_path ":$ENV{NODE_PATH}")
  endif()
  set_property(TARGET korval PROPERTY CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${korval_node_path})
endif()

set(korval_page_dir ${CMAKE_SOURCE_DIR}/src/machines/browser/page)
file(GLOB_RECURSE korval_page_files CONFIGURE_DEPENDS RELATIVE ${korval_page_dir} ${korval_page_dir}/*)
set(korval_page_outputs)
foreach(file IN LISTS korval_page_files)
  add_custom_command(OUTPUT ${KORVAL_WEB_DIR}/${file}
                     COMMAND ${CMAKE_COMMAND} -E copy ${korval_page_dir}/${file} ${KORVAL_WEB_DIR}/${file}
                     DEPENDS ${korval_page_dir}/${file} VERBATIM)
  list(APPEND korval_page_outputs ${KORVAL_WEB_DIR}/${file})
endforeach()
add_custom_target(korval-page ALL DEPENDS ${korval_page_outputs})

# The icons the page's files name, and only those, come with it.
set(korval_page_icons)
foreach(file IN LISTS korval_page_files)
  file(READ ${korval_page_dir}/${file} text)
  string(REGEX MATCHALL "icons/korval-(maskable-)?[0-9]+\\.png" named "${text}")
  list(APPEND korval_page_icons ${named})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${korval_page_dir}/${file})
endforeach()
list(REMOVE_DUPLICATES korval_page_icons)

# The files of one version of the page, which the offline cache keeps together: all but the worker
# itself, which the browser keeps and renews on its own.
set(korval_version_files korval.js korval.wasm ${korval_page_files})
list(REMOVE_ITEM korval_version_files sw.js)
if(KORVAL_WEB_ICONS_DIR)
  list(TRANSFORM korval_page_icons REPLACE "^icons/" "" OUTPUT_VARIABLE korval_icon_names)
  list(JOIN korval_icon_names "," korval_icon_names)
  add_custom_target(korval-page-icons ALL
                    COMMAND ${CMAKE_COMMAND} -DFROM=${KORVAL_WEB_ICONS_DIR} -DTO=${KORVAL_WEB_DIR}/icons
                            -DNAMES=${korval_icon_names} -P ${CMAKE_SOURCE_DIR}/cmake/copy-icons.cmake
                    COMMENT "Copying the icons to the page" VERBATIM)
  list(APPEND korval_version_files ${korval_page_icons})
endif()

# The version's list of files (version.json), once every file is in place.
list(JOIN korval_version_files "," korval_version_list)
add_custom_target(korval-version ALL
                  COMMAND ${CMAKE_COMMAND} -DDIR=${KORVAL_WEB_DIR} -DFILES=${korval_version_list}
                          -P ${CMAKE_SOURCE_DIR}/cmake/web-version.cmake
                  COMMENT "Listing the page's files" VERBATIM)
add_dependencies(korval-version korval korval-page)
if(KORVAL_WEB_ICONS_DIR)
  add_dependencies(korval-version korval-page-icons)
endif()
