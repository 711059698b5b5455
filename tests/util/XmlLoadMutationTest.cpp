// Thousands of broken documents, made by mutating good ones, fed to the loader:
// each is refused or loads as the template's type, and none crashes (the
// sanitizer build checks every read).
#include "lib/util/NewSerializeman.h"
#include "tests/util/SerialTypes.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

using VaroLib::NewSerializeman;
using VaroLib::Serializable;

namespace {

// The three seeds take turns, so each is mutated 2000 times.
constexpr int kDocuments = 6000;

// Pieces that steer mutations towards the loader's corners: markup, pointer
// numbers (2147483649 is the first object of a document), type names, entities.
const std::array<std::string, 30> kPieces{"<",
                                          ">",
                                          "</",
                                          "/>",
                                          "<a>",
                                          "</a>",
                                          "<!--",
                                          "-->",
                                          "<![CDATA[",
                                          "]]>",
                                          "\"",
                                          "'",
                                          "&amp;",
                                          "&#0;",
                                          "&#xFFFFFFFF;",
                                          std::string(1, '\0'),
                                          "2147483649",
                                          "2147483650",
                                          "0",
                                          "1",
                                          "2",
                                          "-1",
                                          "99999999999999999999",
                                          "<id>2</id>",
                                          "<polymorphic_id>1</polymorphic_id>",
                                          "serial_test::Graph",
                                          "serial_test::Score",
                                          "serial_test::Other",
                                          " size=\"dynamic\"",
                                          "<value0>7</value0>"};

// Breaks a document with one to four random edits, each working on the result of the one before.
// The generator carries on from call to call, so a document depends on the seed and on every
// earlier draw: adding a draw anywhere changes all that follow.
class Mutator {
  public:
    explicit Mutator(unsigned seed) : rng_(seed) {}

    std::string Mutate(std::string doc) {
        const int steps = Between(1, 4);
        for (int i = 0; i < steps; ++i)
            Step(doc);
        return doc;
    }

  private:
    // Both bounds are included. The standard leaves the distribution's algorithm open, so another
    // standard library may make other documents from the same seed.
    int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    // May return the position just past the end, which insert, erase, substr and resize accept but
    // an index to be written does not.
    std::size_t At(const std::string& doc) { return std::size_t(Between(0, int(doc.size()))); }

    void Step(std::string& doc) {
        switch (Between(0, 5)) {
        case 0: // one byte becomes any byte
            // The remainder brings a position past the end back to byte 0, as 10 % 10 does for ten
            // bytes. The empty check comes first because a remainder by zero is undefined.
            if (!doc.empty()) doc[At(doc) % doc.size()] = char(Between(0, 255));
            break;
        case 1: { // a stretch goes
            const std::size_t from = At(doc);
            // A count that reaches past the end is cut to what is left, here and in substr below.
            doc.erase(from, std::size_t(Between(1, 64)));
            break;
        }
        case 2: { // a stretch is copied elsewhere
            const std::size_t from = At(doc);
            const std::string piece = doc.substr(from, std::size_t(Between(1, 200)));
            // The piece was copied out first, so it stays whole even when the new position lies
            // inside the stretch it came from.
            doc.insert(At(doc), piece);
            break;
        }
        case 3: // a telling piece goes in
            doc.insert(At(doc), kPieces[std::size_t(Between(0, int(kPieces.size()) - 1))]);
            break;
        case 4: { // a number becomes another
            // The search may start inside a number and then only its tail is replaced: 130 entered
            // at the 3 becomes 1-1 when the piece is -1. With no digit ahead the step changes
            // nothing.
            const std::size_t digit = doc.find_first_of("0123456789", At(doc));
            if (digit == std::string::npos) break;
            const std::size_t end = doc.find_first_not_of("0123456789", digit);
            // Entries 16 to 22 of kPieces are its bare numbers, so adding or moving an entry
            // before or among them means changing this range. If the digits run to the end of the
            // text, the length is oversized and replace cuts it.
            doc.replace(digit, end - digit, kPieces[std::size_t(Between(16, 22))]);
            break;
        }
        default: // the end is cut off
            // Can leave anything from an empty document to the whole one.
            doc.resize(At(doc));
            break;
        }
    }

    std::mt19937 rng_;
};

std::string XmlOf(const std::shared_ptr<Serializable>& object) {
    // A failed save becomes an empty string, which the assertion ahead of the mutation loop
    // catches.
    const auto bytes = NewSerializeman::MemorySave(object);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

} // namespace

TEST(XmlLoadMutation, BrokenDocumentsAreRefusedOrLoadAsTheTemplateTypeNeverACrash) {
    struct Seed {
        std::string xml;
        // Makes a new template for each document, so what one load leaves in it cannot affect the
        // next.
        std::function<std::shared_ptr<Serializable>()> makeTemplate;
    };
    const std::vector<Seed> seeds{
        {XmlOf(serial_test::SampleScore()), [] { return std::make_shared<serial_test::Score>(); }},
        {XmlOf(serial_test::SampleGraph()), [] { return std::make_shared<serial_test::Graph>(); }},
        {XmlOf(std::make_shared<serial_test::Other>()),
         [] { return std::make_shared<serial_test::Other>(); }},
    };
    for (const Seed& s : seeds)
        ASSERT_FALSE(s.xml.empty());

    // The fixed seed lets a failing document come up again on the next run of the same build.
    Mutator mutator(20261224);
    int loaded = 0;
    for (int i = 0; i < kDocuments; ++i) {
        const Seed& seed = seeds[std::size_t(i) % seeds.size()];
        const std::string doc = mutator.Mutate(seed.xml);
        std::shared_ptr<Serializable> retdata = seed.makeTemplate();
        // A second owner keeps the template alive if the load puts another object in retdata. It
        // also shows whether a refused load left the pointer alone.
        const auto before = retdata;
        const bool ok = NewSerializeman::MemoryLoad(
            {reinterpret_cast<const std::uint8_t*>(doc.data()), doc.size()}, retdata);
        if (ok) {
            ++loaded;
            // Must stop the test here, as the next line dereferences the pointer.
            ASSERT_TRUE(retdata);
            // typeid on a reference to a polymorphic object gives the type it really has. On the
            // pointers it would compare two equal shared_ptr types and prove nothing.
            const Serializable &got = *retdata, &wanted = *before;
            EXPECT_EQ(typeid(got), typeid(wanted)) << doc;
        } else {
            EXPECT_EQ(retdata, before) << doc;
        }
    }
    RecordProperty("documents", kDocuments);
    RecordProperty("loaded", loaded);
    // Some edits leave a document loadable, so no exact count is expected, only that at least one
    // was refused.
    EXPECT_LT(loaded, kDocuments) << "the mutations do break documents";
}
