/*
 * Each Draw call turns the scene's mesh list into instanced draw calls for one camera. Lights are
 * gathered first, because culling then tags each mesh with whether a kept point light reaches it,
 * and that tag picks the shader variant. The surviving meshes are sorted, packed into one instance
 * array and cut into batches, each naming a range of that array. Init must succeed before Draw,
 * and a GL context must be current for both. The scratch vectors and light arrays are refilled for
 * each camera, so nothing in them carries over from one call to the next.
 */
#include "app/desktop/render/MeshPass.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "app/desktop/render/Shaders.h"

namespace vx::desktop {
namespace {

// Measured from the mesh's own origin, not its centroid, because culling places the sphere at the
// model matrix's translation. A cube with corners at ±0.5 gives sqrt(0.75), about 0.866. Lengths
// stay squared until the end, so one root is enough; a mesh without vertices gives 0.
float BoundingRadius(const MeshData& data) {
    float r2 = 0;
    for (const Vertex& v : data.vertices) r2 = std::max(r2, glm::dot(v.position, v.position));
    return std::sqrt(r2);
}

// Planes of the view-projection's frustum (Gribb and Hartmann), normalised.
std::array<Vec4, 6> FrustumPlanes(const Mat4& m) {
    // glm indexes by column first, so each row has to be picked out of the four columns.
    const Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    // A clip-space point is inside when -w <= x <= w, and likewise for y and z. For the left side
    // that reads w + x >= 0, which is row 3 plus row 0 applied to the world position, so a
    // positive result means inside.
    std::array<Vec4, 6> planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    // Dividing by the length of the normal makes a plane's result a distance in world units, which
    // Outside compares directly with a radius.
    for (Vec4& p : planes) p /= glm::length(Vec3(p));
    return planes;
}

// Errs on the side of drawing: a sphere near a frustum corner can pass all six tests and still be
// invisible. With radius 1.5, a centre 2 units behind a plane is rejected, while one 1 unit behind
// it is kept.
bool Outside(const std::array<Vec4, 6>& planes, const Vec3& centre, float radius) {
    for (const Vec4& p : planes)
        if (glm::dot(Vec3(p), centre) + p.w < -radius) return true;
    return false;
}

// The length of the longest of the matrix's three axis columns. A scale of (1, 3, 2) gives 3, so a
// bounding sphere grown by it still encloses an unevenly stretched mesh.
float MaxScale(const Mat4& m) {
    return std::sqrt(std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])),
                               glm::dot(Vec3(m[2]), Vec3(m[2]))}));
}

// These helpers write to the program currently in use, so the shader's Use must come first. The
// colour's alpha is dropped.
void Uniform(const Shader& s, const char* name, const Color& c) { glUniform3f(s.Uniform(name), c.r, c.g, c.b); }
void Uniform(const Shader& s, const char* name, const Vec3& v) { glUniform3f(s.Uniform(name), v.x, v.y, v.z); }

void Blending(bool on) {
    if (on) {
        glEnable(GL_BLEND);
        // Alpha has its own factors so that drawing over an opaque target keeps it opaque: source
        // 0.5 over 1 gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
}

// Radius of the round outline on screen, in pixels, above which the finest (32 segments) and the
// middle (16) meshes are used: each keeps the outline within about a pixel of the true curve, and
// no finer, since on a software renderer every vertex costs.
const float kFinePixels = 48;
const float kMediumPixels = 12;

}  // namespace

// Init generates instanceBuffer_ before its other GL objects, so a zero there means there is
// nothing to delete. Otherwise the context that owns the objects must still be current here.
MeshPass::~MeshPass() {
    if (!instanceBuffer_) return;  // never built: there may be no GL context at all
    for (auto& levels : meshes_)
        for (GpuMesh& m : levels) {
            glDeleteVertexArrays(1, &m.vao);
            glDeleteBuffers(1, &m.vertices);
            glDeleteBuffers(1, &m.indices);
        }
    const GLuint buffers[] = {instanceBuffer_, billboardBuffer_};
    glDeleteBuffers(2, buffers);
    const GLuint arrays[] = {billboardVao_, skyVao_};
    glDeleteVertexArrays(2, arrays);
}

