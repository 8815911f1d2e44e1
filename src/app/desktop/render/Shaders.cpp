#include "app/desktop/render/Shaders.h"

namespace vx::desktop::shaders {

// Instanced: one model matrix, colour and emission per instance. Ambient and directional
// light and the fog are worked out per vertex (exact on flat faces, and cheap on a software
// renderer); point lights per fragment. Without point lights the vertex folds light and fog
// into one factor and one term per vertex, so a pixel costs a texture read and one
// multiply-add: a software renderer pays for every instruction of a fragment shader on every
// pixel. TEXTURED and POINT_LIGHTS are fixed per program, since it also pays for branches and
// loops on uniforms even when they are skipped.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;
layout(location = 9) in vec4 iUvRect;
uniform mat4 uViewProjection;
uniform vec3 uAmbient;
uniform int uDirectionalCount;
uniform vec3 uDirectionalDirection[4];
uniform vec3 uDirectionalColor[4];
uniform vec3 uCameraPosition;
uniform vec3 uFog;  // start, end, on
uniform vec3 uFogColor;
#if POINT_LIGHTS > 0
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec3 vEmission;
out vec3 vLight;
out float vFogClear;
#elif defined(TEXTURED)
out vec4 vScale;   // colour x light x fog clearness; alpha
out vec3 vOffset;  // emission and fog colour
#else
out vec4 vColor;   // the finished colour
#endif
#ifdef TEXTURED
out vec2 vUv;
#endif
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // Inverse-transpose of rotation x scale without an inverse: divide by the squared scale.
    vec3 scale2 = vec3(dot(model[0].xyz, model[0].xyz), dot(model[1].xyz, model[1].xyz),
                       dot(model[2].xyz, model[2].xyz));
    vec3 n = normalize(mat3(model) * (aNormal / max(scale2, vec3(1e-12))));
    vec3 light = uAmbient;
    for (int i = 0; i < uDirectionalCount; ++i)
        light += uDirectionalColor[i] * max(dot(n, -uDirectionalDirection[i]), 0.0);
    light = mix(light, vec3(1.0), iEmission.a);  // alpha 1: unlit
    float clear = 1.0;
    if (uFog.z > 0.5)
        clear = clamp((uFog.y - length(world.xyz - uCameraPosition)) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0);
#if POINT_LIGHTS > 0
    vLight = light;
    vFogClear = clear;
    vNormal = n;
    vWorld = world.xyz;
    vColor = iColor;
    vEmission = iEmission.rgb;
#else
    vec4 scale = vec4(iColor.rgb * light * clear, iColor.a);
    vec3 offset = iEmission.rgb * clear + uFogColor * (1.0 - clear);
#ifdef TEXTURED
    vScale = scale;
    vOffset = offset;
#else
    vColor = vec4(scale.rgb + offset, scale.a);
#endif
#endif
#ifdef TEXTURED
    vUv = iUvRect.xy + vec2(aUv.x, 1.0 - aUv.y) * iUvRect.zw;
#endif
    gl_Position = uViewProjection * world;
}
)";

const char* const kMeshFragment = R"(
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
out vec4 fragColor;
#if POINT_LIGHTS > 0
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec3 vEmission;
in vec3 vLight;
in float vFogClear;
uniform vec3 uPointPosition[POINT_LIGHTS];
uniform vec4 uPointColorRange[POINT_LIGHTS];
uniform vec3 uFogColor;
void main() {
    vec4 base = vColor;
#ifdef TEXTURED
    base *= texture(uTexture, vUv);
#endif
    vec3 light = vLight;
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    for (int i = 0; i < POINT_LIGHTS; ++i) {
        vec3 d = uPointPosition[i] - vWorld;
        float distance = length(d);
        float falloff = clamp(1.0 - distance / uPointColorRange[i].w, 0.0, 1.0);
        light += uPointColorRange[i].rgb * (falloff * falloff * max(dot(n, d / max(distance, 1e-4)), 0.0));
    }
    vec3 color = mix(uFogColor, base.rgb * light + vEmission, vFogClear);
    fragColor = vec4(color, base.a);
}
#elif defined(TEXTURED)
in vec4 vScale;
in vec3 vOffset;
void main() {
    vec4 t = texture(uTexture, vUv);
    fragColor = vec4(t.rgb * vScale.rgb + vOffset, t.a * vScale.a);
}
#else
in vec4 vColor;
void main() { fragColor = vColor; }
#endif
)";

