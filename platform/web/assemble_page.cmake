# Writes the page: index.html with its "<!-- controls -->" line replaced by
# the how-to-play fragment, whose "<!-- controls table -->" line is in turn
# replaced by the controls table (packaging/controls.tsv).
#   cmake -DPAGE=... -DCONTROLS=... -DTABLE=... -DOUTPUT=... -P assemble_page.cmake
file(READ ${PAGE} page)
file(READ ${CONTROLS} controls)
file(READ ${TABLE} table)
foreach(pair "page;<!-- controls -->;${PAGE}" "controls;<!-- controls table -->;${CONTROLS}")
  list(GET pair 0 text)
  list(GET pair 1 marker)
  list(GET pair 2 file)
  string(FIND "${${text}}" "${marker}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${file} has no ${marker} line")
  endif()
endforeach()
string(REPLACE "<!-- controls table -->\n" "${table}" controls "${controls}")
string(REPLACE "<!-- controls -->\n" "${controls}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
