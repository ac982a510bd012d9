# Cross-building for 64-bit Windows with Debian's mingw-w64 (POSIX threads,
# for std::thread). Programs built here run under wine through
# scripts/wine_run.sh, which keeps wine's prefix inside the build folder.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# The libraries built from Debian's sources (scripts/windows_deps.sh) live in
# QUILLET_WINDOWS_DEPS; nothing of the host's may be found for the target.
if(NOT QUILLET_WINDOWS_DEPS)
  set(QUILLET_WINDOWS_DEPS ${CMAKE_BINARY_DIR}/deps)
endif()
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${QUILLET_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} ${QUILLET_WINDOWS_DEPS}/lib/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Tests and build-time tools run under wine; the prefix sits beside the build.
if(NOT QUILLET_WINE_PREFIX)
  set(QUILLET_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine)
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUILLET_WINDOWS_DEPS QUILLET_WINE_PREFIX)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine_run.sh ${QUILLET_WINE_PREFIX}
                                   ${QUILLET_WINDOWS_DEPS}/bin)
