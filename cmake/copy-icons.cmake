# Copies the icons NAMES (comma-separated, such as korval-32.png,korval-192.png) that a native build
# drew from FROM to TO.
#   cmake -DFROM=build/icons -DTO=build/web/icons -DNAMES=korval-32.png -P copy-icons.cmake
string(REPLACE "," ";" names "${NAMES}")
foreach(name IN LISTS names)
  if(NOT EXISTS "${FROM}/${name}")
    message(FATAL_ERROR "No ${name} in ${FROM}: build the native target korval-icons first (make web does)")
  endif()
  file(COPY "${FROM}/${name}" DESTINATION "${TO}")
endforeach()
