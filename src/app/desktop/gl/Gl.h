#pragma once
// OpenGL through libepoxy: 3.3 core on the desktop; the shaders also build as GLSL ES 3.00.
#include <epoxy/gl.h>
