#include "db/import/plain_text_import.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "date/natural_language/date_phrase.hpp"
#include "db/item_insert.hpp"
#include "db/sqlite/connection.hpp"

namespace zq {

namespace {

// Lines per transaction: long enough to spread the cost of a commit, short
// enough that other connections are not kept waiting on the write lock.
constexpr std::size_t kBatchLines = 500;

Result<bool> has_enabled_rules(sql::Connection& connection) {
    ZQ_TRY(auto query,
           connection.prepare("SELECT EXISTS(SELECT 1 FROM category_rules WHERE enabled=1)"));
    ZQ_TRY_STATUS(query.step_row());
    ZQ_TRY(std::int64_t exists, query.column_int64(0));
    return exists != 0;
}

// Captures lines one transaction at a time; knows the settings of the whole run.
class BatchCapture {
public:
    BatchCapture(Document& document, const DocumentSettings& settings, const WriteClock& clock)
        : document_(document),
          connection_(document.connection()),
          phrase_settings_(date_phrase_settings(settings)),
          automatic_filing_(settings.automatic_filing),
          clock_(clock) {}

    // Captures the lines in one transaction. Any error rolls the whole batch
    // back and returns it; the caller then captures the batch line by line.
    Status capture_batch(const std::vector<std::string_view>& lines, std::size_t first,
                         std::size_t end) {
        ZQ_TRY(auto transaction, sql::WriteTransaction::begin(connection_));
        ZQ_TRY(std::optional<std::int64_t> sort_order,
               largest_item_sort_order(connection_, static_cast<std::int64_t>(end - first)));
        for (std::size_t i = first; i < end; ++i) {
            const OffsetDateTime now = clock_.now();
            const std::optional<std::string> when =
                parse_natural_datetime(lines[i], phrase_settings_, now);
            if (sort_order) ++*sort_order;
            ZQ_TRY_STATUS(insert_captured_item(document_, lines[i], when, clock_.stamp(),
                                               sort_order, automatic_filing_));
        }
        return transaction.commit();
    }

private:
    Document& document_;
    sql::Connection& connection_;
    DatePhraseSettings phrase_settings_;
    bool automatic_filing_;
    const WriteClock& clock_;
};

}  // namespace

Result<std::size_t> import_plain_lines(Document& document,
                                       const std::vector<std::string_view>& lines,
                                       const WriteClock& clock) {
    std::size_t captured = 0;
    if (lines.empty()) return captured;
    ZQ_TRY(bool rules, has_enabled_rules(document.connection()));
    if (rules) {
        for (std::string_view line : lines) {
            ZQ_TRY_STATUS(add_item_at(document, line, clock));
            ++captured;
        }
        return captured;
    }
    // A capture reads the settings before it writes; so does the first batch.
    ZQ_TRY(DocumentSettings settings, document.load_settings());
    BatchCapture batch(document, settings, clock);
    for (std::size_t first = 0; first < lines.size(); first += kBatchLines) {
        const std::size_t end = std::min(lines.size(), first + kBatchLines);
        if (batch.capture_batch(lines, first, end)) {
            captured += end - first;
            continue;
        }
        // The batch left nothing behind. Capturing its lines one at a time
        // keeps the lines before the failing one, as separate captures do,
        // and stops at the failing line with its own error.
        for (std::size_t i = first; i < end; ++i) {
            ZQ_TRY_STATUS(add_item_at(document, lines[i], clock));
            ++captured;
        }
    }
    return captured;
}

}  // namespace zq
