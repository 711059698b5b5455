/*
 * Turns a RunRecord into link text and back, or says why the text is refused. Encoding checks the
 * record, writes a plain header, range-codes each frame's clock step and inputs, appends a CRC and
 * renders it all as base64url. Decoding undoes those layers in reverse and matches checksum, build
 * and content before it reads a frame. Both directions drive an identical Model that changes with
 * the values coded, so values must be coded in the same order and with the same contexts on both
 * sides. Refusals travel inside as exceptions and leave as the result's error text.
 */
#include "app/RunLink.h"

#include "app/RangeCoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fmt/format.h>
#include <stdexcept>
#include <unordered_set>

namespace app {
namespace {

// The first byte of a link. Decode refuses any other value, so it stands for the header layout and
// coding order used here.
constexpr std::uint8_t kFormat = 1;
constexpr std::string_view kMarker = "#run=";
// A float holds every whole number up to 2^24 = 16777216 exactly, so positions within this limit
// survive the trip through int64 and back.
constexpr std::int64_t kGridLimit = 1 << 24; // whole-pixel positions further out are kept as floats
// Caps the pointers of a whole link: 200000 inputs of 20 pointers each would otherwise allow
// 4000000.
constexpr std::size_t kMaxRunPointerTotal = 400000;
constexpr std::int64_t kLeastSide = 16, kMostSide = 8192; // as --screen takes

// ------------------------------------------------------------------ text and checksum

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Emits six bits at a time from the top, without '=' padding. The single byte 0xFF gives 63, then
// its last two bits moved up to make 48: "_w".
std::string ToBase64Url(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() * 4 + 2) / 3);
    std::uint32_t acc = 0;
    int bits = 0;
    for (const char c : bytes) {
        // Bits pushed off the top of acc have already been written; at most 12 are waiting at this
        // point.
        acc = (acc << 8) | std::uint8_t(c);
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out.push_back(kAlphabet[(acc >> bits) & 63u]);
        }
    }
    if (bits > 0) out.push_back(kAlphabet[(acc << (6 - bits)) & 63u]);
    return out;
}

int Sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

// Empty optional: a character outside the alphabet, or a length no bytes give.
std::optional<std::string> FromBase64Url(std::string_view text, std::size_t& badAt) {
    std::string out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t acc = 0;
    int bits = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int v = Sextet(text[i]);
        if (v < 0) {
            badAt = i;
            return std::nullopt;
        }
        acc = (acc << 6) | std::uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(char((acc >> bits) & 0xFFu));
        }
    }
    // An index equal to the length tells Decode that every character was valid and the fault lies
    // in the length or the spare bits.
    badAt = text.size();
    // Six spare bits mean a lone last character, which cannot fill a byte. Two or four spare bits
    // must be zero, so "_w" is accepted and "_x" is not: a byte string has just one text.
    if (bits >= 6 || (acc & ((1u << bits) - 1)) != 0) return std::nullopt; // not a whole byte
    return out;
}

// Entry n is the CRC-32 remainder of byte n, worked out at compile time, so that Crc32 needs one
// lookup per byte instead of eight shifts.
constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[n] = c;
    }
    return t;
}();

