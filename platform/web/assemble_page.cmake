# Writes the page: index.html with its "<!-- controls -->" line replaced by
# the how-to-play fragment. cmake -DPAGE=... -DCONTROLS=... -DOUTPUT=... -P
file(READ ${PAGE} page)
file(READ ${CONTROLS} controls)
string(FIND "${page}" "<!-- controls -->" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${PAGE} has no <!-- controls --> line")
endif()
string(REPLACE "<!-- controls -->\n" "${controls}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
