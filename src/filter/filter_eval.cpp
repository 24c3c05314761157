/*
 * Decides whether an item matches a parsed filter by walking the expression tree with a visitor.
 * The caller's item is wrapped in a FilterItem, which remembers its local when, and an Evaluator
 * visits each node, recursing for "not", "and" and "or" and reading item fields for predicates.
 * The current time is passed in, so one evaluation sees a single "now". Missing data makes a
 * comparison false instead of raising an error.
 */
#include "filter/filter_eval.hpp"

#include <cmath>
#include <limits>

#include "filter/filter_parser.hpp"
#include "util/rfc3339.hpp"
#include "util/unicode.hpp"

namespace zq {

namespace {

// Strings compare character by character, so "2024-05-09" sorts before "2024-05-10", and a text
// sorts before any longer text it begins.
template <typename T>
bool compare_exact(const T& left, CmpOp op, const T& right) {
    switch (op) {
        case CmpOp::Eq: return left == right;
        case CmpOp::Ne: return left != right;
        case CmpOp::Lt: return left < right;
        case CmpOp::Le: return left <= right;
        case CmpOp::Gt: return left > right;
        case CmpOp::Ge: return left >= right;
    }
    return false;
}

// Equality of numbers allows a difference below the double machine epsilon.
bool compare_float(double left, CmpOp op, double right) {
    // The tolerance is absolute: 0.1 + 0.2 equals 0.3 here, being about 5.6e-17 apart, but from 1
    // upwards neighbouring doubles are at least one epsilon apart, so only identical values are
    // equal. The ordering operators take no tolerance.
    constexpr double epsilon = std::numeric_limits<double>::epsilon();
    switch (op) {
        case CmpOp::Eq: return std::fabs(left - right) < epsilon;
        case CmpOp::Ne: return std::fabs(left - right) >= epsilon;
        default: return compare_exact(left, op, right);
    }
}

// An empty needle is found in every text, so it matches even an item whose text is empty.
bool contains_ignoring_case(std::string_view haystack, std::string_view needle) {
    return to_lower(haystack).find(to_lower(needle)) != std::string::npos;
}

// now <= when <= now + days, without overflow for any day count.
bool within_days(const OffsetDateTime& when, const OffsetDateTime& now, std::int64_t days) {
    // Must come before the casts to unsigned below, which would turn a negative count into a huge
    // window.
    if (days < 0) return false;
    auto when_ticks = when.instant().time_since_epoch().count();
    auto now_ticks = now.instant().time_since_epoch().count();
    if (when_ticks < now_ticks) return false;
    // Both instants fit in the signed tick count, so their distance fits unsigned.
    auto distance = static_cast<std::uint64_t>(when_ticks) - static_cast<std::uint64_t>(now_ticks);
    // Days are spans of 24 hours, not calendar days: with now at 15:00 on Monday, one day reaches
    // 15:00 on Tuesday inclusive.
    constexpr std::uint64_t day_ticks =
        std::chrono::duration_cast<TimeTick>(std::chrono::hours{24}).count();
    // A window wider than any distance: every time from now on is inside.
    if (static_cast<std::uint64_t>(days) > std::numeric_limits<std::uint64_t>::max() / day_ticks) {
        return true;
    }
    return distance <= static_cast<std::uint64_t>(days) * day_ticks;
}

// The stored text of the named date category, by the same rule as
// item_date_value (first entry of that kind and name whose category counts),
// but without copying the text for every item.
const CompactText* counting_date_text(const Item& item, std::string_view category_name) {
    for (const auto& value : item.values) {
        if (value.kind != CategoryKind::Date) continue;
        if (!nocase_equal(value.category_name, category_name)) continue;
        if (!item_has_category_id(item, value.category_id)) continue;
        // The first counting entry decides even when it holds no date; later entries of the same
        // name are not tried.
        return value.date ? &*value.date : nullptr;
    }
    return nullptr;
}

// Visits both the node variant and the predicate variant nested in it. It holds only references,
// so the item, its reading and the time must outlive it.
class Evaluator {
public:
    Evaluator(const FilterItem& reading, const OffsetDateTime& now)
        : reading_(reading), item_(reading.item()), now_(now) {}

    bool operator()(const FilterExpr::MatchAll&) const { return true; }
    bool operator()(const FilterExpr::Predicate& predicate) const {
        return std::visit(*this, predicate);
    }
    bool operator()(const FilterExpr::Not& negated) const { return !evaluate(*negated.operand); }
    bool operator()(const FilterExpr::And& chain) const {
        // Stops at the first operand that fails. With no operands this gives true, while the "or"
        // below gives false.
        for (const auto& operand : chain.operands) {
            if (!evaluate(operand)) return false;
        }
        return true;
    }
    bool operator()(const FilterExpr::Or& chain) const {
        for (const auto& operand : chain.operands) {
            if (evaluate(operand)) return true;
        }
        return false;
    }

