/*
 * Reads an XML text once from front to back and answers with the first reason to refuse it, or
 * with nothing. CheckXmlShape makes one Walker per document; Run passes over text up to each '<'
 * and hands over to Markup, which picks the routine for that kind of tag. The routines share one
 * read position, at_, and one stack of open names, open_, so nesting grows a vector and not the
 * call stack. A reason travels back up unchanged and ends the walk; an empty optional means carry
 * on.
 */
#include "lib/util/XmlShape.h"

#include <fmt/format.h>
#include <vector>

namespace VaroLib {
namespace {

// A name from the document, short enough for a message (names are ASCII or UTF-8: no escapes needed
// beyond the cut).
std::string Cut(std::string_view name) {
    // The limit counts bytes: a name of 40 passes whole, one of 41 becomes its first 40 and three
    // dots.
    return name.size() <= 40 ? std::string(name) : std::string(name.substr(0, 40)) + "...";
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool IsNameStart(char c) {
    // Plain char may be signed; without the cast a UTF-8 byte such as 0xC3 would be negative and
    // fail the test against 0x80.
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || u >= 0x80;
}
bool IsNameChar(char c) {
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

class Walker {
  public:
    Walker(std::string_view doc, std::size_t maxDepth) : doc_(doc), maxDepth_(maxDepth) {}

    std::optional<std::string> Run() {
        while (at_ < doc_.size()) {
            if (doc_[at_] != '<') {
                ++at_;
                continue;
            }
            // When Markup returns nothing it has moved at_ past the tag, so each round makes
            // progress and the loop ends.
            if (auto why = Markup()) return why;
        }
        // Here at_ equals the document's length. For "<a><b>" the reason names byte 6 and the
        // innermost open element, b.
        if (!open_.empty()) return Fail(fmt::format("'<{}>' is never closed", Cut(open_.back())));
        return std::nullopt;
    }

  private:
    // substr cuts short at the end of the text, so a tail shorter than `s` simply compares
    // unequal. It throws when at_ is beyond the end, so at_ must never pass doc_.size().
    bool StartsWith(std::string_view s) const { return doc_.substr(at_, s.size()) == s; }
    // Reports at_ as it stands at the call, so callers that want the tag's start in the message
    // set at_ back first.
    std::string Fail(std::string_view what) const {
        return fmt::format("not well-formed XML at byte {}: {}", at_, what);
    }
    void SkipSpace() {
        while (at_ < doc_.size() && IsSpace(doc_[at_]))
            ++at_;
    }
    bool SkipName() {
        if (at_ >= doc_.size() || !IsNameStart(doc_[at_])) return false;
        while (at_ < doc_.size() && IsNameChar(doc_[at_]))
            ++at_;
        return true;
    }
    // Skips past `end`; false when the document stops first.
    bool SkipPast(std::string_view end) {
        // A failed search leaves at_ on the opening mark, and the message then points at where the
        // unfinished part begins.
        const std::size_t found = doc_.find(end, at_);
        if (found == std::string_view::npos) return false;
        at_ = found + end.size();
        return true;
    }

    std::optional<std::string> Markup() {
        // The order matters: comments and CDATA also begin with "<!", and would be refused as
        // document types if that shorter test came first. StartTag takes whatever is left.
        if (StartsWith("<!--"))
            return SkipPast("-->") ? std::nullopt : std::optional(Fail("comment without its end"));
        if (StartsWith("<![CDATA["))
            return SkipPast("]]>") ? std::nullopt : std::optional(Fail("CDATA without its end"));
        if (StartsWith("<?"))
            return SkipPast("?>") ? std::nullopt : std::optional(Fail("declaration without its end"));
        if (StartsWith("<!")) return Fail("document type declarations are not read");
        if (StartsWith("</")) return EndTag();
        return StartTag();
    }

    std::optional<std::string> EndTag() {
        const std::size_t start = at_;
        at_ += 2;
        const std::size_t name = at_;
        if (!SkipName()) return Fail("closing tag without a name");
        const std::string_view closing = doc_.substr(name, at_ - name);
        SkipSpace();
        if (at_ >= doc_.size() || doc_[at_] != '>') return Fail("closing tag without its '>'");
        if (open_.empty()) return at_ = start, Fail("closing tag without an opening one");
        // Only the innermost open element may be closed: "<a><b></a>" is refused at byte 6, the
        // start of "</a>".
        if (closing != open_.back()) {
            at_ = start;
            return Fail(fmt::format("'</{}>' closes '<{}>'", Cut(closing), Cut(open_.back())));
        }
        ++at_;
        open_.pop_back();
        return std::nullopt;
    }

    std::optional<std::string> StartTag() {
        const std::size_t start = at_++;
        if (!SkipName()) return Fail("'<' that starts no element");
        // Checked before the push, so open_ never holds more than maxDepth_ names. With a limit of
        // 2, a third level is refused even if it closes itself.
        if (open_.size() + 1 > maxDepth_) {
            at_ = start;
            return Fail(fmt::format("elements nested deeper than {} levels", maxDepth_));
        }
        // The name is kept as a view into the document, without its '<'. It goes on the stack
        // before the attributes are read, so the self-closing branch below has to pop it again.
        open_.push_back(doc_.substr(start + 1, at_ - start - 1));
        while (true) {
            // Remembers where the last name or value ended, to tell whether a space followed. '>'
            // and '/' are tested first because they need none; in <a b="1"c="2"> the c is refused.
            const std::size_t before = at_;
            SkipSpace();
            if (at_ >= doc_.size()) return Fail("tag without its '>'");
            const char c = doc_[at_];
            if (c == '>') {
                ++at_;
                return std::nullopt;
            }
            if (c == '/') {
                ++at_;
                if (at_ >= doc_.size() || doc_[at_] != '>') return Fail("'/' in a tag not followed by '>'");
                ++at_;
                open_.pop_back();
                return std::nullopt;
            }
            if (at_ == before) return Fail("attribute not separated by a space");
            if (auto why = Attribute()) return why;
        }
    }

    std::optional<std::string> Attribute() {
        if (!SkipName()) return Fail("attribute without a name");
        SkipSpace();
        if (at_ >= doc_.size() || doc_[at_] != '=') return Fail("attribute without '='");
        ++at_;
        SkipSpace();
        if (at_ >= doc_.size() || (doc_[at_] != '"' && doc_[at_] != '\''))
            return Fail("attribute value without quotes");
        // The value runs to the next quote of the same kind, so it may hold '>', '<' or the other
        // quote without ending the tag.
        const char quote = doc_[at_++];
        const std::size_t end = doc_.find(quote, at_);
        if (end == std::string_view::npos) return Fail("attribute value without its closing quote");
        at_ = end + 1;
        return std::nullopt;
    }

    // A view, not a copy, and open_ points into the same text: the caller's document must outlive
    // the walker.
    std::string_view doc_;
    std::size_t maxDepth_;
    std::size_t at_ = 0;
    std::vector<std::string_view> open_; // names of the elements not closed yet, innermost last
};

} // namespace

std::optional<std::string> CheckXmlShape(std::string_view doc, std::size_t maxDepth) {
    return Walker(doc, maxDepth).Run();
}

} // namespace VaroLib
