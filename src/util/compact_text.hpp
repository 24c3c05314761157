/*
 * Stores a text, or a text that may be absent, in a fixed 32 bytes whose last byte says how to
 * read the others. CompactText reads go through that byte to either the inline bytes or a heap
 * block, and each block has one owner: copies duplicate it, moves hand it over.
 * OptionalCompactText adds no flag of its own but uses a spare value of the same byte, reached as
 * a friend. Code that changes the byte must therefore deal with an owned block first, or the block
 * leaks.
 */
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace zq {

class OptionalCompactText;

// A text of any bytes in 32 bytes, for the many short texts a listing keeps per
// item (date-times above all, which overflow std::string's short buffer): up to
// 30 bytes are kept inline with no allocation, longer ones in one heap block of
// exactly their size. Compares and orders as std::string does, byte by byte.
class CompactText {
public:
    // Leaves the last byte free for the control value, and must stay within `kInlineSizeMask` (63)
    // for sizes to read back right.
    static constexpr std::size_t kInlineCapacity = 30;

    CompactText() noexcept { set_inline_size(0); }
    CompactText(std::string_view text) { construct(text.data(), text.size()); }    // NOLINT
    CompactText(const std::string& text) { construct(text.data(), text.size()); }  // NOLINT
    // Measures up to the first zero byte, so `text` must be a terminated string; a text with zero
    // bytes inside has to come in as a string_view or std::string.
    CompactText(const char* text) : CompactText(std::string_view(text)) {}         // NOLINT
    CompactText(const CompactText& other) { copy_from(other); }
    CompactText(CompactText&& other) noexcept { take_from(other); }
    ~CompactText() { release(); }

    CompactText& operator=(const CompactText& other) {
        // Goes by way of `assign`, which writes a plain size or the heap tag. The null tag is thus
        // not carried over here, unlike in copy construction, and OptionalCompactText handles it
        // itself.
        if (this != &other) assign(other.data(), other.size());
        return *this;
    }
    CompactText& operator=(CompactText&& other) noexcept {
        if (this != &other) {
            // `take_from` overwrites the pointer, so the own block has to go first. The self check
            // above matters for the same reason: moving onto itself would free the text being
            // moved.
            release();
            take_from(other);
        }
        return *this;
    }
    CompactText& operator=(std::string_view text) { return assign(text.data(), text.size()); }
    CompactText& operator=(const std::string& text) { return assign(text.data(), text.size()); }
    // The overloads for string_view, std::string and `const char*` are all needed: without its
    // own, a literal would convert equally well to CompactText and to string_view, and the call
    // would be ambiguous.
    CompactText& operator=(const char* text) { return *this = std::string_view(text); }

    // Replaces the text; `data` may point into this text itself. A heap block
    // of the same size is reused.
    CompactText& assign(const char* data, std::size_t size);

    // No terminating zero is stored, so the pointer is only usable together with `size()`. For an
    // inline text it points into this object: moving the object, as a growing vector does, leaves
    // earlier pointers and views behind.
    const char* data() const noexcept {
        if (is_heap()) return heap_data();
        return reinterpret_cast<const char*>(bytes_);
    }
    std::size_t size() const noexcept {
        if (is_heap()) return heap_size();
        // The mask turns the null tag into size 0 (0x40 & 0x3F) and leaves sizes 0 to 30 as they
        // are.
        return control() & kInlineSizeMask;
    }
    std::size_t length() const noexcept { return size(); }
    bool empty() const noexcept { return size() == 0; }
    std::string_view view() const noexcept { return {data(), size()}; }
    operator std::string_view() const noexcept { return view(); }  // NOLINT: reads as a text
    std::string str() const { return std::string(view()); }
    explicit operator std::string() const { return str(); }
    // True when the text lives in a heap block of its own.
    bool on_heap() const noexcept { return is_heap(); }

    // A part of the text, as std::string's; it lives as long as the text does.
    std::string_view substr(std::size_t position,
                            std::size_t count = std::string_view::npos) const {
        // Throws std::out_of_range when `position` is beyond the size; a `count` that is too large
        // is cut at the end.
        return view().substr(position, count);
    }

    bool starts_with(std::string_view prefix) const noexcept { return view().starts_with(prefix); }
    bool ends_with(std::string_view suffix) const noexcept { return view().ends_with(suffix); }

    int compare(std::string_view other) const noexcept { return view().compare(other); }

    // One overload per text type, as with assignment, so that a literal or std::string matches
    // exactly instead of converting in two equally good ways.
    friend bool operator==(const CompactText& a, const CompactText& b) noexcept {
        return a.view() == b.view();
    }
    friend bool operator==(const CompactText& a, std::string_view b) noexcept {
        return a.view() == b;
    }
    friend bool operator==(const CompactText& a, const std::string& b) noexcept {
        return a.view() == std::string_view(b);
    }
    friend bool operator==(const CompactText& a, const char* b) noexcept {
        return a.view() == std::string_view(b);
    }
    friend std::strong_ordering operator<=>(const CompactText& a, const CompactText& b) noexcept {
        // `compare` gives an int whose sign alone counts; comparing it with 0 makes it a
        // strong_ordering. Bytes decide, not numbers: "10" comes before "9".
        return a.compare(b.view()) <=> 0;
    }
    friend std::strong_ordering operator<=>(const CompactText& a, std::string_view b) noexcept {
        return a.compare(b) <=> 0;
    }
    friend std::strong_ordering operator<=>(const CompactText& a, const std::string& b) noexcept {
        return a.compare(b) <=> 0;
    }
    friend std::strong_ordering operator<=>(const CompactText& a, const char* b) noexcept {
        return a.compare(b) <=> 0;
    }

private:
    // Needs the null constructor, `is_null` and `set_null`, which are kept from other users so
    // that a plain text is not made null by them.
    friend class OptionalCompactText;

    // The last byte tells the form: an inline text's size, or one of the tags.
    // The null tag reads as an empty inline text, so a null optional's text is
    // never read as garbage.
    static constexpr std::size_t kControl = 31;
    // Sizes use the low six bits and the tags the two above, so they cannot collide: "cat" has
    // control 3, an empty text 0, a null one 0x40, a heap text 0x80.
    static constexpr unsigned char kInlineSizeMask = 0x3F;
    static constexpr unsigned char kNullTag = 0x40;
    static constexpr unsigned char kHeapTag = 0x80;

    struct NullTag {};
    // Sets the control byte alone; the other 31 bytes have no meaning in the null form.
    explicit CompactText(NullTag) noexcept { bytes_[kControl] = kNullTag; }

    unsigned char control() const noexcept { return bytes_[kControl]; }
    bool is_heap() const noexcept { return control() == kHeapTag; }
    bool is_null() const noexcept { return control() == kNullTag; }
    void set_null() noexcept {
        // Has to run before the tag is written, since the control byte is what tells that there is
        // a block to free.
        release();
        bytes_[kControl] = kNullTag;
    }
    // Expects a size of at most `kInlineCapacity`, checked by the caller. It frees nothing: on a
    // heap text it merely drops the pointer, which is right only once the block has been freed,
    // handed over or saved.
    void set_inline_size(std::size_t size) noexcept {
        bytes_[kControl] = static_cast<unsigned char>(size);
    }
    // The pointer lies in the first bytes and the size right behind it. With 8-byte pointers, a
    // 40-byte text has its address in bytes 0 to 7, the number 40 in bytes 8 to 15 and 0x80 in
    // byte 31. memcpy reads them from raw bytes without breaking the aliasing rules.
    char* heap_data() const noexcept {
        char* data = nullptr;
        std::memcpy(&data, bytes_, sizeof data);
        return data;
    }
    std::size_t heap_size() const noexcept {
        std::size_t size = 0;
        std::memcpy(&size, bytes_ + sizeof(char*), sizeof size);
        return size;
    }
    // Takes ownership of `data`, which must come from `::operator new` because `free_heap` gives
    // it back with `::operator delete`. An earlier block must already be released.
    void set_heap(char* data, std::size_t size) noexcept {
        std::memcpy(bytes_, &data, sizeof data);
        std::memcpy(bytes_ + sizeof(char*), &size, sizeof size);
        bytes_[kControl] = kHeapTag;
    }

    void construct(const char* data, std::size_t size);
    // For construction only, as it releases nothing. The inline branch copies the control byte
    // too, so a null text gives a null copy; the defaulted copy constructor of OptionalCompactText
    // depends on this.
    void copy_from(const CompactText& other) {
        if (other.is_heap()) {
            construct(other.heap_data(), other.heap_size());
        } else {
            std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        }
    }
    // Moves the bytes over; a text moved from is empty, a null one stays null.
    void take_from(CompactText& other) noexcept {
        std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        // Both objects hold the same pointer after the copy; resetting the source leaves one
        // owner. The target must own no block when this is called.
        if (!other.is_null()) other.set_inline_size(0);
    }
    void release() noexcept {
        if (is_heap()) free_heap();
    }
    void free_heap() noexcept;

    // Holds the text itself or the pointer and size, with the control value in the last byte.
    alignas(std::uint64_t) unsigned char bytes_[32];
};

// OptionalCompactText has this as its sole member and so keeps the same size.
static_assert(sizeof(CompactText) == 32);

std::ostream& operator<<(std::ostream& out, const CompactText& text);

// A CompactText or none, in the same 32 bytes, read as std::optional is.
class OptionalCompactText {
public:
    OptionalCompactText() noexcept : text_(CompactText::NullTag{}) {}
    OptionalCompactText(std::nullopt_t) noexcept : OptionalCompactText() {}     // NOLINT
    // Taking the text by value puts any copying, and a failing allocation with it, at the caller;
    // the move in here cannot throw.
    OptionalCompactText(CompactText text) noexcept : text_(std::move(text)) {}  // NOLINT
    OptionalCompactText(std::string_view text) : text_(text) {}                 // NOLINT
    OptionalCompactText(const std::string& text) : text_(text) {}               // NOLINT
    OptionalCompactText(const char* text) : text_(text) {}                      // NOLINT
    OptionalCompactText(const std::optional<std::string>& text)                 // NOLINT
        : OptionalCompactText() {
        // Starts from none and becomes a value only if `text` has one; an empty string still
        // counts as a value.
        if (text) text_ = *text;
    }
    OptionalCompactText(const std::optional<std::string_view>& text)  // NOLINT
        : OptionalCompactText() {
        if (text) text_ = *text;
    }
    OptionalCompactText(const OptionalCompactText&) = default;
    OptionalCompactText(OptionalCompactText&&) noexcept = default;
    ~OptionalCompactText() = default;

    OptionalCompactText& operator=(const OptionalCompactText& other) {
        if (this == &other) return *this;
        // Copying `text_` straight from a none would yield an empty text, since `assign` writes a
        // size and not the null tag.
        if (other.has_value()) {
            text_ = other.text_;
        } else {
            reset();
        }
        return *this;
    }
    // The default suffices because `take_from` moves the null tag along. A moved-from value stays
    // present but empty, as the rule for std::optional leaves it engaged.
    OptionalCompactText& operator=(OptionalCompactText&&) noexcept = default;
    OptionalCompactText& operator=(std::nullopt_t) noexcept {
        reset();
        return *this;
    }
    OptionalCompactText& operator=(const CompactText& text) {
        text_ = text;
        return *this;
    }
    OptionalCompactText& operator=(CompactText&& text) noexcept {
        text_ = std::move(text);
        return *this;
    }
    OptionalCompactText& operator=(std::string_view text) {
        text_ = text;
        return *this;
    }
    OptionalCompactText& operator=(const std::string& text) {
        text_ = text;
        return *this;
    }
    OptionalCompactText& operator=(const char* text) {
        text_ = text;
        return *this;
    }
    OptionalCompactText& operator=(const std::optional<std::string>& text) {
        if (text) {
            text_ = *text;
        } else {
            reset();
        }
        return *this;
    }

    // An empty text has control 0 and a none 0x40, so the two stay distinct.
    bool has_value() const noexcept { return !text_.is_null(); }
    explicit operator bool() const noexcept { return has_value(); }
    void reset() noexcept { text_.set_null(); }
    // Without an argument this gives a present, empty text. Assigning works on a none as well,
    // since the null form owns no block and the new size replaces the tag.
    CompactText& emplace(std::string_view text = {}) {
        text_ = text;
        return text_;
    }

    // Unchecked, but defined on a none, which reads as an empty text. Assigning text through the
    // non-const form turns a none into a value. Use `value()` where a none should throw.
    const CompactText& operator*() const noexcept { return text_; }
    CompactText& operator*() noexcept { return text_; }
    const CompactText* operator->() const noexcept { return &text_; }
    CompactText* operator->() noexcept { return &text_; }
    const CompactText& value() const {
        if (!has_value()) throw std::bad_optional_access();
        return text_;
    }
    // Returns a string of its own, so the result does not depend on this object or on `fallback`
    // staying alive.
    std::string value_or(std::string_view fallback) const {
        return std::string(has_value() ? text_.view() : fallback);
    }
    // The text's view, or none; read as such wherever an optional text is.
    std::optional<std::string_view> view() const noexcept {
        if (!has_value()) return std::nullopt;
        return text_.view();
    }
    // The view points into this object or its block, so it must not outlive the text or a change
    // to it.
    operator std::optional<std::string_view>() const noexcept { return view(); }  // NOLINT
    std::optional<std::string> to_optional_string() const {
        if (!has_value()) return std::nullopt;
        return text_.str();
    }

    friend bool operator==(const OptionalCompactText& a, const OptionalCompactText& b) noexcept {
        if (a.has_value() != b.has_value()) return false;
        // Reached only when both are present or both are none; two nones are equal.
        return !a.has_value() || a.text_ == b.text_;
    }
    friend bool operator==(const OptionalCompactText& a, std::nullopt_t) noexcept {
        return !a.has_value();
    }
    friend bool operator==(const OptionalCompactText& a,
                           const std::optional<std::string>& b) noexcept {
        if (a.has_value() != b.has_value()) return false;
        return !a.has_value() || a.text_ == *b;
    }
    friend bool operator==(const OptionalCompactText& a, std::string_view b) noexcept {
        // A none equals no text, not even an empty one, whereas its `text_` alone would compare
        // equal to "".
        return a.has_value() && a.text_ == b;
    }
    friend bool operator==(const OptionalCompactText& a, const std::string& b) noexcept {
        return a.has_value() && a.text_ == b;
    }
    friend bool operator==(const OptionalCompactText& a, const char* b) noexcept {
        return a.has_value() && a.text_ == b;
    }
    friend bool operator==(const OptionalCompactText& a, const CompactText& b) noexcept {
        return a.has_value() && a.text_ == b;
    }
    // As std::optional orders: none before any text.
    friend std::strong_ordering operator<=>(const OptionalCompactText& a,
                                            const OptionalCompactText& b) noexcept {
        if (a.has_value() && b.has_value()) return a.text_ <=> b.text_;
        // At least one side is none here. As false orders before true, none < "" < "a", and two
        // nones are equal, which agrees with `==`.
        return a.has_value() <=> b.has_value();
    }

private:
    CompactText text_;
};

static_assert(sizeof(OptionalCompactText) == 32);

std::ostream& operator<<(std::ostream& out, const OptionalCompactText& text);

}  // namespace zq
