#pragma once
// The on-screen debug log: a buffer of printed lines shown in the debug log
// window while it is open. Only explicit Print/Error calls fill it. Each world
// has its own.
#include "engine/core/Refs.h"
#include "engine/render/UI.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace VaroLib {

class DebugLog {
  public:
    static void Init(engine::GameObjectRef window, engine::Ref<engine::UIText> m_InLogText,
                     std::int32_t buffnum);
    static void Clear();
    static bool IsOpen();
    static void Open();
    static void Close();
    // "{0}", "{1}", ... in the format take the arguments' text.
    template <class... Args> static void Print(std::string_view format, const Args&... args) {
        PrintArgs(format, {ArgText(args)...});
    }
    template <class... Args> static void Error(std::string_view format, const Args&... args) {
        PrintArgs("error::" + std::string(format), {ArgText(args)...});
    }
    static void PrintArgs(std::string_view format, const std::vector<std::string>& args);
    static void Update();

    static const std::vector<std::string>& Lines();

  private:
    static std::string ArgText(std::string_view s) { return std::string(s); }
    static std::string ArgText(const char* s) { return s ? std::string(s) : std::string(); }
    static std::string ArgText(const std::string& s) { return s; }
    static std::string ArgText(bool b) { return b ? "True" : "False"; }
    template <class T>
    requires(std::is_arithmetic_v<T> && !std::same_as<T, bool>) static std::string ArgText(T v) {
        if constexpr (std::is_floating_point_v<T>)
            return FloatText(double(v));
        else
            return std::to_string(v);
    }
    static std::string FloatText(double v);
};

// Replaces every "{i}" by args[i], for i in order, on the text built so far.
std::string FillPlaceholders(std::string_view format, const std::vector<std::string>& args);

} // namespace VaroLib
