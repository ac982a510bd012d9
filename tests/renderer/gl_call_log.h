// A log of the OpenGL calls the renderer makes, taken at the GL entry points
// themselves, so batching is observed from outside the renderer.
//
// GL 1.1 functions (glDrawArrays, glBindTexture, glTexImage2D, glClear,
// glGetError) are exported by libGL: this test program defines them and
// forwards to the next definition. The OpenGL 2.0 functions are GLEW function
// pointers, swapped for logging wrappers while the log is on.
#pragma once

#include <string>
#include <vector>

// Starts an empty log. Call after renderer_init, which loads the pointers.
void gl_call_log_start();
// Restores GLEW's pointers and stops logging; the log stays readable.
void gl_call_log_stop();

// Every logged call, e.g. "glDrawArrays(4, 0, 6)", "glGetError()".
const std::vector<std::string>& gl_calls();
// Only the calls that show batching: draws, program switches, texture binds
// and image uploads.
std::vector<std::string> gl_batch_calls();
void gl_call_log_clear();
