#pragma once
// A quick look at an XML document before the parser sees it: the parser
// recurses once per level of element nesting, so a hostile document nested
// deeply enough would overflow the stack. This walks the document the way the
// parser will (tags, quoted attribute values, comments, CDATA, declarations)
// without recursion, and refuses anything nested deeper than the limit or not
// shaped like the XML this program writes.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace VaroLib {

// Deep enough for a chain of some 250 shared objects; shallow enough that the
// parser and the loader stay far inside the stack, also under the sanitizers.
inline constexpr std::size_t kMaxXmlDepth = 1024;

// Why the document is refused (with the byte offset), or nothing when it may be parsed.
std::optional<std::string> CheckXmlShape(std::string_view doc, std::size_t maxDepth = kMaxXmlDepth);

} // namespace VaroLib
