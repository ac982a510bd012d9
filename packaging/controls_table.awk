# The controls of packaging/controls.tsv (a header row, then one row per
# action: key, gamepad, touch, what it does, separated by tabs; lines that
# start with # are comments) written out for every text that shows them, so
# that the data file is their one source:
#
#   awk -v format=FORMAT -f packaging/controls_table.awk packaging/controls.tsv
#
# FORMAT is man (the manual page's KEYS entries, roff), appstream (an XML
# <ul> for the AppStream description), deb (the package description's lines,
# wrapped at 72 columns), html (a <table class="controls"> for the web page,
# with a <thead> of the column names) or markdown (the README's table, which
# the test controls_table_in_readme compares with the README). An empty cell
# is left out of the text formats and stays an empty cell in the tables.
# Exits 1 when no row is found, so a damaged data file cannot silently empty
# the texts.
BEGIN { FS = "\t" }
function trim(s) {
  gsub(/^[ \t]+|[ \t]+$/, "", s)
  return s
}
function markup(s) {
  gsub(/&/, "\\&amp;", s)
  gsub(/</, "\\&lt;", s)
  gsub(/>/, "\\&gt;", s)
  return s
}
function roff(s) {
  gsub(/\\/, "\\e", s)
  if (s ~ /^[.']/) s = "\\&" s
  return s
}
# "key, gamepad PAD, touch TOUCH: action" with the empty parts left out.
function line_of(key, pad, touch, action,    s) {
  s = key
  if (pad != "") s = s (s != "" ? ", " : "") "gamepad " pad
  if (touch != "") s = s (s != "" ? ", " : "") "touch " touch
  return s ": " action
}
function wrap(text, first, rest, width,    out, line, n, i, words) {
  n = split(text, words, " ")
  line = first
  for (i = 1; i <= n; ++i) {
    if (length(line) + length(words[i]) + 1 > width && line != first && line != rest) {
      out = out line "\n"
      line = rest
    }
    line = line (line == first || line == rest ? "" : " ") words[i]
  }
  return out line "\n"
}
/^#/ || /^[ \t]*$/ { next }
{
  # cell[2] to cell[5] as the README's table once split them at its bars.
  n = NF + 2
  for (i = 1; i <= NF; ++i) cell[i + 1] = trim($i)
  if (seen_header && n != columns) {
    printf "controls_table.awk: %s:%d has %d cells, the header %d\n", FILENAME, FNR, NF, columns - 2 > "/dev/stderr"
    failed = 1
    exit 1
  }
  if (!seen_header) {
    seen_header = 1
    for (i = 2; i < n; ++i) header[i] = cell[i]
    columns = n
    if (format == "markdown") {
      printf "|"
      for (i = 2; i < n; ++i) printf " %s |", header[i]
      printf "\n|"
      for (i = 2; i < n; ++i) printf "---|"
      printf "\n"
    }
    next
  }
  key = cell[2]; pad = cell[3]; touch = cell[4]; action = cell[5]
  rows += 1
  if (format == "man") {
    printf ".TP\n.B %s\n%s\n", roff(key), roff(action)
    if (pad != "") printf ".br\nGamepad: %s\n", roff(pad)
    if (touch != "") printf ".br\nTouch: %s\n", roff(touch)
  } else if (format == "appstream") {
    items = items "      <li>" markup(line_of(key, pad, touch, action)) "</li>\n"
  } else if (format == "deb") {
    printf "%s", wrap(line_of(key, pad, touch, action), "  - ", "    ", 72)
  } else if (format == "markdown") {
    printf "|"
    for (i = 2; i < n; ++i) printf "%s", (cell[i] == "" ? " |" : " " cell[i] " |")
    printf "\n"
  } else if (format == "html") {
    body = body "<tr><td>" markup(key) "</td><td>" markup(pad) "</td><td>" markup(touch) "</td><td>" markup(action) "</td></tr>\n"
  }
}
END {
  if (failed) exit 1
  if (rows == 0) {
    print "controls_table.awk: no controls in " FILENAME > "/dev/stderr"
    exit 1
  }
  if (format == "appstream") printf "    <ul>\n%s    </ul>\n", items
  if (format == "html") {
    printf "<table class=\"controls\">\n<thead><tr>"
    for (i = 2; i < columns; ++i) printf "<th>%s</th>", markup(header[i])
    printf "</tr></thead>\n<tbody>\n%s</tbody>\n</table>\n", body
  }
}
