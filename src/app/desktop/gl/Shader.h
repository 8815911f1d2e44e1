#pragma once
#include <string>
#include <string_view>

#include "app/desktop/gl/Gl.h"

namespace vx::desktop {

// The first lines of every shader. Only this differs between desktop GL and GL ES 3.
std::string ShaderPreamble(bool gles);

class Shader {
public:
    Shader() = default;
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // Compiles and links; on failure logs the compiler's message under `name` and returns false.
    // `defines` ("#define X 1\n" lines) go after the version line of both stages.
    bool Build(std::string_view name, std::string_view vertex, std::string_view fragment, bool gles = false,
               std::string_view defines = {});
    void Use() const { glUseProgram(program_); }
    GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }
    GLuint id() const { return program_; }

private:
    GLuint program_ = 0;
};

}  // namespace vx::desktop
