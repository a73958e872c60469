// Naming and writing the failure that ends a program.
#include "orvex/system/report.hpp"

#include "orvex/system/printable.hpp"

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

void reportFailure(const std::exception& e) {
    std::fflush(stdout);
    const std::string report = exceptionKind(e) + ": " + printable(e.what()) + "\n";
    std::fwrite(report.data(), 1, report.size(), stderr);
    std::fflush(stderr);
}

} // namespace orvex
