// The pad and gesture sections of the state dump.
#include "app/StateDump.h"
#include "engine/core/World.h"

#include "game/input/CursorControl.h"
#include "game/input/RayTouchControl.h"
#include "game/input/TapScreen.h"
#include "game/sketch/PixAccess.h"

#include <fmt/format.h>

namespace app {

using json = nlohmann::ordered_json;

namespace {
// A braced list that starts with a number becomes a JSON array; only a list made up of pairs that
// each start with a string becomes an object.
json Vec(glm::vec2 v) {
    return {v.x, v.y};
}
json Vec(glm::vec3 v) {
    return {v.x, v.y, v.z};
}

// FNV-1a over the texel bytes: equal pictures give equal hashes.
std::string HashTexels(const std::vector<PixAccess::Color32>& texels) {
    // With no texels the loop never runs and the result is this start value, cbf29ce484222325.
    std::uint64_t h = 14695981039346656037ull;
    // Channels are hashed one by one in r, g, b, a order, so the struct's memory layout has no
    // effect.
    for (const PixAccess::Color32& t : texels)
        for (std::uint8_t byte : {t.r, t.g, t.b, t.a})
            h = (h ^ byte) * 1099511628211ull;
    return fmt::format("{:016x}", h);
}
} // namespace

json DumpPad(engine::World& world) {
    PixAccess* pad = world.FindObjectOfType<PixAccess>();
    if (!pad) return nullptr;
    // Each texel lands in exactly one count, so the three add up to the buffer's length.
    int outline = 0, clear = 0, other = 0;
    for (const PixAccess::Color32& t : pad->buffer) {
        if (t.a == PixAccess::kOutlineAlpha)
            ++outline;
        else if (t.a == 0)
            ++clear;
        else
            ++other;
    }
    // Made an array up front so that no points give [] and not null.
    json points = json::array();
    for (glm::vec2 p : pad->m_TouchStock)
        points.push_back(Vec(p));
    // The size is asked for only when the pad is ready; until then it is written as 0.
    return {{"ready", pad->ready()},
            {"size", pad->ready() ? pad->size() : 0},
            {"points", std::move(points)},
            {"alpha240", outline},
            {"alpha0", clear},
            {"other", other},
            {"hash", HashTexels(pad->buffer)}};
}

json DumpGestures(engine::World& world) {
    json taps = json::array(), cursors = json::array(), rays = json::array();
    for (TapScreen* t : world.FindObjectsOfType<TapScreen>())
        taps.push_back({{"object", t->gameObject().name}, {"m_Tapped", t->m_Tapped}});
    for (CursorControl* c : world.FindObjectsOfType<CursorControl>())
        cursors.push_back({{"object", c->gameObject().name},
                           {"pos", Vec(c->transform().position())},
                           {"m_NowPos", Vec(c->m_NowPos)},
                           {"m_TouchF", c->m_TouchF}});
    for (RayTouchControl* r : world.FindObjectsOfType<RayTouchControl>())
        rays.push_back({{"object", r->gameObject().name},
                        {"pos", Vec(r->transform().position())},
                        {"m_ScreenPosition", Vec(r->m_ScreenPosition)},
                        {"m_LatestScreenPosition", Vec(r->m_LatestScreenPosition)},
                        {"m_Attach", r->m_Attach}});
    // One component of one kind is enough for the whole section: a lone TapScreen still gives
    // empty cursors and rays arrays. The test has to come before the moves below, which take the
    // arrays' contents.
    if (taps.empty() && cursors.empty() && rays.empty()) return nullptr;
    return {{"tapScreens", std::move(taps)}, {"cursors", std::move(cursors)}, {"rays", std::move(rays)}};
}

} // namespace app
