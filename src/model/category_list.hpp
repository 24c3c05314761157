#pragma once

#include <compare>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace zq {

struct Category;

// An item's effective categories, read like a vector of categories. The
// records and the list of them are read-only and shared: a listing of many
// items keeps each category once and all the items' lists in one array, so
// listing, copying and dropping items copies no names or match phrases and
// allocates nothing per item.
class CategoryList {
public:
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = Category;
        using difference_type = std::ptrdiff_t;
        using pointer = const Category*;
        using reference = const Category&;

        const_iterator() = default;
        explicit const_iterator(const Category* const* at) : at_(at) {}

        reference operator*() const { return **at_; }
        pointer operator->() const { return *at_; }
        reference operator[](difference_type offset) const { return *at_[offset]; }
        const_iterator& operator++() {
            ++at_;
            return *this;
        }
        const_iterator operator++(int) { return const_iterator(at_++); }
        const_iterator& operator--() {
            --at_;
            return *this;
        }
        const_iterator operator--(int) { return const_iterator(at_--); }
        const_iterator& operator+=(difference_type offset) {
            at_ += offset;
            return *this;
        }
        const_iterator& operator-=(difference_type offset) {
            at_ -= offset;
            return *this;
        }
        friend const_iterator operator+(const_iterator it, difference_type offset) {
            return it += offset;
        }
        friend const_iterator operator+(difference_type offset, const_iterator it) {
            return it += offset;
        }
        friend const_iterator operator-(const_iterator it, difference_type offset) {
            return it -= offset;
        }
        friend difference_type operator-(const_iterator a, const_iterator b) {
            return a.at_ - b.at_;
        }
        friend bool operator==(const_iterator a, const_iterator b) { return a.at_ == b.at_; }
        friend auto operator<=>(const_iterator a, const_iterator b) { return a.at_ <=> b.at_; }

    private:
        const Category* const* at_ = nullptr;
    };
    using iterator = const_iterator;
    using value_type = Category;
    using size_type = std::size_t;

    CategoryList() = default;
    // A list that owns copies of its own records.
    CategoryList(std::vector<Category> categories);  // NOLINT: reads as the vector it replaces
    CategoryList(std::initializer_list<Category> categories);
    // The records at `entries`, which `owner` keeps alive together with the
    // records themselves.
    CategoryList(std::shared_ptr<const void> owner, const Category* const* entries,
                 std::size_t count)
        : owner_(std::move(owner)), entries_(entries), size_(count) {}

    // A list moved from is empty, as a vector is.
    CategoryList(CategoryList&& other) noexcept
        : owner_(std::move(other.owner_)),
          entries_(std::exchange(other.entries_, nullptr)),
          size_(std::exchange(other.size_, 0)) {}
    CategoryList& operator=(CategoryList&& other) noexcept {
        if (this != &other) {
            owner_ = std::move(other.owner_);
            entries_ = std::exchange(other.entries_, nullptr);
            size_ = std::exchange(other.size_, 0);
        }
        return *this;
    }
    CategoryList(const CategoryList&) = default;
    CategoryList& operator=(const CategoryList&) = default;
    ~CategoryList() = default;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const Category& operator[](std::size_t index) const { return *entries_[index]; }
    const Category& front() const { return *entries_[0]; }
    const Category& back() const { return *entries_[size_ - 1]; }
    const_iterator begin() const { return const_iterator(entries_); }
    const_iterator end() const { return const_iterator(entries_ + size_); }

    // For building a list by hand; the records are copied into a new owner.
    void push_back(Category category);
    void clear() { *this = CategoryList(); }

    // Equal when the records are equal, one by one, wherever they are kept.
    bool operator==(const CategoryList& other) const;

private:
    std::shared_ptr<const void> owner_;
    const Category* const* entries_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace zq
