# The Windows build's own settings (make windows; the toolchain file is
# cmake/mingw-w64-x86_64.cmake).
#
# The player gets quillet.exe and SDL2.dll only: the C and C++ runtimes and
# the POSIX threads that std::thread runs on are linked in. No timestamp goes
# into a PE header, so two builds of the same sources give the same bytes.
#
# -static takes every library as its archive; SDL2 alone stays a DLL, since
# pkg-config's -lSDL2 reaches the link as the full path of its import
# library. (winpthread's archive as a whole would also bring its own version
# resource, which clashes with the game's.)
add_link_options(-static -Wl,--no-insert-timestamp)
# ld lays the import table out in the order of its import libraries' paths,
# so SDL2's is linked from a copy in the build tree: its path is then relative
# and sorts after the system's wherever the deps were built, and the exe's
# bytes do not depend on that folder.
get_target_property(sdl2_libraries PkgConfig::SDL2 INTERFACE_LINK_LIBRARIES)
set(sdl2_in_tree)
foreach(library IN LISTS sdl2_libraries)
  get_filename_component(name "${library}" NAME)
  if(name STREQUAL "libSDL2.dll.a")
    configure_file("${library}" ${CMAKE_BINARY_DIR}/import_libraries/libSDL2.dll.a COPYONLY)
    set(library ${CMAKE_BINARY_DIR}/import_libraries/libSDL2.dll.a)
  endif()
  list(APPEND sdl2_in_tree "${library}")
endforeach()
set_target_properties(PkgConfig::SDL2 PROPERTIES INTERFACE_LINK_LIBRARIES "${sdl2_in_tree}")
# Wide Windows API throughout; a build for Windows 7 and later.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
# stb's headers come from the host (libstb-dev), included as <stb/...>; the
# cross compiler gets that one folder, never the rest of /usr/include.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/host_headers)
file(CREATE_LINK /usr/include/stb ${CMAKE_BINARY_DIR}/host_headers/stb SYMBOLIC)
include_directories(SYSTEM AFTER ${CMAKE_BINARY_DIR}/host_headers)
