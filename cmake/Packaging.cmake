# Installing and packaging: the two programs, the desktop entry, the icons drawn by the program
# itself, the man pages, the AppStream metadata and the documentation; `cpack` (make package)
# turns the same install into a Debian package.

include(GNUInstallDirs)

# The day the version in project() was released, for the man pages and the AppStream release.
set(KORVAL_RELEASE_DATE "2026-12-22")
set(korval_icon_sizes 32 48 64 128 192 256 512)
set(korval_metainfo_id nl.korval.Korval)

if(TARGET korval-sim)
  target_compile_definitions(korval-sim PRIVATE KORVAL_VERSION="${PROJECT_VERSION}")
endif()

# The icons are drawn from the outline on the title screen, by the simulator and a small tool.
add_executable(korval-icon ${CMAKE_SOURCE_DIR}/packaging/icon/korval_icon.cpp)
target_include_directories(korval-icon PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(korval-icon PRIVATE korval_sim_machine korval_warnings)

set(korval_icons_dir ${CMAKE_BINARY_DIR}/icons)
set(korval_icons)
foreach(size IN LISTS korval_icon_sizes)
  list(APPEND korval_icons ${korval_icons_dir}/korval-${size}.png)
endforeach()
add_custom_command(
  OUTPUT ${korval_icons}
  COMMAND ${CMAKE_COMMAND} -DSIM=$<TARGET_FILE:korval-sim> -DICON_TOOL=$<TARGET_FILE:korval-icon>
          -DOUTPUT_DIR=${korval_icons_dir} "-DSIZES=${korval_icon_sizes}"
          -P ${CMAKE_SOURCE_DIR}/packaging/draw-icons.cmake
  DEPENDS korval-sim korval-icon ${CMAKE_SOURCE_DIR}/packaging/draw-icons.cmake
  COMMENT "Drawing the icons from the title screen"
  VERBATIM)
add_custom_target(korval-icons ALL DEPENDS ${korval_icons})

set(korval_packaging_dir ${CMAKE_BINARY_DIR}/packaging)
configure_file(packaging/korval.6.in ${korval_packaging_dir}/korval.6 @ONLY)
configure_file(packaging/korval-sim.6.in ${korval_packaging_dir}/korval-sim.6 @ONLY)
configure_file(packaging/${korval_metainfo_id}.metainfo.xml.in ${korval_packaging_dir}/${korval_metainfo_id}.metainfo.xml @ONLY)

install(TARGETS korval korval-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES packaging/korval.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size IN LISTS korval_icon_sizes)
  install(FILES ${korval_icons_dir}/korval-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME korval.png)
endforeach()
install(FILES ${korval_packaging_dir}/korval.6 ${korval_packaging_dir}/korval-sim.6
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${korval_packaging_dir}/${korval_metainfo_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The README with the pictures it shows.
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/screens DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs FILES_MATCHING PATTERN "*.png")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korval)
set(CPACK_PACKAGE_VENDOR "Het team Korval")
set(CPACK_PACKAGE_CONTACT "Het team Korval <team@korval.nl>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "geography game: find the towns of Korval on the map")
set(CPACK_PACKAGE_DESCRIPTION
    "Korval is a geography game from the days of one-colour PC screens. It draws
the outline of the country Korval and names one town after another, and the
player steers a small cross onto each town with the arrow keys within 150
seconds. All its texts are Dutch.
The package also holds korval-sim, the game on a simulated machine driven by
commands.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
include(CPack)

if(KORVAL_TESTS)
  set(korval_packaging_tests ${CMAKE_SOURCE_DIR}/tests/packaging)
  add_test(NAME packaging.desktop_entry
           COMMAND desktop-file-validate ${CMAKE_SOURCE_DIR}/packaging/korval.desktop)
  add_test(NAME packaging.metainfo
           COMMAND appstreamcli validate --no-net --explain ${korval_packaging_dir}/${korval_metainfo_id}.metainfo.xml)
  add_test(NAME packaging.man_pages
           COMMAND ${korval_packaging_tests}/check-man-pages.sh ${korval_packaging_dir}/korval.6 ${korval_packaging_dir}/korval-sim.6)
  add_test(NAME packaging.versions
           COMMAND ${korval_packaging_tests}/check-versions.sh ${PROJECT_VERSION} $<TARGET_FILE:korval> $<TARGET_FILE:korval-sim>)
  add_test(NAME packaging.debian_package
           COMMAND ${korval_packaging_tests}/check-package.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION} ${korval_icon_sizes})
endif()
