/*
 * Checks the tree or the error that `parse_filter` returns for a filter text, without evaluating
 * anything against an item. Most tests are tables: a row's text is parsed and the result compared
 * with a tree built by hand, with another spelling's tree, or with an exact message. The remaining
 * tests build very long or deeply nested texts to fix the depth limit and the flat shape of
 * chains. Tree equality carries most of the checks, so operand order and grouping matter as much
 * as the predicates themselves.
 */
#include "filter/filter_parser.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zq {
namespace {

using E = FilterExpr;

// The helpers for and, or and not keep the expected trees readable. Operands go in source order,
// because the comparison is between ordered lists: "done and open" and "open and done" give
// different trees.
E all_of(std::vector<E> operands) { return E(E::And{std::move(operands)}); }
E any_of(std::vector<E> operands) { return E(E::Or{std::move(operands)}); }
E negate(E inner) { return E(E::Not(std::move(inner))); }

// The expected field takes a whole expression, and a single predicate such as `E::Text{"bob"}`
// converts to one implicitly.
struct ParseCase {
    std::string text;
    E expected;
};

// Text, note and category drop their operator, so "text > Bob" and "text = Bob" give the same
// node, while the case of the value is kept. For numbers, "~" is stored as Eq. A category name
// written inside the predicate word is lower-cased, so "numeric:Cost" holds "cost", but a name
// given as a separate token keeps its case, as in "Big Cost". Date bounds are kept as unchecked
// text and may be empty: "..2026" has an empty minimum. Numeric bounds are converted, and "inf" is
// a valid number.
TEST(FilterParser, ReadsEveryPredicate) {
    const std::vector<ParseCase> cases = {
        {"", E(E::MatchAll{})},
        {" \t\u3000\n", E(E::MatchAll{})},
        {"text = bob", E::Text{"bob"}},
        {"text bob", E::Text{"bob"}},
        {"text > Bob", E::Text{"Bob"}},
        {"text >= 'Bob Smith'", E::Text{"Bob Smith"}},
        {"note ~ \"x\"", E::Note{"x"}},
        {"category Tasks", E::Category{"Tasks"}},
        {"CATEGORY < 'Home Office'", E::Category{"Home Office"}},
        {"priority <= 2", E::Priority{CmpOp::Le, 2}},
        {"priority != +3", E::Priority{CmpOp::Ne, 3}},
        {"priority > -9223372036854775808", E::Priority{CmpOp::Gt, INT64_MIN}},
        {"value ~ 1.5", E::Value{CmpOp::Eq, 1.5}},
        {"value < -2e3", E::Value{CmpOp::Lt, -2000}},
        {"numeric:Cost >= 10", E::NumericCompare{"cost", CmpOp::Ge, 10}},
        {"numeric: 'Big Cost' < 3", E::NumericCompare{"Big Cost", CmpOp::Lt, 3}},
        {"numeric:cost inside 1..5", E::NumericRange{"cost", 1, 5, true}},
        {"Numeric:Cost OUTSIDE '-1.5..inf'", E::NumericRange{"cost", -1.5, INFINITY, false}},
        {"date:Deadline < 2026-02", E::DateCompare{"deadline", CmpOp::Lt, "2026-02"}},
        {"date: 'Due Date' < 2026-02-01", E::DateCompare{"Due Date", CmpOp::Lt, "2026-02-01"}},
        {"date:deadline inside 2026-01-01..2026-01-31",
         E::DateRange{"deadline", "2026-01-01", "2026-01-31", true}},
        {"date:deadline outside ..2026", E::DateRange{"deadline", "", "2026", false}},
        // The category of date:/numeric: may itself be inside or outside.
        {"date: inside inside a..b", E::DateRange{"inside", "a", "b", true}},
        {"done", E::Done{true}},
        {"open", E::Done{false}},
        {"has-note", E::HasNote{}},
        {"dated", E::Dated{true}},
        {"undated", E::Dated{false}},
        {"due 3", E::Due{3}},
        {"due -1", E::Due{-1}},
        {"overdue", E::Overdue{}},
        {"alarm", E::Alarm{}},
        {"recurring", E::Recurring{true}},
        {"nonrecurring", E::Recurring{false}},
    };
    for (const auto& c : cases) {
        auto parsed = parse_filter(c.text);
        // Stops at the first failure, since the next line reads the parsed tree and a failed
        // result holds none.
        ASSERT_TRUE(parsed.ok()) << c.text << ": " << parsed.error().message();
        EXPECT_EQ(*parsed, c.expected) << c.text;
    }
}

// Each group is parsed against its first entry, so the test fixes that the spellings agree, not
// which tree they give; the table of predicates above covers that. Quoting a predicate word does
// not turn it into plain text, and redundant parentheses leave no trace. For "due", the operators
// "=" and ">=" and a trailing "d" in either case all leave the meaning unchanged.
TEST(FilterParser, SpellingsOfOneMeaningParseAlike) {
    const std::vector<std::vector<std::string>> groups = {
        {"done", "DONE", "Done", "\"done\"", "'DoNe'", "(done)", "((done))"},
        {"done and open", "done AND open", "done && open", "done&&open", "(done) And (open)"},
        {"done or open", "done OR open", "done || open", "done||open"},
        {"not done", "NOT done", "!done", "! done", "not (done)"},
        {"text x", "text = x", "text > x", "text < x", "text ~ x", "text 'x'", "TEXT \"x\""},
        {"due 3", "due = 3", "due >= 3", "due 3d", "due 3D", "due '3d'"},
        {"date:deadline < x", "DATE:Deadline < x", "date: deadline < x"},
    };
    for (const auto& group : groups) {
        auto first = parse_filter(group.front());
        ASSERT_TRUE(first.ok()) << group.front();
        for (const auto& text : group) {
            auto parsed = parse_filter(text);
            ASSERT_TRUE(parsed.ok()) << text << ": " << parsed.error().message();
            EXPECT_EQ(*parsed, *first) << text << " vs " << group.front();
        }
    }
}

// Operators of one kind at the same level collect into one flat node, so "done and alarm and open"
// has three operands. Parentheses stop this merging: "(done and alarm) and open" has two operands,
// the first being an And of its own. A nested negation is kept too, so "not not done" is not
// reduced to "done".
TEST(FilterParser, NotBindsTightestThenAndThenOr) {
    const std::vector<ParseCase> cases = {
        {"done and not overdue or priority <= 2",
         any_of({all_of({E::Done{true}, negate(E::Overdue{})}), E::Priority{CmpOp::Le, 2}})},
        {"alarm or done and open", any_of({E::Alarm{}, all_of({E::Done{true}, E::Done{false}})})},
        {"(alarm or done) and open",
         all_of({any_of({E::Alarm{}, E::Done{true}}), E::Done{false}})},
        {"not done and alarm", all_of({negate(E::Done{true}), E::Alarm{}})},
        {"not (done or alarm)", negate(any_of({E::Done{true}, E::Alarm{}}))},
        {"not not done", negate(negate(E::Done{true}))},
        {"done and alarm and open",
         all_of({E::Done{true}, E::Alarm{}, E::Done{false}})},
        {"done or alarm or open or dated",
         any_of({E::Done{true}, E::Alarm{}, E::Done{false}, E::Dated{true}})},
        {"(done and alarm) and open",
         all_of({all_of({E::Done{true}, E::Alarm{}}), E::Done{false}})},
    };
    for (const auto& c : cases) {
        auto parsed = parse_filter(c.text);
        ASSERT_TRUE(parsed.ok()) << c.text << ": " << parsed.error().message();
        EXPECT_EQ(*parsed, c.expected) << c.text;
    }
}

struct ErrorCase {
    std::string text;
    std::string message;
};

// Messages are compared in full, so any change in wording must be made here too. A missing operand
// gives "expected a value", while a token left over after a complete expression is named in the
// message: "text=R&D" parses as text = R and leaves the word "&D". Removing one trailing "d" from
// "due d" leaves an empty number, and "3dd" still has a letter in it. The integer rows lie one
// past each end of the signed 64-bit range. In "done )'", the open quote is reported rather than
// the stray parenthesis.
TEST(FilterParser, ReportsExactErrors) {
    const std::vector<ErrorCase> cases = {
        {"()", "expected a value"},
        {"(done", "missing closing parenthesis"},
        {"(done or open", "missing closing parenthesis"},
        {"done )", "unexpected token RParen"},
        {"done open", R"(unexpected token Word("open"))"},
        {"done 'o\"pen'", R"(unexpected token String("o\"pen"))"},
        {"done = 1", "unexpected token Op(Eq)"},
        {"done (", "unexpected token LParen"},
        {"done not", "unexpected token Not"},
        {"text=R&D", R"(unexpected token Word("&D"))"},
        {"and", "expected a value"},
        {"done and", "expected a value"},
        {"done or or open", "expected a value"},
        {"= done", "expected a value"},
        {")", "expected a value"},
        {"not", "expected a value"},
        {"text", "expected a value"},
        {"text =", "expected a value"},
        {"text = (", "expected a value"},
        {"text != x", "use 'not text=value' for a negative predicate"},
        {"NOTE != x", "use 'not note=value' for a negative predicate"},
        {"Category != x", "use 'not category=value' for a negative predicate"},
        {"priority 3", "expected a comparison operator"},
        {"priority", "expected a comparison operator"},
        {"priority =", "expected a value"},
        {"priority = x", "invalid digit found in string"},
        {"priority = 1.0", "invalid digit found in string"},
        {"priority = ''", "cannot parse integer from empty string"},
        {"priority = 9223372036854775808", "number too large to fit in target type"},
        {"priority = -9223372036854775809", "number too small to fit in target type"},
        {"value = ''", "cannot parse float from empty string"},
        {"value = abc", "invalid float literal"},
        {"value = ' 1'", "invalid float literal"},
        {"value 1", "expected a comparison operator"},
        {"due d", "cannot parse integer from empty string"},
        {"due 3dd", "invalid digit found in string"},
        {"due", "expected a value"},
        {"due =", "expected a value"},
        {"numeric:", "expected a value"},
        {"numeric:cost", "expected a comparison operator"},
        {"numeric:cost 5", "expected a comparison operator"},
        {"numeric:cost inside", "expected a value"},
        {"numeric:cost inside 5", "ranges must use minimum..maximum"},
        {"numeric:cost inside 1..5..7", "invalid float literal"},
        {"numeric:cost inside ..5", "cannot parse float from empty string"},
        {"numeric:cost inside 'inside'", "ranges must use minimum..maximum"},
        {"date:deadline", "expected a comparison operator"},
        {"date:deadline outside 2026", "ranges must use minimum..maximum"},
        {"date: 'Due Date'", "expected a comparison operator"},
        {"frobnicate", "unknown filter predicate frobnicate"},
        {"'FROB nicate'", "unknown filter predicate frob nicate"},
        {"numeric", "unknown filter predicate numeric"},
        {"inside", "unknown filter predicate inside"},
        {"'unterminated", "unterminated quoted string"},
        {"text = \"x", "unterminated quoted string"},
        {"done )'", "unterminated quoted string"},
    };
    for (const auto& c : cases) {
        auto parsed = parse_filter(c.text);
        ASSERT_FALSE(parsed.ok()) << c.text;
        EXPECT_EQ(parsed.error().message(), c.message) << c.text;
        // The message must stand alone, with no underlying errors attached.
        EXPECT_TRUE(parsed.error().causes().empty()) << c.text;
    }
}

