#pragma once
// A 200 x 200 screen seen by an orthographic main camera at z -10 that shows 10
// units: 20 pixels per unit, world (0, 0) at screen (100, 100). Builders for
// pickable planes and boxes.
#include "engine/core/World.h"
#include "engine/physics/Collider3D.h"
#include "engine/render/Camera.h"
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>
#include <string>

namespace pick_test {

inline glm::vec2 Screen(float worldX, float worldY) {
    return {100 + worldX * 20, 100 + worldY * 20};
}

class PickTest : public ::testing::Test {
  protected:
    PickTest() {
        tw.world.screenWidth = 200;
        tw.world.screenHeight = 200;
        auto& o = tw.world.CreateObject("Main Camera");
        o.tag = "MainCamera";
        o.transform().localPosition = {0, 0, -10};
        camera = &o.AddComponent<engine::Camera>();
        camera->orthographicSize = 5;
    }

    // A width x width quad facing the camera, centred at `at`.
    engine::MeshCollider& Plane(const std::string& name, glm::vec3 at, float width,
                                const std::string& tag = "Untagged") {
        auto& o = tw.world.CreateObject(name);
        o.tag = tag;
        o.transform().localPosition = at;
        auto& mesh = o.AddComponent<engine::MeshCollider>();
        mesh.SetQuad({width, width});
        return mesh;
    }

    engine::BoxCollider& Box(const std::string& name, glm::vec3 at, glm::vec3 size,
                             const std::string& tag = "Untagged") {
        auto& o = tw.world.CreateObject(name);
        o.tag = tag;
        o.transform().localPosition = at;
        auto& box = o.AddComponent<engine::BoxCollider>();
        box.size = size;
        return box;
    }

    engine::testing::TestWorld tw;
    engine::Camera* camera = nullptr;
};

} // namespace pick_test
