/*
 * Writes ids as the text of a JSON array.
 */
#include "db/json_id_array.hpp"

namespace zq {

std::string json_id_array(const std::vector<std::int64_t>& ids) {
    std::string text = "[";
    for (std::size_t index = 0; index < ids.size(); ++index) {
        // No ids give [], while 4 and 7 give [4,7].
        if (index > 0) text += ',';
        text += std::to_string(ids[index]);
    }
    text += ']';
    return text;
}

}  // namespace zq
