// Logging GL entry points for the batching tests; see gl_call_log.h.
#include "tests/renderer/gl_call_log.h"

#include <GL/glew.h>
#include <dlfcn.h>

#include <cstdio>
#include <string>

// Records OpenGL calls as lines of text and passes each one on to the real function, so a test can
// read which calls were made and in what order. Two routes feed one list: functions defined here
// under GL 1.1 names, which find the real ones with dlsym, and wrappers that sit in GLEW's
// pointers between start and stop. The GL 1.1 definitions stay in the call path for the whole run,
// and g_logging alone decides whether they leave a line. The flag and the list are plain statics
// without a lock, so logged calls must come from one thread.
static bool g_logging = false;
static std::vector<std::string> g_calls;

// Callers build the text even while the log is off; only the append is skipped.
static void log_call(const std::string& text) {
    if (g_logging) g_calls.push_back(text);
}

// Arguments widen to long long, so enums, sizes and offsets all print in decimal. The overloads
// differ only in their argument count, which keeps the implicit conversions unambiguous.
static std::string args(long long a) {
    return "(" + std::to_string(a) + ")";
}
static std::string args(long long a, long long b) {
    return "(" + std::to_string(a) + ", " + std::to_string(b) + ")";
}
static std::string args(long long a, long long b, long long c) {
    return "(" + std::to_string(a) + ", " + std::to_string(b) + ", " + std::to_string(c) + ")";
}

template <typename F>
static F next_definition(const char* name) {
    // RTLD_NEXT starts the search after the object holding this code. An ordinary lookup could
    // find the definition below and make it call itself for ever.
    void* symbol = dlsym(RTLD_NEXT, name);
    if (symbol == nullptr) {
        fprintf(stderr, "gl_call_log: no %s after this program\n", name);
        abort();
    }
    return (F)symbol;
}

// GL 1.1, exported by libGL and interposed for the whole test program.
extern "C" {
void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    // The static is set on the first call only, so dlsym runs once per function.
    static auto next = next_definition<void (*)(GLenum, GLint, GLsizei)>("glDrawArrays");
    log_call("glDrawArrays" + args(mode, first, count));
    next(mode, first, count);
}

void glBindTexture(GLenum target, GLuint texture) {
    static auto next = next_definition<void (*)(GLenum, GLuint)>("glBindTexture");
    // The target is left out of the text: binding texture 3 logs "glBindTexture(3)".
    log_call("glBindTexture" + args(texture));
    next(target, texture);
}

void glTexImage2D(GLenum target, GLint level, GLint internal_format, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const void* pixels) {
    static auto next =
        next_definition<void (*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*)>(
            "glTexImage2D");
    log_call("glTexImage2D" + args(width, height));
    next(target, level, internal_format, width, height, border, format, type, pixels);
}

void glClear(GLbitfield mask) {
    static auto next = next_definition<void (*)(GLbitfield)>("glClear");
    log_call("glClear" + args(mask));
    next(mask);
}

GLenum glGetError(void) {
    static auto next = next_definition<GLenum (*)(void)>("glGetError");
    log_call("glGetError()");
    // Reading a GL error also clears it, so the value has to be handed back or the caller would
    // lose it.
    return next();
}
}

// OpenGL 2.0 through GLEW's pointers: the originals while the log is on.
static PFNGLUSEPROGRAMPROC real_use_program;
static PFNGLBUFFERDATAPROC real_buffer_data;
static PFNGLVERTEXATTRIBPOINTERPROC real_vertex_attrib_pointer;
static PFNGLENABLEVERTEXATTRIBARRAYPROC real_enable_array;
static PFNGLDISABLEVERTEXATTRIBARRAYPROC real_disable_array;
static PFNGLUNIFORM1IPROC real_uniform1i;
static PFNGLUNIFORM1FPROC real_uniform1f;
static PFNGLUNIFORM4FPROC real_uniform4f;