// The two textures are kept as plain pointers and not owned, so they must outlive this pass.
bool MeshPass::Init(bool gles, const Texture* white, const Texture* particle) {
    white_ = white;
    particle_ = particle;
    gles_ = gles;
    // gles_ has to be set by now, since MeshShader reads it. Building both variants without point
    // lights here makes a broken mesh shader fail at startup; variants with lights are built when
    // first drawn. A failure returns before any buffer exists, which leaves the destructor nothing
    // to do.
    if (!MeshShader(false, 0) || !MeshShader(true, 0) ||
        !billboardShader_.Build("billboard", shaders::kBillboardVertex, shaders::kBillboardFragment, gles) ||
        !skyShader_.Build("sky", shaders::kSkyVertex, shaders::kSkyFragment, gles))
        return false;

    glGenBuffers(1, &instanceBuffer_);
    glGenBuffers(1, &billboardBuffer_);
    for (int i = 0; i < int(Primitive::Count); ++i)
        for (int level = 0; level < kDetailLevels; ++level) {
            const MeshData data = BuildPrimitive(Primitive(i), level);
            GpuMesh& m = meshes_[size_t(i)][size_t(level)];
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
            // The index buffer binding is stored in the vertex array object, so this must happen
            // while m.vao is bound.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint16_t)),
                         data.indices.data(), GL_STATIC_DRAW);
            // Locations 3 to 6 take the model matrix, 7 the colour, 8 the emission and 9 the
            // texture rectangle. A divisor of 1 advances them once per instance instead of once
            // per vertex.
            for (GLuint a = 3; a <= 9; ++a) {
                glEnableVertexAttribArray(a);
                glVertexAttribDivisor(a, 1);
            }
            PointInstances(m, 0);
        }

    // Billboards reuse the quad's corners with their own per-instance data.
    const GpuMesh& quad = meshes_[size_t(Primitive::Quad)][0];
    glGenVertexArrays(1, &billboardVao_);
    glBindVertexArray(billboardVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quad.vertices);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, position));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, uv));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quad.indices);
    // Locations 3 and 7 hold the centre with size and the colour. Their pointers are left unset
    // here, because DrawBillboards sets them for each run before drawing.
    glEnableVertexAttribArray(3);
    glVertexAttribDivisor(3, 1);
    glEnableVertexAttribArray(7);
    glVertexAttribDivisor(7, 1);

    // The sky has no vertex attributes, but a core profile still requires a vertex array object to
    // be bound for drawing.
    glGenVertexArrays(1, &skyVao_);
    glBindVertexArray(0);
    return true;
}

// Selects where a batch's instances begin by moving the attribute pointers, since GL 3.3 and ES 3
// have no base-instance draw call. A batch starting at instance 10 passes 10 * sizeof(Instance).
// The mesh's vertex array stays bound afterwards, and DrawBatches relies on that.
void MeshPass::PointInstances(const GpuMesh& mesh, size_t byteOffset) {
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // A matrix attribute fills four consecutive locations, one column in each. The pointer calls
    // record the buffer bound at that moment, hence the bind just above.
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              (void*)(byteOffset + offsetof(Instance, model) + c * sizeof(Vec4)));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), (void*)(byteOffset + offsetof(Instance, color)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          (void*)(byteOffset + offsetof(Instance, emission)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), (void*)(byteOffset + offsetof(Instance, uvRect)));
}

