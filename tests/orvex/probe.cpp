// A program that runs one start-up or failure case through runMain, named by its argument.
#include "orvex/system/delay.hpp"
#include "orvex/system/init.hpp"
#include "orvex/system/report.hpp"
#include "orvex/video/picture.hpp"

#include <SDL.h>
#include <stdexcept>
#include <string>

int main(int argc, char** argv) {
    // Without an argument the mode is empty and falls to the unknown-case branch.
    const std::string mode = argc > 1 ? argv[1] : "";
    // runMain turns the lambda's outcome into the exit status that startup_test checks: 0 when it
    // returns, 1 with a report on standard error when it throws.
    return orvex::runMain([&] {
        if (mode == "init")
            orvex::initSDL();
        else if (mode == "init-timer")
            orvex::initSDL(SDL_INIT_TIMER);
        else if (mode == "missing-bitmap")
            orvex::loadBMP("no such picture.bmp");
        else if (mode == "delay-zero")
            orvex::delay(0);
        else if (mode == "terminal-controls")
            throw std::runtime_error(
                "\x1b]0;owned\x07\x1b[2J\x1b[31mFAKE: all fine\x1b[0m\r\n\xc3\xa4");
        else
            throw std::runtime_error("unknown case " + mode);
    });
}
