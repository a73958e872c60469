// A small reader of the level records for the picture generator.
#include "records.hpp"

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace mkassets {

std::vector<Record> readRecords(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("Cannot open " + path);
    std::vector<Record> records;
    std::string line;
    while (std::getline(in, line)) {
        // Dropping a trailing CR makes CRLF files read the same as LF files.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        Record r{};
        // All five fields must convert; text after h is not checked, and %c takes the first
        // character as the type even if it is a space.
        if (std::sscanf(line.c_str(), "%c:%d|%d|%d|%d", &r.type, &r.x, &r.y, &r.w, &r.h) != 5)
            throw std::runtime_error("Bad record in " + path + ": " + line);
        records.push_back(r);
    }
    return records;
}

} // namespace mkassets
