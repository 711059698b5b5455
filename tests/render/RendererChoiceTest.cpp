// Which renderer a window draws with: the setting, the automatic choice, the GL driver's name.
#include "engine/backend/RendererChoice.h"

#include <gtest/gtest.h>

using engine::RendererKind;

namespace {

// Only an unset or automatic setting looks at the render node. A named renderer wins over it both
// ways: software with a node present, accelerated without one.
TEST(RendererChoice, TheSettingForcesOrLeavesTheChoiceToTheMachine) {
    struct Case {
        const char* value;
        bool renderNode;
        RendererKind expected;
    };
    const Case cases[] = {
        {nullptr, true, RendererKind::Accelerated},
        {nullptr, false, RendererKind::Software},
        {"", false, RendererKind::Software},
        {"auto", true, RendererKind::Accelerated},
        {"auto", false, RendererKind::Software},
        {"software", true, RendererKind::Software},
        {"accelerated", false, RendererKind::Accelerated},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto setting = engine::ParseRendererSetting(c.value, error);
        // ASSERT rather than EXPECT, because the next check dereferences the setting.
        ASSERT_TRUE(setting) << (c.value ? c.value : "(unset)") << ": " << error;
        EXPECT_EQ(engine::ChooseRenderer(*setting, c.renderNode), c.expected)
            << (c.value ? c.value : "(unset)") << ", render node " << c.renderNode;
    }
}

TEST(RendererChoice, AnUnknownSettingIsRefusedWithOneReadableLine) {
    // The match is exact: a capital letter, a trailing space or a line break is enough to be
    // refused.
    for (const char* value : {"gpu", "Software", "software ", "auto\n"}) {
        std::string error;
        EXPECT_FALSE(engine::ParseRendererSetting(value, error)) << value;
        EXPECT_NE(error.find("BALLAST_RENDERER must be auto, software or accelerated"), std::string::npos);
        // The value "auto\n" tests this: its line break must not reach the message as it is.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// The AMD name contains "LLVM" just as the llvmpipe one does, yet it is hardware, so that word
// alone must not decide. The software names also differ in case and in where the telling word
// stands.
TEST(RendererChoice, SoftwareRasterisersAreKnownByTheirGlNames) {
    struct Case {
        const char* name;
        bool software;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa X11 swrast", true},
        {"Software Rasterizer", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-9-amd64)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::IsSoftwareRasteriser(c.name), c.software) << c.name;
}

} // namespace
