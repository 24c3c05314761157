#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "db/presets/preset_kind.hpp"

namespace CLI {
class App;
}

namespace zq {

inline constexpr const char* kProgramName = "zelvor-quandrel";
inline constexpr const char* kProgramVersion = "0.1.0";
inline constexpr const char* kDefaultDocument = "zelvor.qdrl";

// The parsed command line.
struct Args {
    std::string document = kDefaultDocument;
    bool demo = false;
    std::optional<PresetKind> preset;
    std::optional<std::string> import_path;
    std::optional<std::string> export_format;
    std::optional<std::string> output;
    std::optional<std::string> view;
};

// The command definition; parsing it fills `args`.
std::unique_ptr<CLI::App> build_command(Args& args);

// Parses the command line. When the parser has answered by itself (help,
// version, or a usage error it has printed), the exit status comes back instead.
std::variant<Args, int> parse_command_line(int argc, const char* const* argv);

// Gives a document path whose file name has no extension the extension "qdrl".
// A file name has one when it holds a dot after its first character; a path with
// no plain last component ("/", ".", "..") stays as it is.
std::string document_file_path(std::string_view document);

}  // namespace zq