void MeshPass::Draw(const WorldDraw& world, const CameraView& camera, PassStats& stats) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);

    // Must precede Collect, which asks ReachedByPointLight about the lights kept here.
    GatherLights(world, camera);
    Collect(world, camera, stats);
    if (!instances_.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        // Orphan last frame's storage so the driver need not wait for it.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances_.size() * sizeof(Instance)), nullptr, GL_STREAM_DRAW);
        // One upload serves both passes, as opaque and transparent instances share the array.
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(instances_.size() * sizeof(Instance)), instances_.data());
        glDepthMask(GL_TRUE);
        Blending(false);
        DrawBatches(opaqueBatches_, world, camera, stats);
    }
    if (camera.clear == ClearMode::Sky) DrawSky(camera, world.environment);
    if (!transparentBatches_.empty()) {
        // Blended surfaces are still tested against the opaque depth but do not write their own,
        // so one cannot hide another drawn after it.
        glDepthMask(GL_FALSE);
        Blending(true);
        DrawBatches(transparentBatches_, world, camera, stats);
    }
    DrawBillboards(world, camera, stats);
    // Clearing the depth buffer obeys the depth mask, so leaving it off would make a later depth
    // clear do nothing.
    glDepthMask(GL_TRUE);
    Blending(false);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

// The cache has one slot for each pairing of textured or not with a light count. A failed variant
// is remembered, so it is not compiled again on every frame; callers get nullptr and must skip the
// draw.
const Shader* MeshPass::MeshShader(bool textured, int pointLights) {
    pointLights = std::clamp(pointLights, 0, shaders::kMaxPointLights);
    std::unique_ptr<Shader>& slot = meshShaders_[textured][size_t(pointLights)];
    if (slot) return slot.get();
    bool& failed = meshShaderFailed_[textured][size_t(pointLights)];
    if (failed) return nullptr;
    auto shader = std::make_unique<Shader>();
    // A textured mesh with three lights gets "#define TEXTURED 1" and "#define POINT_LIGHTS 3",
    // each on its own line.
    const std::string defines =
        std::string(textured ? "#define TEXTURED 1\n" : "") + "#define POINT_LIGHTS " + std::to_string(pointLights) + "\n";
    if (!shader->Build("mesh", shaders::kMeshVertex, shaders::kMeshFragment, gles_, defines)) {
        failed = true;  // logged once by Build
        return nullptr;
    }
    slot = std::move(shader);
    return slot.get();
}

void MeshPass::DrawSky(const CameraView& camera, const Environment& env) {
    // The sky must leave depth untouched, or it could hide the transparent meshes and billboards
    // drawn after it.
    glDepthMask(GL_FALSE);
    Blending(false);
    glDisable(GL_CULL_FACE);
    skyShader_.Use();
    // The camera's axes are the rows of the view rotation; the projection's diagonal gives the
    // tangents of the half view angles.
    const Mat4& v = camera.view;
    const Vec3 right(v[0][0], v[1][0], v[2][0]), up(v[0][1], v[1][1], v[2][1]), forward(v[0][2], v[1][2], v[2][2]);
    // A vertical view angle of 60° has 1.732 on the diagonal, which gives a tangent of about
    // 0.577. The zero check avoids a division by zero with an unset projection.
    const float tanX = camera.projection[0][0] != 0 ? 1.0f / camera.projection[0][0] : 1.0f;
    const float tanY = camera.projection[1][1] != 0 ? 1.0f / camera.projection[1][1] : 1.0f;
    Uniform(skyShader_, "uForward", forward);
    Uniform(skyShader_, "uRight", right * tanX);
    Uniform(skyShader_, "uUp", up * tanY);
    Uniform(skyShader_, "uTop", env.skyTop);
    Uniform(skyShader_, "uHorizon", env.skyHorizon);
    Uniform(skyShader_, "uBottom", env.skyBottom);
    glUniform2i(skyShader_.Uniform("uCells"), shaders::kSkyColumns, shaders::kSkyRows);
    glBindVertexArray(skyVao_);
    // Six vertices, two triangles, for each cell of the grid, with no vertex buffer behind them.
    glDrawArrays(GL_TRIANGLES, 0, 6 * shaders::kSkyColumns * shaders::kSkyRows);
}

