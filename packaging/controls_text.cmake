# The controls, written once: the table under "## Controls" in README.md
# (key, gamepad, touch, what it does) is turned by controls_table.awk into
# the manual page's KEYS, the AppStream and package descriptions' lists and
# the web page's table, at configure time; editing the README reconfigures.
#
#   quillet_controls_text(FORMAT VAR)   FORMAT: man, appstream, deb or html
find_program(QUILLET_AWK NAMES awk mawk gawk REQUIRED)
set(QUILLET_CONTROLS_SOURCE ${CMAKE_SOURCE_DIR}/README.md)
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
    message(FATAL_ERROR "The controls table of README.md could not be read: ${error}")
  endif()
  string(REGEX REPLACE "\n$" "" text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()
