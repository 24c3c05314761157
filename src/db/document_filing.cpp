/*
 * Loads the filing phrases anew for each call, then files the one item's text by them.
 */
#include "db/document.hpp"
#include "db/filing_phrases.hpp"

namespace zq {

Status Document::auto_file_item(std::int64_t item_id, std::string_view text) {
    ZQ_TRY(FilingPhrases phrases, FilingPhrases::load(connection_));
    return file_item(connection_, item_id, text, phrases);
}

}  // namespace zq
