/*
 * Turns a pair of stage sources into a linked GL program, taking it from the program cache when a
 * binary is kept and compiling otherwise. Build puts the preamble and defines before both sources,
 * asks the cache, then compiles, links and hands the result back to the cache. The object's
 * current program is replaced once a new one is ready, so a failed Build leaves the old one in
 * use.
 */
#include "app/desktop/gl/Shader.h"

#include <vector>

#include "app/desktop/gl/ProgramCache.h"
#include "engine/Log.h"

namespace vx::desktop {
namespace {

GLuint Compile(GLenum kind, std::string_view name, const std::string& source) {
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The extra zero byte keeps the text terminated even when the driver reports a length of
        // 0.
        std::vector<char> message(size_t(length) + 1, '\0');
        glGetShaderInfoLog(shader, length, nullptr, message.data());
        Log::Error("shader {} ({}) does not compile: {}", name, kind == GL_VERTEX_SHADER ? "vertex" : "fragment",
                   message.data());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

std::string ShaderPreamble(bool gles) {
    return gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
}

Shader::~Shader() {
    if (program_) glDeleteProgram(program_);
}

bool Shader::Build(std::string_view name, std::string_view vertex, std::string_view fragment, bool gles,
                   std::string_view defines) {
    const std::string preamble = ShaderPreamble(gles) + std::string(defines);
    // The cache gets these full texts, so one name built with different defines has different
    // sources to its key.
    const std::string vertexSource = preamble + std::string(vertex), fragmentSource = preamble + std::string(fragment);
    ProgramCache& cache = ProgramCache::Shared();
    if (const GLuint kept = cache.Load(name, vertexSource, fragmentSource)) {
        if (program_) glDeleteProgram(program_);
        program_ = kept;
        return true;
    }
    // Both stages are compiled before either result is checked, so one run logs the errors of
    // both.
    const GLuint vs = Compile(GL_VERTEX_SHADER, name, vertexSource);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, name, fragmentSource);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // The hint has to be set before the link to take effect on its binary.
    cache.PrepareForStore(program);
    glLinkProgram(program);
    // Attached shaders are just marked here; GL frees them along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> message(size_t(length) + 1, '\0');
        glGetProgramInfoLog(program, length, nullptr, message.data());
        Log::Error("shader {} does not link: {}", name, message.data());
        glDeleteProgram(program);
        return false;
    }
    cache.Store(name, vertexSource, fragmentSource, program);
    if (program_) glDeleteProgram(program_);
    program_ = program;
    return true;
}

}  // namespace vx::desktop
