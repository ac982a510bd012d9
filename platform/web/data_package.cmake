# The game's data/ folder packaged for the page (quillet.data), without the
# hidden files an editor or a copy may leave in it.
#
# Emscripten's file packager matches --exclude-file patterns against the
# whole path of each file, the checkout's own folders included, and a `*`
# there spans slashes: "*/.*" would drop everything of a checkout under any
# hidden folder (~/.local/src/...). So the patterns name data/ itself and
# exclude only what lies below it; the folder's path is escaped for fnmatch.
function(quillet_package_data target data_dir)
  string(REPLACE "[" "[[]" escaped "${data_dir}")
  string(REPLACE "*" "[*]" escaped "${escaped}")
  string(REPLACE "?" "[?]" escaped "${escaped}")
  # SHELL: keeps CMake from merging the repeated --exclude-file.
  target_link_options(${target} PRIVATE "SHELL:--preload-file '${data_dir}@/data'"
                      "SHELL:--exclude-file '${escaped}/.*'" "SHELL:--exclude-file '${escaped}/*/.*'")
  file(GLOB data_files CONFIGURE_DEPENDS ${data_dir}/*)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${data_files})
endfunction()
