# quillet.exe's icon and manifest, and the player's zip (make windows-dist):
# build-windows/quillet-windows-<version>.zip holds Quillet/quillet.exe,
# SDL2.dll and its licence, data/, README.txt and LICENSE.txt.
enable_language(RC)
set(WINDOWS_OUT ${CMAKE_BINARY_DIR}/windows)

# The icon, drawn by the asset generator like every other picture, as one
# .ico of its PNG sizes.
set(windows_icon_pngs)
set(windows_icon_entries)
foreach(size 64 128 256)
  list(APPEND windows_icon_pngs ${WINDOWS_OUT}/icons/icon_${size}.png)
  list(APPEND windows_icon_entries ${size}:${WINDOWS_OUT}/icons/icon_${size}.png)
endforeach()
set(QUILLET_ICO ${WINDOWS_OUT}/quillet.ico)
add_custom_command(
  OUTPUT ${QUILLET_ICO}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${WINDOWS_OUT}/icons
  COMMAND asset_generator --icons ${WINDOWS_OUT}/icons
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/make_ico.sh ${QUILLET_ICO} ${windows_icon_entries}
  DEPENDS asset_generator ${CMAKE_SOURCE_DIR}/scripts/make_ico.sh
  COMMENT "Drawing the application icon into quillet.ico")

set(QUILLET_MANIFEST ${WINDOWS_OUT}/quillet.manifest)
configure_file(${CMAKE_CURRENT_LIST_DIR}/quillet.manifest.in ${QUILLET_MANIFEST} @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/quillet.rc.in ${WINDOWS_OUT}/quillet.rc @ONLY)
target_sources(quillet PRIVATE ${WINDOWS_OUT}/quillet.rc)
set_source_files_properties(${WINDOWS_OUT}/quillet.rc PROPERTIES OBJECT_DEPENDS "${QUILLET_ICO};${QUILLET_MANIFEST}")

set(QUILLET_WINDOWS_ZIP ${CMAKE_BINARY_DIR}/quillet-windows-${PROJECT_VERSION}.zip)
add_custom_target(windows_dist
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/windows_dist.sh $<TARGET_FILE:quillet> ${QUILLET_WINDOWS_DEPS}
          ${CMAKE_SOURCE_DIR} ${WINDOWS_OUT}/dist ${QUILLET_WINDOWS_ZIP}
  DEPENDS quillet ${CMAKE_SOURCE_DIR}/scripts/windows_dist.sh ${CMAKE_CURRENT_LIST_DIR}/README.txt
  COMMENT "Writing ${QUILLET_WINDOWS_ZIP}"
  VERBATIM)
