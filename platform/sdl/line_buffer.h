// A stream whose lines land in memory, for the messages of a file read on
// another thread, printed later in the order the game asks for the files.
//
// POSIX form line_buffer.cpp (open_memstream); Windows has no such stream,
// and line_buffer_windows.cpp gives none: the caller then leaves the read
// to the moment the game asks for the file, which prints its own lines.
#pragma once

#include <cstddef>
#include <cstdio>

// Null when there is no such stream; after fclose, *bytes holds what was
// written (free() it) and *size its length.
FILE* open_line_buffer(char** bytes, size_t* size);
