#include "app/desktop/render/MeshPass.h"

#include <algorithm>
#include <cstddef>

#include "app/desktop/render/Primitives.h"
#include "app/desktop/render/Shaders.h"

namespace vx::desktop {
namespace {

float BoundingRadius(const MeshData& data) {
    float r2 = 0;
    for (const Vertex& v : data.vertices) r2 = std::max(r2, glm::dot(v.position, v.position));
    return std::sqrt(r2);
}

// Planes of the view-projection's frustum (Gribb and Hartmann), normalised.
std::array<Vec4, 6> FrustumPlanes(const Mat4& m) {
    const Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    std::array<Vec4, 6> planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (Vec4& p : planes) p /= glm::length(Vec3(p));
    return planes;
}

bool Outside(const std::array<Vec4, 6>& planes, const Vec3& centre, float radius) {
    for (const Vec4& p : planes)
        if (glm::dot(Vec3(p), centre) + p.w < -radius) return true;
    return false;
}

float MaxScale(const Mat4& m) {
    return std::sqrt(std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])),
                               glm::dot(Vec3(m[2]), Vec3(m[2]))}));
}

void Uniform(const Shader& s, const char* name, const Color& c) {
    glUniform3f(s.Uniform(name), c.r, c.g, c.b);
}

}  // namespace

MeshPass::~MeshPass() {
    if (!instanceBuffer_) return;  // never built: there may be no GL context at all
    for (GpuMesh& m : meshes_) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vertices) glDeleteBuffers(1, &m.vertices);
        if (m.indices) glDeleteBuffers(1, &m.indices);
    }
    const GLuint buffers[] = {instanceBuffer_, billboardBuffer_};
    glDeleteBuffers(2, buffers);
    const GLuint arrays[] = {billboardVao_, skyVao_};
    glDeleteVertexArrays(2, arrays);
}

bool MeshPass::Init(bool gles, const Texture* white, const Texture* particle) {
    white_ = white;
    particle_ = particle;
    if (!meshShader_.Build("mesh", shaders::kMeshVertex, shaders::kMeshFragment, gles) ||
        !billboardShader_.Build("billboard", shaders::kBillboardVertex, shaders::kBillboardFragment, gles) ||
        !skyShader_.Build("sky", shaders::kSkyVertex, shaders::kSkyFragment, gles))
        return false;

    glGenBuffers(1, &instanceBuffer_);
    glGenBuffers(1, &billboardBuffer_);
    for (int i = 0; i < int(Primitive::Count); ++i) {
        const MeshData data = BuildPrimitive(Primitive(i));
        GpuMesh& m = meshes_[size_t(i)];
        m.radius = BoundingRadius(data);
        m.indexCount = GLsizei(data.indices.size());
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vertices);
        glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(Vertex)), data.vertices.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, position));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, normal));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, uv));
        glGenBuffers(1, &m.indices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint16_t)), data.indices.data(),
                     GL_STATIC_DRAW);
        for (GLuint a = 3; a <= 8; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        PointInstances(m, 0);
    }

    // Billboards reuse the quad's corners with their own per-instance data.
    const GpuMesh& quad = meshes_[size_t(Primitive::Quad)];
    glGenVertexArrays(1, &billboardVao_);
    glBindVertexArray(billboardVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quad.vertices);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, position));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, uv));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quad.indices);
    glEnableVertexAttribArray(3);
    glVertexAttribDivisor(3, 1);
    glEnableVertexAttribArray(7);
    glVertexAttribDivisor(7, 1);

    glGenVertexArrays(1, &skyVao_);
    glBindVertexArray(0);
    return true;
}

void MeshPass::PointInstances(GpuMesh& mesh, size_t byteOffset) {
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              (void*)(byteOffset + offsetof(Instance, model) + c * sizeof(Vec4)));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), (void*)(byteOffset + offsetof(Instance, color)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          (void*)(byteOffset + offsetof(Instance, emission)));
}

void MeshPass::Draw(const WorldDraw& world, const CameraView& camera, PassStats& stats) {
    if (camera.clear == ClearMode::Sky) DrawSky(camera, world.environment);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);

    Collect(world, camera, stats);
    if (!instances_.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        // Orphan last frame's storage so the driver need not wait for it.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances_.size() * sizeof(Instance)), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(instances_.size() * sizeof(Instance)), instances_.data());

        meshShader_.Use();
        const Mat4 viewProjection = camera.projection * camera.view;
        glUniformMatrix4fv(meshShader_.Uniform("uViewProjection"), 1, GL_FALSE, &viewProjection[0][0]);
        glUniform1i(meshShader_.Uniform("uTexture"), 0);
        SetLights(world, camera);

        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        DrawBatches(opaqueBatches_, stats);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        DrawBatches(transparentBatches_, stats);
    }
    DrawBillboards(world, camera, stats);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

