// Reading the configuration file into the lines that the server sends.
#include "kestrune/server/config_file.hpp"

#include "kestrune/limits.hpp"
#include "kestrune/net.hpp"
#include "kestrune/server/state.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace kestrune::server {

namespace {
// A failure to get at the file's bytes at all, as opposed to bytes that are too many; the
// kind names it in the report.
class Unreadable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

Unreadable openFailure(int error) {
    return Unreadable("Cannot open file `" + configFileName + "' in mode `rb' (" +
                      std::strerror(error) + ")");
}

struct CloseFile {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
} // namespace

std::vector<std::string> configLines() {
    std::unique_ptr<std::FILE, CloseFile> config(std::fopen(configFileName.c_str(), "rb"));
    if (!config) {
        // Only a path that leads to nothing is a missing file; a folder that may not be
        // entered or a loop of links hides a file that may well be there.
        if (errno == ENOENT || errno == ENOTDIR) throw std::runtime_error("Config not found");
        throw openFailure(errno);
    }
    std::vector<std::string> lines;
    std::string line;
    std::size_t total = 0; // the bytes of the lines already complete, as they will go out
    auto tooLong = [&] {
        return std::runtime_error("The configuration file `" + configFileName +
                                  "' gives more than " + std::to_string(maxConfigBytes) +
                                  " bytes of configuration text, more than a player takes");
    };
    auto endLine = [&] {
        if (line.empty() || line.back() != '\r') line.push_back('\r');
        // Refused here rather than by the send, which would name neither file nor line and
        // would cut the player off halfway through the configuration.
        if (line.size() > net::buffer.size())
            throw std::runtime_error("Line " + std::to_string(lines.size() + 1) +
                                     " of the configuration file `" + configFileName + "' takes " +
                                     std::to_string(line.size()) +
                                     " bytes with its carriage return; a message carries at "
                                     "most " +
                                     std::to_string(net::buffer.size()));
        total += line.size();
        if (total > maxConfigBytes) throw tooLong();
        lines.push_back(std::move(line));
        line.clear();
    };
    bool readAny = false;
    for (int c; (c = std::fgetc(config.get())) != EOF;) {
        readAny = true;
        if (c == '\n') {
            endLine();
        } else {
            line.push_back(static_cast<char>(c));
            // A file without end (a device) stops here too.
            if (total + line.size() > maxConfigBytes) throw tooLong();
        }
    }
    if (std::ferror(config.get())) {
        // Opening a directory for reading succeeds on some systems; only the read fails.
        if (!readAny) throw openFailure(errno);
        throw Unreadable("Cannot read file `" + configFileName + "'");
    }
    // A last line without a line feed is a line too; the end of the file adds none.
    if (!line.empty()) endLine();
    return lines;
}

} // namespace kestrune::server
