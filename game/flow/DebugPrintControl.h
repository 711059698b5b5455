#pragma once
// Keeps its object alive across scene changes, and nothing else.
#include "engine/core/Component.h"

class DebugPrintControl : public engine::Component {
  public:
    const char* TypeName() const override { return "DebugPrintControl"; }
    void Start() override;
    void Update() override;
};
