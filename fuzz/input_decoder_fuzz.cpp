// Feeds terminal bytes to the input decoder in pieces, as reads would bring
// them, with pauses between some pieces, and takes every event out.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tui/input_decoder.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte chooses where the input is cut and whether a pause follows
    // each piece, so sequences split across reads are tried too.
    const std::size_t piece = 1 + data[0] % 16;
    const bool pause_between = (data[0] & 0x80) != 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    zq::tui::InputDecoder decoder;
    for (std::size_t start = 0; start < bytes.size(); start += piece) {
        decoder.feed(bytes.substr(start, piece));
        while (decoder.next()) {
        }
        if (pause_between && decoder.waiting()) {
            decoder.pause_elapsed();
            while (decoder.next()) {
            }
        }
    }
    decoder.pause_elapsed();
    while (decoder.next()) {
    }
    return 0;
}
