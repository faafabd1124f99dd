# Draws the desktop icons from the program itself: runs korval-sim to the title screen, takes
# the frame buffer once the outline stands (before the towns' points come) and turns it into
# square icons with korval-icon: korval-SIZE.png of each of SIZES, and korval-maskable-SIZE.png
# of each of MASKABLE_SIZES (none without), for the systems that cut an icon to a shape of their own.
#
#   cmake -DSIM=korval-sim -DICON_TOOL=korval-icon -DOUTPUT_DIR=dir -DSIZES="32;48" [-DMASKABLE_SIZES=512] \
#         -P draw-icons.cmake

foreach(variable SIM ICON_TOOL OUTPUT_DIR SIZES)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "draw-icons.cmake needs -D${variable}=...")
  endif()
endforeach()

file(MAKE_DIRECTORY "${OUTPUT_DIR}")
set(frame "${OUTPUT_DIR}/outline.pbm")
set(commands "${OUTPUT_DIR}/title-commands.txt")
file(WRITE "${commands}" "until Inlezen plaatsen\npixels ${frame}\nquit\n")
execute_process(COMMAND "${SIM}" INPUT_FILE "${commands}" OUTPUT_VARIABLE replies RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT replies MATCHES "\"width\":720")
  message(FATAL_ERROR "korval-sim did not show the title screen (status ${status}):\n${replies}")
endif()

foreach(size IN LISTS SIZES)
  execute_process(COMMAND "${ICON_TOOL}" "${frame}" "${OUTPUT_DIR}/korval-${size}.png" ${size} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "korval-icon failed for ${size} pixels")
  endif()
endforeach()

foreach(size IN LISTS MASKABLE_SIZES)
  execute_process(COMMAND "${ICON_TOOL}" "${frame}" "${OUTPUT_DIR}/korval-maskable-${size}.png" ${size} maskable
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "korval-icon failed for a maskable icon of ${size} pixels")
  endif()
endforeach()
