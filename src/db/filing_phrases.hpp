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

// Files items by match phrases: each item's automatic assignments are deleted
// at once, and the rows its text calls for are kept until `flush` inserts all
// the rows kept so far, in their order, with one statement. (The CHECK on the
// assignment word builds its list of words once per statement, not per row.)
// Opens no transaction.
class ItemFiling {
public:
    explicit ItemFiling(const FilingPhrases& phrases) : phrases_(&phrases) {}

    // Deletes the item's automatic rows and keeps one for every category one
    // of whose phrases occurs in the text, lower-cased; returns how many.
    Result<std::size_t> file(sql::Connection& connection, std::int64_t item_id,
                             std::string_view text);
    Status flush(sql::Connection& connection);

private:
    const FilingPhrases* phrases_;
    std::string pending_;  // JSON array of [item, category] pairs; empty for none
};

// Replaces the item's automatic assignments by one for every category one of
// whose phrases occurs in the text, lower-cased. Opens no transaction.
Status file_item(sql::Connection& connection, std::int64_t item_id, std::string_view text,
                 const FilingPhrases& phrases);

}  // namespace zq
