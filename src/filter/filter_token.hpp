#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "util/error.hpp"

namespace zq {

// A comparison operator of a filter predicate.
enum class CmpOp { Eq, Ne, Lt, Le, Gt, Ge };

// The operator's name as token descriptions show it ("Eq", "Ne", ...).
std::string_view cmp_op_name(CmpOp op);

// One lexical token of a filter text.
struct FilterToken {
    enum class Kind { Word, String, And, Or, Not, LParen, RParen, Op };

    Kind kind = Kind::Word;
    std::string text;       // Word: as typed; String: with escapes removed
    CmpOp op = CmpOp::Eq;   // Op only

    static FilterToken word(std::string text) { return {Kind::Word, std::move(text), CmpOp::Eq}; }
    static FilterToken string(std::string text) {
        return {Kind::String, std::move(text), CmpOp::Eq};
    }
    static FilterToken of(Kind kind) { return {kind, {}, CmpOp::Eq}; }
    static FilterToken comparison(CmpOp op) { return {Kind::Op, {}, op}; }

    bool operator==(const FilterToken&) const = default;
};

// Splits a filter text into tokens. Fails only with "unterminated quoted string".
Result<std::vector<FilterToken>> tokenize_filter(std::string_view text);

// The token as error messages show it: `RParen`, `Op(Eq)`, `Word("open")`.
std::string token_debug_text(const FilterToken& token);

}  // namespace zq
