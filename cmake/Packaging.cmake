# Installing and packaging: the two programs, the desktop entry, the icons drawn by the program
# itself, the man pages, the AppStream metadata and the documentation; `cpack` (make package)
# turns the same install into a Debian package, laid out as debian/ lays out its own.

include(GNUInstallDirs)

set(korval_icon_sizes 32 48 64 128 192 256 512)
# The page's installed app, on a system that cuts its icons to a shape of its own.
set(korval_maskable_icon_sizes 512)
set(korval_metainfo_id nl.korval.Korval)
# Debian keeps games in /usr/games; an install of our own keeps them in the prefix's bin.
set(korval_package_bindir games)

set(KORVAL_HOMEPAGE "" CACHE STRING "The project's web site, for the metadata and the package; left out while empty")
string(REGEX REPLACE "/+$" "" korval_homepage "${KORVAL_HOMEPAGE}")

# The newest entry of debian/changelog dates the release, for the man pages and the AppStream
# release, as it dates the packages dpkg builds.
file(STRINGS ${CMAKE_SOURCE_DIR}/debian/changelog korval_changelog_trailer REGEX "^ -- " LIMIT_COUNT 1)
if(NOT korval_changelog_trailer MATCHES ">  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "debian/changelog: no date in its newest entry: '${korval_changelog_trailer}'")
endif()
string(FIND "JanFebMarAprMayJunJulAugSepOctNovDec" "${CMAKE_MATCH_2}" korval_month)
if(korval_month EQUAL -1)
  message(FATAL_ERROR "debian/changelog: no month called ${CMAKE_MATCH_2}")
endif()
math(EXPR korval_month "${korval_month} / 3 + 101")
math(EXPR korval_day "${CMAKE_MATCH_1} + 100")
string(SUBSTRING ${korval_month} 1 2 korval_month)
string(SUBSTRING ${korval_day} 1 2 korval_day)
set(KORVAL_RELEASE_DATE "${CMAKE_MATCH_3}-${korval_month}-${korval_day}")

# debian/control describes the package once, for dpkg-buildpackage and for CPack.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/debian/changelog ${CMAKE_SOURCE_DIR}/debian/control)
file(READ ${CMAKE_SOURCE_DIR}/debian/control korval_control)
function(korval_control_field name output)
  if(NOT korval_control MATCHES "\n${name}: ([^\n]*)")
    message(FATAL_ERROR "debian/control has no ${name} field")
  endif()
  set(${output} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
korval_control_field(Maintainer korval_maintainer)
korval_control_field(Section korval_section)
korval_control_field(Priority korval_priority)
korval_control_field(Description korval_summary)
# The long description as plain text, which CPack lays out again as the control file wants it.
string(REGEX MATCH "\nDescription: [^\n]*((\n [^\n]*)*)" korval_description "${korval_control}")
string(REGEX REPLACE "\n \\.(\n|$)" "\n\n" korval_description "${CMAKE_MATCH_1}")
string(REGEX REPLACE "\n " "\n" korval_description "${korval_description}")
string(STRIP "${korval_description}" korval_description)

# The icons are drawn from the outline on the title screen, by the simulator and a small tool.
add_executable(korval-icon ${CMAKE_SOURCE_DIR}/packaging/icon/korval_icon.cpp)
target_include_directories(korval-icon PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(korval-icon PRIVATE korval_sim_machine korval_warnings)

set(korval_icons_dir ${CMAKE_BINARY_DIR}/icons)
set(korval_icons)
foreach(size IN LISTS korval_icon_sizes)
  list(APPEND korval_icons ${korval_icons_dir}/korval-${size}.png)
endforeach()
foreach(size IN LISTS korval_maskable_icon_sizes)
  list(APPEND korval_icons ${korval_icons_dir}/korval-maskable-${size}.png)
endforeach()
add_custom_command(
  OUTPUT ${korval_icons}
  COMMAND ${CMAKE_COMMAND} -DSIM=$<TARGET_FILE:korval-sim> -DICON_TOOL=$<TARGET_FILE:korval-icon>
          -DOUTPUT_DIR=${korval_icons_dir} "-DSIZES=${korval_icon_sizes}" "-DMASKABLE_SIZES=${korval_maskable_icon_sizes}"
          -P ${CMAKE_SOURCE_DIR}/packaging/draw-icons.cmake
  DEPENDS korval-sim korval-icon ${CMAKE_SOURCE_DIR}/packaging/draw-icons.cmake
  COMMENT "Drawing the icons from the title screen"
  VERBATIM)
add_custom_target(korval-icons ALL DEPENDS ${korval_icons})

set(korval_packaging_dir ${CMAKE_BINARY_DIR}/packaging)
configure_file(packaging/korval.6.in ${korval_packaging_dir}/korval.6 @ONLY)
configure_file(packaging/korval-sim.6.in ${korval_packaging_dir}/korval-sim.6 @ONLY)
# The metadata names the web site and its pictures only where there is one.
function(korval_metainfo homepage output)
  set(korval_homepage ${homepage})
  set(korval_metainfo_links)
  if(homepage)
    configure_file(${CMAKE_SOURCE_DIR}/packaging/metainfo-links.xml.in ${output}.links @ONLY)
    file(READ ${output}.links korval_metainfo_links)
  endif()
  configure_file(${CMAKE_SOURCE_DIR}/packaging/${korval_metainfo_id}.metainfo.xml.in ${output} @ONLY)
endfunction()
set(korval_metainfo ${korval_packaging_dir}/${korval_metainfo_id}.metainfo.xml)
korval_metainfo("${korval_homepage}" ${korval_metainfo})

install(TARGETS korval korval-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES packaging/korval.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size IN LISTS korval_icon_sizes)
  install(FILES ${korval_icons_dir}/korval-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME korval.png)
endforeach()
install(FILES ${korval_packaging_dir}/korval.6 ${korval_packaging_dir}/korval-sim.6
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${korval_metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The README with the pictures it shows, the changes, and the licence in the form Debian reads.
install(FILES README.md CHANGELOG.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/screens DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs FILES_MATCHING PATTERN "*.png")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korval)
set(CPACK_PACKAGE_VENDOR "The Korval developers")
set(CPACK_PACKAGE_CONTACT "${korval_maintainer}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${korval_summary}")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${korval_description}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${korval_homepage}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION ${korval_section})
set(CPACK_DEBIAN_PACKAGE_PRIORITY ${korval_priority})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# What debhelper does to a package, done to CPack's (packaging/debian-layout.cmake).
find_program(KORVAL_GZIP gzip)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/debian-layout.cmake)
set(CPACK_KORVAL_BINDIR ${CMAKE_INSTALL_BINDIR})
set(CPACK_KORVAL_PACKAGE_BINDIR ${korval_package_bindir})
set(CPACK_KORVAL_MANDIR ${CMAKE_INSTALL_MANDIR})
set(CPACK_KORVAL_DOCDIR ${CMAKE_INSTALL_DOCDIR})
set(CPACK_KORVAL_PROGRAMS korval korval-sim)
set(CPACK_KORVAL_CHANGELOG ${CMAKE_SOURCE_DIR}/debian/changelog)
set(CPACK_KORVAL_STRIP ${CMAKE_STRIP})
set(CPACK_KORVAL_GZIP ${KORVAL_GZIP})
include(CPack)

option(KORVAL_PACKAGING_TESTS "With KORVAL_TESTS: test the package, the metadata and the man pages" ON)
if(KORVAL_TESTS AND KORVAL_PACKAGING_TESTS)
  set(korval_packaging_tests ${CMAKE_SOURCE_DIR}/tests/packaging)
  set(korval_man_pages ${korval_packaging_dir}/korval.6 ${korval_packaging_dir}/korval-sim.6)
  # The metadata as it would read with a web site, to validate that form too.
  set(korval_metainfo_with_links ${korval_packaging_dir}/with-homepage/${korval_metainfo_id}.metainfo.xml)
  korval_metainfo(https://korval.example ${korval_metainfo_with_links})

  add_test(NAME packaging.desktop_entry COMMAND desktop-file-validate ${CMAKE_SOURCE_DIR}/packaging/korval.desktop)
  add_test(NAME packaging.metainfo
           COMMAND appstreamcli validate --no-net --explain ${korval_metainfo} ${korval_metainfo_with_links})
  add_test(NAME packaging.man_pages COMMAND ${korval_packaging_tests}/check-man-pages.sh ${korval_man_pages})
  add_test(NAME packaging.help COMMAND ${korval_packaging_tests}/check-help.sh $<TARGET_FILE:korval>
                                       ${korval_packaging_dir}/korval.6 $<TARGET_FILE:korval-sim> ${korval_packaging_dir}/korval-sim.6)
  add_test(NAME packaging.versions
           COMMAND ${korval_packaging_tests}/check-versions.sh ${PROJECT_VERSION} ${KORVAL_RELEASE_DATE} ${CMAKE_SOURCE_DIR}
                   $<TARGET_FILE:korval> $<TARGET_FILE:korval-sim>)
  add_test(NAME packaging.dist COMMAND ${korval_packaging_tests}/check-dist.sh ${CMAKE_SOURCE_DIR} ${PROJECT_VERSION})
  set_tests_properties(packaging.dist PROPERTIES SKIP_RETURN_CODE 77)

  # One package, built once, for every check that looks at it.
  set(korval_test_package_dir ${CMAKE_BINARY_DIR}/package-test)
  add_test(NAME packaging.build_package COMMAND ${korval_packaging_tests}/build-package.sh ${CMAKE_BINARY_DIR} ${korval_test_package_dir})
  add_test(NAME packaging.package_contents
           COMMAND ${korval_packaging_tests}/check-package.sh ${korval_test_package_dir} ${PROJECT_VERSION} ${korval_icon_sizes})
  add_test(NAME packaging.lintian COMMAND ${korval_packaging_tests}/check-lintian.sh ${korval_test_package_dir})
  set(korval_package_checks packaging.package_contents packaging.lintian)
  # The hardened defaults, and _FORTIFY_SOURCE only where the build optimises with GCC: the C
  # library of Debian 12 and Ubuntu 24.04 has the checked forms of snprintf and friends only for
  # GCC, so a clang build, fortified as it is, has nothing for hardening-check to find.
  if(KORVAL_HARDENING AND NOT KORVAL_SANITIZE)
    set(korval_unfortified $<$<NOT:$<CONFIG:${korval_optimised_configs}>>:--nofortify>)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      set(korval_unfortified --nofortify)
    endif()
    add_test(NAME packaging.hardening
             COMMAND ${korval_packaging_tests}/check-hardening.sh ${korval_test_package_dir} ${korval_unfortified})
    list(APPEND korval_package_checks packaging.hardening)
  endif()
  set_tests_properties(packaging.build_package PROPERTIES FIXTURES_SETUP korval_package)
  # The checks learn where the package puts each kind of file.
  set_tests_properties(${korval_package_checks} PROPERTIES FIXTURES_REQUIRED korval_package SKIP_RETURN_CODE 77 ENVIRONMENT
    "KORVAL_BINDIR=usr/${korval_package_bindir};KORVAL_MANDIR=usr/${CMAKE_INSTALL_MANDIR};KORVAL_DATADIR=usr/${CMAKE_INSTALL_DATADIR};KORVAL_DOCDIR=usr/${CMAKE_INSTALL_DOCDIR}")
endif()
