#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/sqlite/connection.hpp"
#include "util/error.hpp"

namespace zq {

// The match phrases of every category that has some, split at commas, trimmed
// of White_Space and lower-cased once, so that any number of items can be filed
// against them while the categories stay as they are (one capture, one import
// batch, one refiling).
class FilingPhrases {
public:
    static Result<FilingPhrases> load(sql::Connection& connection);

    // The categories one of whose phrases occurs in the lower-cased text, in
    // the order the categories were read.
    std::vector<std::int64_t> matching_categories(std::string_view lowered_text) const;

private:
    struct PhraseCategory {
        std::int64_t id = 0;
        std::vector<std::string> phrases;  // none of them empty
    };
    std::vector<PhraseCategory> categories_;
};

// Replaces the item's automatic assignments by one for every category one of
// whose phrases occurs in the text, lower-cased. Opens no transaction.
Status file_item(sql::Connection& connection, std::int64_t item_id, std::string_view text,
                 const FilingPhrases& phrases);

}  // namespace zq
