# Regenerates every asset into a scratch folder and compares it byte for byte
# with the committed file of the same name, so data/ cannot drift from its
# generator. Run by CTest with GENERATOR, OUTPUT_DIR and DATA_DIR set, and
# EMULATOR (the command that runs it, space-separated) when cross-built.
file(REMOVE_RECURSE ${OUTPUT_DIR})
file(MAKE_DIRECTORY ${OUTPUT_DIR})
separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")
execute_process(COMMAND ${emulator} ${GENERATOR} ${OUTPUT_DIR} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "asset_generator failed with status ${status}")
endif()
set(names planet.png tile_01.png heart.png heart_container.png walker.png jump.wav pickup_heart.wav)
foreach(name ${names})
  if(NOT EXISTS ${OUTPUT_DIR}/${name})
    message(FATAL_ERROR "asset_generator did not write ${name}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT_DIR}/${name} ${DATA_DIR}/${name}
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "data/${name} differs from what asset_generator writes: run `make assets`")
  endif()
endforeach()
file(GLOB written RELATIVE ${OUTPUT_DIR} ${OUTPUT_DIR}/*)
list(LENGTH written written_count)
list(LENGTH names expected_count)
if(NOT written_count EQUAL expected_count)
  message(FATAL_ERROR "asset_generator wrote ${written}, expected exactly ${names}")
endif()
