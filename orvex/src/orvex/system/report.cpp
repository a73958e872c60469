// Naming and writing the failure that ends a program.
#include "orvex/system/report.hpp"

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <string_view>
#include <typeinfo>

namespace orvex {

std::string exceptionKind(const std::exception& e) {
    const char* mangled = typeid(e).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    if (name.starts_with("std::")) return "Exception";
    // Keep the last component of a qualified name; template arguments carry no '::' here.
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

namespace {
// Messages may carry text of a peer's or a file's that was not escaped where it was quoted;
// none of its bytes may reach the operator's terminal as a control.
std::string printableMessage(std::string_view message) {
    constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (char c : message) {
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) {
            out += c;
        } else {
            out += "\\x";
            out += hex[byte >> 4];
            out += hex[byte & 0xf];
        }
    }
    return out;
}
} // namespace

void reportFailure(const std::exception& e) {
    std::fflush(stdout);
    const std::string report = exceptionKind(e) + ": " + printableMessage(e.what()) + "\n";
    std::fwrite(report.data(), 1, report.size(), stderr);
    std::fflush(stderr);
}

} // namespace orvex