void MeshPass::DrawSky(const CameraView& camera, const Environment& env) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    skyShader_.Use();
    // Only the direction matters: drop the view's translation.
    Mat4 rotationOnly = camera.view;
    rotationOnly[3] = Vec4(0, 0, 0, 1);
    const Mat4 inverse = glm::inverse(camera.projection * rotationOnly);
    glUniformMatrix4fv(skyShader_.Uniform("uInverseViewProjection"), 1, GL_FALSE, &inverse[0][0]);
    glUniform3f(skyShader_.Uniform("uCameraPosition"), 0, 0, 0);
    Uniform(skyShader_, "uTop", env.skyTop);
    Uniform(skyShader_, "uHorizon", env.skyHorizon);
    Uniform(skyShader_, "uBottom", env.skyBottom);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
}

void MeshPass::SetLights(const WorldDraw& world, const CameraView& camera) {
    const Environment& env = world.environment;
    Vec3 dirDirection[shaders::kMaxDirectionalLights], dirColor[shaders::kMaxDirectionalLights];
    Vec3 pointPosition[shaders::kMaxPointLights];
    Vec4 pointColorRange[shaders::kMaxPointLights];
    int dirCount = 0, pointCount = 0;
    // Point lights nearest the camera win when there are more than the shader takes.
    std::vector<const LightDraw*> points;
    for (const LightDraw& l : world.lights) {
        if (!l.point) {
            if (dirCount == shaders::kMaxDirectionalLights) continue;
            dirDirection[dirCount] = Math::Normalized(l.direction);
            dirColor[dirCount++] = Vec3(l.color.r, l.color.g, l.color.b) * l.intensity;
        } else {
            points.push_back(&l);
        }
    }
    if (int(points.size()) > shaders::kMaxPointLights)
        std::partial_sort(points.begin(), points.begin() + shaders::kMaxPointLights, points.end(),
                          [&](const LightDraw* a, const LightDraw* b) {
                              return glm::distance(a->position, camera.position) <
                                     glm::distance(b->position, camera.position);
                          });
    for (const LightDraw* l : points) {
        if (pointCount == shaders::kMaxPointLights) break;
        pointPosition[pointCount] = l->position;
        pointColorRange[pointCount++] =
            Vec4(l->color.r * l->intensity, l->color.g * l->intensity, l->color.b * l->intensity, std::max(l->range, 1e-3f));
    }
    const Shader& s = meshShader_;
    Uniform(s, "uAmbient", env.ambient);
    glUniform1i(s.Uniform("uDirectionalCount"), dirCount);
    if (dirCount) {
        glUniform3fv(s.Uniform("uDirectionalDirection"), dirCount, &dirDirection[0].x);
        glUniform3fv(s.Uniform("uDirectionalColor"), dirCount, &dirColor[0].x);
    }
    glUniform1i(s.Uniform("uPointCount"), pointCount);
    if (pointCount) {
        glUniform3fv(s.Uniform("uPointPosition"), pointCount, &pointPosition[0].x);
        glUniform4fv(s.Uniform("uPointColorRange"), pointCount, &pointColorRange[0].x);
    }
    glUniform3f(s.Uniform("uCameraPosition"), camera.position.x, camera.position.y, camera.position.z);
    glUniform3f(s.Uniform("uFog"), env.fogStart, env.fogEnd, env.fog ? 1.0f : 0.0f);
    Uniform(s, "uFogColor", env.fogColor);
}

