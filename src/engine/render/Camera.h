#pragma once
// A view of the scene. Viewport coordinates run 0..1 across the camera's rectangle (origin
// bottom-left); screen coordinates are pixels (origin bottom-left); z is the depth along the
// camera's forward axis in world units.
#include "engine/Component.h"
#include "engine/render/EnumCodec.h"
#include "engine/render/Ray.h"
#include "engine/render/Rect.h"

namespace vx {

enum class CameraClearFlags { Skybox, SolidColor, DepthOnly, Nothing };
inline std::span<const EnumName<CameraClearFlags>> EnumNamesOf(CameraClearFlags) {
    static const EnumName<CameraClearFlags> names[] = {{CameraClearFlags::Skybox, "skybox"},
                                                       {CameraClearFlags::SolidColor, "solidColor"},
                                                       {CameraClearFlags::DepthOnly, "depthOnly"},
                                                       {CameraClearFlags::Nothing, "nothing"}};
    return names;
}
template <>
struct Codec<CameraClearFlags> : NamedEnumCodec<CameraClearFlags> {};

class Camera : public Component {
    VX_COMPONENT(Camera, Component)
public:
    bool enabled = true;
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;            // cameras draw in rising depth; the highest is on top
    Rect rect{0, 0, 1, 1};      // viewport rectangle, fractions of the screen
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color clearColor{0.19f, 0.30f, 0.47f, 1};
    int cullingMask = -1;       // bit n set: draws layer n
    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height in world units

    // The first enabled camera, among those active, on an entity tagged "MainCamera".
    static Camera* Main();
    static Camera* Main(const World& world);

    float aspect() const;      // width / height of the viewport in pixels
    Rect pixelRect() const;    // the viewport rectangle in screen pixels
    bool DrawsLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1; }

    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;  // viewport z = distance along forward
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    Vec3 ScreenToViewportPoint(const Vec3& screen) const;
    Vec3 ViewportToScreenPoint(const Vec3& viewport) const;
    // From the near plane through the point, in the direction away from the camera.
    Ray ViewportPointToRay(const Vec3& viewport) const;
    Ray ScreenPointToRay(const Vec3& screen) const;

    // For drawing: world → camera space (left-handed, looking along +z) and camera space → clip
    // space with depth mapped to -1..1 (OpenGL convention).
    Mat4 ViewMatrix() const;
    Mat4 ProjectionMatrix() const;

    void OnActiveChanged(bool active) override;
    void OnDetached() override;

private:
    Vec3 ToLocal(const Vec3& world) const;
    Vec3 FromLocal(const Vec3& local) const;
};

}  // namespace vx
