/*
 * Keeps picker entries either as rows of their own or as a view into a listing that skips one
 * index. A view borrows the listing's memory, so it must be told before that listing changes: it
 * then takes the whole vector over or turns into rows. Copying and comparing work the same in both
 * forms.
 */
#include "app/prerequisite_candidates.hpp"

namespace zq {

std::vector<ItemTextRow> prerequisite_candidates(const std::vector<Item>& listed,
                                                 std::int64_t item_id) {
    std::vector<ItemTextRow> candidates;
    candidates.reserve(listed.size());
    for (const Item& item : listed)
        if (item.id != item_id) candidates.push_back({item.id, item.text});
    return candidates;
}

// With ids 5, 7, 9 and item 7, `skipped` is 1 and the size 2; entry 1 reads listed item 2, id 9.
// When the item is not listed, `skipped` equals the count and nothing is left out.
PrerequisiteCandidates PrerequisiteCandidates::of_listing(const std::vector<Item>& listed,
                                                          std::int64_t item_id) {
    // Ids are unique in a listing: at most one item is left out.
    std::size_t skipped = 0;
    while (skipped < listed.size() && listed[skipped].id != item_id) ++skipped;
    PrerequisiteCandidates candidates;
    if (listed.empty()) return candidates;
    candidates.listed_ = listed.data();
    candidates.listed_count_ = listed.size();
    candidates.skipped_ = skipped;
    return candidates;
}

PrerequisiteCandidates::PrerequisiteCandidates(const PrerequisiteCandidates& other)
    : rows_(other.rows_), kept_(other.kept_) {
    if (other.listed_ && other.kept_) {
        // A listing taken over never changes: the copy shares it.
        listed_ = other.listed_;
        listed_count_ = other.listed_count_;
        skipped_ = other.skipped_;
    } else if (other.listed_) {
        // The listing's owner notifies one object, so a copy sharing the bare pointer would dangle
        // after a change.
        rows_.reserve(other.size());
        for (std::size_t index = 0; index < other.size(); ++index) rows_.push_back(other[index]);
    }
}

PrerequisiteCandidates& PrerequisiteCandidates::operator=(const PrerequisiteCandidates& other) {
    // The copy is finished before the move replaces anything, so a failed allocation leaves the
    // target as it was.
    if (this != &other) *this = PrerequisiteCandidates(other);
    return *this;
}

void PrerequisiteCandidates::keep_listing(std::vector<Item>& listing) {
    // Moving a vector keeps its buffer, so `listed_` still points at the first item. Once `kept_`
    // is set, `reads` is false and later calls do nothing.
    if (reads(listing)) kept_ = std::make_shared<const std::vector<Item>>(std::move(listing));
}

void PrerequisiteCandidates::copy_rows(const std::vector<Item>& listing) {
    if (reads(listing)) become_rows();
}

void PrerequisiteCandidates::become_rows() {
    // The rows are gathered while the listing is still readable; the assignment then drops the
    // pointer to it.
    std::vector<ItemTextRow> rows;
    rows.reserve(size());
    for (std::size_t index = 0; index < size(); ++index) rows.push_back((*this)[index]);
    *this = PrerequisiteCandidates(std::move(rows));
}

bool PrerequisiteCandidates::operator==(const PrerequisiteCandidates& other) const {
    if (size() != other.size()) return false;
    for (std::size_t index = 0; index < size(); ++index) {
        if (id_at(index) != other.id_at(index) || text_at(index) != other.text_at(index))
            return false;
    }
    return true;
}

bool PrerequisiteCandidates::operator==(const std::vector<ItemTextRow>& rows) const {
    return *this == PrerequisiteCandidates(rows);
}

}  // namespace zq
