// libFuzzer target of the PLIX reader: arbitrary bytes through parsePLIX, lines() and list(),
// over the whole text and over a view of it, checked against the format's invariants.
#include "plix/base.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using plix::CodePointView;
using plix::Element;
using Type = Element::Type;
using Classes = plix::PLIXRange<std::string_view>;

// Aborts instead of throwing, so libFuzzer records the input as a crash and failureOf cannot
// mistake a broken invariant for a reader failure.
void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

// How a read ended: none, or which reader exception failureOf caught.
enum class Failure { none, unbalanced, utf8 };

// An element as byte offsets into the buffer it was read from, so that reads of the same
// bytes at different addresses compare equal.
struct Item {
    Type type;
    // Offsets are bytes from the start of the buffer given to itemOf; length counts code points,
    // so one two-byte code point gives bytes 2 and length 1.
    std::size_t offset;
    std::size_t bytes;
    std::uint32_t length;
    bool operator==(const Item&) const = default;
};

struct Outcome {
    std::vector<Item> items;
    Failure failure = Failure::none;
    bool operator==(const Outcome&) const = default;
};

// A newline's empty view yields 0 bytes at the offset where the next element begins.
Item itemOf(const Element& e, std::string_view buffer) {
    std::string_view bytes = e.text.bytes();
    check(bytes.data() >= buffer.data() &&
              bytes.data() + bytes.size() <= buffer.data() + buffer.size(),
          "a view lies inside its text");
    return {e.type, static_cast<std::size_t>(bytes.data() - buffer.data()), bytes.size(),
            e.text.length()};
}

// UsageException and other exceptions are not caught here, so they propagate out of the fuzz
// target.
template <class Body>
Failure failureOf(Body body) {
    try {
        body();
        return Failure::none;
    } catch (const plix::PLIXException& e) {
        check(std::string_view(e.what()) == "Unbalanced Parens in PLIX", "the unbalanced message");
        return Failure::unbalanced;
    } catch (const plix::UTF8Exception&) {
        return Failure::utf8;
    }
}

// Classifies bytes, not code points: every byte of a multi-byte sequence falls in data class 0,
// blank is 1 and line break 2, so (1, 2) accepts any dataless run, empty included.
bool onlyClass(std::string_view bytes, int low, int high) {
    for (char c : bytes) {
        int type = Classes::skipType(static_cast<unsigned char>(c));
        if (type < low || type > high) return false;
    }
    return true;
}

bool hasLineBreak(std::string_view bytes) {
    for (char c : bytes)
        if (Classes::skipType(static_cast<unsigned char>(c)) == Classes::lineBreak) return true;
    return false;
}

// The elements must tile the text: separators only of blanks and line breaks, a newline
// element exactly where a separator holds a line break, atoms and brackets as the format
// defines them.
void checkTiling(const Outcome& out, std::string_view buffer, std::size_t end) {
    // Byte offset just past the previous element, past its closing brace for a bracket, or at the
    // next element's start after a newline.
    std::size_t cursor = 0;
    bool afterNewline = false;
    for (std::size_t i = 0; i < out.items.size(); ++i) {
        const Item& it = out.items[i];
        std::string_view bytes = buffer.substr(it.offset, it.bytes);
        switch (it.type) {
        case Type::newline: {
            check(it.length == 0 && it.bytes == 0, "a newline's view is empty");
            check(!afterNewline, "no two newlines in a row");
            // The run the reader skipped: in "a ; b" it is " ; " from offset 1, holding a line
            // break, and the newline sits at offset 4.
            std::string_view gap = buffer.substr(cursor, it.offset - cursor);
            check(onlyClass(gap, 1, 2) && hasLineBreak(gap), "a newline stands for a line break");
            // The reader yields a newline only when data follows, so it can be last only if
            // reading that data failed.
            check(i + 1 < out.items.size() || out.failure != Failure::none,
                  "a newline is never last");
            cursor = it.offset;
            afterNewline = true;
            continue;
        }
        case Type::atom: {
            check(it.length > 0 && bytes[0] != '{', "an atom starts with data but no brace");
            check(onlyClass(bytes, 0, 0), "an atom holds data only");
            std::string_view gap = buffer.substr(cursor, it.offset - cursor);
            check(onlyClass(gap, 1, afterNewline ? 2 : 1), "blanks between elements");
            // An atom ends only at a dataless code point, so two atoms need a gap, a newline or a
            // bracket between them.
            check(i == 0 || afterNewline || !gap.empty() || out.items[i - 1].type == Type::bracket,
                  "two atoms are apart");
            check(it.offset + it.bytes == end ||
                      !onlyClass(buffer.substr(it.offset + it.bytes, 1), 0, 0),
                  "an atom is as long as possible");
            cursor = it.offset + it.bytes;
            break;
        }
        case Type::bracket: {
            // The view holds only the content, so the braces are the bytes just before and just
            // after it.
            check(it.offset > cursor && buffer[it.offset - 1] == '{', "a bracket opens");
            check(buffer.substr(it.offset + it.bytes, 1) == "}", "a bracket closes");
            std::string_view gap = buffer.substr(cursor, it.offset - 1 - cursor);
            check(onlyClass(gap, 1, afterNewline ? 2 : 1), "blanks between elements");
            // A brace right after an atom is data that the atom swallows, so a bracket needs the
            // same separation an atom does.
            check(i == 0 || afterNewline || !gap.empty() || out.items[i - 1].type == Type::bracket,
                  "a brace after an atom belongs to it");
            // Depth over the content: for "{a}{b}" it returns to 0 twice and never reaches -1.
            long depth = 0;
            for (char c : bytes) {
                depth += c == '{' ? 1 : c == '}' ? -1 : 0;
                check(depth >= 0, "a bracket closes at its matching brace");
            }
            check(depth == 0, "a bracket's text is balanced");
            cursor = it.offset + it.bytes + 1;
            break;
        }
        }
        afterNewline = false;
    }
    if (out.failure == Failure::none)
        check(onlyClass(buffer.substr(cursor, end - cursor), 1, 2), "only blanks at the end");
}