void MeshPass::GatherLights(const WorldDraw& world, const CameraView& camera) {
    lights_ = {};
    // Point lights nearest the camera win when there are more than the shader takes.
    std::vector<const LightDraw*> points;
    for (const LightDraw& l : world.lights) {
        if (l.point) {
            // Directional lights beyond the limit are dropped in list order, unlike point lights,
            // which compete by distance. Intensity is multiplied into the colour, so the shader
            // gets one value for both.
            points.push_back(&l);
        } else if (lights_.directional < shaders::kMaxDirectionalLights) {
            lights_.direction[lights_.directional] = Math::Normalized(l.direction);
            lights_.directionalColor[lights_.directional++] = Vec3(l.color.r, l.color.g, l.color.b) * l.intensity;
        }
    }
    // Only the nearest lights need ordering, so a partial sort is enough. When all of them fit,
    // they keep their list order.
    if (int(points.size()) > shaders::kMaxPointLights)
        std::partial_sort(points.begin(), points.begin() + shaders::kMaxPointLights, points.end(),
                          [&](const LightDraw* a, const LightDraw* b) {
                              return glm::distance(a->position, camera.position) <
                                     glm::distance(b->position, camera.position);
                          });
    for (const LightDraw* l : points) {
        if (lights_.points == shaders::kMaxPointLights) break;
        lights_.pointPosition[lights_.points] = l->position;
        // The fourth component is the range, held to at least 0.001 so that zero or negative input
        // stays a positive distance. ReachedByPointLight reads it back from here.
        lights_.pointColorRange[lights_.points++] = Vec4(l->color.r * l->intensity, l->color.g * l->intensity,
                                                         l->color.b * l->intensity, std::max(l->range, 1e-3f));
    }
}

// The shader must already be in use, because the uniform calls act on the current program.
void MeshPass::SetUniforms(const Shader& s, const WorldDraw& world, const CameraView& camera) {
    const Environment& env = world.environment;
    const Mat4 viewProjection = camera.projection * camera.view;
    glUniformMatrix4fv(s.Uniform("uViewProjection"), 1, GL_FALSE, &viewProjection[0][0]);
    glUniform1i(s.Uniform("uTexture"), 0);
    Uniform(s, "uAmbient", env.ambient);
    glUniform1i(s.Uniform("uDirectionalCount"), lights_.directional);
    if (lights_.directional) {
        glUniform3fv(s.Uniform("uDirectionalDirection"), lights_.directional, &lights_.direction[0].x);
        glUniform3fv(s.Uniform("uDirectionalColor"), lights_.directional, &lights_.directionalColor[0].x);
    }
    if (lights_.points) {
        glUniform3fv(s.Uniform("uPointPosition"), lights_.points, &lights_.pointPosition[0].x);
        glUniform4fv(s.Uniform("uPointColorRange"), lights_.points, &lights_.pointColorRange[0].x);
    }
    Uniform(s, "uCameraPosition", camera.position);
    // Fog start, fog end and an on/off flag travel together in one vector.
    glUniform3f(s.Uniform("uFog"), env.fogStart, env.fogEnd, env.fog ? 1.0f : 0.0f);
    Uniform(s, "uFogColor", env.fogColor);
}

// A sphere overlap test on squared distances, against only the lights GatherLights kept. With
// range 10 and radius 1 the reach is 11, so a squared distance of 120 passes and 121 does not.
bool MeshPass::ReachedByPointLight(const Vec3& centre, float radius) const {
    for (int i = 0; i < lights_.points; ++i) {
        const float reach = lights_.pointColorRange[i].w + radius;
        const Vec3 d = lights_.pointPosition[i] - centre;
        if (glm::dot(d, d) < reach * reach) return true;
    }
    return false;
}

