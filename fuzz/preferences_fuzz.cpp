// Reads a preferences file of any content the way the start reads it: from a
// file, through the UTF-8 check, the TOML reader and the checks of each key.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "preferences.hpp"

namespace {

// One file per process, rewritten for each input and removed at the end.
struct ScratchFile {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("zq-preferences-fuzz-" + std::to_string(getpid()) + ".toml");
    ~ScratchFile() {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ScratchFile scratch;
    const std::filesystem::path& path = scratch.path;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    auto preferences = zq::read_preferences_file(path);
    if (preferences) zq::preferences_file_text(*preferences);
    return 0;
}
