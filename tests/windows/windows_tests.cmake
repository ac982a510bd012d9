# The Windows build's tests, run under wine (CMAKE_CROSSCOMPILING_EMULATOR):
# the pure ones shared with Linux, and the Windows forms of the platform
# (the file store, data files in binary mode and by wide paths).
function(quillet_windows_test_program name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE quillet_test_support ${QUILLET_TEST_LIBS} GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE QUILLET_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                             QUILLET_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # No test reads or writes the user's folders: wine's profile is the build's
  # own (scripts/wine_run.sh), and the file tests name scratch folders.
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} DISCOVERY_TIMEOUT 120
                       PROPERTIES TIMEOUT 300 LABELS windows)
endfunction()

file(GLOB GAME_TESTS CONFIGURE_DEPENDS game/*.cpp)
set(QUILLET_TEST_LIBS quillet_replay_core quillet_game)
quillet_windows_test_program(game_tests ${GAME_TESTS})

file(GLOB GAME_DRAW_TESTS CONFIGURE_DEPENDS game/draw/*.cpp)
set(QUILLET_TEST_LIBS quillet_game)
quillet_windows_test_program(game_draw_tests ${GAME_DRAW_TESTS})

set(QUILLET_TEST_LIBS quillet_audio)
quillet_windows_test_program(audio_tests audio/mixer_test.cpp)

set(QUILLET_TEST_LIBS quillet_platform_shared quillet_input_recording)
# The shared frame step and keeping rule among them.
quillet_windows_test_program(platform_tests platform/input_sources_test.cpp platform/input_sources_in_play_test.cpp
                             platform/fullscreen_toggle_test.cpp platform/world_keeping_test.cpp
                             platform/frame_step_test.cpp platform/away_pause_test.cpp platform/key_bindings_test.cpp
                             platform/pad_bindings_test.cpp
                             platform/sound_settings_test.cpp)

# The file store alone, without SDL (whose WinMain the test program would
# otherwise take).
file(GLOB WINDOWS_TESTS CONFIGURE_DEPENDS windows/*_test.cpp)
set(QUILLET_TEST_LIBS quillet_platform_shared quillet_game shell32 ole32 uuid)
quillet_windows_test_program(windows_platform_tests ${WINDOWS_TESTS}
                             ${CMAKE_SOURCE_DIR}/platform/sdl/saved_world_file_windows.cpp
                             ${CMAKE_SOURCE_DIR}/platform/sdl/utf8_windows.cpp)
