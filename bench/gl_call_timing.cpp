// Timing of the renderer's GL calls; see gl_call_timing.h.
#include "bench/gl_call_timing.h"

#include <GL/glew.h>
#include <time.h>

#include <cstdlib>
#include <cstring>

namespace {

// Indexed by GlCall, so the order must follow the enum: an entry added to one and not at the same
// place in the other puts figures under the wrong name.
const char* const CALL_NAMES[GL_CALL_COUNT] = {
    "draw (whole frame)",
    "glUseProgram",
    "glGetUniformLocation",
    "glGetAttribLocation",
    "glUniform1i",
    "glUniform1f",
    "glUniform4f",
    "glEnableVertexAttribArray",
    "glDisableVertexAttribArray",
    "glBufferData",
    "glVertexAttribPointer",
    "glDrawArrays",
    "glBindTexture",
    "glClearColor",
    "glClear",
    "glGetError",
    "glReadPixels (1 x 1)",
};

// Gates every GlCallTimer. The link-time wrappers stay in place for the whole run, so this flag
// alone keeps their calls out of the totals outside a timed stretch.
bool timing;
// Timers nest: a glUniform1i inside the whole draw adds its time to both rows, so the rows are not
// disjoint and must not be summed.
uint64_t total_ns[GL_CALL_COUNT];
uint64_t call_count[GL_CALL_COUNT];

enum Upload { Upload_Data, Upload_Stream, Upload_Orphan, Upload_SubData, Upload_Sized };
Upload upload;
// -1 means no upload yet. Upload_SubData uses it only to mark that its store exists; Upload_Sized
// keeps the size of the latest full upload here.
GLsizeiptr last_size = -1;

// Null until gl_call_timing_start saves GLEW's pointers here; the wrappers call through them, and
// gl_call_timing_stop puts them back.
PFNGLUSEPROGRAMPROC real_use_program;
PFNGLGETUNIFORMLOCATIONPROC real_get_uniform_location;
PFNGLGETATTRIBLOCATIONPROC real_get_attrib_location;
PFNGLUNIFORM1IPROC real_uniform1i;
PFNGLUNIFORM1FPROC real_uniform1f;
PFNGLUNIFORM4FPROC real_uniform4f;
PFNGLENABLEVERTEXATTRIBARRAYPROC real_enable_array;
PFNGLDISABLEVERTEXATTRIBARRAYPROC real_disable_array;
PFNGLBUFFERDATAPROC real_buffer_data;
PFNGLVERTEXATTRIBPOINTERPROC real_attrib_pointer;

void GLAPIENTRY timed_use_program(GLuint p) {
    GlCallTimer t(GlCall_UseProgram);
    real_use_program(p);
}
GLint GLAPIENTRY timed_get_uniform_location(GLuint p, const GLchar* name) {
    GlCallTimer t(GlCall_GetUniformLocation);
    // The timer is destroyed after the return value has been computed, so the real call lies
    // wholly inside the measured span.
    return real_get_uniform_location(p, name);
}
GLint GLAPIENTRY timed_get_attrib_location(GLuint p, const GLchar* name) {
    GlCallTimer t(GlCall_GetAttribLocation);
    return real_get_attrib_location(p, name);
}
void GLAPIENTRY timed_uniform1i(GLint l, GLint v) {
    GlCallTimer t(GlCall_Uniform1i);
    real_uniform1i(l, v);
}
void GLAPIENTRY timed_uniform1f(GLint l, GLfloat v) {
    GlCallTimer t(GlCall_Uniform1f);
    real_uniform1f(l, v);
}
void GLAPIENTRY timed_uniform4f(GLint l, GLfloat a, GLfloat b, GLfloat c, GLfloat d) {
    GlCallTimer t(GlCall_Uniform4f);
    real_uniform4f(l, a, b, c, d);
}
void GLAPIENTRY timed_enable_array(GLuint i) {
    GlCallTimer t(GlCall_EnableVertexAttribArray);
    real_enable_array(i);
}
void GLAPIENTRY timed_disable_array(GLuint i) {
    GlCallTimer t(GlCall_DisableVertexAttribArray);
    real_disable_array(i);
}
// However the data travels, one call by the renderer counts once. glBufferSubData has no wrapper
// here, so its time lands in the glBufferData row.
void GLAPIENTRY timed_buffer_data(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    GlCallTimer t(GlCall_BufferData);
    switch (upload) {
        case Upload_Data:
            real_buffer_data(target, size, data, usage);
            break;
        case Upload_Stream:
            real_buffer_data(target, size, data, GL_STREAM_DRAW);
            break;
        case Upload_Orphan:
            // A null pointer allocates a store with undefined contents, which lets the driver hand
            // out fresh memory instead of waiting for draws that still read the old one.
            real_buffer_data(target, size, nullptr, usage);
            glBufferSubData(target, 0, size, data);
            break;
        case Upload_SubData:
            // The assignment inside the argument list makes last_size 65536, so this branch is not
            // taken again. Uploads must fit in that store.
            if (last_size < 0) real_buffer_data(target, last_size = 65536, nullptr, usage);
            glBufferSubData(target, 0, size, data);
            break;
        case Upload_Sized:
            // Sizes 96, 96, 192 give a full upload, a sub-upload, then a full upload; the initial
            // -1 matches no real size.
            if (size == last_size) {
                glBufferSubData(target, 0, size, data);
            } else {
                real_buffer_data(target, size, data, usage);
                last_size = size;
            }
            break;
    }
}
void GLAPIENTRY timed_attrib_pointer(GLuint i, GLint n, GLenum type, GLboolean norm, GLsizei stride,
                                     const void* offset) {
    GlCallTimer t(GlCall_VertexAttribPointer);
    real_attrib_pointer(i, n, type, norm, stride, offset);
}

// One F for all three parameters makes the compiler reject a wrapper whose signature differs from
// GLEW's. The old pointer must be saved before it is overwritten.
template <typename F>
void swap_pointer(F* pointer, F* keep, F replacement) {
    *keep = *pointer;
    *pointer = replacement;
}

}  // namespace

