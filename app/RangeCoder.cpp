/*
 * Codes bits by narrowing a range in proportion to each bit's probability, and shifts out a byte
 * whenever the range gets small. Encoder and Decoder adapt their models in the same way, so both
 * must start from equal models and make the same sequence of calls. Finish must come last, as it
 * flushes what is still held back.
 */
#include "app/RangeCoder.h"

namespace app::rc {
namespace {

constexpr int kProbBits = 11;
// Each bit moves p by 1/32 of the distance left: from 1024, a 0 gives 1056 and a 1 gives 992.
// Rounding keeps p within 31 to 2017, so neither bit's share becomes empty.
constexpr int kMoveBits = 5;
constexpr std::uint32_t kTop = 1u << 24;

int Exponent(std::uint32_t v) { // floor(log2(v)), v > 0
    int k = 0;
    while (v >>= 1)
        ++k;
    return k;
}

} // namespace

void Encoder::Encode(Bit& b, unsigned bit) {
    const std::uint32_t bound = (range_ >> kProbBits) * b.p;
    if (bit == 0) {
        range_ = bound;
        b.p = std::uint16_t(b.p + (((1u << kProbBits) - b.p) >> kMoveBits));
    } else {
        low_ += bound;
        range_ -= bound;
        b.p = std::uint16_t(b.p - (b.p >> kMoveBits));
    }
    while (range_ < kTop) {
        range_ <<= 8;
        ShiftLow();
    }
}

void Encoder::EncodeDirect(std::uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
        range_ >>= 1;
        if ((value >> i) & 1u) low_ += range_;
        while (range_ < kTop) {
            range_ <<= 8;
            ShiftLow();
        }
    }
}

// 13 is 1101 in binary, so k = 3: the flag 1, the exponent 1 1 1 0, the learned bits 1 and 0, then
// a plain 1.
void Encoder::Encode(UintModel& m, std::uint32_t value) {
    Encode(m.zero, value != 0);
    if (value == 0) return;
    const int k = Exponent(value);
    for (int i = 0; i < k; ++i)
        Encode(m.exponent[i], 1);
    Encode(m.exponent[k], 0);
    // The bits below the leading one: the first two learn, the rest are plain.
    int i = k - 1;
    for (int n = 0; i >= 0 && n < 2; --i, ++n)
        Encode(m.high[k][n], (value >> i) & 1u);
    if (i >= 0) EncodeDirect(value & ((2u << i) - 1), i + 1);
}

void Encoder::Encode(ByteModel& m, std::uint8_t value) {
    // The leading 1 makes each prefix of bits a distinct index from 1 to 255.
    unsigned node = 1;
    for (int i = 7; i >= 0; --i) {
        const unsigned bit = (value >> i) & 1u;
        Encode(m.tree[node], bit);
        node = (node << 1) | bit;
    }
}

void Encoder::ShiftLow() {
    // A byte of 0xFF without a carry is only counted, since a later carry could still ripple
    // through it: a cached 0x12 and one waiting 0xFF would become 0x13 0x00.
    if (std::uint32_t(low_) < 0xFF000000u || (low_ >> 32) != 0) {
        const auto carry = std::uint8_t(low_ >> 32);
        std::uint8_t temp = cache_;
        do {
            out_.push_back(char(std::uint8_t(temp + carry)));
            temp = 0xFF;
        } while (--cacheSize_ != 0);
        cache_ = std::uint8_t(low_ >> 24);
    }
    ++cacheSize_;
    low_ = (low_ & 0x00FFFFFFu) << 8;
}

std::string Encoder::Finish() {
    for (int i = 0; i < 5; ++i)
        ShiftLow();
    return std::move(out_);
}

Decoder::Decoder(std::string_view in) : in_(in) {
    // The first byte is the encoder's initial cache; it is shifted out of the 32 bits, leaving
    // four.
    for (int i = 0; i < 5; ++i)
        code_ = (code_ << 8) | Next();
}

std::uint8_t Decoder::Next() {
    if (pos_ >= in_.size()) {
        overrun_ = true;
        return 0;
    }
    return std::uint8_t(in_[pos_++]);
}

void Decoder::Normalise() {
    while (range_ < kTop) {
        range_ <<= 8;
        code_ = (code_ << 8) | Next();
    }
}

unsigned Decoder::Decode(Bit& b) {
    const std::uint32_t bound = (range_ >> kProbBits) * b.p;
    unsigned bit;
    if (code_ < bound) {
        range_ = bound;
        b.p = std::uint16_t(b.p + (((1u << kProbBits) - b.p) >> kMoveBits));
        bit = 0;
    } else {
        code_ -= bound;
        range_ -= bound;
        b.p = std::uint16_t(b.p - (b.p >> kMoveBits));
        bit = 1;
    }
    Normalise();
    return bit;
}

std::uint32_t Decoder::DecodeDirect(int bits) {
    std::uint32_t v = 0;
    for (int i = 0; i < bits; ++i) {
        range_ >>= 1;
        unsigned bit = 0;
        if (code_ >= range_) {
            code_ -= range_;
            bit = 1;
        }
        v = (v << 1) | bit;
        Normalise();
    }
    return v;
}

bool Decoder::Decode(UintModel& m, std::uint32_t& value) {
    if (Decode(m.zero) == 0) {
        value = 0;
        return true;
    }
    int k = 0;
    // The limit keeps damaged input from indexing past the exponent table.
    while (k < 32 && Decode(m.exponent[k]) == 1)
        ++k;
    if (k == 32) return false; // no 32-bit value has a 33rd bit
    std::uint32_t v = 1;
    int i = k - 1;
    for (int n = 0; i >= 0 && n < 2; --i, ++n)
        v = (v << 1) | Decode(m.high[k][n]);
    if (i >= 0) v = (v << (i + 1)) | DecodeDirect(i + 1);
    value = v;
    return !overrun_;
}

std::uint8_t Decoder::Decode(ByteModel& m) {
    unsigned node = 1;
    for (int i = 0; i < 8; ++i)
        node = (node << 1) | Decode(m.tree[node]);
    return std::uint8_t(node & 0xFFu);
}

} // namespace app::rc
