/*
 * Gives a type's readable name without its namespaces by demangling the runtime name and cutting
 * after the last "::" outside template brackets.
 */
#include "platform/foundation/ClassName.hpp"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

std::string className(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    // If demangling fails, the raw name is used.
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Drop namespaces (an anonymous namespace included), keep template arguments as written.
    std::size_t cut = std::string::npos;
    int depth = 0;
    for (std::size_t i = 0; i + 1 < name.size(); ++i) {
        if (name[i] == '<') {
            ++depth;
        } else if (name[i] == '>') {
            --depth;
        } else if (depth == 0 && name[i] == ':' && name[i + 1] == ':') {
            // For a::B<c::D> the cut falls before B; the inner "::" is at depth 1, so B<c::D>
            // remains.
            cut = i + 1;
        }
    }
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

std::string moduleQualifiedClassName(const std::type_info& type)
{
    return "Vorlix." + className(type);
}
