#pragma once
// 3D colliders for picking and triggers: a box, and a triangle mesh whose
// vertices carry texture coordinates (a textured quad is the common case).
// Shapes are in the object's local space; the object's placement (position,
// turn about z, scale) carries them into the world.
#include "engine/core/Component.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

namespace engine {

struct Ray {
    glm::vec3 origin{0, 0, 0};
    glm::vec3 direction{0, 0, 1}; // unit length
};

class Collider3D;

struct RaycastHit {
    glm::vec3 point{0, 0, 0};
    float distance = 0;
    glm::vec2 textureCoord{0, 0}; // (u, v) on a mesh; (0, 0) on a box
    bool hasTextureCoord = false;
    Ref<Collider3D> collider;
};

// The world box a trigger test works with: a quad in x, y (turned about z) and a z range.
struct Prism {
    glm::vec2 corners[4];
    float zMin = 0, zMax = 0;
    bool empty = false; // covers nothing (a mesh without vertices)
};

class Collider3D : public Component {
  public:
    bool isTrigger = false;

    // Nearest hit of the ray in front of its origin, up to maxDistance.
    virtual bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const = 0;
    virtual Prism WorldPrism() const = 0;

  protected:
    void Attached() override; // joins the trigger system's list (engine/physics/Triggers.cpp)
};

class BoxCollider final : public Collider3D {
  public:
    glm::vec3 center{0, 0, 0};
    glm::vec3 size{1, 1, 1};

    const char* TypeName() const override { return "BoxCollider"; }
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
    Prism WorldPrism() const override;
};

class MeshCollider final : public Collider3D {
  public:
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec2> uv;  // one per vertex
    std::vector<int> triangles; // three vertex indices each

    // A flat width x height quad in the z = 0 plane, centred on the object, with
    // (0, 0) at its lower-left and (1, 1) at its upper-right corner.
    void SetQuad(glm::vec2 size);

    const char* TypeName() const override { return "MeshCollider"; }
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
    Prism WorldPrism() const override;
};

} // namespace engine
