/*
 * Decides once, at the start of an import, whether its entries are written with rule runs, and
 * supplies the savepoint and commit steps used around them.
 */
#include "db/import/import_writer.hpp"

namespace zq {

Result<ImportWriter> ImportWriter::start(Document& document, const FilingPhrases* phrases) {
    ZQ_TRY(auto query, document.connection().prepare(
                           "SELECT EXISTS(SELECT 1 FROM category_rules WHERE enabled=1)"));
    ZQ_TRY_STATUS(query.step_row());
    ZQ_TRY(bool rules, query.column_bool(0));
    return ImportWriter(document, phrases, rules);
}

Status ImportWriter::savepoint(const char* sql) {
    ZQ_TRY(auto statement, connection().prepare(sql));
    return statement.run();
}

// Success leaves the transaction open for the next entry; committing on failure keeps the entries
// before it.
Status ImportWriter::or_commit(sql::WriteTransaction& transaction, Status status) {
    if (status.ok()) return status;
    // The error is the one to report, whatever the commit gives.
    (void)transaction.commit();
    return status;
}

}  // namespace zq
