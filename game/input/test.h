#pragma once
// Writes "hit ==>" and its own object's name to the log when a 3D collider
// enters its trigger.
#include "engine/core/Component.h"

class test : public engine::Component {
  public:
    const char* TypeName() const override { return "test"; }
    void Start() override {}
    void Update() override {}
    void OnTriggerEnter(engine::Collider3D& other) override;
};
