/*
 * Buffers printed lines per world and copies them into a UI label while the log window is open.
 * PrintArgs fills the buffer whether or not the window is open; Update, called once per frame by
 * GameManager, rebuilds the label's text from it. Init must supply the window, the label and the
 * line limit first.
 */
#include "game/flow/DebugLog.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <fmt/format.h>

namespace VaroLib {
namespace {

struct State {
    std::vector<std::string> log;
    bool isOpen = false;
    bool isLock = false;
    bool isPrint = false;
    engine::GameObjectRef window;
    engine::Ref<engine::UIText> logText;
    std::int32_t bufferNum = 0;
    bool mWindowUpper = false;
    bool mWindowUpperStock = false;
    bool m_IsInit = false;
};

State& S() {
    return engine::World::current().Local<State>();
}

// The label, checked for its type: a label kept from an earlier world must not
// reach an unrelated component that now sits in the same slot.
engine::UIText* Label() {
    return dynamic_cast<engine::UIText*>(engine::ResolveComponent(S().logText.id()));
}

void ShowWindow(bool on) {
    if (engine::GameObject* w = S().window.get()) w->SetActive(on);
}

} // namespace

// Each pass replaces one mark throughout the text, then the next pass scans the result. Text
// inserted for {0} is therefore searched for {1}: "{0}" with the arguments "{1}" and "x" ends as
// "x".
std::string FillPlaceholders(std::string_view format, const std::vector<std::string>& args) {
    std::string text(format);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string mark = "{" + std::to_string(i) + "}";
        std::string out;
        std::size_t from = 0;
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, from)) {
            out.append(text, from, at - from).append(args[i]);
            // Continues behind the mark in the old text; the argument goes to out, so one that
            // contains its own mark is not expanded again.
            from = at + mark.size();
        }
        out.append(text, from, std::string::npos);
        text = std::move(out);
    }
    return text;
}

void DebugLog::Init(engine::GameObjectRef window, engine::Ref<engine::UIText> m_InLogText,
                    std::int32_t buffnum) {
    S().window = window;
    S().logText = m_InLogText;
    S().m_IsInit = true;
    S().bufferNum = buffnum;
    // Without a label the window is left as it is and old lines stay; Open and Close then do
    // nothing either, though printing still fills the buffer.
    if (!Label()) return;
    ShowWindow(false);
    Clear();
}

void DebugLog::Clear() {
    S().log.clear();
    if (engine::UIText* label = Label()) label->text.clear();
}

bool DebugLog::IsOpen() {
    return S().isOpen;
}

void DebugLog::Open() {
    if (!Label()) return;
    ShowWindow(true);
    S().isOpen = true;
}

void DebugLog::Close() {
    if (!Label()) return;
    ShowWindow(false);
    S().isOpen = false;
}

void DebugLog::PrintArgs(std::string_view format, const std::vector<std::string>& args) {
    State& s = S();
    if (s.isLock) return;
    // With a limit of 256, the 256th line pushes out the first and 255 remain. Before Init the
    // limit is 0, so a line is removed as soon as it is added.
    s.log.push_back(FillPlaceholders(format, args));
    // The limit counts the new line too: a limit of n keeps n - 1 lines.
    if (std::int32_t(s.log.size()) >= s.bufferNum) s.log.erase(s.log.begin());
    s.isPrint = true;
}

void DebugLog::Update() {
    State& s = S();
    engine::UIText* label = Label();
    // isPrint stays set after the first print, so from then on an open window is rebuilt on every
    // call.
    if (!label || !s.isPrint || !s.isOpen) return;
    s.isLock = true;
    std::string text;
    for (const std::string& line : s.log)
        text.append(line).append("\n");
    label->text = std::move(text);
    s.isLock = false;
}

const std::vector<std::string>& DebugLog::Lines() {
    return S().log;
}

std::string DebugLog::FloatText(double v) {
    return fmt::format("{}", v);
}

} // namespace VaroLib
