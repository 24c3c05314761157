/*
 * Converts kinds to words and back through one shared table, so both directions agree on the
 * spelling.
 */
#include "db/assignment_kind.hpp"

#include "model/enum_words.hpp"

namespace zq {

std::string_view as_text(AssignmentKind kind) {
    return enum_word(kind, kAssignmentKindWords);
}

Result<AssignmentKind> assignment_kind_from_text(std::string_view text) {
    return read_enum_word<AssignmentKind>(text, kAssignmentKindWords, "AssignmentKind");
}

}  // namespace zq
