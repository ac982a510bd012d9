// Reporting of OpenGL errors: one printed line per error found, and the
// program goes on. Nothing here stops the process.
//
// On the desktop every check reads one error from OpenGL at once, so a line
// names the call that failed. Only one error is read per check, even when
// OpenGL holds several: a later check reports the next one.
//
// In the browser's release build a check only notes its source line: each
// glGetError there is a synchronous round trip to the GPU process, and one
// per call cost most of a frame. The platform instead calls
// report_frame_gl_errors once per frame after the frame's last command; it
// reads every error WebGL holds and prints each in the same "<line>: <name>"
// form, naming the frame's last checked line. A debug browser build
// (CMAKE_BUILD_TYPE=Debug, QUILLET_GL_CHECK_EVERY_CALL) checks every call as
// the desktop does.
#pragma once

#include <cstdint>

// After a GL call: reads one error from OpenGL and, if there is one, prints
// "<line>: <name>" to standard output (browser release build: notes line
// only). line is the source line of the check (__LINE__).
void check_gl_error(int32_t line);
// The name of a GL error code, "<Unknown error>" for codes outside the table.
const char* gl_error_name(uint32_t code);

// Once per frame, after its last command: prints every error OpenGL holds,
// each as "<line>: <name>" with the last line a check noted. Does nothing
// where checks read their errors at once (the desktop).
void report_frame_gl_errors();
// The rule of that report with the error source given: reads errors until
// there are none (at most GL_ERROR_FLAG_LIMIT, as a context keeps one flag
// per kind of error) and prints each with line. A lost WebGL context's code
// ends the reading unprinted: the loss has a message of its own. Returns the
// number of errors printed.
constexpr int GL_ERROR_FLAG_LIMIT = 8;
int report_gl_errors(int32_t line, uint32_t (*read_error)());
