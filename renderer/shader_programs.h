// The renderer's three shader programs: their GLSL texts and the building of a
// program from two texts into the program table.
//
// The texts carry no version line, so a desktop OpenGL 2.0 context compiles
// them as GLSL 1.10; the GL_ES guard only matters to an ES 2.0 compiler. This
// module does not pick programs for drawing (see draw_execution.h).
//
// The texts are kept byte for byte as the game has always shipped them (a
// leading empty line, a tab before every line), so that build logs keep
// their line numbers. A program entry is replaced only once its successor has
// linked: a failed rebuild leaves the previous program in use.
#pragma once

#include <cstdint>

extern const char* const SHADER_FLAT_VERTEX_TEXT;
extern const char* const SHADER_FLAT_FRAGMENT_TEXT;
// Shared by the capsule and the textured program, each built from its own copy.
extern const char* const SHADER_TEXTURED_VERTEX_TEXT;
extern const char* const SHADER_CAPSULE_FRAGMENT_TEXT;
extern const char* const SHADER_TEXTURED_FRAGMENT_TEXT;

// Compiles and links program id (1 to 3) into the table of the current
// renderer state. On a compile or link failure it prints the build log and
// leaves the table entry as it was; success shows only in the table.
void create_program(uint8_t id, const char* vertex_text, const char* fragment_text);
