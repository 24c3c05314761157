/*
 * Creates an import writer knowing from one query whether any category rule is enabled, runs
 * savepoint statements on its connection and notes in an error how many items were already
 * imported.
 */
#include "db/import/import_writer.hpp"

#include <fmt/format.h>

namespace zq {

Result<ImportWriter> ImportWriter::start(Document& document, const FilingPhrases* phrases) {
    ZQ_TRY(auto query, document.connection().prepare(
                           "SELECT EXISTS(SELECT 1 FROM category_rules WHERE enabled=1)"));
    // EXISTS gives one row even when no rule is enabled, so column 0 can be read.
    ZQ_TRY_STATUS(query.step_row());
    ZQ_TRY(bool rules, query.column_bool(0));
    return ImportWriter(document, phrases, rules);
}

Status ImportWriter::savepoint(const char* sql) {
    ZQ_TRY(auto statement, connection().prepare(sql));
    return statement.run();
}

Error ImportWriter::cut_short(Error error, std::size_t made) {
    error.with_cause(fmt::format("{} item(s) were imported before the failure", made));
    return error;
}

}  // namespace zq
