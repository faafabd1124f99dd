# The browser: the program and the browser machine compiled to WebAssembly by emscripten
# (emcmake cmake --preset web). The page is put together in KORVAL_WEB_DIR: korval.js and
# korval.wasm, the build that replays as well (korval-replay.js and .wasm), every file of the
# browser machine's page/, the icons a native build drew that the
# page names, and the list of these files that the offline cache checks (version.json). Beside it,
# in KORVAL_WEB_CHECKED_DIR, the same page with a program built with emscripten's assertions.

set(KORVAL_WEB_DIR ${CMAKE_BINARY_DIR}/web CACHE PATH "Where the page is put together")
set(KORVAL_WEB_ICONS_DIR "" CACHE PATH "The icons/ folder of a native build, copied to the page's icons/ (none when empty)")
# Debian's emscripten runs its JavaScript tools with the node on PATH, which finds their modules
# only when told where Debian keeps them.
set(KORVAL_WEB_NODE_PATH /usr/share/nodejs CACHE PATH "Where node finds the modules of emscripten's tools")
# The page's scripts and style sheet are sent as terser and clean-css write them: the same code in
# fewer bytes (no comments or spaces, shorter local names); the sources keep their comments. Names
# at a script's top level and every property stay as written, since the page, the worker and the
# tests call them by name. Each takes --output FILE and then the file it reads.
find_program(KORVAL_WEB_TERSER terser REQUIRED)
find_program(KORVAL_WEB_CLEANCSS cleancss REQUIRED)
set(korval_node_environment)
if(KORVAL_WEB_NODE_PATH)
  set(node_path ${KORVAL_WEB_NODE_PATH})
  if(DEFINED ENV{NODE_PATH})
    string(APPEND node_path ":$ENV{NODE_PATH}")
  endif()
  set(korval_node_environment NODE_PATH=${node_path})
endif()
set(korval_terser ${CMAKE_COMMAND} -E env ${korval_node_environment} ${KORVAL_WEB_TERSER} --compress passes=3 --mangle)
set(korval_cleancss ${CMAKE_COMMAND} -E env ${korval_node_environment} ${KORVAL_WEB_CLEANCSS})

korval_layer(korval_browser_machine machines/browser)
target_link_libraries(korval_browser_machine PUBLIC korval_platform korval_record)

