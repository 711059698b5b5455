#pragma once
// A component that writes each lifecycle call it receives into a shared journal,
// so that tests can compare the exact order of calls across objects and frames.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <string>
#include <vector>

namespace enginetest {

using Journal = std::vector<std::string>;

class Probe : public engine::Component {
  public:
    Probe(Journal* journal, std::string label) : journal_(journal), label_(std::move(label)) {
        Expose("Ping", [this] { Note("Ping"); });
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDestroy() override { Note("OnDestroy"); }
    const char* TypeName() const override { return "Probe"; }

    void Note(const std::string& what) {
        journal_->push_back(label_ + "." + what + "@" + std::to_string(engine::Time::frameCount()));
    }

  private:
    Journal* journal_;
    std::string label_;
};

} // namespace enginetest