int MeshPass::DetailFor(const MeshDraw& d, const CameraView&, float distance) const {
    if (d.mesh == Primitive::Cube || d.mesh == Primitive::Quad || d.mesh == Primitive::Wedge) return 0;  // one level only
    // Round meshes are 0.5 across their axis of revolution (y), whatever their height.
    const Mat4& m = d.model;
    // A sphere's outline can grow along any axis. The other shapes count only x and z, so a tall
    // thin cylinder does not get a fine mesh for its height.
    const float across = d.mesh == Primitive::Sphere ? MaxScale(m)
                                                     : std::sqrt(std::max(glm::dot(Vec3(m[0]), Vec3(m[0])),
                                                                          glm::dot(Vec3(m[2]), Vec3(m[2]))));
    // Level 0 is the finest. With 900 pixels per unit and a width of 1, distance 9 gives 50 pixels
    // and level 0, distance 10 gives 45 and level 1, and distance 40 gives 11.25 and level 2. The
    // lower bound on distance avoids dividing by zero at the camera.
    const float pixels = 0.5f * across * pixelsPerUnit_ / std::max(distance, 1e-3f);
    return pixels > kFinePixels ? 0 : pixels > kMediumPixels ? 1 : 2;
}

void MeshPass::Collect(const WorldDraw& world, const CameraView& camera, PassStats& stats) {
    const auto planes = FrustumPlanes(camera.projection * camera.view);
    GLint viewport[4];
    // The camera holds its viewport as fractions, so the height in pixels is read from GL. The
    // caller must therefore have set the viewport before Draw.
    glGetIntegerv(GL_VIEWPORT, viewport);
    pixelsPerUnit_ = camera.projection[1][1] * 0.5f * float(viewport[3]);
    opaque_.clear();
    transparent_.clear();
    for (const MeshDraw& d : world.meshes) {
        // Masking with 31 keeps the shift within the 32-bit mask, so layer 33 shares bit 1. Meshes
        // on hidden layers are not counted as culled.
        if (!(camera.layerMask & (1u << (d.layer & 31)))) continue;
        const Vec3 centre(d.model[3]);
        const float radius = meshes_[size_t(d.mesh)][0].radius * MaxScale(d.model);
        if (Outside(planes, centre, radius)) {
            ++stats.culled;
            continue;
        }
        const Vec3 offset = centre - camera.position;
        const float distance2 = glm::dot(offset, offset);
        // The item points into world.meshes, so that vector must not change until the batches are
        // built.
        const Item item{distance2, DetailFor(d, camera, std::sqrt(distance2)), ReachedByPointLight(centre, radius), &d};
        // A colour with alpha below 1 is blended even when the mesh is not flagged transparent.
        if (d.transparent || d.color.a < 1.0f) transparent_.push_back(item);
        else opaque_.push_back(item);
    }
    // Opaque: grouped by state, near to far inside a group so hidden pixels are not shaded.
    // Blended: by sorting order, then far to near.
    std::sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) {
        if (a.draw->mesh != b.draw->mesh) return a.draw->mesh < b.draw->mesh;
        if (a.level != b.level) return a.level < b.level;
        if (a.pointLit != b.pointLit) return a.pointLit < b.pointLit;
        if (a.draw->doubleSided != b.draw->doubleSided) return a.draw->doubleSided < b.draw->doubleSided;
        if (a.draw->texture != b.draw->texture) return std::less<const Texture*>()(a.draw->texture, b.draw->texture);
        return a.distance2 < b.distance2;
    });
    // Stable, so meshes with equal order and distance keep their scene order and do not swap from
    // frame to frame.
    std::stable_sort(transparent_.begin(), transparent_.end(), [](const Item& a, const Item& b) {
        if (a.draw->sortingOrder != b.draw->sortingOrder) return a.draw->sortingOrder < b.draw->sortingOrder;
        return a.distance2 > b.distance2;
    });

    instances_.clear();
    auto add = [&](const Item& item, std::vector<Batch>& batches) {
        const MeshDraw& d = *item.draw;
        const GpuMesh* mesh = &meshes_[size_t(d.mesh)][size_t(item.level)];
        // Only the latest batch can be extended, which preserves the sorted order. Blended meshes
        // with textures A, B, A therefore become three batches, since merging the two A's would
        // draw one of them out of turn.
        if (batches.empty() || batches.back().mesh != mesh || batches.back().texture != d.texture ||
            batches.back().doubleSided != d.doubleSided || batches.back().pointLit != item.pointLit)
            batches.push_back({mesh, d.texture, d.doubleSided, item.pointLit, instances_.size(), 0});
        ++batches.back().count;
        // The emission's alpha carries the unlit flag to the shader.
        instances_.push_back({d.model, d.color, Color{d.emission.r, d.emission.g, d.emission.b, d.unlit ? 1.0f : 0.0f},
                              d.uvRect});
    };
    opaqueBatches_.clear();
    transparentBatches_.clear();
    for (const Item& item : opaque_) add(item, opaqueBatches_);
    for (const Item& item : transparent_) add(item, transparentBatches_);
    stats.instances += int(instances_.size());
}

