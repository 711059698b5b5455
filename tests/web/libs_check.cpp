// What the web build's libraries must do in a browser's single thread, run under node by
// libs.test.mjs: utf8proc (built from Debian's source) links and decodes, the texture
// scaler computes every band on the calling thread, and saving XML works on a file system
// without hard links.
#include "lib/imaging/VaroTextureScale.h"
#include "lib/util/NewSerializeman.h"

#include <cereal/types/string.hpp>
#include <utf8proc.h>

#include <cstdio>
#include <string>

namespace {

int failures = 0, checks = 0;

void Check(bool ok, const char* what) {
    ++checks;
    if (!ok) ++failures, std::printf("FAILED: %s\n", what);
}

struct Note : VaroLib::Serializable {
    std::string text;
    template <class A> void serialize(A& ar) { ar(CEREAL_NVP(text)); }
};

void CheckUtf8proc() {
    Check(utf8proc_version() != nullptr, "utf8proc links");
    utf8proc_int32_t c = 0;
    const utf8proc_uint8_t e[] = {0xC3, 0xA9};
    Check(utf8proc_iterate(e, 2, &c) == 2 && c == 0xE9, "U+00E9 decodes");
    const utf8proc_uint8_t overlong[] = {0xC0, 0xA0};
    Check(utf8proc_iterate(overlong, 2, &c) < 0, "an overlong form is refused");
    utf8proc_int32_t state = 0;
    Check(!utf8proc_grapheme_break_stateful('a', 0x0301, &state), "a combining mark joins its letter");
}

void CheckTextureScale() {
    Check(VaroLib::VaroTextureScale::ProcessorCount() == 1, "one processor without threads");
    engine::Texture tex("check", 64, 32);
    for (std::size_t i = 0; i < tex.texels.size(); ++i)
        tex.texels[i] = std::uint32_t(i * 2654435761u);
    std::string error;
    Check(VaroLib::VaroTextureScale::Bilinear(tex, 16, 40, error) && tex.width == 16 && tex.height == 40,
          "bilinear scaling on the calling thread");
    if (!error.empty()) std::printf("  %s\n", error.c_str());
    // More processors would start threads, which this build cannot make: the
    // calling thread then does every piece itself and the result is the same.
    engine::Texture alone = tex;
    Check(VaroLib::VaroTextureScale::Point(alone, 256, 256, error), "point scaling on the calling thread");
    VaroLib::VaroTextureScale::SetProcessorCount(4);
    Check(VaroLib::VaroTextureScale::Point(tex, 256, 256, error) && tex.width == 256 && tex.height == 256 &&
              tex.texels == alone.texels,
          "threads asked for but not to be had: the caller scales alone, to the same texels");
    if (!error.empty()) std::printf("  %s\n", error.c_str());
    VaroLib::VaroTextureScale::SetProcessorCount(0);
}

void CheckSaving() {
    auto note = std::make_shared<Note>();
    note->text = "Zoë";
    std::shared_ptr<VaroLib::Serializable> saved = note;
    Check(VaroLib::NewSerializeman::XMLSave("/tmp/note.xml", saved), "saves a new file");
    Check(!VaroLib::NewSerializeman::XMLSave("/tmp/note.xml", saved), "never replaces one");
    std::shared_ptr<VaroLib::Serializable> loaded = std::make_shared<Note>();
    Check(VaroLib::NewSerializeman::XMLLoad("/tmp/note.xml", loaded) &&
              std::static_pointer_cast<Note>(loaded)->text == "Zoë",
          "loads it back");
}

} // namespace

VAROLIB_REGISTER_SERIALIZABLE(Note)

int main() {
    CheckUtf8proc();
    CheckTextureScale();
    CheckSaving();
    std::printf("%d passed, %d failed\n", checks - failures, failures);
    return failures ? 1 : 0;
}
