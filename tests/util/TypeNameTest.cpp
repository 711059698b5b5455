#include "lib/util/TypeName.h"

#include <cstdlib>
#include <cxxabi.h>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class PlainProbe {};
namespace outer::inner {
struct Probe {
    struct Nested {};
};
} // namespace outer::inner
namespace {
struct Hidden {};
} // namespace

namespace {

std::string FullDemangler(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                    std::free);
    return status == 0 && readable ? readable.get() : mangled;
}

// The page reads class names with the short reader alone: where it answers, it must say what
// the full demangler says, and it must answer for the kinds of class the game names.
TEST(TypeName, ShortReaderAgreesWithTheFullDemanglerOnClassNames) {
    const std::type_info* classes[] = {
        &typeid(PlainProbe), &typeid(outer::inner::Probe), &typeid(outer::inner::Probe::Nested),
        &typeid(Hidden),     &typeid(std::exception),      &typeid(std::runtime_error)};
    for (const std::type_info* t : classes) {
        const std::optional<std::string> plain = VaroLib::PlainClassName(t->name());
        ASSERT_TRUE(plain) << t->name();
        EXPECT_EQ(*plain, FullDemangler(t->name()));
        EXPECT_EQ(VaroLib::DemangledName(*t), *plain);
    }
}

TEST(TypeName, ShortReaderDeclinesWhatIsNotAPlainClassName) {
    const std::type_info* others[] = {&typeid(std::vector<int>), &typeid(PlainProbe*), &typeid(int),
                                      &typeid(void (*)(int)), &typeid(const PlainProbe*)};
    for (const std::type_info* t : others)
        EXPECT_FALSE(VaroLib::PlainClassName(t->name())) << t->name();
    // Cut short, overlong or trailing: declined, never read past the end.
    for (const char* bad :
         {"", "N", "NE", "0", "3ab", "4abc", "N3FooE3", "N3Foo", "3FooX", "99999999Foo", "St"})
        EXPECT_FALSE(VaroLib::PlainClassName(bad)) << bad;
    EXPECT_EQ(VaroLib::DemangledName(typeid(std::vector<int>)), "std::vector<int, std::allocator<int> >");
}

} // namespace
