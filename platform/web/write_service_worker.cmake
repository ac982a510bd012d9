# Writes the service worker for the files of one build:
#   cmake -DWEB_DIR=... -DFILES="a|b|..." -DTEMPLATE=... -P write_service_worker.cmake
# The cache is named by a hash of every file's name and contents, so any
# changed byte gives a new cache and the old one is dropped. It writes only
# when the result differs, so an unchanged build keeps its worker.
string(REPLACE "|" ";" FILES "${FILES}")
foreach(file ${FILES})
  if(NOT EXISTS ${WEB_DIR}/${file})
    message(FATAL_ERROR "write_service_worker: ${WEB_DIR}/${file} is missing")
  endif()
  file(SHA256 ${WEB_DIR}/${file} digest)
  string(APPEND listing "${file} ${digest}\n")
  string(APPEND quoted "\"${file}\", ")
endforeach()
string(SHA256 hash "${listing}")
string(SUBSTRING ${hash} 0 16 hash)
string(REGEX REPLACE ", $" "" quoted "${quoted}")
set(QUILLET_CACHE "quillet-${hash}")
set(QUILLET_FILES "[${quoted}]")
configure_file(${TEMPLATE} ${WEB_DIR}/service_worker.js @ONLY)
