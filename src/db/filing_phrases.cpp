/*
 * Files items under categories by searching each item's lower-cased text for the categories'
 * phrases as plain substrings, so a phrase also matches inside a longer word. Filing an item
 * deletes its old automatic rows at once but merely queues the new ones as JSON text. An item
 * therefore lacks automatic rows until flush has run, and a run of file calls has to end with one.
 */
#include "db/filing_phrases.hpp"

#include <fmt/format.h>

#include "util/unicode.hpp"

namespace zq {

Result<FilingPhrases> FilingPhrases::load(sql::Connection& connection) {
    FilingPhrases loaded;
    ZQ_TRY(auto select,
           connection.prepare("SELECT id,match_text FROM categories WHERE match_text <> ''"));
    for (;;) {
        ZQ_TRY(bool row, select.step());
        if (!row) break;
        PhraseCategory category;
        ZQ_TRY(category.id, select.column_int64(0));
        ZQ_TRY(std::string match_text, select.column_text(1));
        std::string_view rest = match_text;
        for (;;) {
            const std::size_t comma = rest.find(',');
            std::string_view piece = trim(rest.substr(0, comma));
            // A match_text of "Rent, ,Tax" gives "rent" and "tax". The blank piece is dropped
            // because an empty phrase would be found in every text.
            if (!piece.empty()) category.phrases.push_back(to_lower(piece));
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
        loaded.categories_.push_back(std::move(category));
    }
    return loaded;
}

std::vector<std::int64_t> FilingPhrases::matching_categories(std::string_view lowered_text) const {
    std::vector<std::int64_t> matches;
    for (const auto& category : categories_) {
        for (const auto& phrase : category.phrases) {
            if (lowered_text.find(phrase) != std::string_view::npos) {
                matches.push_back(category.id);
                // One hit is enough: a category is listed once however many of its phrases occur.
                break;
            }
        }
    }
    return matches;
}

Result<std::size_t> ItemFiling::file(sql::Connection& connection, std::int64_t item_id,
                                     std::string_view text) {
    {
        ZQ_TRY(auto clear, connection.prepare("DELETE FROM item_categories WHERE item_id=?1 AND "
                                              "assignment='automatic'"));
        clear.bind(1, item_id);
        ZQ_TRY_STATUS(clear.run());
    }
    const std::vector<std::int64_t> matches = phrases_->matching_categories(to_lower(text));
    for (std::int64_t category_id : matches) {
        // The array stays open between calls: item 7 matching categories 3 and 5 leaves
        // "[[7,3],[7,5]", and flush adds the closing bracket.
        pending_ += pending_.empty() ? "[" : ",";
        pending_ += fmt::format("[{},{}]", item_id, category_id);
    }
    return matches.size();
}

Status ItemFiling::flush(sql::Connection& connection) {
    if (pending_.empty()) return success();
    pending_ += ']';
    // OR IGNORE skips a pair that would break a uniqueness constraint, so the count returned by
    // file can exceed the rows inserted.
    ZQ_TRY(auto insert, connection.prepare(
                            "INSERT OR IGNORE INTO item_categories(item_id,category_id,assignment) "
                            "SELECT json_extract(value,'$[0]'),json_extract(value,'$[1]'),"
                            "'automatic' FROM json_each(?1)"));
    insert.bind(1, pending_);
    pending_.clear();
    return insert.run();
}

Status file_item(sql::Connection& connection, std::int64_t item_id, std::string_view text,
                 const FilingPhrases& phrases) {
    ItemFiling filing(phrases);
    ZQ_TRY_STATUS(filing.file(connection, item_id, text));
    return filing.flush(connection);
}

}  // namespace zq
