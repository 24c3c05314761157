#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/document.hpp"
#include "util/unicode.hpp"

namespace zq {

namespace {

struct PhraseCategory {
    std::int64_t id = 0;
    std::string match_text;
};

// Whether one of the comma-separated phrases occurs in the lower-cased text.
// Each phrase is trimmed of White_Space and lower-cased the same way; blank
// pieces are skipped.
bool any_phrase_occurs(std::string_view match_text, std::string_view lowered_text) {
    std::size_t start = 0;
    while (start <= match_text.size()) {
        std::size_t comma = match_text.find(',', start);
        if (comma == std::string_view::npos) comma = match_text.size();
        std::string_view piece = trim(match_text.substr(start, comma - start));
        if (!piece.empty() && lowered_text.find(to_lower(piece)) != std::string_view::npos) {
            return true;
        }
        start = comma + 1;
    }
    return false;
}

}  // namespace

Status Document::auto_file_item(std::int64_t item_id, std::string_view text) {
    {
        ZQ_TRY(auto clear, connection_.prepare("DELETE FROM item_categories WHERE item_id=?1 "
                                               "AND assignment='automatic'"));
        clear.bind(1, item_id);
        ZQ_TRY_STATUS(clear.run());
    }
    const std::string lowered = to_lower(text);

    // Every category is read before any is written, so no statement is active
    // while the inserts run.
    std::vector<PhraseCategory> categories;
    {
        ZQ_TRY(auto select,
               connection_.prepare("SELECT id,match_text FROM categories WHERE match_text <> ''"));
        for (;;) {
            ZQ_TRY(bool row, select.step());
            if (!row) break;
            PhraseCategory category;
            ZQ_TRY(category.id, select.column_int64(0));
            ZQ_TRY(category.match_text, select.column_text(1));
            categories.push_back(std::move(category));
        }
    }

    for (const auto& category : categories) {
        if (!any_phrase_occurs(category.match_text, lowered)) continue;
        ZQ_TRY(auto insert,
               connection_.prepare("INSERT OR IGNORE INTO item_categories(item_id,"
                                   "category_id,assignment) VALUES(?1,?2,'automatic')"));
        insert.bind_all(item_id, category.id);
        ZQ_TRY_STATUS(insert.run());
    }
    return success();
}

}  // namespace zq
