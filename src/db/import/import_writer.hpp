#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "db/document.hpp"
#include "db/filing_phrases.hpp"
#include "db/sqlite/connection.hpp"
#include "util/error.hpp"

namespace zq {

// Writes the entries of an import (the lines of a text file, the components of
// a calendar) one after the other, with the outcome of one operation per
// entry: each entry's own writes, then, when the document has enabled rules,
// the rule run on its item. The first error ends the import and leaves every
// entry before it; a failing entry leaves nothing of itself, and a failing rule
// run what it wrote before its error. That error ends its causes with "{}
// item(s) were imported before the failure", the number of items that stay.
// Only the commits are fewer: the entries are committed in groups, one
// transaction each, so an entry with its rule run is whole or absent after a
// crash.
//
// With enabled rules each entry's writes stand under a savepoint, and its rule
// run follows in the same transaction. Without them an entry's automatic
// assignments wait until the end of its group (one statement for the group);
// when anything in a group fails, the group is rolled back and its entries are
// written again one transaction each, which stops at the failing entry with
// its own error. (With rules an entry could not be written twice: an export
// action would append its line twice.)
class ImportWriter {
public:
    // Reads whether the document has enabled rules. `phrases` are those to
    // file the items by, none while automatic filing is off.
    static Result<ImportWriter> start(Document& document, const FilingPhrases* phrases);

    // Writes the entries `read()` yields, one after the other until it gives
    // none: `write(entry, filing)` makes the entry's item and returns its id,
    // or none for an entry that makes no item; it files the item through
    // `filing` (null while filing is off), whose rows the writer inserts in
    // their turn. Only the entries of one group are held at a time, so the
    // working set stays that of a group however long the import. Returns the
    // number of items made.
    template <typename Read, typename Write>
    Result<std::size_t> run_read(Read&& read, Write&& write) {
        using Entry = typename std::invoke_result_t<Read&>::value_type;
        std::vector<Entry> group;
        std::size_t made = 0;
        for (bool more = true; more;) {
            group.clear();
            while (group.size() < kEntriesPerCommit) {
                std::optional<Entry> entry = read();
                if (!entry) {
                    more = false;
                    break;
                }
                group.push_back(std::move(*entry));
            }
            if (group.empty()) break;
            auto write_entry = [&](std::size_t index, ItemFiling* filing) {
                return write(std::as_const(group[index]), filing);
            };
            Status written = runs_rules_ ? write_with_rules(group.size(), write_entry, made)
                                         : write_group(group.size(), write_entry, made);
            // Said so that a retry of the whole file is known to repeat them.
            if (!written) return cut_short(std::move(written).error(), made);
        }
        return made;
    }

    // `run_read` of the entries 0 to count - 1: `write(index, filing)`.
    template <typename Write>
    Result<std::size_t> run(std::size_t count, Write&& write) {
        std::size_t next = 0;
        return run_read(
            [&]() -> std::optional<std::size_t> {
                if (next == count) return std::nullopt;
                return next++;
            },
            write);
    }

private:
    // Entries per transaction: enough to spread the cost of a commit, few
    // enough that another connection waiting for the write lock is not kept long.
    static constexpr std::size_t kEntriesPerCommit = 5000;

    ImportWriter(Document& document, const FilingPhrases* phrases, bool runs_rules)
        : document_(&document), phrases_(phrases), runs_rules_(runs_rules) {}

    // `made` grows by the entries of the group once they are committed, so it
    // always counts what stays in the document.
    template <typename Write>
    Status write_with_rules(std::size_t count, Write& write, std::size_t& made) {
        ZQ_TRY(auto transaction, sql::WriteTransaction::begin(connection()));
        std::size_t group_made = 0;
        // The entries before a failure stay: what the transaction holds is
        // committed, and the error stays the one to report.
        auto keep_and_fail = [&](Error error) -> Status {
            if (transaction.commit().ok()) made += group_made;
            return error;
        };
        for (std::size_t index = 0; index < count; ++index) {
            if (Status begun = savepoint("SAVEPOINT import_entry"); !begun) {
                return keep_and_fail(std::move(begun).error());
            }
            std::optional<ItemFiling> filing = start_filing();
            Result<std::optional<std::int64_t>> written =
                write_filed(index, write, filing ? &*filing : nullptr);
            if (!written.ok()) {
                // Only the failing entry goes. When the savepoint cannot roll
                // back (a failed write may have ended the whole transaction),
                // the guard rolls back the group: nothing of it is counted, and
                // the entry's own error is the one reported.
                if (!savepoint("ROLLBACK TO import_entry").ok() ||
                    !savepoint("RELEASE import_entry").ok()) {
                    return std::move(written).error();
                }
                return keep_and_fail(std::move(written).error());
            }
            if (Status released = savepoint("RELEASE import_entry"); !released) {
                return keep_and_fail(std::move(released).error());
            }
            if (!*written) continue;
            ++group_made;
            // The run is part of the group; a failed one keeps what it wrote.
            if (Status ruled = document_->apply_rules(**written); !ruled) {
                return keep_and_fail(std::move(ruled).error());
            }
        }
        ZQ_TRY_STATUS(transaction.commit());
        made += group_made;
        return success();
    }

    template <typename Write>
    Status write_group(std::size_t count, Write& write, std::size_t& made) {
        std::size_t group_made = 0;
        Status grouped = [&]() -> Status {
            ZQ_TRY(auto transaction, sql::WriteTransaction::begin(connection()));
            std::optional<ItemFiling> filing = start_filing();
            for (std::size_t index = 0; index < count; ++index) {
                ZQ_TRY(std::optional<std::int64_t> id, write(index, filing ? &*filing : nullptr));
                if (id) ++group_made;
            }
            if (filing) ZQ_TRY_STATUS(filing->flush(connection()));
            return transaction.commit();
        }();
        if (grouped.ok()) {
            made += group_made;
            return success();
        }
        // Nothing of the group is left: one transaction per entry again.
        for (std::size_t index = 0; index < count; ++index) {
            ZQ_TRY(auto transaction, sql::WriteTransaction::begin(connection()));
            std::optional<ItemFiling> filing = start_filing();
            ZQ_TRY(std::optional<std::int64_t> id,
                   write_filed(index, write, filing ? &*filing : nullptr));
            ZQ_TRY_STATUS(transaction.commit());
            if (id) ++made;
        }
        return success();
    }

    // One entry, its automatic assignments inserted right after it.
    template <typename Write>
    Result<std::optional<std::int64_t>> write_filed(std::size_t index, Write& write,
                                                    ItemFiling* filing) {
        ZQ_TRY(std::optional<std::int64_t> id, write(index, filing));
        if (filing) ZQ_TRY_STATUS(filing->flush(connection()));
        return id;
    }

    std::optional<ItemFiling> start_filing() const {
        if (!phrases_) return std::nullopt;
        return ItemFiling(*phrases_);
    }
    sql::Connection& connection() { return document_->connection(); }
    Status savepoint(const char* sql);
    // The error of an import cut short, with the number of its items that stay.
    static Error cut_short(Error error, std::size_t made);

    Document* document_;
    const FilingPhrases* phrases_;
    bool runs_rules_;
};

}  // namespace zq