void MeshPass::Collect(const WorldDraw& world, const CameraView& camera, PassStats& stats) {
    const auto planes = FrustumPlanes(camera.projection * camera.view);
    opaque_.clear();
    sorted_.clear();
    for (const MeshDraw& d : world.meshes) {
        if (!(camera.layerMask & (1u << (d.layer & 31)))) continue;
        const Vec3 centre(d.model[3]);
        if (Outside(planes, centre, meshes_[size_t(d.mesh)].radius * MaxScale(d.model))) {
            ++stats.culled;
            continue;
        }
        if (d.transparent || d.color.a < 1.0f)
            sorted_.push_back({glm::dot(centre - camera.position, centre - camera.position), &d});
        else
            opaque_.push_back(&d);
    }
    // Opaque: group by state. Transparent: farthest first.
    std::sort(opaque_.begin(), opaque_.end(), [](const MeshDraw* a, const MeshDraw* b) {
        if (a->mesh != b->mesh) return a->mesh < b->mesh;
        if (a->doubleSided != b->doubleSided) return a->doubleSided < b->doubleSided;
        return std::less<const Texture*>()(a->texture, b->texture);
    });
    std::stable_sort(sorted_.begin(), sorted_.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

    instances_.clear();
    auto fill = [&](const MeshDraw* d, std::vector<Batch>& batches) {
        const Texture* texture = d->texture ? d->texture : white_;
        if (batches.empty() || batches.back().mesh != d->mesh || batches.back().texture != texture ||
            batches.back().doubleSided != d->doubleSided)
            batches.push_back({d->mesh, texture, d->doubleSided, instances_.size(), 0});
        ++batches.back().count;
        instances_.push_back({d->model, d->color, d->emission});
    };
    opaqueBatches_.clear();
    transparentBatches_.clear();
    for (const MeshDraw* d : opaque_) fill(d, opaqueBatches_);
    for (const auto& [depth, d] : sorted_) fill(d, transparentBatches_);
    stats.instances += int(instances_.size());
}

void MeshPass::DrawBatches(const std::vector<Batch>& batches, PassStats& stats) {
    for (const Batch& b : batches) {
        GpuMesh& mesh = meshes_[size_t(b.mesh)];
        PointInstances(mesh, b.first * sizeof(Instance));
        if (b.doubleSided) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
        b.texture->Bind(0);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr, GLsizei(b.count));
        ++stats.drawCalls;
    }
}

void MeshPass::DrawBillboards(const WorldDraw& world, const CameraView& camera, PassStats& stats) {
    sortedBillboards_.clear();
    for (const BillboardDraw& b : world.billboards) {
        if (!(camera.layerMask & (1u << (b.layer & 31)))) continue;
        const Vec3 d = b.position - camera.position;
        sortedBillboards_.push_back({glm::dot(d, d), &b});
    }
    if (sortedBillboards_.empty()) return;
    std::stable_sort(sortedBillboards_.begin(), sortedBillboards_.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    billboardData_.clear();
    for (const auto& [depth, b] : sortedBillboards_) billboardData_.push_back({Vec4(b->position, b->size), b->color});

    glBindBuffer(GL_ARRAY_BUFFER, billboardBuffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(billboardData_.size() * sizeof(Billboard)), billboardData_.data(),
                 GL_STREAM_DRAW);
    billboardShader_.Use();
    const Mat4 viewProjection = camera.projection * camera.view;
    glUniformMatrix4fv(billboardShader_.Uniform("uViewProjection"), 1, GL_FALSE, &viewProjection[0][0]);
    // The camera's right and up axes are the first two rows of the view rotation.
    const Vec3 right(camera.view[0][0], camera.view[1][0], camera.view[2][0]);
    const Vec3 up(camera.view[0][1], camera.view[1][1], camera.view[2][1]);
    glUniform3f(billboardShader_.Uniform("uCameraRight"), right.x, right.y, right.z);
    glUniform3f(billboardShader_.Uniform("uCameraUp"), up.x, up.y, up.z);
    glUniform3f(billboardShader_.Uniform("uCameraPosition"), camera.position.x, camera.position.y, camera.position.z);
    const Environment& env = world.environment;
    glUniform3f(billboardShader_.Uniform("uFog"), env.fogStart, env.fogEnd, env.fog ? 1.0f : 0.0f);
    Uniform(billboardShader_, "uFogColor", env.fogColor);
    glUniform1i(billboardShader_.Uniform("uTexture"), 0);

    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glBindVertexArray(billboardVao_);
    const GLsizei indexCount = meshes_[size_t(Primitive::Quad)].indexCount;
    size_t first = 0;
    while (first < sortedBillboards_.size()) {
        const Texture* texture = sortedBillboards_[first].second->texture;
        size_t last = first + 1;
        while (last < sortedBillboards_.size() && sortedBillboards_[last].second->texture == texture) ++last;
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Billboard),
                              (void*)(first * sizeof(Billboard) + offsetof(Billboard, centreSize)));
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Billboard),
                              (void*)(first * sizeof(Billboard) + offsetof(Billboard, color)));
        (texture ? texture : particle_)->Bind(0);
        glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, nullptr, GLsizei(last - first));
        ++stats.drawCalls;
        stats.instances += int(last - first);
        first = last;
    }
}

}  // namespace vx::desktop

