// Time spent in each OpenGL call the renderer makes, on the calling thread,
// for finding where a frame's cost lies.
//
// The OpenGL 2.0 calls are GLEW function pointers, swapped for timing
// wrappers between gl_call_timing_start and gl_call_timing_stop; the GL 1.1
// calls that the renderer makes directly are wrapped at link time (the bench
// links with --wrap for them) and timed through GlCallTimer. The figures are
// wall-clock time on the calling thread: a call that waits for llvmpipe's
// rasteriser threads shows that wait.
//
// QUILLET_BENCH_UPLOAD picks how glBufferData reaches the driver, to compare
// ways of re-specifying the one vertex buffer under the same commands:
//   data (default)  as the renderer calls it
//   stream          the same with the usage hint GL_STREAM_DRAW
//   orphan          glBufferData without data (a fresh store), then
//                   glBufferSubData into it
//   subdata         glBufferSubData into a store of 64 KiB made once
//   sized           glBufferSubData when the size is the last one given,
//                   glBufferData otherwise
#pragma once

#include <cstdint>
#include <cstdio>

enum GlCall {
    GlCall_WholeDraw,  // the frame's whole draw service call
    GlCall_UseProgram,
    GlCall_GetUniformLocation,
    GlCall_GetAttribLocation,
    GlCall_Uniform1i,
    GlCall_Uniform1f,
    GlCall_Uniform4f,
    GlCall_EnableVertexAttribArray,
    GlCall_DisableVertexAttribArray,
    GlCall_BufferData,
    GlCall_VertexAttribPointer,
    GlCall_DrawArrays,
    GlCall_BindTexture,
    GlCall_ClearColor,
    GlCall_Clear,
    GlCall_GetError,
    GlCall_ReadPixels,  // the 1 x 1 read-back that waits for the frame
    GL_CALL_COUNT
};

void gl_call_timing_start();
void gl_call_timing_stop();
// One line per call: calls and microseconds per frame, and the share of the
// whole draw.
void gl_call_timing_print(FILE* out, int frames);

void gl_call_timing_add(GlCall call, uint64_t nanoseconds);
uint64_t gl_call_timing_now();
bool gl_call_timing_on();

struct GlCallTimer {
    GlCall call;
    uint64_t start;
    explicit GlCallTimer(GlCall c) : call(c), start(gl_call_timing_on() ? gl_call_timing_now() : 0) {}
    ~GlCallTimer() {
        if (start) gl_call_timing_add(call, gl_call_timing_now() - start);
    }
};