// The inversion on entry undoes the one on exit, so an earlier result can be passed in to carry
// on: Crc32(b, Crc32(a)) is the checksum of a followed by b. ContentIdentity relies on this.
std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc = 0) {
    crc = ~crc;
    for (const char c : bytes)
        crc = kCrcTable[(crc ^ std::uint8_t(c)) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

// ------------------------------------------------------------------ header bytes

void PutVarint(std::string& out, std::uint64_t v) {
    // Seven bits go into each byte, lowest first, with the top bit set while more follow: 300
    // becomes 0xAC 0x02.
    while (v >= 0x80) {
        out.push_back(char(std::uint8_t(v) | 0x80u));
        v >>= 7;
    }
    out.push_back(char(v));
}

// Least significant byte first whatever the machine's own order, as Reader::U32 expects.
void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(char(std::uint8_t(v >> (8 * i))));
}

// One length byte is enough because CheckEncodable holds these names to 64 bytes.
void PutName(std::string& out, const std::string& name) {
    out.push_back(char(std::uint8_t(name.size())));
    out += name;
}

// Walks the header with bounds checks. pos never passes in.size(), which keeps in.size() - pos
// from wrapping. A failed read may already have moved pos, so the caller must give up rather than
// try again.
struct Reader {
    std::string_view in;
    std::size_t pos = 0;
    bool Varint(std::uint64_t& v, std::uint64_t most) {
        v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (pos >= in.size()) return false;
            const auto b = std::uint8_t(in[pos++]);
            v |= std::uint64_t(b & 0x7Fu) << shift;
            // A closing zero byte adds nothing, so 0x80 0x00 is refused as a second spelling of 0.
            if ((b & 0x80u) == 0) return v <= most && !(shift > 0 && b == 0); // shortest form only
            if (shift == 63) return false;
        }
        return false;
    }
    bool U32(std::uint32_t& v) {
        if (in.size() - pos < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t(std::uint8_t(in[pos++])) << (8 * i);
        return true;
    }
    bool Name(std::string& s) {
        if (pos >= in.size()) return false;
        const std::size_t n = std::uint8_t(in[pos++]);
        if (n > kMaxRunName || in.size() - pos < n) return false;
        s.assign(in.substr(pos, n));
        pos += n;
        return true;
    }
};

// ------------------------------------------------------------------ the frames' model

// What the encoder and the decoder both learn as they go: they must stay in step.
struct Model {
    // The first is used while the last step repeated the one before it, the second after a change,
    // so steady and uneven clocks are learned apart.
    rc::UintModel stepResidual[2];
    // Chosen by the previous frame's input count: 0, 1, or 2 and more.
    rc::UintModel inputCount[3];
    // One row per previous kind, with an extra last row for the first input. Entries 1 to 15 of a
    // row are the nodes of a four-level bit tree; entry 0 is not used.
    rc::Bit kind[RunInput::kKinds + 1][16];
    rc::UintModel pointerCount;
    rc::UintModel pointerId;
    rc::Bit onGrid[3];
    // By pointer phase, then by axis, x before y.
    rc::UintModel residual[3][2];
    rc::UintModel nameLength;
    rc::ByteModel nameByte;
    rc::UintModel side[2];

    struct Slot {
        std::int64_t x = 0, y = 0, vx = 0, vy = 0;
    };
    std::array<Slot, 32> slots{};
    // The first frame's step is coded as its difference from this, so a first step of 17 codes as
    // zero.
    std::uint32_t prevStep = 17;
    bool prevStepExact = true;
    std::size_t prevCount = 0;
    int prevKind = RunInput::kKinds; // none yet
    int prevId = 0;

    explicit Model(int width, int height) {
        // Slots start at the screen's centre: on a 1000 by 2000 screen, a first press at (500,
        // 900) leaves residuals of 0 and -100.
        for (Slot& s : slots)
            s.x = width / 2, s.y = height / 2;
    }
    // Ids 1 and 33 share a slot. That only makes the guesses worse, not the result wrong, since
    // both sides share it alike.
    Slot& SlotOf(int id) { return slots[std::size_t(id) & 31u]; }
};

// Gives 2 for anything but Press and Move, so callers test IsPointer first.
int PointerPhaseIndex(RunInput::Kind k) {
    return k == RunInput::Kind::Press ? 0 : k == RunInput::Kind::Move ? 1 : 2;
}

bool IsPointer(RunInput::Kind k) {
    return k == RunInput::Kind::Press || k == RunInput::Kind::Move || k == RunInput::Kind::Release;
}

bool ScreenSideOk(std::int64_t side) {
    return side >= kLeastSide && side <= kMostSide;
}

// A whole pixel near enough to code as a step from the last: most touches are.
bool OnGrid(float v) {
    return std::isfinite(v) && v == std::floor(v) && std::fabs(v) <= float(kGridLimit);
}

std::uint32_t FloatBits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

float BitsFloat(std::uint32_t u) {
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

// A moving pointer is expected to repeat its last displacement, and a press or release to land
// where the slot last was. After a move from 100 to 103 the guess is 106, so an actual 107 is
// coded as 1.
void Predict(const Model::Slot& s, RunInput::Kind kind, std::int64_t& px, std::int64_t& py) {
    px = s.x, py = s.y;
    if (kind == RunInput::Kind::Move) px += s.vx, py += s.vy;
}

// Runs after the residuals are coded, since Predict needs the old state. The speed is taken before
// the position is overwritten; a press or release sets it to zero, so the next move is guessed
// from rest.
void Learn(Model::Slot& s, RunInput::Kind kind, std::int64_t x, std::int64_t y) {
    s.vx = kind == RunInput::Kind::Move ? x - s.x : 0;
    s.vy = kind == RunInput::Kind::Move ? y - s.y : 0;
    s.x = x, s.y = y;
}

void EncodeName(rc::Encoder& e, Model& m, const std::string& name) {
    e.Encode(m.nameLength, std::uint32_t(name.size()));
    for (const char c : name)
        e.Encode(m.nameByte, std::uint8_t(c));
}

// Codes four bits from the top, each under the node reached by the bits before it. Mute is 4, or
// 0100, and visits nodes 1, 2, 5 and 10.
void EncodeKind(rc::Encoder& e, Model& m, int kind) {
    unsigned node = 1;
    for (int i = 3; i >= 0; --i) {
        const unsigned bit = (unsigned(kind) >> i) & 1u;
        e.Encode(m.kind[m.prevKind][node], bit);
        node = (node << 1) | bit;
    }
    m.prevKind = kind;
}

// Writes the kind and then just the fields it uses; Mute, Overlay, Shown and Hidden are the kind
// alone. DecodeInput must read the same fields in the same order.
void EncodeInput(rc::Encoder& e, Model& m, const RunInput& in) {
    EncodeKind(e, m, int(in.kind));
    if (IsPointer(in.kind)) {
        const int phase = PointerPhaseIndex(in.kind);
        // Stored as one less than the count. An empty list would wrap around here, but
        // CheckEncodable has already refused it.
        e.Encode(m.pointerCount, std::uint32_t(in.pointers.size() - 1));
        for (const RunPointer& p : in.pointers) {
            // The difference is from the last id coded, even in an earlier event, so dragging one
            // finger codes zero each time.
            e.Encode(m.pointerId, rc::ZigZag(std::int64_t(p.id) - m.prevId));
            m.prevId = p.id;
            // One fractional coordinate is enough to send the pair as raw floats.
            const bool grid = OnGrid(p.x) && OnGrid(p.y);
            e.Encode(m.onGrid[phase], grid);
            if (!grid) {
                e.EncodeDirect(FloatBits(p.x), 32);
                e.EncodeDirect(FloatBits(p.y), 32);
                // The slot keeps its old state, as it does in the decoder's raw branch; learning
                // on one side alone would spoil later predictions.
                continue;
            }
            Model::Slot& s = m.SlotOf(p.id);
            std::int64_t px, py;
            Predict(s, in.kind, px, py);
            const auto x = std::int64_t(p.x), y = std::int64_t(p.y);
            e.Encode(m.residual[phase][0], rc::ZigZag(x - px));
            e.Encode(m.residual[phase][1], rc::ZigZag(y - py));
            Learn(s, in.kind, x, y);
        }
    } else if (in.kind == RunInput::Kind::Send) {
        EncodeName(e, m, in.object);
        EncodeName(e, m, in.method);
    } else if (in.kind == RunInput::Kind::Screen) {
        e.Encode(m.side[0], std::uint32_t(in.width));
        e.Encode(m.side[1], std::uint32_t(in.height));
    }
}

void CheckEncodable(const RunRecord& r) {
    auto fail = [](const std::string& why) { throw std::invalid_argument("run record: " + why); };
    if (r.stepsMs.size() > kMaxRunFrames || r.inputs.size() > kMaxRunInputs) fail("too long");
    if (r.build.size() > kMaxRunName || r.scene.size() > kMaxRunName || r.scene.empty())
        fail("a name is empty or too long");
    if (!ScreenSideOk(r.width) || !ScreenSideOk(r.height)) fail("a screen size out of range");
    int frame = 1;
    for (const RunInput& in : r.inputs) {
        // EncodeRunLink takes the inputs in one forward pass, so one out of order would be counted
        // in the header but never written.
        if (in.frame < frame || in.frame > int(r.stepsMs.size())) fail("an input out of frame order");
        frame = in.frame;
        if (IsPointer(in.kind) && (in.pointers.empty() || in.pointers.size() > kMaxRunPointers))
            fail("a pointer event without pointers, or with too many");
        for (const RunPointer& p : in.pointers)
            if (p.id < 0 || p.id > kMaxRunPointerId) fail("a pointer id out of range");
        if (in.kind == RunInput::Kind::Send &&
            (in.object.empty() || in.method.empty() || in.object.size() > kMaxRunName ||
             in.method.size() > kMaxRunName))
            fail("a name is empty or too long");
        if (in.kind == RunInput::Kind::Screen && (!ScreenSideOk(in.width) || !ScreenSideOk(in.height)))
            fail("a screen size out of range");
    }
    for (const std::uint32_t s : r.stepsMs)
        if (s > kMaxRunStepMs) fail("a clock step out of range");
}

// ------------------------------------------------------------------ decoding

struct Refusal {
    std::string why;
};

[[noreturn]] void Refuse(const std::string& why) {
    throw Refusal{why};
}

const std::string kDamaged = "the run link is cut short or was changed on the way (its check does not match)";

std::string DecodeName(rc::Decoder& d, Model& m) {
    std::uint32_t n = 0;
    // The length is tested before the loop, so a false one cannot make it run on.
    if (!d.Decode(m.nameLength, n) || n > kMaxRunName) Refuse(kDamaged);
    std::string s;
    for (std::uint32_t i = 0; i < n; ++i)
        s.push_back(char(d.Decode(m.nameByte)));
    return s;
}

int DecodeKind(rc::Decoder& d, Model& m) {
    unsigned node = 1;
    for (int i = 0; i < 4; ++i)
        node = (node << 1) | d.Decode(m.kind[m.prevKind][node]);
    // After four bits node is 16 plus the kind, and the mask drops the 16: 20 gives 4, Mute.
    const int kind = int(node & 15u);
    // Four bits can spell 0 to 15, but kinds end at 8. A value of 10 or more, kept as prevKind,
    // would index past the rows of m.kind.
    if (kind >= RunInput::kKinds) Refuse(kDamaged);
    m.prevKind = kind;
    return kind;
}

std::int64_t DecodeSigned(rc::Decoder& d, rc::UintModel& model) {
    std::uint32_t u = 0;
    if (!d.Decode(model, u)) Refuse(kDamaged);
    return rc::UnZigZag(u);
}

// One of these lasts for the whole link, so both limits add up across events and frames.
struct DecodeLimits {
    std::size_t pointersLeft = kMaxRunPointerTotal;
    std::unordered_set<int> down; // pointers down at once, as the touch screen allows
};

RunInput DecodeInput(rc::Decoder& d, Model& m, int frame, DecodeLimits& limits) {
    RunInput in;
    in.frame = frame;
    in.kind = RunInput::Kind(DecodeKind(d, m));
    if (IsPointer(in.kind)) {
        const int phase = PointerPhaseIndex(in.kind);
        std::uint32_t count = 0;
        // count is one less than the real number, so 19 is the most allowed. The total is tested
        // before the resize, which keeps the memory a link can claim bounded.
        if (!d.Decode(m.pointerCount, count) || count >= kMaxRunPointers || count >= limits.pointersLeft)
            Refuse(kDamaged);
        limits.pointersLeft -= count + 1;
        in.pointers.resize(count + 1);
        for (RunPointer& p : in.pointers) {
            // Added in 64 bits, so a huge difference fails the range test below instead of
            // overflowing an int.
            const std::int64_t id = m.prevId + DecodeSigned(d, m.pointerId);
            if (id < 0 || id > kMaxRunPointerId) Refuse(kDamaged);
            p.id = m.prevId = int(id);
            if (d.Decode(m.onGrid[phase]) == 0) {
                p.x = BitsFloat(d.DecodeDirect(32));
                p.y = BitsFloat(d.DecodeDirect(32));
                // A pair that is wholly on the grid is refused in raw form, because the encoder
                // never writes it so.
                if (!std::isfinite(p.x) || !std::isfinite(p.y) || (OnGrid(p.x) && OnGrid(p.y)))
                    Refuse(kDamaged);
            } else {
                Model::Slot& s = m.SlotOf(p.id);
                std::int64_t px, py;
                Predict(s, in.kind, px, py);
                // x and y are read in separate statements because the order of the two reads
                // matters.
                const std::int64_t x = px + DecodeSigned(d, m.residual[phase][0]);
                const std::int64_t y = py + DecodeSigned(d, m.residual[phase][1]);
                // Keeps the slots small enough that later predictions cannot overflow, and makes
                // the casts to float exact.
                if (std::abs(x) > kGridLimit || std::abs(y) > kGridLimit) Refuse(kDamaged);
                p.x = float(x), p.y = float(y);
                Learn(s, in.kind, x, y);
            }
            // A Move counts as down even with no Press before it. insert reports true just for a
            // new id, so the size is tested when the set grows, and the 21st id at once is
            // refused.
            if (in.kind == RunInput::Kind::Release)
                limits.down.erase(p.id);
            else if (limits.down.insert(p.id).second && limits.down.size() > kMaxRunPointers)
                Refuse(fmt::format("the run has more than {} pointers down at once", kMaxRunPointers));
        }
    } else if (in.kind == RunInput::Kind::Send) {
        in.object = DecodeName(d, m);
        in.method = DecodeName(d, m);
        if (in.object.empty() || in.method.empty()) Refuse(kDamaged);
    } else if (in.kind == RunInput::Kind::Screen) {
        std::uint32_t w = 0, h = 0;
        if (!d.Decode(m.side[0], w) || !d.Decode(m.side[1], h)) Refuse(kDamaged);
        if (!ScreenSideOk(w) || !ScreenSideOk(h)) Refuse(kDamaged);
        in.width = int(w), in.height = int(h);
    }
    return in;
}

// Takes a whole address, text starting with "run=" or the bare code, tried in that order once
// blanks at both ends are gone.
std::string_view AfterMarker(std::string_view text) {
    while (!text.empty() &&
           (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() &&
           (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    if (const std::size_t at = text.find(kMarker); at != std::string_view::npos)
        return text.substr(at + kMarker.size());
    if (text.starts_with("run=")) return text.substr(4);
    // Neither character belongs to the link alphabet, so the text is taken for an address and gets
    // a clearer message than one about a bad character.
    if (text.find('#') != std::string_view::npos || text.find('/') != std::string_view::npos)
        Refuse("the address holds no run (no \"#run=\" in it)");
    return text;
}

RunRecord Decode(std::string_view text, const RunIdentity& here) {
    if (text.size() > kMaxRunLinkChars + 4096) // an address may add its own part before "#run="
        Refuse(fmt::format("the run link is too long: {} characters (at most {})", text.size(),
                           kMaxRunLinkChars));
    const std::string_view link = AfterMarker(text);
    if (link.empty()) Refuse("the run link is empty");
    if (link.size() > kMaxRunLinkChars)
        Refuse(fmt::format("the run link is too long: {} characters (at most {})", link.size(),
                           kMaxRunLinkChars));
    std::size_t badAt = 0;
    const std::optional<std::string> bytes = FromBase64Url(link, badAt);
    if (!bytes) {
        if (badAt < link.size())
            Refuse(fmt::format("the run link has a character no link holds at place {}: '{}'", badAt + 1,
                               link[badAt] >= 0x20 && link[badAt] < 0x7F
                                   ? std::string(1, link[badAt])
                                   : fmt::format("\\x{:02x}", std::uint8_t(link[badAt]))));
        Refuse(kDamaged);
    }
    const std::string_view all = *bytes;
    // The least possible is 1 format byte, 1 name length, 4 content bytes and 4 checksum bytes.
    // This also makes the subtractions and the read of body[0] below valid.
    if (all.size() < 10) Refuse(kDamaged);
    Reader crcReader{all.substr(all.size() - 4)};
    std::uint32_t crc = 0;
    crcReader.U32(crc);
    const std::string_view body = all.substr(0, all.size() - 4);
    // Tested before the fields are read, so a damaged link is called damaged and not blamed on
    // another build or other content.
    if (Crc32(body) != crc) Refuse(kDamaged);

    Reader r{body};
    const auto format = std::uint8_t(body[r.pos++]);
    RunRecord rec;
    if (!r.Name(rec.build) || !r.U32(rec.content)) Refuse(kDamaged);
    // The header is read no further until these match, since another format may lay out the rest
    // differently.
    if (format != kFormat || rec.build != here.build)
        Refuse(fmt::format("the run was recorded by ballast {} (link format {}); this is ballast {}, which "
                           "plays format {}: watch it with ballast {}",
                           rec.build, format, here.build, kFormat, rec.build));
    if (rec.content != here.content)
        Refuse(fmt::format("the run was played with other stages and blocks (content {:08x}); this game has "
                           "content {:08x}: watch it with the content it was played with (--content DIR "
                           "on the desktop)",
                           rec.content, here.content));
    std::uint64_t seed = 0, width = 0, height = 0, frames = 0, inputs = 0;
    if (!r.Varint(seed, ~std::uint64_t(0)) || !r.Varint(width, 8192) || !r.Varint(height, 8192) ||
        !r.Name(rec.scene) || r.pos >= body.size() || std::uint8_t(body[r.pos]) > 1)
        Refuse(kDamaged);
    rec.frameClock = body[r.pos++] == 1;
    // Read with no limit, so that an excessive count gets its own message below instead of the one
    // for damage.
    if (!r.Varint(frames, ~std::uint64_t(0)) || !r.Varint(inputs, ~std::uint64_t(0))) Refuse(kDamaged);
    if (!ScreenSideOk(std::int64_t(width)) || !ScreenSideOk(std::int64_t(height)) || rec.scene.empty())
        Refuse(kDamaged);
    if (frames > kMaxRunFrames)
        Refuse(fmt::format("the run claims {} frames, more than a run may hold ({})", frames, kMaxRunFrames));
    if (inputs > kMaxRunInputs)
        Refuse(fmt::format("the run claims {} inputs, more than a run may hold ({})", inputs, kMaxRunInputs));
    if (frames == 0) Refuse("the run has no frames");
    rec.seed = seed;
    rec.width = int(width), rec.height = int(height);

    rc::Decoder d(body.substr(r.pos));
    Model m(rec.width, rec.height);
    DecodeLimits limits;
    // The counts are a claim: memory is set aside for what the link's bytes can plausibly hold,
    // and the rest grows only as frames really decode.
    rec.stepsMs.reserve(std::min<std::size_t>(std::size_t(frames), body.size() * 8));
    rec.inputs.reserve(std::min<std::size_t>(std::size_t(inputs), body.size()));
    std::size_t inputsLeft = std::size_t(inputs);
    for (std::size_t f = 1; f <= frames; ++f) {
        const std::int64_t step =
            std::int64_t(m.prevStep) + DecodeSigned(d, m.stepResidual[m.prevStepExact ? 0 : 1]);
        if (step < 0 || step > std::int64_t(kMaxRunStepMs)) Refuse(kDamaged);
        m.prevStepExact = std::uint32_t(step) == m.prevStep;
        m.prevStep = std::uint32_t(step);
        rec.stepsMs.push_back(std::uint32_t(step));
        std::uint32_t count = 0;
        // A frame may not take more inputs than the header's total has left; the end of the loop
        // checks that none remain.
        if (!d.Decode(m.inputCount[std::min<std::size_t>(m.prevCount, 2)], count) || count > inputsLeft)
            Refuse(kDamaged);
        m.prevCount = count;
        inputsLeft -= count;
        for (std::uint32_t i = 0; i < count; ++i) {
            rec.inputs.push_back(DecodeInput(d, m, int(f), limits));
            // Tested after each input, so that a stream that has run out stops here instead of
            // being decoded up to the claimed counts.
            if (d.overrun()) Refuse(kDamaged);
        }
        if (d.overrun()) Refuse(kDamaged);
    }
    if (inputsLeft != 0 || !d.exact()) Refuse(kDamaged);
    return rec;
}

} // namespace

std::string EncodeRunLink(const RunRecord& record) {
    // Comes first because the casts and one-byte name lengths below rely on the ranges it checks.
    CheckEncodable(record);
    std::string bytes;
    bytes.push_back(char(kFormat));
    PutName(bytes, record.build);
    PutU32(bytes, record.content);
    PutVarint(bytes, record.seed);
    PutVarint(bytes, std::uint64_t(record.width));
    PutVarint(bytes, std::uint64_t(record.height));
    PutName(bytes, record.scene);
    bytes.push_back(char(record.frameClock ? 1 : 0));
    PutVarint(bytes, record.stepsMs.size());
    PutVarint(bytes, record.inputs.size());

    rc::Encoder e;
    Model m(record.width, record.height);
    std::size_t next = 0;
    for (std::size_t f = 1; f <= record.stepsMs.size(); ++f) {
        const std::uint32_t step = record.stepsMs[f - 1];
        // Steps of 17, 17 and 16 code as 0, 0 and -1, and the step after the 16 uses the second
        // context.
        e.Encode(m.stepResidual[m.prevStepExact ? 0 : 1], rc::ZigZag(std::int64_t(step) - m.prevStep));
        m.prevStepExact = step == m.prevStep;
        m.prevStep = step;
        std::size_t end = next;
        // Finds the stretch of inputs belonging to frame f: inputs in frames 1, 1 and 3 give
        // counts of 2, 0 and 1.
        while (end < record.inputs.size() && record.inputs[end].frame == int(f))
            ++end;
        const std::size_t count = end - next;
        e.Encode(m.inputCount[std::min<std::size_t>(m.prevCount, 2)], std::uint32_t(count));
        m.prevCount = count;
        for (; next < end; ++next)
            EncodeInput(e, m, record.inputs[next]);
    }
    bytes += e.Finish();
    // The checksum is worked out before PutU32 appends it, so it covers header and frames but not
    // itself.
    PutU32(bytes, Crc32(bytes));
    return ToBase64Url(bytes);
}

RunLinkResult DecodeRunLink(std::string_view text, const RunIdentity& here) {
    RunLinkResult out;
    try {
        out.record = Decode(text, here);
    } catch (const Refusal& r) {
        out.error = r.why;
    }
    return out;
}

std::uint32_t ContentIdentity(std::string_view stagesJson, std::string_view blocksJson) {
    // Each file's length goes in too, so that bytes moved from one file to the other count.
    std::string lengths;
    // "ab" with "c" and "a" with "bc" join to the same bytes, but their lengths 2, 1 and 1, 2 keep
    // the checksums' inputs apart.
    PutVarint(lengths, stagesJson.size());
    PutVarint(lengths, blocksJson.size());
    return Crc32(blocksJson, Crc32(stagesJson, Crc32(lengths)));
}

} // namespace app