    bool operator()(const FilterExpr::Text& p) const {
        return contains_ignoring_case(item_.text, p.value);
    }
    bool operator()(const FilterExpr::Note& p) const {
        return contains_ignoring_case(item_.note, p.value);
    }
    bool operator()(const FilterExpr::Category& p) const {
        for (const auto& category : item_.categories) {
            if (nocase_equal(category.name, p.value)) return true;
        }
        return false;
    }
    bool operator()(const FilterExpr::Priority& p) const {
        return compare_exact<std::int64_t>(item_.priority, p.op, p.number);
    }
    bool operator()(const FilterExpr::Value& p) const {
        // An item without a value fails every operator, Ne included, so "not equal" differs from
        // negating "equal".
        return item_.value && compare_float(*item_.value, p.op, p.number);
    }
    bool operator()(const FilterExpr::NumericCompare& p) const {
        auto value = item_numeric_value(item_, p.category);
        return value && compare_float(*value, p.op, p.number);
    }
    bool operator()(const FilterExpr::NumericRange& p) const {
        auto value = item_numeric_value(item_, p.category);
        if (!value) return false;
        bool within = p.minimum <= *value && *value <= p.maximum;
        // Both bounds count as inside. For 10 to 20, a value of 20 matches the inside form and 21
        // the outside form; an item with no value has already failed both.
        return within == p.inside;
    }
    bool operator()(const FilterExpr::DateCompare& p) const {
        const auto* stored = counting_date_text(item_, p.category);
        return stored && compare_exact<std::string_view>(*stored, p.op, p.text);
    }
    bool operator()(const FilterExpr::DateRange& p) const {
        const auto* stored = counting_date_text(item_, p.category);
        if (!stored) return false;
        std::string_view text = *stored;
        bool within = std::string_view(p.from) <= text && text <= std::string_view(p.to);
        return within == p.inside;
    }
    bool operator()(const FilterExpr::Done& p) const { return item_.done.has_value() == p.done; }
    bool operator()(const FilterExpr::HasNote&) const { return !trim(item_.note).empty(); }
    bool operator()(const FilterExpr::Dated& p) const { return item_.when.has_value() == p.dated; }
    bool operator()(const FilterExpr::Due& p) const {
        const auto& when = reading_.local_when();
        // An undated item, or one whose when cannot be placed in the local zone, is not due.
        // Unlike overdue, this does not look at whether the item is done.
        return when && within_days(*when, now_, p.days);
    }
    bool operator()(const FilterExpr::Overdue&) const {
        if (item_.done) return false;
        const auto& when = reading_.local_when();
        return when && is_before_now(*when, now_);
    }
    bool operator()(const FilterExpr::Alarm&) const { return item_.alarm.has_value(); }
    bool operator()(const FilterExpr::Recurring& p) const {
        // The negation binds before the comparison, so this tests whether having a recurrence
        // agrees with the flag.
        return !item_.recurrence.empty() == p.recurring;
    }

    bool evaluate(const FilterExpr& expr) const { return std::visit(*this, expr.node); }

private:
    const FilterItem& reading_;
    const Item& item_;
    const OffsetDateTime& now_;
};

}  // namespace

const std::optional<OffsetDateTime>& FilterItem::local_when() const {
    // The address of the placed when is kept, not a copy, which relies on the placements leaving
    // it where it is until the reading ends.
    if (placements_) {
        if (!placed_) placed_ = &placements_->place(item_);
        return *placed_;
    }
    // The outer optional records that the work was done and the inner one holds the outcome, so a
    // when that is missing or unreadable is not parsed again.
    if (!local_when_)
        local_when_.emplace(item_.when ? parse_stored_local(*item_.when) : std::nullopt);
    return *local_when_;
}

bool evaluate_filter(const FilterExpr& expr, const FilterItem& item, const OffsetDateTime& now) {
    return Evaluator(item, now).evaluate(expr);
}

// The temporary reading lasts for this one call, so callers trying several filters on an item save
// repeated parsing by sharing a FilterItem.
bool evaluate_filter(const FilterExpr& expr, const Item& item, const OffsetDateTime& now) {
    return evaluate_filter(expr, FilterItem(item), now);
}

Result<bool> filter_matches_text(std::string_view text, const Item& item,
                                 const OffsetDateTime& now) {
    // A text that does not parse returns its error here, before the item is looked at.
    ZQ_TRY(auto expr, parse_filter(text));
    return evaluate_filter(expr, item, now);
}

// With the offset dropped, 09:00+02:00 and 09:00-05:00 on the same day give the same local time.
std::optional<OffsetDateTime> parse_stored_local(std::string_view text) {
    auto parsed = parse_rfc3339(text);
    if (!parsed.ok()) return std::nullopt;
    return resolve_local_earliest(parsed->local);
}

// Compares instants, so differing offsets do not matter. A time equal to now is not before it, and
// is still due within zero days.
bool is_before_now(const OffsetDateTime& time, const OffsetDateTime& now) {
    return time.instant() < now.instant();
}

}  // namespace zq
