#include <algorithm>
#include <optional>
#include <string>
#include <unordered_set>

#include <fmt/format.h>

#include "date/recurrence/recurrence.hpp"
#include "db/document.hpp"
#include "db/filing_phrases.hpp"
#include "db/item_loader.hpp"
#include "db/json_id_array.hpp"
#include "db/rule_action.hpp"
#include "db/rule_export.hpp"
#include "db/rule_item_pick.hpp"
#include "db/rule_item_state.hpp"
#include "db/rule_rows.hpp"
#include "db/rule_run_transaction.hpp"
#include "filter/filter_eval.hpp"
#include "filter/filter_parser.hpp"
#include "util/numbers.hpp"
#include "util/rfc3339.hpp"
#include "util/unicode.hpp"

namespace zq {

namespace {

constexpr int kMaxPasses = 16;

// Item runs that share one transaction in a run over many items: enough to
// spread the cost of a commit, few enough that another connection waiting for
// the write lock is not kept long.
constexpr std::size_t kRunsPerCommit = 256;

// Runs one cached statement with its parameters to the end.
template <typename... Args>
Status run_statement(sql::Connection& connection, std::string_view sql, const Args&... args) {
    ZQ_TRY(auto statement, connection.prepare(sql));
    statement.bind_all(args...);
    return statement.run();
}

// The number of rows the statement changed.
template <typename... Args>
Result<std::int64_t> run_counting(sql::Connection& connection, std::string_view sql,
                                  const Args&... args) {
    ZQ_TRY_STATUS(run_statement(connection, sql, args...));
    return connection.changes();
}

// The first column of a single-row query read as a flag.
template <typename... Args>
Result<bool> query_flag(sql::Connection& connection, std::string_view sql, const Args&... args) {
    ZQ_TRY(auto statement, connection.prepare(sql));
    statement.bind_all(args...);
    ZQ_TRY_STATUS(statement.step_row());
    return statement.column_bool(0);
}

// The first column of the first row as an id; none without a row.
template <typename... Args>
Result<std::optional<std::int64_t>> query_optional_id(sql::Connection& connection,
                                                      std::string_view sql, const Args&... args) {
    ZQ_TRY(auto statement, connection.prepare(sql));
    statement.bind_all(args...);
    ZQ_TRY(bool has_row, statement.step());
    if (!has_row) return std::optional<std::int64_t>{};
    ZQ_TRY(std::int64_t id, statement.column_int64(0));
    return std::optional<std::int64_t>{id};
}

Result<std::vector<std::int64_t>> query_ids(sql::Connection& connection, std::string_view sql) {
    ZQ_TRY(auto statement, connection.prepare(sql));
    std::vector<std::int64_t> ids;
    while (true) {
        ZQ_TRY(bool has_row, statement.step());
        if (!has_row) return ids;
        ZQ_TRY(std::int64_t id, statement.column_int64(0));
        ids.push_back(id);
    }
}

// Adds the first column of every row to `ids`.
Status read_id_set(sql::Connection& connection, std::string_view sql, std::int64_t item_id,
                   std::unordered_set<std::int64_t>& ids) {
    ZQ_TRY(auto statement, connection.prepare(sql));
    statement.bind(1, item_id);
    while (true) {
        ZQ_TRY(bool has_row, statement.step());
        if (!has_row) return success();
        ZQ_TRY(std::int64_t id, statement.column_int64(0));
        ids.insert(id);
    }
}

bool contains(const std::vector<std::int64_t>& ids, std::int64_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// One enabled rule as the engine keeps it for a whole call: its condition is
// parsed once, when the engine is loaded, and kept (a parse error too, which
// then fails every item that reaches it, as the stored text would). Nothing
// changes a rule after loading, so the tests of many items can read the rules
// from several threads at once.
struct EngineRule {
    CategoryRule rule;
    bool has_condition = false;
    std::optional<Result<FilterExpr>> condition;  // set when `has_condition`
};

// The enabled rules of the document and the work of bringing items to a fixed
// point of them. The rules are read once per engine, so a run over many items
// reads and parses them once.
class RuleEngine {
public:
    static Result<RuleEngine> load(Document& document, const OffsetDateTime& now) {
        ZQ_TRY(auto statement,
               document.connection().prepare(
                   "SELECT id,category_id,condition_expr,action_kind,action_value,enabled FROM "
                   "category_rules WHERE enabled=1 ORDER BY sort_order,id"));
        ZQ_TRY(std::vector<CategoryRule> rules, read_category_rules(statement));
        std::vector<EngineRule> engine_rules;
        engine_rules.reserve(rules.size());
        for (auto& rule : rules) {
            const bool has_condition = !trim(rule.condition_expr).empty();
            std::optional<Result<FilterExpr>> condition;
            if (has_condition) condition.emplace(parse_filter(rule.condition_expr));
            engine_rules.push_back(
                EngineRule{std::move(rule), has_condition, std::move(condition)});
        }
        return RuleEngine(document, now, std::move(engine_rules));
    }

    Status run(std::int64_t item_id) {
        OwnRows own;
        for (int passes = 0;;) {
            ZQ_TRY(std::optional<Item> loaded, loader_.load(item_id));
            if (!loaded) return success();
            if (!own.read) ZQ_TRY_STATUS(read_own_rows(item_id, own));
            ZQ_TRY(bool conditions_changed, apply_conditions(*loaded, own.conditional));
            // The actions see the conditional rows just written. When the
            // conditions wrote nothing, a second load would read the same item.
            if (conditions_changed) {
                ZQ_TRY(loaded, loader_.load(item_id));
                if (!loaded) return success();
            }
            ++passes;
            ZQ_TRY(bool actions_changed, apply_actions(*loaded, own.runs));
            if (!conditions_changed && !actions_changed) {
                // Asking first keeps a settled run free of writes (a delete
                // takes the write lock even when it matches nothing).
                ZQ_TRY(bool has_conflict,
                       query_flag(connection(),
                                  "SELECT EXISTS(SELECT 1 FROM rule_conflicts WHERE item_id=?1)",
                                  item_id));
                if (!has_conflict) return success();
                return run_statement(connection(), "DELETE FROM rule_conflicts WHERE item_id=?1",
                                     item_id);
            }
            if (passes == kMaxPasses) {
                return run_statement(
                    connection(),
                    "INSERT INTO rule_conflicts(item_id,message,updated_at) VALUES(?1,?2,?3) "
                    "ON CONFLICT(item_id) DO UPDATE SET message=excluded.message,"
                    "updated_at=excluded.updated_at",
                    item_id, kRuleConflictMessage, now_rfc3339());
            }
        }
    }

    // True when a run on the item (with its run rows deleted first when
    // `runs_forgotten`) would change nothing in the document: its first pass
    // would neither add nor remove a conditional row, run an action nor re-arm
    // one, and it has no conflict row to delete (or no item has the id). Such a
    // run ends after its first pass, so it can be left out. False also when a
    // condition does not parse: the run itself reports that at its own point.
    // It only reads the engine, so several threads may test items at once.
    bool run_changes_nothing(const RuleItemState& state, bool runs_forgotten) const {
        if (runs_forgotten && !state.run_rule_ids.empty()) return false;
        if (!state.item) return true;
        const Item& item = *state.item;
        for (const auto& rule : rules_) {
            if (!rule.has_condition) continue;
            Result<const FilterExpr*> condition = condition_of(rule);
            if (!condition.ok()) return false;
            const bool holds = evaluate_filter(**condition, item, now_);
            if (holds != contains(state.conditional_category_ids, rule.rule.category_id)) {
                return false;
            }
        }
        // With the conditions unchanged the actions see this same snapshot.
        for (const auto& engine_rule : rules_) {
            const CategoryRule& rule = engine_rule.rule;
            if (rule.action_kind == RuleActionKind::None) continue;
            const bool member = item_has_category_id(item, rule.category_id);
            const bool has_run = !runs_forgotten && contains(state.run_rule_ids, rule.id);
            if (member != has_run) return false;
        }
        return !state.has_conflict;
    }

private:
    RuleEngine(Document& document, const OffsetDateTime& now, std::vector<EngineRule> rules)
        : document_(&document), loader_(document.connection()), now_(now), rules_(std::move(rules)) {
        for (const auto& rule : rules_) {
            has_conditions_ = has_conditions_ || rule.has_condition;
            has_actions_ = has_actions_ || rule.rule.action_kind != RuleActionKind::None;
        }
    }

    sql::Connection& connection() { return document_->connection(); }

    // The item's conditional categories and the rules whose action has run for
    // it, read once per run: within a run only the engine's own statements
    // change them (conditions write conditional rows, step 6 run rows; no
    // action touches either), and each such statement updates these sets.
    struct OwnRows {
        bool read = false;
        std::unordered_set<std::int64_t> conditional;
        std::unordered_set<std::int64_t> runs;
    };

    Status read_own_rows(std::int64_t item_id, OwnRows& own) {
        if (has_conditions_) {
            ZQ_TRY_STATUS(read_id_set(connection(),
                                      "SELECT category_id FROM item_categories WHERE item_id=?1 "
                                      "AND assignment='conditional'",
                                      item_id, own.conditional));
        }
        if (has_actions_) {
            ZQ_TRY_STATUS(read_id_set(connection(),
                                      "SELECT rule_id FROM rule_action_runs WHERE rule_id IN "
                                      "(SELECT id FROM category_rules) AND item_id=?1",
                                      item_id, own.runs));
        }
        own.read = true;
        return success();
    }

    static Result<const FilterExpr*> condition_of(const EngineRule& rule) {
        if (!rule.condition->ok()) return rule.condition->error();
        return &rule.condition->value();
    }

    // Keeps every conditional row in step with its condition on this snapshot.
    Result<bool> apply_conditions(const Item& item,
                                  std::unordered_set<std::int64_t>& conditional) {
        bool changed = false;
        for (auto& rule : rules_) {
            if (!rule.has_condition) continue;
            ZQ_TRY(const FilterExpr* condition, condition_of(rule));
            const bool holds = evaluate_filter(*condition, item, now_);
            const std::int64_t category_id = rule.rule.category_id;
            const bool has_row = conditional.contains(category_id);
            if (holds && !has_row) {
                ZQ_TRY_STATUS(run_statement(connection(),
                                            "INSERT INTO item_categories(item_id,category_id,"
                                            "assignment) VALUES(?1,?2,'conditional')",
                                            item.id, category_id));
                conditional.insert(category_id);
                changed = true;
            } else if (!holds && has_row) {
                ZQ_TRY_STATUS(run_statement(connection(),
                                            "DELETE FROM item_categories WHERE item_id=?1 AND "
                                            "category_id=?2 AND assignment='conditional'",
                                            item.id, category_id));
                ZQ_TRY_STATUS(run_statement(connection(),
                                            "DELETE FROM item_values WHERE item_id=?1 AND "
                                            "category_id=?2 AND assignment='conditional'",
                                            item.id, category_id));
                conditional.erase(category_id);
                changed = true;
            }
        }
        return changed;
    }

    // Runs each armed action of a category that holds the item; re-arms the
    // actions of categories the item has left.
    Result<bool> apply_actions(const Item& item, std::unordered_set<std::int64_t>& runs) {
        bool changed = false;
        for (auto& engine_rule : rules_) {
            const CategoryRule& rule = engine_rule.rule;
            if (rule.action_kind == RuleActionKind::None) continue;
            const bool member = item_has_category_id(item, rule.category_id);
            const bool has_run = runs.contains(rule.id);
            if (member && !has_run) {
                ZQ_TRY(bool action_changed, perform_action(rule, item));
                ZQ_TRY_STATUS(run_statement(connection(),
                                            "INSERT OR IGNORE INTO rule_action_runs(rule_id,"
                                            "item_id) VALUES(?1,?2)",
                                            rule.id, item.id));
                runs.insert(rule.id);
                changed = changed || action_changed;
            } else if (!member && has_run) {
                ZQ_TRY_STATUS(run_statement(
                    connection(), "DELETE FROM rule_action_runs WHERE rule_id=?1 AND item_id=?2",
                    rule.id, item.id));
                runs.erase(rule.id);
            }
        }
        return changed;
    }

    // Performs one action; true when it changed the item.
    Result<bool> perform_action(const CategoryRule& rule, const Item& item) {
        const std::string& value = rule.action_value;
        switch (rule.action_kind) {
            case RuleActionKind::None:
                return false;
            case RuleActionKind::Assign:
                return assign(rule, item);
            case RuleActionKind::Exclude:
                return exclude(rule, item);
            case RuleActionKind::Remove:
                return remove(rule, item);
            case RuleActionKind::Priority:
                return set_priority(value, item);
            case RuleActionKind::Value:
                return set_value(rule, item);
            case RuleActionKind::Numeric:
                return set_numeric(value, item);
            case RuleActionKind::Date:
                return set_date(value, item);
            case RuleActionKind::When:
                return set_item_date(value, item, item.when, "rule action has no recognizable date",
                                     "UPDATE items SET when_at=?1,updated_at=?2 WHERE id=?3");
            case RuleActionKind::Alarm:
                return set_item_date(value, item, item.alarm,
                                     "rule action has no recognizable alarm date",
                                     "UPDATE items SET alarm_at=?1,updated_at=?2 WHERE id=?3");
            case RuleActionKind::Repeat:
                return set_recurrence(value, item);
            case RuleActionKind::Done:
                return set_done(value, item);
            case RuleActionKind::Export:
                ZQ_TRY_STATUS(append_rule_export(value, item));
                return false;
            case RuleActionKind::Discard:
                return discard(value, item);
        }
        return false;
    }

    // The category an assign, exclude or remove action works on: the rule's
    // own for a blank value, else the category of that name, else none.
    Result<std::optional<std::int64_t>> target_of(const CategoryRule& rule) {
        return document_->resolve_category(rule.category_id, rule.action_value);
    }

    Result<bool> assign(const CategoryRule& rule, const Item& item) {
        ZQ_TRY(std::optional<std::int64_t> target, target_of(rule));
        if (!target) return false;
        ZQ_TRY(bool assigned, document_->has_explicit_assignment(item.id, *target));
        if (assigned) return false;
        ZQ_TRY_STATUS(run_statement(connection(),
                                    "DELETE FROM item_categories WHERE item_id=?1 AND "
                                    "category_id=?2 AND assignment='excluded'",
                                    item.id, *target));
        ZQ_TRY_STATUS(run_statement(connection(),
                                    "INSERT INTO item_categories(item_id,category_id,assignment) "
                                    "VALUES(?1,?2,'explicit')",
                                    item.id, *target));
        return true;
    }

    Result<bool> exclude(const CategoryRule& rule, const Item& item) {
        ZQ_TRY(std::optional<std::int64_t> target, target_of(rule));
        if (!target) return false;
        ZQ_TRY(bool excluded, document_->has_excluded_assignment(item.id, *target));
        if (excluded) return false;
        ZQ_TRY_STATUS(run_statement(connection(),
                                    "INSERT INTO item_categories(item_id,category_id,assignment) "
                                    "VALUES(?1,?2,'excluded')",
                                    item.id, *target));
        ZQ_TRY_STATUS(run_statement(connection(),
                                    "DELETE FROM item_values WHERE item_id=?1 AND category_id=?2",
                                    item.id, *target));
        return true;
    }

    Result<bool> remove(const CategoryRule& rule, const Item& item) {
        ZQ_TRY(std::optional<std::int64_t> target, target_of(rule));
        if (!target) return false;
        ZQ_TRY(std::int64_t unassigned,
               run_counting(connection(),
                            "DELETE FROM item_categories WHERE item_id=?1 AND category_id=?2 AND "
                            "assignment='explicit'",
                            item.id, *target));
        ZQ_TRY_STATUS(run_statement(connection(),
                                    "DELETE FROM item_values WHERE item_id=?1 AND category_id=?2",
                                    item.id, *target));
        ZQ_TRY(std::int64_t excluded,
               run_counting(connection(),
                            "INSERT OR IGNORE INTO item_categories(item_id,category_id,"
                            "assignment) VALUES(?1,?2,'excluded')",
                            item.id, *target));
        // A removed value alone is no change.
        return unassigned > 0 || excluded > 0;
    }

    Result<bool> set_priority(const std::string& value, const Item& item) {
        ZQ_TRY(std::int64_t number, parse_i64(value));
        const std::int64_t priority = std::clamp<std::int64_t>(number, 1, 5);
        if (priority == item.priority) return false;
        ZQ_TRY_STATUS(run_statement(connection(),
                                    "UPDATE items SET priority=?1,updated_at=?2 WHERE id=?3",
                                    priority, now_rfc3339(), item.id));
        return true;
    }

    Result<bool> set_value(const CategoryRule& rule, const Item& item) {
        ZQ_TRY(double number, parse_f64(rule.action_value));
        ZQ_TRY(std::optional<std::int64_t> category,
               query_optional_id(connection(),
                                 "SELECT id FROM categories WHERE id=?1 AND kind='numeric'",
                                 rule.category_id));
        if (!category) {
            ZQ_TRY(category, query_optional_id(connection(),
                                               "SELECT id FROM categories WHERE kind='numeric' "
                                               "ORDER BY id LIMIT 1"));
        }
        if (!category) return Error("value action needs a numeric category");
        // The stored number decides, whether or not its category counts.
        for (const auto& held : item.values) {
            if (held.category_id == *category && held.numeric && *held.numeric == number) {
                return false;
            }
        }
        ZQ_TRY_STATUS(document_->set_category_value(item.id, *category, number, std::nullopt));
        return true;
    }

    Result<bool> set_numeric(const std::string& value, const Item& item) {
        ZQ_TRY(CategoryValueAction action, parse_category_value_action(value));
        ZQ_TRY(std::optional<std::int64_t> category, lookup_by_name(action.category_name));
        if (!category) return Error("numeric action category does not exist");
        ZQ_TRY(double number, parse_f64(action.value));
        const std::optional<double> held = item_numeric_value(item, action.category_name);
        if (held && *held == number) return false;
        ZQ_TRY_STATUS(document_->set_category_value(item.id, *category, number, std::nullopt));
        return true;
    }

    Result<bool> set_date(const std::string& value, const Item& item) {
        ZQ_TRY(CategoryValueAction action, parse_category_value_action(value));
        ZQ_TRY(std::optional<std::int64_t> category, lookup_by_name(action.category_name));
        if (!category) return Error("date action category does not exist");
        ZQ_TRY(const std::string date, date_action_text(action.value));
        const std::optional<std::string> held = item_date_value(item, action.category_name);
        if (held && *held == date) return false;
        ZQ_TRY_STATUS(document_->set_category_value(item.id, *category, std::nullopt,
                                                    std::string_view(date)));
        return true;
    }

    // An action's date-time: an RFC 3339 time as the same instant in local time
    // (the phrase reader would keep only its date), else a date phrase.
    Result<std::optional<std::string>> read_action_date(const std::string& value) {
        if (auto typed = parse_rfc3339(trim(value))) {
            if (auto local = format_local_rfc3339(*typed)) return std::optional{std::move(*local)};
        }
        return document_->parse_date_phrase(value, now_);
    }

    // A date action's value: a date-time that reads, else the text as written.
    Result<std::string> date_action_text(const std::string& value) {
        ZQ_TRY(std::optional<std::string> date, read_action_date(value));
        return date ? std::move(*date) : value;
    }

    // The when and alarm actions: a date-time that must read.
    Result<bool> set_item_date(const std::string& value, const Item& item,
                               const OptionalCompactText& current, const char* unreadable_message,
                               std::string_view update_sql) {
        ZQ_TRY(std::optional<std::string> date, read_action_date(value));
        if (!date) return Error(unreadable_message);
        if (current == date) return false;
        ZQ_TRY_STATUS(run_statement(connection(), update_sql, *date, now_rfc3339(), item.id));
        return true;
    }

    Result<bool> set_recurrence(const std::string& value, const Item& item) {
        const std::string recurrence(trim(value));
        if (item.when) ZQ_TRY_STATUS(next_occurrence(*item.when, recurrence));
        if (item.recurrence == recurrence) return false;
        ZQ_TRY_STATUS(run_statement(connection(),
                                    "UPDATE items SET recurrence=?1,updated_at=?2 WHERE id=?3",
                                    recurrence, now_rfc3339(), item.id));
        return true;
    }

    // Marks the item done or open; no next occurrence, no done policy.
    Result<bool> set_done(const std::string& value, const Item& item) {
        const bool done = parse_yes_no(value);
        if (done == item.done.has_value()) return false;
        const std::string now = now_rfc3339();
        std::optional<std::string> done_at;
        if (done) done_at = now;
        ZQ_TRY_STATUS(run_statement(connection(),
                                    "UPDATE items SET done_at=?1,updated_at=?2 WHERE id=?3",
                                    done_at, now, item.id));
        return true;
    }

    Result<bool> discard(const std::string& value, const Item& item) {
        if (item.discarded || !parse_yes_no(value)) return false;
        ZQ_TRY_STATUS(run_statement(connection(),
                                    "UPDATE items SET discarded=1,updated_at=?1 WHERE id=?2",
                                    now_rfc3339(), item.id));
        return true;
    }

    Result<std::optional<std::int64_t>> lookup_by_name(const std::string& name) {
        return query_optional_id(connection(),
                                 "SELECT id FROM categories WHERE name=?1 COLLATE NOCASE", name);
    }

    Document* document_;
    // Loads the item for each pass; no rule action writes categories, so what
    // it has read of them holds for the engine's whole call.
    ItemLoader loader_;
    OffsetDateTime now_;
    std::vector<EngineRule> rules_;
    bool has_conditions_ = false;
    bool has_actions_ = false;
};

}  // namespace

Status Document::apply_rules(std::int64_t item_id) { return apply_rules(item_id, local_now()); }

Status Document::apply_rules(std::int64_t item_id, const OffsetDateTime& now) {
    ZQ_TRY(RuleEngine engine, RuleEngine::load(*this, now));
    RuleRunTransaction transaction(connection_);
    ZQ_TRY_STATUS(transaction.before_run());
    ZQ_TRY_STATUS(transaction.after_run(engine.run(item_id)));
    return transaction.finish();
}

Status Document::apply_rules_to_all() { return apply_rules_to_all(local_now()); }

// Processing one item never changes another item's rows: every statement of a
// run names the item itself (its conditional rows and values, its run rows, its
// conflict row, its own `items` row through the priority, when, alarm, repeat,
// done and discard actions, its assignments and values through assign, exclude,
// remove and the value, numeric and date actions), an export only appends to a
// file, and no action writes categories or rules. So the states read in bulk
// before the loop are what each item's own run would read when its turn comes,
// and a run that `run_changes_nothing` finds empty is left out. Every other item
// is run on its own in the same order, reading afresh. When the bulk read
// fails, every item is run on its own, which meets the same error in its place.
// The states are walked one item at a time, in id order (the order of the ids
// read otherwise), before any run, so no item's state is kept past its own test;
// with many items the walk is split by id over threads, which picks the same ids.
Status Document::apply_rules_to_all(const OffsetDateTime& now) {
    ZQ_TRY(bool any_live,
           query_flag(connection_, "SELECT EXISTS(SELECT 1 FROM items WHERE discarded=0)"));
    if (!any_live) return success();
    ZQ_TRY(RuleEngine engine, RuleEngine::load(*this, now));
    // The walk may test items on several threads; the test only reads the engine.
    const RuleEngine& tester = engine;
    Result<std::vector<std::int64_t>> picked =
        pick_live_rule_items(connection_, readers_, [&tester](const RuleItemState& state) {
            return !tester.run_changes_nothing(state, false);
        });
    std::vector<std::int64_t> changing;
    if (picked.ok()) {
        changing = std::move(picked).value();
    } else {
        ZQ_TRY(changing, query_ids(connection_, "SELECT id FROM items WHERE discarded=0"));
    }
    RuleRunTransaction transaction(connection_, kRunsPerCommit);
    for (std::int64_t id : changing) {
        ZQ_TRY_STATUS(transaction.before_run());
        ZQ_TRY_STATUS(transaction.after_run(engine.run(id)));
    }
    return transaction.finish();
}

Status Document::refile_all() { return refile_all(local_now()); }

Status Document::refile_all(const OffsetDateTime& now) {
    ZQ_TRY(DocumentSettings settings, load_settings());
    ZQ_TRY_STATUS(sql::with_write_transaction(connection_, [&]() -> Status {
        std::vector<std::pair<std::int64_t, std::string>> items;
        {
            ZQ_TRY(auto statement, connection_.prepare("SELECT id,text FROM items WHERE discarded=0"));
            while (true) {
                ZQ_TRY(bool has_row, statement.step());
                if (!has_row) break;
                ZQ_TRY(std::int64_t id, statement.column_int64(0));
                ZQ_TRY(std::string text, statement.column_text(1));
                items.emplace_back(id, std::move(text));
            }
        }
        std::optional<FilingPhrases> phrases;
        if (settings.automatic_filing) {
            ZQ_TRY(phrases, FilingPhrases::load(connection_));
        }
        for (const auto& [id, text] : items) {
            if (phrases) {
                ZQ_TRY_STATUS(file_item(connection_, id, text, *phrases));
            } else {
                ZQ_TRY_STATUS(run_statement(
                    connection_,
                    "DELETE FROM item_categories WHERE item_id=?1 AND assignment='automatic'", id));
            }
        }
        return success();
    }));
    return apply_rules_to_all(now);
}

Result<RuleExecution> Document::execute_rules(const std::vector<std::int64_t>& item_ids) {
    return execute_rules(item_ids, local_now());
}

Result<RuleExecution> Document::execute_rules(const std::vector<std::int64_t>& item_ids,
                                              const OffsetDateTime& now) {
    if (item_ids.empty()) return RuleExecution{};
    std::optional<RuleEngine> engine;
    // As in `apply_rules_to_all`, an item whose run rows are none and whose run
    // would change nothing is left out. An id given again after its own run
    // has changed since the bulk read, so it is run on its own from then on.
    // Without the rules or the states, every id is run on its own, as the
    // rules are first read after the first id's run rows are deleted.
    std::optional<RuleItemStates> states;
    {
        Result<RuleEngine> loaded = RuleEngine::load(*this, now);
        if (loaded.ok()) {
            Result<RuleItemStates> read = load_rule_item_states(connection_, item_ids);
            if (read.ok()) {
                engine.emplace(std::move(loaded).value());
                states.emplace(std::move(read).value());
            }
        }
    }
    std::unordered_set<std::int64_t> run_on_their_own;
    // Forgetting an item's runs belongs to its run: both are committed together.
    RuleRunTransaction transaction(connection_, kRunsPerCommit);
    auto forget_and_run = [&](std::int64_t id) -> Status {
        // Every run row names an existing rule, so this reaches all of the
        // item's rows through the (rule_id, item_id) key.
        ZQ_TRY_STATUS(run_statement(connection_,
                                    "DELETE FROM rule_action_runs WHERE rule_id IN (SELECT id FROM "
                                    "category_rules) AND item_id=?1",
                                    id));
        if (!engine) {
            ZQ_TRY(engine, RuleEngine::load(*this, now));
        }
        return engine->run(id);
    };
    for (std::int64_t id : item_ids) {
        if (states && !run_on_their_own.contains(id) &&
            engine->run_changes_nothing(states->at(id), true)) {
            continue;
        }
        run_on_their_own.insert(id);
        ZQ_TRY_STATUS(transaction.before_run());
        ZQ_TRY_STATUS(transaction.after_run(forget_and_run(id)));
    }
    ZQ_TRY_STATUS(transaction.finish());
    ZQ_TRY(auto count, connection_.prepare("SELECT COUNT(*) FROM rule_conflicts WHERE item_id IN "
                                           "(SELECT value FROM json_each(?1))"));
    count.bind(1, json_id_array(item_ids));
    ZQ_TRY_STATUS(count.step_row());
    ZQ_TRY(std::int64_t conflicts, count.column_int64(0));
    return RuleExecution{item_ids.size(), conflicts};
}

}  // namespace zq
