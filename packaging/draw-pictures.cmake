# Draws the pictures the desktop needs from the program itself: runs korval-sim to the title
# screen, takes the frame buffer once the outline stands (before the towns' points come) and
# turns it into the icons; keeps the whole title screen and a game just begun as screenshots.
# Each screen throws away the keys typed ahead, so every key waits for its screen.
#
#   cmake -DSIM=korval-sim -DICON_TOOL=korval-icon -DOUTPUT_DIR=dir -DSIZES="32;48" -P draw-pictures.cmake

foreach(variable SIM ICON_TOOL OUTPUT_DIR SIZES)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "draw-pictures.cmake needs -D${variable}=...")
  endif()
endforeach()

file(MAKE_DIRECTORY "${OUTPUT_DIR}")
set(frame "${OUTPUT_DIR}/outline.pbm")
set(commands "${OUTPUT_DIR}/title-commands.txt")
file(WRITE "${commands}"
  "until Inlezen plaatsen\n"
  "pixels ${frame}\n"
  "until-clear\n"
  "pixels ${OUTPUT_DIR}/screenshot-title.png\n"
  "until MAAK UW KEUZE\n"
  "run 0.5\n"
  "key 1\n"
  "until Niveau 2\n"
  "run 0.5\n"
  "key 1\n"
  "until Wijs aan:\n"
  "run 2\n"
  "pixels ${OUTPUT_DIR}/screenshot-game.png\n"
  "quit\n")
execute_process(COMMAND "${SIM}" INPUT_FILE "${commands}" OUTPUT_VARIABLE replies RESULT_VARIABLE status)
string(REGEX MATCHALL "\"width\":720" pictures "${replies}")
list(LENGTH pictures pictureCount)
if(NOT status EQUAL 0 OR NOT pictureCount EQUAL 3)
  message(FATAL_ERROR "korval-sim did not show the title screen and a game (status ${status}):\n${replies}")
endif()

foreach(size IN LISTS SIZES)
  execute_process(COMMAND "${ICON_TOOL}" "${frame}" "${OUTPUT_DIR}/korval-${size}.png" ${size} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "korval-icon failed for ${size} pixels")
  endif()
endforeach()
