#pragma once

#include <cstddef>
#include <optional>

#include "db/sqlite/connection.hpp"
#include "util/error.hpp"

namespace zq {

// The write transactions that hold the rule engine's runs. Each item's run is
// committed whole, so a crash leaves every run whole or absent; a run that
// fails part-way has what it wrote before the failure committed, then its error
// returned, as statement-by-statement writing would leave it. A run over many
// items lets `runs_per_commit` runs share one transaction: each run still ends
// whole or absent, and the writes and their order are the same. When the caller
// already holds a transaction, the runs are part of it and nothing is opened or
// committed here.
class RuleRunTransaction {
public:
    explicit RuleRunTransaction(sql::Connection& connection, std::size_t runs_per_commit = 1)
        : connection_(&connection), runs_per_commit_(runs_per_commit) {}

    // Before a run: opens a transaction unless one is open.
    Status before_run();
    // After a run, given its outcome: a failed run commits what it wrote and
    // returns its error; otherwise the transaction is committed once it holds
    // `runs_per_commit` runs.
    Status after_run(Status ran);
    // Commits the runs still open.
    Status finish();

private:
    sql::Connection* connection_;
    std::size_t runs_per_commit_;
    std::size_t open_runs_ = 0;
    std::optional<sql::WriteTransaction> transaction_;
};

}  // namespace zq