uint64_t gl_call_timing_now() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // The cast comes before the multiplication to keep it in 64 bits: 2 s and 5 ns give
    // 2000000005.
    return (uint64_t)ts.tv_sec * 1000000000ull + (uint64_t)ts.tv_nsec;
}

bool gl_call_timing_on() {
    return timing;
}

// Plain additions without a lock, so timers must run on one thread at a time.
void gl_call_timing_add(GlCall call, uint64_t nanoseconds) {
    total_ns[call] += nanoseconds;
    call_count[call] += 1;
}

// GLEW must have loaded its pointers already. Do not call it twice without a stop between: the
// second swap would save the wrappers as the real functions, and they would call themselves
// forever.
void gl_call_timing_start() {
    const char* mode = getenv("QUILLET_BENCH_UPLOAD");
    upload = Upload_Data;
    if (mode && strcmp(mode, "stream") == 0) upload = Upload_Stream;
    if (mode && strcmp(mode, "orphan") == 0) upload = Upload_Orphan;
    if (mode && strcmp(mode, "subdata") == 0) upload = Upload_SubData;
    if (mode && strcmp(mode, "sized") == 0) upload = Upload_Sized;
    // GLEW defines glUseProgram as a macro over this variable, so the renderer's calls reach the
    // wrapper without any change to its source.
    swap_pointer(&__glewUseProgram, &real_use_program, timed_use_program);
    swap_pointer(&__glewGetUniformLocation, &real_get_uniform_location, timed_get_uniform_location);
    swap_pointer(&__glewGetAttribLocation, &real_get_attrib_location, timed_get_attrib_location);
    swap_pointer(&__glewUniform1i, &real_uniform1i, timed_uniform1i);
    swap_pointer(&__glewUniform1f, &real_uniform1f, timed_uniform1f);
    swap_pointer(&__glewUniform4f, &real_uniform4f, timed_uniform4f);
    swap_pointer(&__glewEnableVertexAttribArray, &real_enable_array, timed_enable_array);
    swap_pointer(&__glewDisableVertexAttribArray, &real_disable_array, timed_disable_array);
    swap_pointer(&__glewBufferData, &real_buffer_data, timed_buffer_data);
    swap_pointer(&__glewVertexAttribPointer, &real_attrib_pointer, timed_attrib_pointer);
    memset(total_ns, 0, sizeof total_ns);
    memset(call_count, 0, sizeof call_count);
    timing = true;
}

// Needs an earlier start, since it writes the saved pointers back and they are null before that.
void gl_call_timing_stop() {
    timing = false;
    __glewUseProgram = real_use_program;
    __glewGetUniformLocation = real_get_uniform_location;
    __glewGetAttribLocation = real_get_attrib_location;
    __glewUniform1i = real_uniform1i;
    __glewUniform1f = real_uniform1f;
    __glewUniform4f = real_uniform4f;
    __glewEnableVertexAttribArray = real_enable_array;
    __glewDisableVertexAttribArray = real_disable_array;
    __glewBufferData = real_buffer_data;
    __glewVertexAttribPointer = real_attrib_pointer;
}

// frames must be above zero, as it divides every figure. With 1000 frames, 3000 calls taking
// 6000000 ns print as 3.0 calls and 6.0 us per frame.
void gl_call_timing_print(FILE* out, int frames) {
    const double whole = (double)total_ns[GlCall_WholeDraw];
    fprintf(out, "%-28s %10s %12s %8s\n", "call", "per frame", "us per frame", "of draw");
    for (int c = 0; c < GL_CALL_COUNT; ++c) {
        if (call_count[c] == 0) continue;
        fprintf(out, "%-28s %10.1f %12.1f %7.1f%%\n", CALL_NAMES[c], (double)call_count[c] / frames,
                (double)total_ns[c] / 1000.0 / frames, whole > 0 ? 100.0 * (double)total_ns[c] / whole : 0.0);
    }
}

// The GL 1.1 calls the renderer makes directly (--wrap at link time).
extern "C" {
// The linker's --wrap sends references to glGetError to __wrap_glGetError and resolves
// __real_glGetError to the library's own. It matches plain symbol names, hence extern "C".
GLenum __real_glGetError(void);
void __real_glBindTexture(GLenum target, GLuint texture);
void __real_glClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
void __real_glClear(GLbitfield mask);

GLenum __wrap_glGetError(void) {
    GlCallTimer t(GlCall_GetError);
    return __real_glGetError();
}
void __wrap_glBindTexture(GLenum target, GLuint texture) {
    GlCallTimer t(GlCall_BindTexture);
    __real_glBindTexture(target, texture);
}
void __wrap_glClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    GlCallTimer t(GlCall_ClearColor);
    __real_glClearColor(r, g, b, a);
}
void __wrap_glClear(GLbitfield mask) {
    GlCallTimer t(GlCall_Clear);
    __real_glClear(mask);
}
}
