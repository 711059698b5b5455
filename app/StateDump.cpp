/*
 * Builds the JSON state dump of one world and its text form. DumpState first makes the given world
 * the active one, because the parameter, log and sound readers take no world argument, then adds
 * the sections in the order they appear in the output. The stage, pad and gesture sections come
 * from functions that return null when they do not apply, and those keys are left out.
 */
#include "app/StateDump.h"
#include "engine/core/World.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/UI.h"
#include "engine/sound/Sound.h"

namespace app {

using json = nlohmann::ordered_json;

json DumpObjects(engine::World& world) {
    json out = json::array();
    for (engine::GameObjectRef r : world.HierarchyOrder()) {
        engine::GameObject* o = r.get();
        // An entry of the order can resolve to null; it is skipped, not written as an empty
        // object.
        if (!o) continue;
        const glm::vec3 p = o->transform().position();
        out.push_back({{"name", o->name},
                       {"tag", o->tag},
                       {"active", o->activeInHierarchy()},
                       {"pos", {p.x, p.y, p.z}}});
    }
    return out;
}

json DumpTexts(engine::World& world) {
    json out = json::object();
    // Keyed by object name: when two enabled texts share a name, the one found later replaces the
    // earlier.
    for (engine::UIText* t : world.FindObjectsOfType<engine::UIText>())
        if (t->enabled()) out[t->gameObject().name] = t->text;
    return out;
}

json DumpLog() {
    json out = json::array();
    for (auto& l : engine::Log::Lines())
        out.push_back({{"level", engine::LogLevelName(l.level)}, {"text", l.text}});
    return out;
}

// The sound effects the game asked for, by frame (heard or not).
json DumpSounds() {
    json out = json::array();
    for (const auto& r : engine::Sound::Requests())
        out.push_back({{"frame", r.frame}, {"effect", engine::Sound::EffectName(r.effect)}});
    return out;
}

json DumpState(engine::World& world) {
    engine::WorldScope active(world); // the log, sounds and parameters read are this world's
    json doc;
    doc["frame"] = engine::Time::frameCount();
    doc["scene"] = world.activeSceneName();
    doc["params"] = DumpParams();
    doc["log"] = DumpLog();
    doc["logDropped"] = engine::Log::Dropped(); // older lines the bounded log let go
    doc["objects"] = DumpObjects(world);
    doc["texts"] = DumpTexts(world);
    doc["sounds"] = DumpSounds();
    json stage = DumpStage(world);
    if (!stage.is_null()) doc["stage"] = std::move(stage);
    json pad = DumpPad(world);
    if (!pad.is_null()) doc["pad"] = std::move(pad);
    json gestures = DumpGestures(world);
    if (!gestures.is_null()) doc["gestures"] = std::move(gestures);
    return doc;
}

std::string DumpStateText(engine::World& world) {
    // The false keeps non-ASCII text as UTF-8 instead of escaping it; with the default strict
    // handler, dump would throw on invalid bytes.
    return DumpState(world).dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

} // namespace app
