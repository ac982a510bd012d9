// Reporting of OpenGL errors: one printed line per error found, and the
// program goes on. Nothing here stops the process or remembers an error.
// Only one error is read per check, even when OpenGL holds several: a later check
// reports the next one.
#pragma once

#include <cstdint>

// Reads one error from OpenGL and, if there is one, prints "<line>: <name>" to
// standard output. line is the source line of the check (__LINE__).
void check_gl_error(int32_t line);
// The name of a GL error code, "<Unknown error>" for codes outside the table.
const char* gl_error_name(uint32_t code);
