# The controls, written once: packaging/controls.tsv (key, gamepad, touch,
# what it does) is turned by controls_table.awk into the manual page's KEYS,
# the AppStream and package descriptions' lists and the web page's table, at
# configure time; editing the data file reconfigures. The README's table is
# made from it too, by hand, and the test controls_table_in_readme checks it.
#
#   quillet_controls_text(FORMAT VAR)   FORMAT: man, appstream, deb or html
find_program(QUILLET_AWK NAMES awk mawk gawk REQUIRED)
set(QUILLET_CONTROLS_SOURCE ${CMAKE_SOURCE_DIR}/packaging/controls.tsv)
set(QUILLET_CONTROLS_SCRIPT ${CMAKE_SOURCE_DIR}/packaging/controls_table.awk)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QUILLET_CONTROLS_SOURCE}
                                                                                  ${QUILLET_CONTROLS_SCRIPT})

function(quillet_controls_text format variable)
  execute_process(
    COMMAND ${QUILLET_AWK} -v format=${format} -f ${QUILLET_CONTROLS_SCRIPT} ${QUILLET_CONTROLS_SOURCE}
    OUTPUT_VARIABLE text
    ERROR_VARIABLE error
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "The controls in ${QUILLET_CONTROLS_SOURCE} could not be read: ${error}")
  endif()
  string(REGEX REPLACE "\n$" "" text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()
