#pragma once
// GLSL bodies shared by desktop GL 3.3 core and GL ES 3: the version line comes from
// ShaderPreamble, nothing else differs.
namespace vx::desktop::shaders {

constexpr int kMaxDirectionalLights = 4;
constexpr int kMaxPointLights = 8;
// Cells of the sky's grid across and down the viewport.
constexpr int kSkyColumns = 16;
constexpr int kSkyRows = 10;

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kBillboardVertex;
extern const char* const kBillboardFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;
extern const char* const kUpscaleVertex;
extern const char* const kUpscaleFragment;

}  // namespace vx::desktop::shaders
