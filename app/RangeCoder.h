#pragma once
// An adaptive binary range coder: each bit is coded with a probability that learns from
// the bits before it in the same context, so a run's steady clock and smooth drags cost
// a fraction of a bit each. Integers are coded as a zero flag, an exponent and the
// mantissa's bits. The decoder never reads past its input: missing bytes count as cut.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace app::rc {

struct Bit {
    std::uint16_t p = 1024; // chance of a 0, in 2048ths
};

// Non-negative integers up to 2^32 - 1.
struct UintModel {
    Bit zero;
    Bit exponent[33];
    Bit high[33][4]; // the two bits below the leading one; the rest are even odds
};

struct ByteModel {
    Bit tree[256];
};

class Encoder {
  public:
    void Encode(Bit& b, unsigned bit);
    void EncodeDirect(std::uint32_t value, int bits); // even odds
    void Encode(UintModel& m, std::uint32_t value);
    void Encode(ByteModel& m, std::uint8_t value);
    std::string Finish(); // the bytes; the encoder is spent

  private:
    void ShiftLow();
    std::uint64_t low_ = 0;
    std::uint32_t range_ = 0xFFFFFFFFu;
    std::uint8_t cache_ = 0;
    std::uint64_t cacheSize_ = 1;
    std::string out_;
};

class Decoder {
  public:
    explicit Decoder(std::string_view in);
    unsigned Decode(Bit& b);
    std::uint32_t DecodeDirect(int bits);
    // False (and `value` unset) when the coded exponent is out of range.
    bool Decode(UintModel& m, std::uint32_t& value);
    std::uint8_t Decode(ByteModel& m);
    // Bytes asked for beyond the input: a cut stream.
    bool overrun() const { return overrun_; }
    // Every byte was read, none missing.
    bool exact() const { return !overrun_ && pos_ == in_.size(); }

  private:
    std::uint8_t Next();
    void Normalise();
    std::string_view in_;
    std::size_t pos_ = 0;
    std::uint32_t range_ = 0xFFFFFFFFu, code_ = 0;
    bool overrun_ = false;
};

inline std::uint32_t ZigZag(std::int64_t v) {
    return std::uint32_t(v < 0 ? (std::uint64_t(-(v + 1)) << 1) | 1u : std::uint64_t(v) << 1);
}
inline std::int64_t UnZigZag(std::uint32_t u) {
    return (u & 1u) ? -std::int64_t(u >> 1) - 1 : std::int64_t(u >> 1);
}

} // namespace app::rc
