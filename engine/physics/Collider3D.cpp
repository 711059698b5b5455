#include "engine/physics/Collider3D.h"

#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace engine {
namespace {

// An object scaled flat on x or y covers nothing (its inverse placement is undefined).
bool Degenerate(const Transform& t) {
    const glm::vec3 s = t.lossyScale();
    return s.x == 0 || s.y == 0 || s.z == 0;
}

// The world prism of the local box from lo to hi. The placement turns about z
// only, so the bottom face's corners, in order, are the quad.
Prism PrismOfLocalBox(const Transform& t, glm::vec3 lo, glm::vec3 hi) {
    glm::vec3 pts[8];
    for (int i = 0; i < 8; ++i)
        pts[i] = t.TransformPoint({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
    Prism p;
    p.zMin = p.zMax = pts[0].z;
    for (const glm::vec3& v : pts) {
        p.zMin = std::min(p.zMin, v.z);
        p.zMax = std::max(p.zMax, v.z);
    }
    p.corners[0] = {pts[0].x, pts[0].y};
    p.corners[1] = {pts[1].x, pts[1].y};
    p.corners[2] = {pts[3].x, pts[3].y};
    p.corners[3] = {pts[2].x, pts[2].y};
    return p;
}

// Where the ray meets the triangle a, b, c: distance along the ray and barycentric
// (u, v) towards b and c. Worked in double with tolerances relative to the
// triangle's own size, so that a small triangle is hit as surely as a large one;
// a triangle without area, or seen exactly edge-on, is never hit.
bool RayMeetsTriangle(const Ray& ray, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec2& bary,
                      float& distance) {
    const glm::dvec3 o(ray.origin), d(ray.direction), va(a);
    const glm::dvec3 e1 = glm::dvec3(b) - va, e2 = glm::dvec3(c) - va;
    const glm::dvec3 normal = glm::cross(e1, e2);
    const double area2 = glm::dot(normal, normal);
    if (!(area2 > 1e-12 * glm::dot(e1, e1) * glm::dot(e2, e2))) return false; // corners on one line
    const glm::dvec3 p = glm::cross(d, e2);
    const double det = glm::dot(e1, p);
    if (!(std::fabs(det) > 1e-12 * std::sqrt(area2 * glm::dot(d, d)))) return false; // edge-on
    const glm::dvec3 s = o - va;
    const double u = glm::dot(s, p) / det;
    if (u < 0 || u > 1) return false;
    const glm::dvec3 q = glm::cross(s, e1);
    const double v = glm::dot(d, q) / det;
    if (v < 0 || u + v > 1) return false;
    const double t = glm::dot(e2, q) / det;
    if (!(t >= 0)) return false;
    bary = {float(u), float(v)};
    distance = float(t);
    return true;
}

} // namespace

bool BoxCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    const Transform& t = transform();
    if (Degenerate(t)) return false;
    // Slab test in local space: the placement is affine, so the ray parameter is
    // the same in both spaces while the world direction has unit length.
    const glm::vec3 o = t.InverseTransformPoint(ray.origin);
    const glm::vec3 d = t.InverseTransformPoint(ray.origin + ray.direction) - o;
    const glm::vec3 lo = center - size * 0.5f, hi = center + size * 0.5f;
    float tNear = 0, tFar = maxDistance;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::fabs(d[axis]) < 1e-12f) {
            if (o[axis] < lo[axis] || o[axis] > hi[axis]) return false;
            continue;
        }
        float t0 = (lo[axis] - o[axis]) / d[axis], t1 = (hi[axis] - o[axis]) / d[axis];
        if (t0 > t1) std::swap(t0, t1);
        tNear = std::max(tNear, t0);
        tFar = std::min(tFar, t1);
        if (tNear > tFar) return false;
    }
    hit = RaycastHit{};
    hit.distance = tNear;
    hit.point = ray.origin + ray.direction * tNear;
    hit.collider = Ref<Collider3D>(const_cast<BoxCollider*>(this));
    return true;
}

Prism BoxCollider::WorldPrism() const {
    return PrismOfLocalBox(transform(), center - size * 0.5f, center + size * 0.5f);
}

void MeshCollider::SetQuad(glm::vec2 size) {
    const glm::vec2 h = size * 0.5f;
    vertices = {{-h.x, -h.y, 0}, {h.x, -h.y, 0}, {h.x, h.y, 0}, {-h.x, h.y, 0}};
    uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    triangles = {0, 1, 2, 0, 2, 3};
}

bool MeshCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    const Transform& t = transform();
    if (Degenerate(t)) return false;
    bool any = false;
    float best = maxDistance;
    const int n = int(vertices.size());
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue; // a bad index covers nothing
        const glm::vec3 va = t.TransformPoint(vertices[std::size_t(a)]);
        const glm::vec3 vb = t.TransformPoint(vertices[std::size_t(b)]);
        const glm::vec3 vc = t.TransformPoint(vertices[std::size_t(c)]);
        glm::vec2 bary;
        float distance = 0;
        if (!RayMeetsTriangle(ray, va, vb, vc, bary, distance) || distance > best) continue;
        best = distance;
        any = true;
        hit = RaycastHit{};
        hit.distance = distance;
        hit.point = ray.origin + ray.direction * distance;
        hit.collider = Ref<Collider3D>(const_cast<MeshCollider*>(this));
        if (uv.size() == vertices.size()) {
            const glm::vec2 ua = uv[std::size_t(a)], ub = uv[std::size_t(b)], uc = uv[std::size_t(c)];
            hit.textureCoord = ua * (1 - bary.x - bary.y) + ub * bary.x + uc * bary.y;
            hit.hasTextureCoord = true;
        }
    }
    return any;
}

// The turned bounds of the vertices, like a box's.
Prism MeshCollider::WorldPrism() const {
    if (vertices.empty()) {
        Prism none{};
        none.empty = true;
        return none;
    }
    glm::vec3 lo = vertices.front(), hi = vertices.front();
    for (const glm::vec3& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    return PrismOfLocalBox(transform(), lo, hi);
}

} // namespace engine
