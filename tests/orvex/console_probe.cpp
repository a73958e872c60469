// A program that prints each console line it reads through orvex::ConsoleInput and then "end"
// at the end of the input. Its first read of standard input finds the bytes that woke the
// wait already gone, taken by another reader of the same pipe, as a race between two readers
// would leave it.
#include "orvex/system/console_input.hpp"

#include <cstdio>
#include <iostream>
#include <istream>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
bool firstConsoleRead = true;

ssize_t systemRead(int fd, void* buffer, size_t size) {
    return static_cast<ssize_t>(::syscall(SYS_read, fd, buffer, size));
}
} // namespace

// Takes the place of the C library's read (and of a sanitizer's wrapper of it): the
// program's own definition comes first when the reader's call is bound.
extern "C" ssize_t read(int fd, void* buffer, size_t size) {
    if (fd == 0 && firstConsoleRead) {
        firstConsoleRead = false;
        char taken[4096];
        std::size_t count = 0;
        for (ssize_t n; (n = systemRead(0, taken, sizeof taken)) > 0;)
            count += static_cast<std::size_t>(n);
        std::fprintf(stderr, "took %zu bytes\n", count);
        std::fflush(stderr);
    }
    return systemRead(fd, buffer, size);
}

int main() {
    orvex::ConsoleInput consoleInput;
    std::istream console(&consoleInput);
    for (std::string line; std::getline(console, line);)
        std::cout << line << std::endl;
    std::cout << "end" << std::endl;
}