// Forwards through the saved pointer because glUseProgram is a GLEW macro for the pointer that now
// holds this wrapper; calling it here would recurse.
static void GLAPIENTRY log_use_program(GLuint program) {
    log_call("glUseProgram" + args(program));
    real_use_program(program);
}
static void GLAPIENTRY log_buffer_data(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    log_call("glBufferData" + args(size));
    real_buffer_data(target, size, data, usage);
}
static void GLAPIENTRY log_vertex_attrib_pointer(GLuint index, GLint size, GLenum type, GLboolean normalized,
                                                 GLsizei stride, const void* pointer) {
    // With a buffer bound, pointer is a byte offset, so it is logged as a number: index 1, stride
    // 16, offset 8 gives "(1, 16, 8)".
    log_call("glVertexAttribPointer" + args(index, stride, (long long)(intptr_t)pointer));
    real_vertex_attrib_pointer(index, size, type, normalized, stride, pointer);
}
static void GLAPIENTRY log_enable_array(GLuint index) {
    log_call("glEnableVertexAttribArray" + args(index));
    real_enable_array(index);
}
static void GLAPIENTRY log_disable_array(GLuint index) {
    log_call("glDisableVertexAttribArray" + args(index));
    real_disable_array(index);
}
static void GLAPIENTRY log_uniform1i(GLint location, GLint value) {
    log_call("glUniform1i" + args(location, value));
    real_uniform1i(location, value);
}
static void GLAPIENTRY log_uniform1f(GLint location, GLfloat value) {
    // Only the location is logged; args takes integers, so a value of 0.5 would print as 0.
    log_call("glUniform1f" + args(location));
    real_uniform1f(location, value);
}
static void GLAPIENTRY log_uniform4f(GLint location, GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    log_call("glUniform4f" + args(location));
    real_uniform4f(location, r, g, b, a);
}

void gl_call_log_start() {
    // A second start while the log is on must not save the pointers again: it would store the
    // wrappers as the originals, and each would then call itself. It only empties the log.
    if (!g_logging) {
        real_use_program = __glewUseProgram;
        real_buffer_data = __glewBufferData;
        real_vertex_attrib_pointer = __glewVertexAttribPointer;
        real_enable_array = __glewEnableVertexAttribArray;
        real_disable_array = __glewDisableVertexAttribArray;
        real_uniform1i = __glewUniform1i;
        real_uniform1f = __glewUniform1f;
        real_uniform4f = __glewUniform4f;
        __glewUseProgram = log_use_program;
        __glewBufferData = log_buffer_data;
        __glewVertexAttribPointer = log_vertex_attrib_pointer;
        __glewEnableVertexAttribArray = log_enable_array;
        __glewDisableVertexAttribArray = log_disable_array;
        __glewUniform1i = log_uniform1i;
        __glewUniform1f = log_uniform1f;
        __glewUniform4f = log_uniform4f;
    }
    g_calls.clear();
    g_logging = true;
}

void gl_call_log_stop() {
    // Without a start the saved pointers are still null, and restoring them would wipe out GLEW's.
    if (!g_logging) return;
    __glewUseProgram = real_use_program;
    __glewBufferData = real_buffer_data;
    __glewVertexAttribPointer = real_vertex_attrib_pointer;
    __glewEnableVertexAttribArray = real_enable_array;
    __glewDisableVertexAttribArray = real_disable_array;
    __glewUniform1i = real_uniform1i;
    __glewUniform1f = real_uniform1f;
    __glewUniform4f = real_uniform4f;
    g_logging = false;
}

// Refers to the live list, so later logged calls, a clear or a new start change what the caller
// sees.
const std::vector<std::string>& gl_calls() {
    return g_calls;
}

std::vector<std::string> gl_batch_calls() {
    std::vector<std::string> out;
    for (const std::string& call : g_calls) {
        // rfind with position 0 can match only at the start of the text, which makes it a prefix
        // test.
        if (call.rfind("glDrawArrays", 0) == 0 || call.rfind("glUseProgram", 0) == 0 ||
            call.rfind("glBindTexture", 0) == 0 || call.rfind("glTexImage2D", 0) == 0) {
            out.push_back(call);
        }
    }
    return out;
}

// Leaves g_logging and the pointers as they are, so a test can drop its set-up calls and go on
// logging.
void gl_call_log_clear() {
    g_calls.clear();
}
