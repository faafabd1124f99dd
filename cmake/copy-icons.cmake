# Copies the icons a native build drew (korval-<size>.png) from FROM to TO.
#   cmake -DFROM=build/icons -DTO=build/web/icons -P copy-icons.cmake
file(GLOB icons "${FROM}/korval-*.png")
if(NOT icons)
  message(FATAL_ERROR "No icons in ${FROM}: build the native target korval-icons first (make web does)")
endif()
file(COPY ${icons} DESTINATION "${TO}")
