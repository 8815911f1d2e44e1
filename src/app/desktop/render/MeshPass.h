#pragma once
// Draws the world as one camera sees it: sky gradient or clear colour, opaque meshes batched by
// mesh and texture (instanced), then transparent meshes and billboards back to front.
#include <array>
#include <vector>

#include "app/desktop/gl/Shader.h"
#include "app/desktop/gl/Texture.h"
#include "app/desktop/render/DrawList.h"

namespace vx::desktop {

struct PassStats {
    int drawCalls = 0;
    int instances = 0;
    int culled = 0;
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
    };
    struct Billboard {
        Vec4 centreSize;
        Color color;
    };
    struct Batch {
        Primitive mesh;
        const Texture* texture;
        bool doubleSided;
        size_t first, count;
    };

    void DrawSky(const CameraView& camera, const Environment& environment);
    void SetLights(const WorldDraw& world, const CameraView& camera);
    void Collect(const WorldDraw& world, const CameraView& camera, PassStats& stats);
    void DrawBatches(const std::vector<Batch>& batches, PassStats& stats);
    void DrawBillboards(const WorldDraw& world, const CameraView& camera, PassStats& stats);
    void PointInstances(GpuMesh& mesh, size_t byteOffset);

    Shader meshShader_, billboardShader_, skyShader_;
    std::array<GpuMesh, size_t(Primitive::Count)> meshes_{};
    GLuint instanceBuffer_ = 0, billboardBuffer_ = 0, billboardVao_ = 0, skyVao_ = 0;
    const Texture* white_ = nullptr;
    const Texture* particle_ = nullptr;

    // Per-frame scratch, kept to avoid reallocating.
    std::vector<const MeshDraw*> opaque_, transparent_;
    std::vector<std::pair<float, const MeshDraw*>> sorted_;
    std::vector<Instance> instances_;
    std::vector<Batch> opaqueBatches_, transparentBatches_;
    std::vector<std::pair<float, const BillboardDraw*>> sortedBillboards_;
    std::vector<Billboard> billboardData_;
};

}  // namespace vx::desktop