// The count must not be negative, because it is converted to an unsigned size in the product. Zero
// gives an empty string. Reserving first avoids repeated reallocation for the texts with 100,000
// copies.
std::string repeated(std::string_view piece, int count) {
    std::string text;
    text.reserve(piece.size() * count);
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

// Parentheses and negations count towards one shared limit of 256, so "(!" repeated 128 times
// reaches it exactly. The first result equals a plain "done", which shows that parentheses cost
// depth but add no node.
TEST(FilterParser, AcceptsNestingUpToTheLimit) {
    auto parens = parse_filter(repeated("(", 256) + "done" + repeated(")", 256));
    ASSERT_TRUE(parens.ok()) << parens.error().message();
    EXPECT_EQ(*parens, E(E::Done{true}));

    auto nots = parse_filter(repeated("not ", 256) + "done");
    ASSERT_TRUE(nots.ok()) << nots.error().message();

    auto mixed = parse_filter(repeated("(!", 128) + "done" + repeated(")", 128));
    ASSERT_TRUE(mixed.ok()) << mixed.error().message();
}

// The first three texts go one level past the limit; the third gets there with 128 pairs and one
// more "!", making 257. The texts with 100,000 levels would risk overflowing the stack if depth
// were checked only after recursing. Depth is also reported ahead of other errors: the unclosed
// parentheses and the negations with no operand give this same message. In the last text each
// parenthesis follows an "and", so joining operands does not reset the count.
TEST(FilterParser, RefusesDeeperNestingWithoutExhaustingTheStack) {
    const std::vector<std::string> texts = {
        repeated("(", 257) + "done" + repeated(")", 257),
        repeated("not ", 257) + "done",
        repeated("(!", 128) + "!done" + repeated(")", 128),
        repeated("(", 100000),
        repeated("(", 100000) + "done" + repeated(")", 100000),
        repeated("!", 100000) + "done",
        repeated("not ", 100000),
        repeated("(done and ", 1000) + "done" + repeated(")", 1000),
    };
    for (const auto& text : texts) {
        auto parsed = parse_filter(text);
        // Prints just the start of the text, as some of these run to hundreds of thousands of
        // characters.
        ASSERT_FALSE(parsed.ok()) << text.substr(0, 40);
        EXPECT_EQ(parsed.error(), Error("filter expression is nested too deeply"));
    }
}

// One "done" plus 99,999 repeats gives 100,000 operands in a single node. A tree nested pairwise
// would be as deep as the chain is long, so walking, copying or destroying it recursively could
// exhaust the stack. The depth limit does not apply here, because a chain adds no nesting.
TEST(FilterParser, ReadsLongChainsAsFlatLists) {
    auto and_chain = parse_filter("done" + repeated(" and done", 99999));
    ASSERT_TRUE(and_chain.ok()) << and_chain.error().message();
    const auto* chain = std::get_if<E::And>(&and_chain->node);
    // `std::get_if` returns null when the node is of another kind, so this must stop the test
    // before the operands are read.
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->operands.size(), 100000u);

    auto or_chain = parse_filter("open" + repeated(" or open", 99999));
    ASSERT_TRUE(or_chain.ok()) << or_chain.error().message();
    const auto* alternatives = std::get_if<E::Or>(&or_chain->node);
    ASSERT_NE(alternatives, nullptr);
    EXPECT_EQ(alternatives->operands.size(), 100000u);

    // Chains inside parentheses and negations keep their own operands; a copy
    // of the tree equals the original.
    auto mixed = parse_filter("open" + repeated(" || not (done && alarm)", 999));
    ASSERT_TRUE(mixed.ok()) << mixed.error().message();
    const auto* mixed_chain = std::get_if<E::Or>(&mixed->node);
    ASSERT_NE(mixed_chain, nullptr);
    ASSERT_EQ(mixed_chain->operands.size(), 1000u);
    // Index 0 holds the leading "open", so index 1 is the first repeated group. Its inner And
    // stays under the negation rather than merging into the outer list.
    EXPECT_EQ(mixed_chain->operands[1], negate(all_of({E::Done{true}, E::Alarm{}})));
    FilterExpr copy = *mixed;
    EXPECT_EQ(copy, *mixed);
}

}  // namespace
}  // namespace zq
