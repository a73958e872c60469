// The level records that the foreground picture paints.
#pragma once

#include <string>
#include <vector>

namespace mkassets {

struct Record {
    char type;
    int x, y, w, h;
};

// Reads "type:x|y|w|h" lines; fails on anything it cannot read.
std::vector<Record> readRecords(const std::string& path);

} // namespace mkassets
