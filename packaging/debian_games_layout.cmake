# Run by CPack on the staged .deb tree before it is packed: Debian keeps the
# commands of games in /usr/games, so the launcher moves there from
# /usr/bin. It finds the game and its data by relative paths that are the
# same from either folder. `make install` keeps it in bin/.
set(usr ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
if(NOT EXISTS ${usr}/bin/quillet)
  message(FATAL_ERROR "no launcher at ${usr}/bin/quillet to move into games/")
endif()
file(MAKE_DIRECTORY ${usr}/games)
file(RENAME ${usr}/bin/quillet ${usr}/games/quillet)
file(GLOB left ${usr}/bin/*)
if(NOT left)
  file(REMOVE_RECURSE ${usr}/bin)
endif()
