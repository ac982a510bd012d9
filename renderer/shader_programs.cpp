// Shader texts and program building; see shader_programs.h.
#include "renderer/shader_programs.h"

#include <cstdio>

#include "renderer/gl_errors.h"
#include "renderer/gl_headers.h"
#include "renderer/renderer_state.h"

// clang-format off
const char* const SHADER_FLAT_VERTEX_TEXT =
    "\n"
    "\t#ifdef GL_ES\n"
    "\tprecision mediump float;\n"
    "\t#endif\n"
    "\tattribute vec4 a_position;\n"
    "\tvoid main()\n"
    "\t{\n"
    "\t    gl_Position = a_position * vec4(1.0, 16.0/ 9.0, 1.0, 1.0);\n"
    "\t}\n";

const char* const SHADER_FLAT_FRAGMENT_TEXT =
    "\n"
    "\t#ifdef GL_ES\n"
    "\tprecision mediump float;\n"
    "\t#endif\n"
    "\tuniform vec4 u_color;\n"
    "\tvoid main()\n"
    "\t{\n"
    "\t    gl_FragColor = u_color;\n"
    "\t}\n";

const char* const SHADER_TEXTURED_VERTEX_TEXT =
    "\n"
    "\t#ifdef GL_ES\n"
    "\tprecision mediump float;\n"
    "\t#endif\n"
    "\tattribute vec4 a_position;\n"
    "\tattribute vec2 a_texcoord;\n"
    "\tvarying vec2 v_texcoord;\n"
    "\tvoid main()\n"
    "\t{\n"
    "\t    gl_Position = a_position * vec4(1.0, 16.0/ 9.0, 1.0, 1.0);\n"
    "\t\tv_texcoord = a_texcoord;\n"
    "\t}\n";

// Coverage falls from 1.5 on the centre line to 0 at half a thickness from it
// (or from a cap's centre); the framebuffer clamps it to 0..1.
const char* const SHADER_CAPSULE_FRAGMENT_TEXT =
    " \n"
    "\t#ifdef GL_ES\n"
    "\tprecision mediump float;\n"
    "\t#endif\n"
    "\tvarying vec2 v_texcoord;\n"
    "\tuniform float u_length;\n"
    "\tuniform vec4 u_color;\n"
    "\tvoid main()\n"
    "\t{\n"
    "\t\tfloat len = 0.0;\n"
    "\n"
    "\t\tif(v_texcoord.x < 0.5) {\n"
    "\t\t\tlen = (0.5 - length(v_texcoord.xy - vec2(0.5))) * 3.0;\n"
    "\t\t} else if(v_texcoord.x > u_length-0.5) {\n"
    "\t\t\tlen = (0.5 - length(v_texcoord.xy - vec2(u_length-0.5,0.5))) * 3.0;\n"
    "\t\t} else {\n"
    "\t\t\tlen = (0.5 - abs(v_texcoord.y - 0.5)) * 3.0;\n"
    "\t\t}\n"
    "\t\tfloat d = len;\n"
    "\t\tgl_FragColor = vec4(vec3(d),len) * u_color;\n"
    "\t}\n";

// Images are straight alpha; premultiply here so one blend mode serves all.
// u_time is declared for effects that never came; it may be optimised away.
const char* const SHADER_TEXTURED_FRAGMENT_TEXT =
    " \n"
    "\t#ifdef GL_ES\n"
    "\tprecision mediump float;\n"
    "\t#endif\n"
    "\tvarying vec2 v_texcoord;\n"
    "\tuniform sampler2D u_sampler;\n"
    "\tuniform float u_time;\n"
    "\tvoid main()\n"
    "\t{\n"
    "\t\tvec4 color = texture2D(u_sampler, v_texcoord);\n"
    "\t\tcolor.rgb = color.rgb * color.a;\n"
    "\t\tgl_FragColor = color;\n"
    "\t}\n";
// clang-format on

namespace {

constexpr int32_t INFO_LOG_SIZE = 16384;

// Sets the text and compiles; on failure prints the program id, the reason
// and the compiler's log, each on its own line.
bool compile_shader(uint8_t id, GLuint shader, const char* text) {
    glShaderSource(shader, 1, &text, nullptr);
    check_gl_error(__LINE__);
    glCompileShader(shader);
    check_gl_error(__LINE__);

    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE) return true;

    char log[INFO_LOG_SIZE];
    log[0] = 0;
    glGetShaderInfoLog(shader, INFO_LOG_SIZE, nullptr, log);
    printf("Program: %u\n", static_cast<unsigned>(id));
    puts("compile_status != GL_TRUE");
    puts(log);
    return false;
}

// The objects of a build that failed are never used; let them go at once
// rather than leak one set per failed rebuild.
void delete_unused(GLuint program, GLuint vertex_shader, GLuint fragment_shader) {
    glDeleteShader(fragment_shader);
    glDeleteShader(vertex_shader);
    glDeleteProgram(program);
}

}  // namespace

void create_program(uint8_t id, const char* vertex_text, const char* fragment_text) {
    RendererState* state = renderer_current_state;

    GLuint program = glCreateProgram();
    check_gl_error(__LINE__);
    GLuint vertex_shader = glCreateShader(GL_VERTEX_SHADER);
    check_gl_error(__LINE__);
    GLuint fragment_shader = glCreateShader(GL_FRAGMENT_SHADER);
    check_gl_error(__LINE__);

    if (!compile_shader(id, vertex_shader, vertex_text) ||
        !compile_shader(id, fragment_shader, fragment_text)) {
        delete_unused(program, vertex_shader, fragment_shader);
        return;
    }

    glAttachShader(program, vertex_shader);
    check_gl_error(__LINE__);
    glAttachShader(program, fragment_shader);
    check_gl_error(__LINE__);
    glLinkProgram(program);
    check_gl_error(__LINE__);

    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        char log[INFO_LOG_SIZE];
        log[0] = 0;
        glGetProgramInfoLog(program, INFO_LOG_SIZE, nullptr, log);
        puts("link_status != GL_TRUE");
        puts(log);
        delete_unused(program, vertex_shader, fragment_shader);
        return;
    }

    ProgramEntry* entry = &state->programs[id];
    if (entry->valid) {
        glDeleteShader(entry->fragment_shader);
        glDeleteShader(entry->vertex_shader);
        glDeleteProgram(entry->program);
    }
    *entry = ProgramEntry{1, program, vertex_shader, fragment_shader};
}
