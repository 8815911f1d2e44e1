#pragma once
// Draws the world as one camera sees it: opaque meshes batched by mesh and texture (instanced,
// near to far), the sky gradient behind them, then transparent meshes and billboards far to near.
#include <array>
#include <memory>
#include <vector>

#include "app/desktop/gl/Shader.h"
#include "app/desktop/gl/Texture.h"
#include "app/desktop/render/DrawList.h"
#include "app/desktop/render/Primitives.h"

namespace vx::desktop {

struct PassStats {
    int drawCalls = 0;
    int instances = 0;
    int culled = 0;
    long triangles = 0;
};

class MeshPass {
public:
    MeshPass() = default;
    ~MeshPass();
    MeshPass(const MeshPass&) = delete;
    MeshPass& operator=(const MeshPass&) = delete;

    bool Init(bool gles, const Texture* white, const Texture* particle);
    // Draws into the current viewport (already set by the caller).
    void Draw(const WorldDraw& world, const CameraView& camera, PassStats& stats);

private:
    struct GpuMesh {
        GLuint vao = 0, vertices = 0, indices = 0;
        GLsizei indexCount = 0;
        float radius = 1;  // bounding sphere of the unit mesh
    };
    struct Instance {
        Mat4 model;
        Color color;
        Color emission;
        Vec4 uvRect;
    };
    struct Billboard {
        Vec4 centreSize;
        Color color;
    };
    struct Batch {
        const GpuMesh* mesh;
        const Texture* texture;
        bool doubleSided;
        bool pointLit;  // within reach of a point light: the program that adds them
        bool additive;
        size_t first, count;
    };

    struct Lights {
        int directional = 0, points = 0;
        Vec3 direction[4], directionalColor[4];
        Vec3 pointPosition[8];
        Vec4 pointColorRange[8];
    };
    void DrawSky(const CameraView& camera, const Environment& environment);
    void GatherLights(const WorldDraw& world, const CameraView& camera);
    // The mesh program for this case, built on first use; nullptr if it does not build.
    const Shader* MeshShader(bool textured, int pointLights);
    void SetUniforms(const Shader& s, const WorldDraw& world, const CameraView& camera);
    void Collect(const WorldDraw& world, const CameraView& camera, PassStats& stats);
    void DrawBatches(const std::vector<Batch>& batches, const WorldDraw& world, const CameraView& camera,
                     bool blended, PassStats& stats);
    void DrawBillboards(const WorldDraw& world, const CameraView& camera, PassStats& stats);
    void PointInstances(const GpuMesh& mesh, size_t byteOffset);
    // Finer meshes for what covers more of the screen.
    int DetailFor(const MeshDraw& d, const CameraView& camera, float distance) const;
    struct Item {
        float distance2;
        int level;
        bool pointLit;
        const MeshDraw* draw;
    };
    bool ReachedByPointLight(const Vec3& centre, float radius) const;

    bool gles_ = false;
    std::array<std::array<std::unique_ptr<Shader>, 9>, 2> meshShaders_;  // [textured][point lights]
    std::array<std::array<bool, 9>, 2> meshShaderFailed_{};
    Lights lights_;
    Shader billboardShader_, skyShader_;
    std::array<std::array<GpuMesh, kDetailLevels>, size_t(Primitive::Count)> meshes_{};
    GLuint instanceBuffer_ = 0, billboardBuffer_ = 0, billboardVao_ = 0, skyVao_ = 0;
    const Texture* white_ = nullptr;
    const Texture* particle_ = nullptr;

    // Per-frame scratch, kept to avoid reallocating.
    std::vector<Item> opaque_, transparent_;
    float pixelsPerUnit_ = 1;  // on-screen pixels per world unit at distance 1
    std::vector<Instance> instances_;
    std::vector<Batch> opaqueBatches_, transparentBatches_;
    std::vector<std::pair<float, const BillboardDraw*>> sortedBillboards_;
    std::vector<Billboard> billboardData_;
};

}  // namespace vx::desktop
