#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "db/item_rows.hpp"
#include "model/records.hpp"

namespace zq {

// The prerequisite picker's entries for the item `item_id`: the ids and texts
// of the listed items in their order, the item itself left out.
std::vector<ItemTextRow> prerequisite_candidates(const std::vector<Item>& listed,
                                                 std::int64_t item_id);

// The picker's entries, as rows of their own or read from the session's listed
// items where they are: opening the picker on a million listed items then
// copies no text. Before the listing read changes, its owner calls
// `keep_listing` (the listing is about to be replaced: the picker takes it
// over whole) or `copy_rows` (it is about to change in place). A copy of
// entries read from a listing has rows of its own.
class PrerequisiteCandidates {
public:
    PrerequisiteCandidates() = default;
    PrerequisiteCandidates(
        std::vector<ItemTextRow> rows)  // NOLINT: reads as the vector it replaces
        : rows_(std::move(rows)) {}
    PrerequisiteCandidates(std::initializer_list<ItemTextRow> rows) : rows_(rows) {}
    // The entries of `prerequisite_candidates(listed, item_id)`, read from `listed`.
    static PrerequisiteCandidates of_listing(const std::vector<Item>& listed, std::int64_t item_id);

    PrerequisiteCandidates(const PrerequisiteCandidates& other);
    PrerequisiteCandidates& operator=(const PrerequisiteCandidates& other);
    // Moved from, the entries are none.
    PrerequisiteCandidates(PrerequisiteCandidates&& other) noexcept
        : rows_(std::move(other.rows_)),
          listed_(std::exchange(other.listed_, nullptr)),
          listed_count_(std::exchange(other.listed_count_, 0)),
          skipped_(std::exchange(other.skipped_, 0)),
          kept_(std::move(other.kept_)) {
        other.rows_.clear();
    }
    PrerequisiteCandidates& operator=(PrerequisiteCandidates&& other) noexcept {
        if (this != &other) {
            rows_ = std::move(other.rows_);
            other.rows_.clear();
            listed_ = std::exchange(other.listed_, nullptr);
            listed_count_ = std::exchange(other.listed_count_, 0);
            skipped_ = std::exchange(other.skipped_, 0);
            kept_ = std::move(other.kept_);
        }
        return *this;
    }
    ~PrerequisiteCandidates() = default;

    std::size_t size() const {
        return listed_ ? listed_count_ - (skipped_ < listed_count_) : rows_.size();
    }
    bool empty() const { return size() == 0; }
    std::int64_t id_at(std::size_t index) const {
        return listed_ ? listed_at(index).id : rows_[index].id;
    }
    const std::string& text_at(std::size_t index) const {
        return listed_ ? listed_at(index).text : rows_[index].text;
    }
    ItemTextRow operator[](std::size_t index) const { return {id_at(index), text_at(index)}; }

    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = ItemTextRow;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = ItemTextRow;

        const_iterator() = default;
        const_iterator(const PrerequisiteCandidates* owner, std::size_t index)
            : owner_(owner), index_(index) {}
        ItemTextRow operator*() const { return (*owner_)[index_]; }
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        const_iterator operator++(int) { return const_iterator(owner_, index_++); }
        bool operator==(const const_iterator& other) const { return index_ == other.index_; }

    private:
        const PrerequisiteCandidates* owner_ = nullptr;
        std::size_t index_ = 0;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    // Called by the owner of `listing` before it replaces it: when these
    // entries are read from it, the listing is taken over (and `listing` left
    // empty), so they stay as they are.
    void keep_listing(std::vector<Item>& listing);
    // Called before `listing` changes in place: entries read from it are copied.
    void copy_rows(const std::vector<Item>& listing);

    // Equal when the entries are, one by one, wherever they are kept.
    bool operator==(const PrerequisiteCandidates& other) const;
    bool operator==(const std::vector<ItemTextRow>& rows) const;

private:
    const Item& listed_at(std::size_t index) const {
        return listed_[index < skipped_ ? index : index + 1];
    }
    bool reads(const std::vector<Item>& listing) const {
        return listed_ != nullptr && listing.data() == listed_ && !kept_;
    }
    void become_rows();

    std::vector<ItemTextRow> rows_;
    // Read from a listing: its first item and size, and the index of the item
    // left out (the size when none is).
    const Item* listed_ = nullptr;
    std::size_t listed_count_ = 0;
    std::size_t skipped_ = 0;
    std::shared_ptr<const std::vector<Item>> kept_;  // a listing taken over
};

}  // namespace zq
