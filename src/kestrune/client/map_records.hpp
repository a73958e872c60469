// The level records of a map file, "type:x|y|width|height" each ended by CR LF, read one at a
// time from the file's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kestrune::client {

// A map file that cannot be read or applied, or a map name that cannot name one.
class MapException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One record as read; numbers that the file ends before stay 0.
struct MapRecord {
    std::string name; // the type: every byte before the record's first ':'
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// Reads records front to back over bytes that outlive it. `source` names the bytes in
// messages (the file's path).
class RecordReader {
public:
    RecordReader(std::string_view bytes, std::string source);

    // False once a read has met the end of the bytes.
    bool more() const { return !ended_; }

    // The next record. At the very end of the bytes it is an empty record and more() turns
    // false; when the bytes end where a number would begin, the record is complete with the
    // numbers read so far and more() turns false as well. Anything else that breaks the
    // format raises MapException.
    MapRecord read();

private:
    std::int32_t number(const char* field);
    void expect(std::string_view separator, const char* after);
    std::string foundHere() const;
    [[noreturn]] void fail(const std::string& what) const;

    std::string_view bytes_;
    std::string source_;
    std::size_t at_ = 0;
    std::size_t recordStart_ = 0;
    std::size_t records_ = 0;
    bool ended_ = false;
};

} // namespace kestrune::client
