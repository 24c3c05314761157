#include "db/filing_phrases.hpp"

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
                break;
            }
        }
    }
    return matches;
}

Status file_item(sql::Connection& connection, std::int64_t item_id, std::string_view text,
                 const FilingPhrases& phrases) {
    {
        ZQ_TRY(auto clear, connection.prepare("DELETE FROM item_categories WHERE item_id=?1 AND "
                                              "assignment='automatic'"));
        clear.bind(1, item_id);
        ZQ_TRY_STATUS(clear.run());
    }
    for (std::int64_t category_id : phrases.matching_categories(to_lower(text))) {
        ZQ_TRY(auto insert,
               connection.prepare("INSERT OR IGNORE INTO item_categories(item_id,"
                                  "category_id,assignment) VALUES(?1,?2,'automatic')"));
        insert.bind_all(item_id, category_id);
        ZQ_TRY_STATUS(insert.run());
    }
    return success();
}

}  // namespace zq