// parse runs inside failureOf, so a failure raised by parsePLIX on the first element is caught
// too; on failure, out.items keeps what was read before it.
template <class Parse>
Outcome elementsOf(Parse parse, std::string_view buffer) {
    Outcome out;
    std::vector<Item> fromCopy;
    out.failure = failureOf([&] {
        auto range = parse();
        decltype(range) copy = range;
        for (; !range.empty(); range.popFront())
            out.items.push_back(itemOf(range.front(), buffer));
        // A copy made at the start reads the same elements, untouched by the reads above.
        for (; !copy.empty(); copy.popFront())
            fromCopy.push_back(itemOf(copy.front(), buffer));
    });
    if (out.failure == Failure::none) check(fromCopy == out.items, "copies read alike");
    return out;
}

// Lines and the list hand out exactly the texts of the non-newline elements, and fail the
// same way the elements do.
template <class Parse>
void checkLinesAndList(Parse parse, const Outcome& elements, std::string_view buffer) {
    std::vector<Item> data;
    std::size_t newlines = 0;
    for (const Item& it : elements.items) {
        if (it.type == Type::newline)
            ++newlines;
        else
            data.push_back(it);
    }
    // The Element only reuses itemOf's bounds check; its type is ignored and only offset and size
    // are compared.
    auto textOnly = [&](const CodePointView& text) {
        Item it = itemOf(Element{text, Type::atom}, buffer);
        return std::pair(it.offset, it.bytes);
    };
    std::vector<std::pair<std::size_t, std::size_t>> expected, fromLines, fromList;
    for (const Item& it : data)
        expected.emplace_back(it.offset, it.bytes);

    std::size_t lineCount = 0;
    // Lines and the list each call parse again and so start from a fresh range.
    Failure linesFailure = failureOf([&] {
        for (auto lines = parse().lines(); !lines.empty(); lines.popFront(), ++lineCount)
            for (auto line = lines.front(); !line.empty(); line.popFront())
                fromLines.push_back(textOnly(line.front()));
    });
    Failure listFailure = failureOf([&] {
        for (auto list = parse().list(); !list.empty(); list.popFront())
            fromList.push_back(textOnly(list.front()));
    });
    check(linesFailure == elements.failure, "lines fail as the elements do");
    check(listFailure == elements.failure, "the list fails as the elements do");
    if (elements.failure != Failure::none) return;
    check(fromLines == expected, "lines hold the elements");
    check(fromList == expected, "the list holds the elements");
    // Each newline separates two lines: atom, newline, atom, atom gives 2; a leading newline opens
    // an empty first line, so "\na" also gives 2.
    check(lineCount == (elements.items.empty() ? 0 : newlines + 1), "one line per newline");
}

// Reads the text whole, then as a view followed by bytes that fail if read: both must agree.
void readText(std::string_view text, int depth) {
    Outcome whole = elementsOf([text] { return plix::parsePLIX(text); }, text);
    checkTiling(whole, text, text.size());
    checkLinesAndList([text] { return plix::parsePLIX(text); }, whole, text);

    // utfcpp's validation is the reference: the utf8 failure must occur exactly when it rejects
    // the text.
    const bool wellFormed = utf8::is_valid(text.begin(), text.end());
    check(wellFormed == (whole.failure != Failure::utf8), "decoding fails exactly on bad bytes");
    if (!wellFormed) {
        // Offset of the first invalid sequence; the reader decodes in order, so no element may
        // reach past it.
        std::size_t bad =
            static_cast<std::size_t>(utf8::find_invalid(text.begin(), text.end()) - text.begin());
        for (const Item& it : whole.items)
            check(it.offset + it.bytes <= bad, "elements before the bad bytes only");
        return;
    }

    // 0xFF is never valid UTF-8, so any read beyond the view's count would fail and spoil the
    // comparison with the whole-text read.
    std::string guarded = std::string(text) + "\xFF";
    // Counting the text's code points makes the view cover exactly its bytes; offsets in guarded
    // match those in text, which it begins with.
    CodePointView view(guarded,
                       static_cast<std::uint32_t>(utf8::distance(text.begin(), text.end())));
    Outcome overView = elementsOf([view] { return plix::parsePLIX(view); }, guarded);
    check(overView == whole, "a view reads as its text");
    checkLinesAndList([view] { return plix::parsePLIX(view); }, overView, guarded);

    // A bracket's text is balanced and well-formed: reading it again never fails.
    if (depth >= 3) return;
    for (const Item& it : whole.items) {
        if (it.type != Type::bracket) continue;
        std::string_view inner = text.substr(it.offset, it.bytes);
        Outcome again =
            elementsOf([&] { return plix::parsePLIX(CodePointView(inner, it.length)); }, text);
        check(again.failure == Failure::none, "a bracket's text reads again");
        // Depth 3 returns before the loop, so brackets are followed at most three levels deep.
        readText(inner, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The bytes need not end in zero and may hold zeros; the view's size bounds them. libFuzzer
    // expects 0 back.
    readText(std::string_view(reinterpret_cast<const char*>(data), size), 0);
    return 0;
}
