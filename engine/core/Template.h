#pragma once
// A builder that makes a fresh object tree and returns its root.
#include <functional>
#include <string>

namespace engine {

class World;
class GameObject;

struct Template {
    std::string name;
    std::function<GameObject&(World&)> build;
    explicit operator bool() const { return bool(build); }
};

} // namespace engine