void MeshPass::DrawBatches(const std::vector<Batch>& batches, const WorldDraw& world, const CameraView& camera,
                           PassStats& stats) {
    const Shader* current = nullptr;
    for (const Batch& b : batches) {
        // Meshes out of reach of every kept point light use the variant without them and skip that
        // shading cost.
        const Shader* shader = MeshShader(b.texture != nullptr, b.pointLit ? lights_.points : 0);
        if (!shader) continue;
        // Uniform values belong to a program, so they are sent again only when the program
        // changes. Starting from null on each call makes sure the current camera's values are
        // sent.
        if (shader != current) {
            shader->Use();
            SetUniforms(*shader, world, camera);
            current = shader;
        }
        PointInstances(*b.mesh, b.first * sizeof(Instance));
        if (b.doubleSided) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
        (b.texture ? b.texture : white_)->Bind(0);
        glDrawElementsInstanced(GL_TRIANGLES, b.mesh->indexCount, GL_UNSIGNED_SHORT, nullptr, GLsizei(b.count));
        ++stats.drawCalls;
        // Two cubes of 36 indices each add 2 * 36 / 3 = 24 triangles.
        stats.triangles += long(b.count) * b.mesh->indexCount / 3;
    }
}

// Billboards are filtered by layer but not tested against the frustum. They are sorted only among
// themselves and drawn after the transparent meshes, whatever their relative depth.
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

    // This binding must last until the attribute pointers are set in the loop below. Binding a
    // vertex array does not change it, so the pointers there refer to this buffer.
    glBindBuffer(GL_ARRAY_BUFFER, billboardBuffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(billboardData_.size() * sizeof(Billboard)), billboardData_.data(),
                 GL_STREAM_DRAW);
    billboardShader_.Use();
    const Mat4 viewProjection = camera.projection * camera.view;
    glUniformMatrix4fv(billboardShader_.Uniform("uViewProjection"), 1, GL_FALSE, &viewProjection[0][0]);
    // The camera's right and up axes are the first two rows of the view rotation.
    Uniform(billboardShader_, "uCameraRight", Vec3(camera.view[0][0], camera.view[1][0], camera.view[2][0]));
    Uniform(billboardShader_, "uCameraUp", Vec3(camera.view[0][1], camera.view[1][1], camera.view[2][1]));
    Uniform(billboardShader_, "uCameraPosition", camera.position);
    const Environment& env = world.environment;
    glUniform3f(billboardShader_.Uniform("uFog"), env.fogStart, env.fogEnd, env.fog ? 1.0f : 0.0f);
    Uniform(billboardShader_, "uFogColor", env.fogColor);
    glUniform1i(billboardShader_.Uniform("uTexture"), 0);

    glDisable(GL_CULL_FACE);
    Blending(true);
    glDepthMask(GL_FALSE);
    glBindVertexArray(billboardVao_);
    const GLsizei indexCount = meshes_[size_t(Primitive::Quad)][0].indexCount;
    size_t first = 0;
    // Draws each run of neighbours sharing a texture together, without disturbing the far-to-near
    // order. Textures A, A, B, A give three draws, starting at 0, 2 and 3.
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
