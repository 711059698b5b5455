#pragma once
// A run record as a link: the page's address with "#run=" and the record in a compact,
// URL-safe text (base64url of a small header and the range-coded frames, with a
// checksum). The decoder is strict: a link that is cut, changed, made by another build
// or for other content, too long or hostile is refused with one line saying why, at a
// cost bounded by the link's length and the record's limits (RunRecord.h).
#include "app/RunRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// Longer links are refused unread. A 60-second stage played by touch takes about a
// quarter of this.
inline constexpr std::size_t kMaxRunLinkChars = 16384;

// What a link must have been made by to be watched here.
struct RunIdentity {
    std::string build;
    std::uint32_t content = 0;
};

// The text after "#run=". Throws std::invalid_argument for a record no run makes
// (inputs out of frame order, sizes beyond the limits): a programming error.
std::string EncodeRunLink(const RunRecord& record);

struct RunLinkResult {
    std::optional<RunRecord> record;
    std::string error; // why it was refused, one line
};

// `text` is the whole address (anything up to "#run=" is skipped) or the part after it.
RunLinkResult DecodeRunLink(std::string_view text, const RunIdentity& here);

// The content identity a link carries: a checksum of the stage and block files' bytes.
std::uint32_t ContentIdentity(std::string_view stagesJson, std::string_view blocksJson);

} // namespace app
