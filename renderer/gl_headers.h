// The OpenGL declarations the renderer is written against: GLEW's on the
// desktop, where the 2.0 entry points are loaded at run time, and the OpenGL
// ES 2.0 header in the browser, where WebGL 1 supplies the same calls
// directly. The renderer includes this and never a GL header of its own.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES2/gl2.h>
#else
#include <GL/glew.h>
#endif
