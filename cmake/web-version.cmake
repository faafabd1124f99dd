# Writes the list of one version of the page, DIR/version.json: the path of each of FILES
# (comma-separated, relative to DIR) with its size in bytes and its SHA-256. The offline cache
# takes a version only when every file it fetched matches this list, and names the version by the
# list's own digest. The files of LATER are listed as well, marked "later": the cache keeps each
# when the page first fetches it, once it matches. The list is rewritten only when it changes.
#   cmake -DDIR=build/web -DFILES=index.html,korval.js -DLATER=korval-replay.js -P web-version.cmake
string(REPLACE "," ";" files "${FILES}")
string(REPLACE "," ";" later "${LATER}")
list(APPEND files ${later})
list(SORT files)
set(entries)
foreach(path IN LISTS files)
  if(NOT EXISTS "${DIR}/${path}")
    message(FATAL_ERROR "The page has no ${path} in ${DIR} to list")
  endif()
  file(SIZE "${DIR}/${path}" size)
  file(SHA256 "${DIR}/${path}" digest)
  set(mark)
  list(FIND later "${path}" at)
  if(at GREATER -1)
    set(mark ", \"later\": true")
  endif()
  list(APPEND entries "  {\"path\": \"${path}\", \"size\": ${size}, \"sha256\": \"${digest}\"${mark}}")
endforeach()
list(JOIN entries ",\n" entries)
file(WRITE "${DIR}/version.json.new" "{\"files\": [\n${entries}\n]}\n")
file(COPY_FILE "${DIR}/version.json.new" "${DIR}/version.json" ONLY_IF_DIFFERENT)
file(REMOVE "${DIR}/version.json.new")
