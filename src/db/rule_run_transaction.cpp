/*
 * Groups rule runs into write transactions: `before_run` and `after_run` bracket a run, and
 * `finish` must follow the last one to commit a group that is not yet full.
 */
#include "db/rule_run_transaction.hpp"

namespace zq {

Status RuleRunTransaction::before_run() {
    if (transaction_ || !connection_->in_autocommit()) return success();
    ZQ_TRY(auto begun, sql::WriteTransaction::begin(*connection_));
    transaction_.emplace(std::move(begun));
    return success();
}

Status RuleRunTransaction::after_run(Status ran) {
    if (!ran.ok()) {
        // The error is the one to report, whatever the commit gives.
        (void)finish();
        return ran;
    }
    // With `runs_per_commit` 3, runs one and two return here and the third commits.
    if (++open_runs_ < runs_per_commit_) return success();
    return finish();
}

Status RuleRunTransaction::finish() {
    open_runs_ = 0;
    if (!transaction_) return success();
    Status committed = transaction_->commit();
    transaction_.reset();
    return committed;
}

}  // namespace zq
