#pragma once
// 3D ray casts against every enabled 3D collider of an active object.
#include "engine/physics/Collider3D.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace engine {

class Camera;
class World;

// Objects on this layer are skipped by ray casts with the default mask.
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

class Physics3D {
  public:
    // The ray from the camera through a screen point (pixels, origin bottom-left).
    static Ray ScreenPointToRay(const Camera& camera, glm::vec2 screen);
    // Every hit up to maxDistance, nearest first (equal distances: collider creation order).
    static std::vector<RaycastHit> RaycastAll(const Ray& ray,
                                              float maxDistance = std::numeric_limits<float>::infinity(),
                                              std::uint32_t layerMask = kDefaultRaycastLayers);
    // The nearest hit, if any.
    static bool Raycast(const Ray& ray, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        std::uint32_t layerMask = kDefaultRaycastLayers);
    // Step 7: 3D trigger enter calls for contacts that began this frame.
    static void DetectTriggers(World& world);
};

} // namespace engine
