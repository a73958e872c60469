// Reading binary PPM.
#include "image.hpp"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace kestrune::testing {

namespace {

// The next header number, past white space and comments.
int headerNumber(const std::string& bytes, std::size_t& at) {
    // Skips white space and '#' comments. If a comment has no line feed, find gives npos, and the
    // empty number check below throws.
    for (;;) {
        while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at])))
            ++at;
        if (at < bytes.size() && bytes[at] == '#') {
            at = bytes.find('\n', at);
            continue;
        }
        break;
    }
    std::size_t end = at;
    while (end < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[end])))
        ++end;
    if (end == at) throw std::runtime_error("bad PPM header");
    // std::stoi throws out_of_range for a number too long for an int.
    int value = std::stoi(bytes.substr(at, end - at));
    at = end;
    return value;
}

} // namespace

Image readPpm(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An unreadable or empty file reads as no bytes and is rejected here.
    if (!bytes.starts_with("P6")) throw std::runtime_error(file.string() + " is no binary PPM");
    std::size_t at = 2;
    Image img;
    img.w = headerNumber(bytes, at);
    img.h = headerNumber(bytes, at);
    if (headerNumber(bytes, at) != 255) throw std::runtime_error("PPM with other than 8 bits");
    // Exactly one byte after the maximum value; a sample that looks like white space must not be
    // skipped.
    ++at; // the one white space character before the samples
    const std::size_t count = static_cast<std::size_t>(img.w) * static_cast<std::size_t>(img.h);
    // An 800 x 600 picture needs 1,440,000 sample bytes after the header.
    if (bytes.size() < at + 3 * count) throw std::runtime_error(file.string() + " is cut short");
    img.pixels.reserve(count);
    for (std::size_t i = 0; i < count; ++i, at += 3)
        img.pixels.push_back({static_cast<std::uint8_t>(bytes[at]),
                              static_cast<std::uint8_t>(bytes[at + 1]),
                              static_cast<std::uint8_t>(bytes[at + 2])});
    return img;
}

} // namespace kestrune::testing
