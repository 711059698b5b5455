#pragma once
// A node of a Bezier curve: its position, a rotation that gives the default
// handle, and the handle itself (the offset from the position to the node's
// control point).
#include <glm/vec3.hpp>
#include <optional>

namespace VaroLib {

struct tSplineData {
    glm::vec3 mPos{0, 0, 0};
    glm::vec3 mRot{0, 0, 0}; // degrees per axis
    glm::vec3 mPower{1, 1, 1};

    tSplineData() = default;
    // Without a power, each axis of the handle is (180 - that axis of the rotation) / 180.
    tSplineData(glm::vec3 inpos, glm::vec3 inrot, std::optional<glm::vec3> inpower = std::nullopt);
};

} // namespace VaroLib