# The page's side of the machine (page.h), one library for each part of the page.
file(GLOB korval_web_libraries CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/machines/browser/library/*.js)
set(korval_web_start ${CMAKE_SOURCE_DIR}/src/machines/browser/korval_start.js)
# ASYNCIFY lets the program's own polling loop hand control to the page inside korval_web_sleep,
# and leave a run behind in korval_web_start_again. It instruments every function that might reach
# either through a call it cannot follow; these library functions make such calls only to what
# never waits (the new-handler, never set; the writers of the printf family, into memory or to a
# synchronous fd_write), so they are left as they are, and with them
# every string and vector that allocates. The link fails when a name here names no function of
# the module (web-link.cmake), and the checked page traps when one of them reaches a wait after all.
# MODULARIZE makes each run an instance of its own, started by korval_start.js. What the page
# never needs stays out of korval.js: a text decoder of its own (every browser has TextDecoder),
# code made from strings (which the page's policy forbids) and longjmp (the program has none).
set(korval_never_waits std::__2::__libcpp_allocate* out __vfprintf_internal printf_core pop_arg)
# The record of a game runs beside the program and never waits: its checks, its texts and links, and
# those calls of the recording and replaying machines that only pass on or note what goes by. Their
# waits (`waitUntil`, `takeEvents`, the end) stay instrumented. The build that replays has more of them.
list(APPEND korval_never_waits
  korval::Sha256::* korval::GameChecks::* korval::RecordClock::* korval::RecordingMachine::Tap::*
  korval::shortestNumber* korval_web_record_text korval_web_record_link)
foreach(call offersGraphics timing steadySeconds secondsSinceMidnight show sound silence beep holding started
             ended*Program record now ~RecordingMachine)
  list(APPEND korval_never_waits korval::RecordingMachine::${call}*)
endforeach()
set(korval_replay_never_waits ${korval_never_waits}
  korval::ReplayingMachine::PlayerEvents::* korval::readRecord* korval::recordText* korval::numberOfText*)
foreach(call offersGraphics timing steadySeconds secondsSinceMidnight sound started ended*Program compare)
  list(APPEND korval_replay_never_waits korval::ReplayingMachine::${call}*)
endforeach()
foreach(call offersGraphics timing steadySeconds secondsSinceMidnight show)
  list(APPEND korval_replay_never_waits korval::*::FastReplayMachine::${call}*)
endforeach()
list(JOIN korval_never_waits "," korval_never_waits)
list(JOIN korval_replay_never_waits "," korval_replay_never_waits)

# One build of the page's program, NAME.js and NAME.wasm in `directory`, made with the `build` of
# builds/ (recording: the one a visit starts, korval_start.js in its script; replaying: the one
# the page fetches to replay a game), linked with the options that follow.
function(korval_web_build target directory name build)
  add_executable(${target} ${CMAKE_SOURCE_DIR}/src/machines/browser/browser_main.cpp
                           ${CMAKE_SOURCE_DIR}/src/machines/browser/builds/${build}.cpp)
  target_link_libraries(${target} PRIVATE korval_program korval_browser_machine korval_warnings)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${directory} OUTPUT_NAME ${name})
  if(build STREQUAL "recording")
    set(never_waits ${korval_never_waits})
    set(factory createKorval)
    set(start --extern-post-js ${korval_web_start})
  else()
    set(never_waits ${korval_replay_never_waits})
    set(factory createKorvalReplay)
    set(start)
  endif()
  target_link_options(${target} PRIVATE
    -sASYNCIFY -sASYNCIFY_IMPORTS=korval_web_sleep,korval_web_start_again -sASYNCIFY_STACK_SIZE=65536
    -sASYNCIFY_REMOVE=${never_waits}
    -sMODULARIZE -sEXPORT_NAME=${factory}
    -sENVIRONMENT=web -sFILESYSTEM=0 -sMALLOC=emmalloc -sTEXTDECODER=2 -sDYNAMIC_EXECUTION=0 -sSUPPORT_LONGJMP=0
    -sINCOMING_MODULE_JS_API=onAbort,onRuntimeInitialized,instantiateWasm
    -sEXPORTED_FUNCTIONS=_main,_korval_web_key_down,_korval_web_key_up,_korval_web_keys_lost,_korval_web_clicked,_korval_web_hold,_korval_web_quit,_korval_web_pad_look,_korval_web_pad_button,_korval_web_pad_stick,_korval_web_pad_gone,_korval_web_record_text,_korval_web_record_link,_korval_web_longest_record,_korval_web_replay_asked
    ${start} ${ARGN})
  foreach(library IN LISTS korval_web_libraries)
    target_link_options(${target} PRIVATE "SHELL:--js-library ${library}")
  endforeach()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${korval_web_libraries} ${korval_web_start}
                                                    ${CMAKE_SOURCE_DIR}/cmake/web-link.cmake)
  set(environment)
  if(korval_node_environment)
    set(environment -D${korval_node_environment})
  endif()
  set_property(TARGET ${target} PROPERTY CXX_LINKER_LAUNCHER
               ${CMAKE_COMMAND} ${environment} -P ${CMAKE_SOURCE_DIR}/cmake/web-link.cmake -- ${korval_terser} --)
endfunction()

set(korval_page_dir ${CMAKE_SOURCE_DIR}/src/machines/browser/page)
file(GLOB_RECURSE korval_page_files CONFIGURE_DEPENDS RELATIVE ${korval_page_dir} ${korval_page_dir}/*)

# Until the program runs (and when it cannot), the page looks as on the default phosphor: its
# colour, the first of the one table in src/platform/monitor.h, stands in the page's files as
# @KORVAL_PHOSPHOR@ (#rrggbb).
set(korval_monitor ${CMAKE_SOURCE_DIR}/src/platform/monitor.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${korval_monitor})
file(READ ${korval_monitor} text)
if(NOT text MATCHES "phosphors{[ \n]*Phosphor{\"[a-z]+\", \"[^\"]*\", {([0-9]+), ([0-9]+), ([0-9]+)}}")
  message(FATAL_ERROR "${korval_monitor} has no table of phosphors whose first colour the page could take")
endif()
math(EXPR colour "(${CMAKE_MATCH_1} << 16) | (${CMAKE_MATCH_2} << 8) | ${CMAKE_MATCH_3} | 0x1000000"
     OUTPUT_FORMAT HEXADECIMAL)
string(SUBSTRING ${colour} 3 6 colour)
set(KORVAL_PHOSPHOR "#${colour}")

# The icons the page's files name, and only those, come with it.
set(korval_page_icons)
foreach(file IN LISTS korval_page_files)
  file(READ ${korval_page_dir}/${file} text)
  string(REGEX MATCHALL "icons/korval-(maskable-)?[0-9]+\\.png" named "${text}")
  list(APPEND korval_page_icons ${named})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${korval_page_dir}/${file})
endforeach()
list(REMOVE_DUPLICATES korval_page_icons)
list(TRANSFORM korval_page_icons REPLACE "^icons/" "" OUTPUT_VARIABLE korval_icon_names)
list(JOIN korval_icon_names "," korval_icon_names)

# The files of one version of the page, which the offline cache keeps together: all but the worker
# itself, which the browser keeps and renews on its own.
set(korval_version_files korval.js korval.wasm ${korval_page_files})
# The build that replays is kept when the page first fetches it, not with the rest.
set(korval_later_files korval-replay.js korval-replay.wasm)
list(REMOVE_ITEM korval_version_files sw.js)
if(KORVAL_WEB_ICONS_DIR)
  list(APPEND korval_version_files ${korval_page_icons})
endif()
list(JOIN korval_version_files "," korval_version_list)
list(JOIN korval_later_files "," korval_later_list)

# The page of `program` put together in its directory: every file of page/ (written as the
# build configures, with the values above), the icons and the version's list of files
# (version.json), once every file is in place. Its targets are named after `program`:
# korval-page-icons and korval-version for korval.
function(korval_web_page program)
  get_target_property(directory ${program} RUNTIME_OUTPUT_DIRECTORY)
  set(written)
  foreach(file IN LISTS korval_page_files)
    if(file MATCHES "\\.js$")
      set(writer ${korval_terser})
    elseif(file MATCHES "\\.css$")
      set(writer ${korval_cleancss})
    else()
      configure_file(${korval_page_dir}/${file} ${directory}/${file} @ONLY)
      continue()
    endif()
    set(configured ${CMAKE_CURRENT_BINARY_DIR}/page/${file})
    configure_file(${korval_page_dir}/${file} ${configured} @ONLY)
    add_custom_command(OUTPUT ${directory}/${file} COMMAND ${writer} --output ${directory}/${file} ${configured}
                       DEPENDS ${configured} COMMENT "Writing ${program}'s ${file}" VERBATIM)
    list(APPEND written ${directory}/${file})
  endforeach()
  add_custom_target(${program}-version ALL
                    DEPENDS ${written}
                    COMMAND ${CMAKE_COMMAND} -DDIR=${directory} -DFILES=${korval_version_list} -DLATER=${korval_later_list}
                            -P ${CMAKE_SOURCE_DIR}/cmake/web-version.cmake
                    COMMENT "Listing the files of ${program}'s page" VERBATIM)
  add_dependencies(${program}-version ${program} ${program}-replay)
  if(KORVAL_WEB_ICONS_DIR)
    add_custom_target(${program}-page-icons ALL
                      COMMAND ${CMAKE_COMMAND} -DFROM=${KORVAL_WEB_ICONS_DIR} -DTO=${directory}/icons
                              -DNAMES=${korval_icon_names} -P ${CMAKE_SOURCE_DIR}/cmake/copy-icons.cmake
                      COMMENT "Copying the icons to ${program}'s page" VERBATIM)
    add_dependencies(${program}-version ${program}-page-icons)
  endif()
endfunction()

# The page's two builds of the program.
function(korval_web_program target directory)
  korval_web_build(${target} ${directory} korval recording ${ARGN})
  korval_web_build(${target}-replay ${directory} korval-replay replaying ${ARGN})
endfunction()

korval_web_program(korval ${KORVAL_WEB_DIR})
korval_web_page(korval)
# The same program with emscripten's assertions, in a page of its own beside the page: among them
# Asyncify's, which trap when a call left uninstrumented reaches a wait. The browser test plays it.
set(KORVAL_WEB_CHECKED_DIR ${KORVAL_WEB_DIR}-checked CACHE PATH "Where the page of the checked program is put together")
korval_web_program(korval-checked ${KORVAL_WEB_CHECKED_DIR} -sASSERTIONS)
korval_web_page(korval-checked)
