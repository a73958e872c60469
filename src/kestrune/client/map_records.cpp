// Reading the level records field by field: no blanks, CR LF line ends, 32-bit numbers.
#include "kestrune/client/map_records.hpp"

#include "kestrune/text.hpp"

#include <iterator>
#include <utility>

namespace kestrune::client {

namespace {

// Bounds of a signed 32-bit number. number() negates int32Min, so after a '-' it accepts up to
// 2147483648, while after '+' or no sign it accepts up to 2147483647.
constexpr std::int64_t int32Min = -2147483648LL;
constexpr std::int64_t int32Max = 2147483647LL;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

RecordReader::RecordReader(std::string_view bytes, std::string source)
    : bytes_(bytes), source_(std::move(source)) {}

// The record is counted and its first byte noted before any parsing, so fail() names it even when
// its type is broken. Bytes that end exactly at a record's start give the empty record.
MapRecord RecordReader::read() {
    MapRecord r;
    if (at_ == bytes_.size()) {
        ended_ = true;
        return r;
    }
    recordStart_ = at_;
    ++records_;
    // The type runs to the next ':' anywhere in the rest of the bytes, not only on this line.
    const std::size_t colon = bytes_.find(':', at_);
    if (colon == std::string_view::npos)
        fail("the file ends before the ':' after the record's type");
    r.name = bytes_.substr(at_, colon - at_);
    at_ = colon + 1;

    const std::pair<std::int32_t*, const char*> fields[] = {
        {&r.x, "x"}, {&r.y, "y"}, {&r.width, "width"}, {&r.height, "height"}};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        // Bytes that end before a field end the reading without failure: "a:1|2|" gives x 1 and y
        // 2, leaves width and height 0, and turns more() false.
        if (at_ == bytes_.size()) {
            ended_ = true;
            return r;
        }
        *fields[i].first = number(fields[i].second);
        // '|' follows x, y and width; CR LF follows height.
        expect(i + 1 < std::size(fields) ? "|" : "\r\n", fields[i].second);
    }
    return r;
}

// Needs at_ before the end, which read() checks. Digits add up in 64 bits and are checked after
// each one, so value never passes limit·10+9 and cannot overflow.
std::int32_t RecordReader::number(const char* field) {
    bool negative = false;
    if (bytes_[at_] == '+' || bytes_[at_] == '-') negative = bytes_[at_++] == '-';
    if (at_ == bytes_.size() || !isDigit(bytes_[at_]))
        fail(std::string("expected the digits of ") + field + ", found " + foundHere());
    std::int64_t value = 0;
    const std::int64_t limit = negative ? -int32Min : int32Max;
    for (; at_ < bytes_.size() && isDigit(bytes_[at_]); ++at_) {
        value = value * 10 + (bytes_[at_] - '0');
        if (value > limit) fail(std::string(field) + " lies outside the signed 32-bit range");
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

// Matches the separator byte by byte, so a bare LF after height fails at the expected CR.
void RecordReader::expect(std::string_view separator, const char* after) {
    for (char want : separator) {
        if (at_ == bytes_.size() || bytes_[at_] != want)
            fail("expected " + printableText(std::string_view(&want, 1)) + " after " + after +
                 ", found " + foundHere());
        ++at_;
    }
}

std::string RecordReader::foundHere() const {
    if (at_ == bytes_.size()) return "the end of the file";
    std::string quoted(1, '\'');
    quoted += printableText(bytes_.substr(at_, 1));
    quoted += '\'';
    return quoted;
}

// Messages read "source: record N (byte B): what", where B is the offset of the record's first
// byte.
void RecordReader::fail(const std::string& what) const {
    throw MapException(source_ + ": record " + std::to_string(records_) + " (byte " +
                       std::to_string(recordStart_) + "): " + what);
}

} // namespace kestrune::client
