#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace zq {

// One macro of the document as the application holds it.
struct StoredMacro {
    std::int64_t id = 0;
    // Unique in the document without regard to ASCII case.
    std::string name;
    // The macro source; its first command declares the name the interpreter uses.
    std::string source;
    // The key that runs the macro, as `parse_key_binding` reads it; empty for none.
    std::string key_binding;

    bool operator==(const StoredMacro&) const = default;
};

// The persistent %% macro variables: upper-cased name with its %% prefix -> text.
// The same type as the interpreter's `MacroVariables`.
using StoredMacroVariables = std::map<std::string, std::string>;

}  // namespace zq
