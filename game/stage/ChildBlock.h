#pragma once
// Marks a node of a block template as belonging to its block.
#include "engine/core/Component.h"
#include "engine/core/Refs.h"

class blockbase;

class ChildBlock : public engine::Component {
  public:
    const char* TypeName() const override { return "ChildBlock"; }
    engine::Ref<blockbase> m_Mother; // template: the block this node belongs to
    void Start() override;
};
