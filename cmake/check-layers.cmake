# Fails when an #include in a .cpp or .h file under SOURCE_DIR runs upward: from a folder
# to one of a higher layer, or between two folders of SEPARATE (the machines, which never know
# each other; what lies in SEPARATE itself they may share). A file may include its own folder and
# every layer below it. The test tools (the folders TOOLS under TOOLS_ROOT: the soak in tests/)
# stand above every layer and may include any of them; nothing under SOURCE_DIR includes them.
#
#   cmake -DSOURCE_DIR=src "-DLAYERS=platform services ..." -DSEPARATE=machines
#         -DTOOLS_ROOT=tests "-DTOOLS=soak" -P check-layers.cmake
#
# LAYERS lists the top-level folders from the bottom up. An include is read as the compiler reads
# it: "..." beside the including file when such a file is there, else from SOURCE_DIR; <...> from
# SOURCE_DIR when it names a file there (the include path holds SOURCE_DIR, so both forms reach it);
# either from TOOLS_ROOT when it names a file of a tool there and none under SOURCE_DIR.

foreach(variable SOURCE_DIR LAYERS SEPARATE TOOLS_ROOT TOOLS)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "check-layers.cmake needs -D${variable}=...")
  endif()
endforeach()
string(REPLACE " " ";" LAYERS "${LAYERS}")
string(REPLACE " " ";" TOOLS "${TOOLS}")
foreach(root SOURCE_DIR TOOLS_ROOT)
  cmake_path(ABSOLUTE_PATH ${root} NORMALIZE)
  string(REGEX REPLACE "/$" "" ${root} "${${root}}")
endforeach()

# Whether an include names a file of a test tool, and not one under SOURCE_DIR.
function(names_tool included result_var)
  string(REPLACE "/" ";" parts "${included}")
  list(GET parts 0 top)
  list(FIND TOOLS "${top}" tool)
  if(NOT EXISTS "${SOURCE_DIR}/${included}" AND tool GREATER -1 AND EXISTS "${TOOLS_ROOT}/${included}")
    set(${result_var} TRUE PARENT_SCOPE)
  else()
    set(${result_var} FALSE PARENT_SCOPE)
  endif()
endfunction()

# The layer of a path relative to SOURCE_DIR (its index in LAYERS, or -1) and, in SEPARATE, its
# own folder there.
function(layer_of path layer_var unit_var)
  string(REPLACE "/" ";" parts "${path}")
  list(LENGTH parts depth)
  set(layer -1)
  set(unit "")
  if(depth GREATER 1)
    list(GET parts 0 top)
    list(FIND LAYERS "${top}" layer)
    set(unit "${top}")
    if(top STREQUAL SEPARATE AND depth GREATER 2)
      list(GET parts 1 inner)
      set(unit "${top}/${inner}")
    endif()
  endif()
  set(${layer_var} ${layer} PARENT_SCOPE)
  set(${unit_var} "${unit}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h")
list(SORT files)
set(breaches)
foreach(file IN LISTS files)
  layer_of("${file}" file_layer file_unit)
  if(file_layer EQUAL -1)
    list(APPEND breaches "${file} is in no layer (the layers, bottom up: ${LAYERS})")
    continue()
  endif()
  cmake_path(GET file PARENT_PATH file_folder)
  file(STRINGS "${SOURCE_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]*)[\">].*$" "\\1;\\2" include "${line}")
    list(GET include 0 form)
    list(GET include 1 included)
    set(beside "${file_folder}/${included}")
    names_tool("${included}" tool)
    if(tool AND NOT (form STREQUAL "\"" AND file_folder AND EXISTS "${SOURCE_DIR}/${beside}"))
      list(APPEND breaches "${file} (${file_unit}) includes ${included} of the test tools, which the program must not know")
      continue()
    endif()
    if(form STREQUAL "<")
      if(NOT EXISTS "${SOURCE_DIR}/${included}")
        continue()  # a system or library header
      endif()
      set(target "${included}")
    elseif(file_folder AND EXISTS "${SOURCE_DIR}/${beside}")
      set(target "${beside}")
    else()
      set(target "${included}")
    endif()
    cmake_path(NORMAL_PATH target)
    layer_of("${target}" target_layer target_unit)
    if(target_layer EQUAL -1)
      continue()  # outside the layers: not ours to judge
    endif()
    if(target_layer GREATER file_layer)
      list(APPEND breaches "${file} (${file_unit}) includes ${target}, a higher layer (${target_unit})")
    elseif(target_layer EQUAL file_layer AND NOT target_unit STREQUAL file_unit AND NOT target_unit STREQUAL SEPARATE)
      list(APPEND breaches "${file} (${file_unit}) includes ${target} of ${target_unit}, which it must not know")
    endif()
  endforeach()
endforeach()

if(breaches)
  list(JOIN breaches "\n  " listed)
  message(FATAL_ERROR "Includes that run against the layers (bottom up: ${LAYERS}):\n  ${listed}")
endif()
list(LENGTH files checked)
message(STATUS "${checked} files, every include points down")
