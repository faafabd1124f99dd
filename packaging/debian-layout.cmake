# Run by CPack on the staged install, before it packs it: gives the package the layout debhelper
# gives the one dpkg-buildpackage makes. The programs move to Debian's folder for games and lose
# their symbols and the compiler's notes, the man pages are compressed, and the Debian changelog
# joins the documentation.

set(prefix "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")

set(installed "${prefix}/${CPACK_KORVAL_BINDIR}")
set(packaged "${prefix}/${CPACK_KORVAL_PACKAGE_BINDIR}")
if(NOT installed STREQUAL packaged)
  file(MAKE_DIRECTORY "${packaged}")
  foreach(program IN LISTS CPACK_KORVAL_PROGRAMS)
    file(RENAME "${installed}/${program}" "${packaged}/${program}")
  endforeach()
  file(GLOB left "${installed}/*")
  if(NOT left)
    file(REMOVE_RECURSE "${installed}")
  endif()
endif()
foreach(program IN LISTS CPACK_KORVAL_PROGRAMS)
  execute_process(COMMAND "${CPACK_KORVAL_STRIP}" --remove-section=.comment --remove-section=.note "${packaged}/${program}"
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()

file(GLOB_RECURSE pages "${prefix}/${CPACK_KORVAL_MANDIR}/*")
foreach(page IN LISTS pages)
  execute_process(COMMAND "${CPACK_KORVAL_GZIP}" -9nf "${page}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()

execute_process(COMMAND "${CPACK_KORVAL_GZIP}" -9nc "${CPACK_KORVAL_CHANGELOG}"
                OUTPUT_FILE "${prefix}/${CPACK_KORVAL_DOCDIR}/changelog.gz" COMMAND_ERROR_IS_FATAL ANY)
