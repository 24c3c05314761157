/*
 * Turns lines of text into stored items. The settings are loaded first because both the reading of
 * dates and the choice to file automatically depend on them. The writer then calls the function
 * given to `run` with a line's index, and that function reads the line's date and inserts it
 * through `insert_captured_item`.
 */
#include "db/import/plain_text_import.hpp"

#include <optional>
#include <string>

#include "date/natural_language/date_phrase.hpp"
#include "db/filing_phrases.hpp"
#include "db/import/import_writer.hpp"
#include "db/item_insert.hpp"

namespace zq {

Result<std::size_t> import_plain_lines(Document& document,
                                       const std::vector<std::string_view>& lines,
                                       const WriteClock& clock) {
    if (lines.empty()) return std::size_t{0};
    // A capture reads the settings before it writes; so does the import.
    ZQ_TRY(DocumentSettings settings, document.load_settings());
    const DatePhraseSettings phrase_settings = date_phrase_settings(settings);
    auto& connection = document.connection();
    // Declared outside the `if` because the writer is given a pointer into it; left empty when
    // automatic filing is off, it gives a null pointer instead.
    std::optional<FilingPhrases> phrases;
    if (settings.automatic_filing) {
        ZQ_TRY(phrases, FilingPhrases::load(connection));
    }
    ZQ_TRY(ImportWriter writer, ImportWriter::start(document, phrases ? &*phrases : nullptr));
    return writer.run(
        lines.size(),
        [&](std::size_t index, ItemFiling* filing) -> Result<std::optional<std::int64_t>> {
            const std::optional<std::string> when =
                parse_natural_datetime(lines[index], phrase_settings, clock.now());
            ZQ_TRY(std::int64_t id,
                   insert_captured_item(connection, lines[index], when, clock.stamp(), filing));
            return std::optional<std::int64_t>{id};
        });
}

}  // namespace zq
