# Installing Quillet like any other Linux game, and its Debian package.
#
# `make install` (cmake --install) lays out, under the prefix:
#   bin/quillet                         the launcher (packaging/quillet.sh.in)
#   lib/quillet/quillet                 the game itself
#   share/quillet/data/                 the pictures and sounds it loads
#   share/applications/, share/metainfo/, share/icons/hicolor/NxN/apps/
#   share/man/man6/quillet.6.gz, share/doc/quillet/ (README, licence, changelog)
# The game opens data/... relative to its working directory; the launcher
# goes to share/quillet first, so the program itself stays as it is and
# `make run` from the source tree is untouched.
#
# `make package` builds the .deb with CPack; its Depends line is computed by
# dpkg-shlibdeps from what the game links. The desktop entry and the
# AppStream file are validated in the build when the validators are there
# (scripts/install_deps.sh package).

set(QUILLET_APP_ID io.github.quilletgame.Quillet)
set(QUILLET_HOMEPAGE https://github.com/quilletgame/quillet)
set(QUILLET_SCREENSHOT_BASE https://raw.githubusercontent.com/quilletgame/quillet/main/packaging/screenshots)
set(QUILLET_MAINTAINER "The Quillet developers <quilletgame@users.noreply.github.com>")
# The date of this version's release, the one place it is written: the
# changelog, the AppStream file and the manual page take it from here.
set(QUILLET_RELEASE_DATE 2026-12-16)
execute_process(COMMAND date -u -R -d "${QUILLET_RELEASE_DATE} 12:00:00 UTC"
                OUTPUT_VARIABLE QUILLET_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

# The controls, from packaging/controls.tsv (controls_text.cmake).
include(${CMAKE_SOURCE_DIR}/packaging/controls_text.cmake)
quillet_controls_text(man QUILLET_MAN_KEYS)
quillet_controls_text(appstream QUILLET_APPSTREAM_CONTROLS)
quillet_controls_text(deb QUILLET_DEB_CONTROLS)

set(QUILLET_BIN_DIR bin)
set(QUILLET_PROGRAM_DIR lib/quillet)
set(QUILLET_DATA_PARENT_DIR share/quillet)
set(QUILLET_DOC_DIR share/doc/quillet)
file(RELATIVE_PATH QUILLET_BIN_TO_DATA_PARENT /p/${QUILLET_BIN_DIR} /p/${QUILLET_DATA_PARENT_DIR})
file(RELATIVE_PATH QUILLET_BIN_TO_PROGRAM /p/${QUILLET_BIN_DIR} /p/${QUILLET_PROGRAM_DIR}/quillet)

set(PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
configure_file(${PACKAGING_DIR}/quillet.sh.in ${PACKAGING_OUT}/quillet @ONLY)
configure_file(${PACKAGING_DIR}/${QUILLET_APP_ID}.metainfo.xml.in ${PACKAGING_OUT}/${QUILLET_APP_ID}.metainfo.xml
               @ONLY)
configure_file(${PACKAGING_DIR}/changelog.in ${PACKAGING_OUT}/changelog @ONLY)
configure_file(${PACKAGING_DIR}/quillet.6.in ${PACKAGING_OUT}/quillet.6 @ONLY)

# Compressed documentation, without time stamps so the package is the same
# bytes on every build.
find_program(GZIP_PROGRAM gzip REQUIRED)
add_custom_command(
  OUTPUT ${PACKAGING_OUT}/changelog.gz ${PACKAGING_OUT}/quillet.6.gz
  COMMAND ${GZIP_PROGRAM} -9nc ${PACKAGING_OUT}/changelog > ${PACKAGING_OUT}/changelog.gz
  COMMAND ${GZIP_PROGRAM} -9nc ${PACKAGING_OUT}/quillet.6 > ${PACKAGING_OUT}/quillet.6.gz
  DEPENDS ${PACKAGING_OUT}/changelog ${PACKAGING_OUT}/quillet.6
  VERBATIM)

# The icon is drawn by the asset generator, like every other picture.
set(QUILLET_ICON_SIZES 64 128 256)
set(QUILLET_ICONS)
foreach(size ${QUILLET_ICON_SIZES})
  list(APPEND QUILLET_ICONS ${PACKAGING_OUT}/icons/icon_${size}.png)
endforeach()
add_custom_command(
  OUTPUT ${QUILLET_ICONS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PACKAGING_OUT}/icons
  COMMAND asset_generator --icons ${PACKAGING_OUT}/icons
  DEPENDS asset_generator
  COMMENT "Drawing the application icon")

set(QUILLET_PACKAGING_OUTPUTS ${QUILLET_ICONS} ${PACKAGING_OUT}/changelog.gz ${PACKAGING_OUT}/quillet.6.gz)
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(APPSTREAMCLI appstreamcli)
if(DESKTOP_FILE_VALIDATE AND APPSTREAMCLI)
  add_custom_command(
    OUTPUT ${PACKAGING_OUT}/metadata_valid.ok
    COMMAND ${DESKTOP_FILE_VALIDATE} ${PACKAGING_DIR}/${QUILLET_APP_ID}.desktop
    COMMAND ${APPSTREAMCLI} validate --no-net ${PACKAGING_OUT}/${QUILLET_APP_ID}.metainfo.xml
    COMMAND ${CMAKE_COMMAND} -E touch ${PACKAGING_OUT}/metadata_valid.ok
    DEPENDS ${PACKAGING_DIR}/${QUILLET_APP_ID}.desktop ${PACKAGING_OUT}/${QUILLET_APP_ID}.metainfo.xml
    COMMENT "Validating the desktop entry and the AppStream metadata")
  list(APPEND QUILLET_PACKAGING_OUTPUTS ${PACKAGING_OUT}/metadata_valid.ok)
else()
  message(STATUS "desktop-file-validate or appstreamcli missing: the desktop metadata is not validated "
                 "(scripts/install_deps.sh package installs them)")
endif()
add_custom_target(quillet_packaging_files ALL DEPENDS ${QUILLET_PACKAGING_OUTPUTS})

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                WORLD_READ WORLD_EXECUTE)
install(TARGETS quillet RUNTIME DESTINATION ${QUILLET_PROGRAM_DIR})
# The installed game is stripped, whichever way it is installed (make
# install, cmake --install, the package); the build tree keeps its symbols
# for developers.
install(CODE "set(program \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${QUILLET_PROGRAM_DIR}/quillet\")
  execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-all \"\${program}\" RESULT_VARIABLE stripped)
  if(NOT stripped EQUAL 0)
    message(FATAL_ERROR \"could not strip \${program}\")
  endif()")
install(PROGRAMS ${PACKAGING_OUT}/quillet DESTINATION ${QUILLET_BIN_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data DESTINATION ${QUILLET_DATA_PARENT_DIR} FILE_PERMISSIONS OWNER_READ
                                                                                  OWNER_WRITE GROUP_READ WORLD_READ)
install(FILES ${PACKAGING_DIR}/${QUILLET_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${PACKAGING_OUT}/${QUILLET_APP_ID}.metainfo.xml DESTINATION share/metainfo)
foreach(size ${QUILLET_ICON_SIZES})
  install(FILES ${PACKAGING_OUT}/icons/icon_${size}.png DESTINATION share/icons/hicolor/${size}x${size}/apps
          RENAME ${QUILLET_APP_ID}.png)
endforeach()
install(FILES ${PACKAGING_OUT}/quillet.6.gz DESTINATION share/man/man6)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${PACKAGING_OUT}/changelog.gz DESTINATION ${QUILLET_DOC_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${QUILLET_DOC_DIR} RENAME copyright)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillet)
set(CPACK_PACKAGE_VENDOR "The Quillet developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${QUILLET_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "platform game: climb a tall shaft with an anchor on a tether")
set(CPACK_PACKAGE_DESCRIPTION
    "Quillet is a small single-player 2D platform game, played with the keyboard
or a gamepad. You climb a shaft 16 tiles wide and 256 tiles high, carrying an
anchor on a tether: throw it forward, high or down, reel it back, and once it
rests on something, hold on and be pulled up to it. Collect hearts, beat the
walkers with the anchor, and keep clear of long falls.

Controls (touch: the on-screen buttons of the web version):
${QUILLET_DEB_CONTROLS}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${PACKAGING_DIR}/debian_games_layout.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QUILLET_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${QUILLET_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