// Camera-facing squares; the corner comes from the quad's own vertex position.
const char* const kBillboardVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iCentreSize;
layout(location = 7) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vec3 world = iCentreSize.xyz + (uCameraRight * aPosition.x + uCameraUp * aPosition.y) * iCentreSize.w;
    vUv = vec2(aUv.x, 1.0 - aUv.y);
    vColor = iColor;
    vWorld = world;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

const char* const kBillboardFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform sampler2D uTexture;
uniform vec3 uCameraPosition;
uniform vec3 uFog;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    vec4 color = texture(uTexture, vUv) * vColor;
    if (uFog.z > 0.5) {
        float clear = clamp((uFog.y - length(vWorld - uCameraPosition)) / max(uFog.y - uFog.x, 1e-4), 0.0, 1.0);
        color.rgb = mix(uFogColor, color.rgb, clear);
    }
    fragColor = color;
}
)";

// A grid over the viewport, drawn behind everything (depth 1) after the opaque meshes so that
// covered pixels are never shaded. The gradient is worked out at the grid's corners and
// interpolated: it changes slowly across the sky, and a pixel then costs no arithmetic.
const char* const kSkyVertex = R"(
uniform vec3 uForward;
uniform vec3 uRight;  // camera right x tan(half horizontal view angle)
uniform vec3 uUp;     // camera up x tan(half vertical view angle)
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform ivec2 uCells;  // across, down
out vec3 vColor;
void main() {
    int cell = gl_VertexID / 6;
    int corner = gl_VertexID - cell * 6;
    // Two triangles per cell: (0,0) (1,0) (1,1) and (0,0) (1,1) (0,1).
    int cx = (corner == 1 || corner == 2 || corner == 4) ? 1 : 0;
    int cy = (corner == 2 || corner == 4 || corner == 5) ? 1 : 0;
    vec2 p = vec2(cell % uCells.x + cx, cell / uCells.x + cy) / vec2(uCells) * 2.0 - 1.0;
    vec3 direction = uForward + uRight * p.x + uUp * p.y;
    float y = direction.y * inversesqrt(dot(direction, direction));
    float up = 1.0 - (1.0 - max(y, 0.0)) * (1.0 - max(y, 0.0));
    float down = min(-y * 4.0, 1.0);
    vColor = y >= 0.0 ? mix(uHorizon, uTop, up) : mix(uHorizon, uBottom, down);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

// Screen-space quads in pixels (origin top-left). `aLocal` runs 0…1 across the quad with y up,
// and drives the fill methods: horizontal, vertical and radial (360°).
const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec4 aFill;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
flat out vec4 vFill;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vFill = aFill;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// FILL and TEXTURED are fixed per program: most quads neither fill nor sample, and a software
// renderer runs every branch of a shader (the radial fill's atan too) for every pixel.
const char* const kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
flat in vec4 vFill;  // method, amount, origin, clockwise
uniform sampler2D uTexture;
out vec4 fragColor;
const float kTau = 6.28318530718;
void main() {
#ifdef FILL
    int method = int(vFill.x + 0.5);
    float amount = vFill.y;
    int origin = int(vFill.z + 0.5);
    if (method == 1) {
        float x = origin == 0 ? vLocal.x : 1.0 - vLocal.x;
        if (x > amount) discard;
    } else if (method == 2) {
        float y = origin == 0 ? vLocal.y : 1.0 - vLocal.y;
        if (y > amount) discard;
    } else if (method == 3) {
        if (amount <= 0.0) discard;
        vec2 d = vLocal - vec2(0.5);
        vec2 s = origin == 0 ? vec2(0.0, 1.0) : origin == 1 ? vec2(1.0, 0.0) : origin == 2 ? vec2(0.0, -1.0)
                                                                                          : vec2(-1.0, 0.0);
        float counter = atan(s.x * d.y - s.y * d.x, dot(s, d));
        float angle = vFill.w > 0.5 ? -counter : counter;
        if (angle < 0.0) angle += kTau;
        if (angle > amount * kTau) discard;
    }
#endif
#ifdef TEXTURED
    fragColor = texture(uTexture, vUv) * vColor;
#else
    fragColor = vColor;
#endif
}
)";

// The scene drawn offscreen, stretched over the screen by one triangle that covers it.
const char* const kUpscaleVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* const kUpscaleFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
out vec4 fragColor;
void main() { fragColor = texture(uScene, vUv); }
)";

}  // namespace vx::desktop::shaders
