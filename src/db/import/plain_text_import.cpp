#include "db/import/plain_text_import.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "date/natural_language/date_phrase.hpp"
#include "db/sqlite/connection.hpp"

namespace zq {

namespace {

// Lines per transaction: long enough to spread the cost of a commit, short
// enough that other connections are not kept waiting on the write lock.
constexpr std::size_t kBatchLines = 500;

DatePhraseSettings phrase_settings_of(const DocumentSettings& settings) {
    DatePhraseSettings phrase;
    phrase.default_time = settings.default_time;
    phrase.morning_time = settings.morning_time;
    phrase.afternoon_time = settings.afternoon_time;
    phrase.evening_time = settings.evening_time;
    phrase.date_order = settings.date_order;
    phrase.week_start = settings.week_start;
    return phrase;
}

Result<bool> has_enabled_rules(sql::Connection& connection) {
    ZQ_TRY(auto query,
           connection.prepare("SELECT EXISTS(SELECT 1 FROM category_rules WHERE enabled=1)"));
    ZQ_TRY_STATUS(query.step_row());
    ZQ_TRY(std::int64_t exists, query.column_int64(0));
    return exists != 0;
}

Result<std::int64_t> largest_sort_order(sql::Connection& connection) {
    ZQ_TRY(auto query, connection.prepare("SELECT COALESCE(MAX(sort_order),0) FROM items"));
    ZQ_TRY_STATUS(query.step_row());
    return query.column_int64(0);
}

// Captures lines one transaction at a time; knows the settings of the whole run.
class BatchCapture {
public:
    BatchCapture(Document& document, const DocumentSettings& settings, const ImportClock& clock)
        : document_(document),
          connection_(document.connection()),
          phrase_settings_(phrase_settings_of(settings)),
          automatic_filing_(settings.automatic_filing),
          clock_(clock) {}

    // Captures the lines in one transaction. Any error rolls the whole batch
    // back and returns it; the caller then captures the batch line by line.
    Status capture_batch(const std::vector<std::string_view>& lines, std::size_t first,
                         std::size_t end) {
        ZQ_TRY(auto transaction, sql::WriteTransaction::begin(connection_));
        ZQ_TRY(std::int64_t sort_order, largest_sort_order(connection_));
        for (std::size_t i = first; i < end; ++i) {
            const OffsetDateTime now = clock_.now();
            const std::optional<std::string> when =
                parse_natural_datetime(lines[i], phrase_settings_, now);
            ZQ_TRY_STATUS(write_line(lines[i], when, ++sort_order));
        }
        return transaction.commit();
    }

private:
    Status write_line(std::string_view text, const std::optional<std::string>& when,
                      std::int64_t sort_order) {
        {
            ZQ_TRY(auto insert,
                   connection_.prepare("INSERT INTO items(text,when_at,created_at,updated_at,"
                                       "sort_order) VALUES(?1,?2,?3,?3,?4)"));
            insert.bind_all(text, when, clock_.stamp(), sort_order);
            ZQ_TRY_STATUS(insert.run());
        }
        if (!automatic_filing_) return success();
        return document_.auto_file_item(connection_.last_insert_rowid(), text);
    }

    Document& document_;
    sql::Connection& connection_;
    DatePhraseSettings phrase_settings_;
    bool automatic_filing_;
    const ImportClock& clock_;
};

}  // namespace

Result<std::size_t> import_plain_lines(Document& document,
                                       const std::vector<std::string_view>& lines,
                                       const ImportClock& clock) {
    std::size_t captured = 0;
    if (lines.empty()) return captured;
    ZQ_TRY(bool rules, has_enabled_rules(document.connection()));
    if (rules) {
        for (std::string_view line : lines) {
            ZQ_TRY_STATUS(clock.add_item(document, line));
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
            ZQ_TRY_STATUS(clock.add_item(document, lines[i]));
            ++captured;
        }
    }
    return captured;
}

}  // namespace zq
