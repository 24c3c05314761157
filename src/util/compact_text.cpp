/*
 * Holds the parts of CompactText that allocate and free, and the stream output; the size alone
 * decides between inline bytes and a heap block.
 */
#include "util/compact_text.hpp"

#include <new>
#include <ostream>

namespace zq {

// Overwrites the bytes without releasing anything, so the object must not own a block yet.
void CompactText::construct(const char* data, std::size_t size) {
    if (size <= kInlineCapacity) {
        if (size != 0) std::memcpy(bytes_, data, size);
        set_inline_size(size);
        return;
    }
    auto* block = static_cast<char*>(::operator new(size));
    std::memcpy(block, data, size);
    set_heap(block, size);
}

CompactText& CompactText::assign(const char* data, std::size_t size) {
    if (size <= kInlineCapacity) {
        // The old block stays alive until the bytes are over, as `data` may be in it.
        char* old_block = is_heap() ? heap_data() : nullptr;
        if (size != 0) std::memmove(bytes_, data, size);
        set_inline_size(size);
        ::operator delete(old_block);
        return *this;
    }
    if (is_heap() && heap_size() == size) {
        std::memmove(heap_data(), data, size);
        return *this;
    }
    // Allocating first leaves the old text whole if `new` throws, and copying before the release
    // allows `data` to lie in the old block.
    auto* block = static_cast<char*>(::operator new(size));
    std::memcpy(block, data, size);
    release();
    set_heap(block, size);
    return *this;
}

void CompactText::free_heap() noexcept {
    ::operator delete(heap_data());
    // Forgets the freed pointer, so that a later release does not free it again.
    set_inline_size(0);
}

std::ostream& operator<<(std::ostream& out, const CompactText& text) {
    return out << text.view();
}

std::ostream& operator<<(std::ostream& out, const OptionalCompactText& text) {
    if (!text) return out << "nullopt";
    return out << *text;
}

}  // namespace zq
