#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace zq {

// The change of a field that can also be emptied: left out (the default),
// cleared, or set to a value.
template <typename T>
class ClearableChange {
public:
    ClearableChange() = default;
    static ClearableChange clear() { return ClearableChange(std::nullopt); }
    static ClearableChange set(T value) {
        return ClearableChange(std::optional<T>(std::move(value)));
    }

    // True when the field changes (cleared or set).
    bool present() const { return present_; }
    // The new value; none when the field is cleared.
    const std::optional<T>& value() const { return value_; }

private:
    explicit ClearableChange(std::optional<T> value) : present_(true), value_(std::move(value)) {}
    bool present_ = false;
    std::optional<T> value_;
};

// The changes of one item edit; every field left out stays as stored.
struct ItemPatch {
    std::optional<std::string> text;        // stored trimmed; a blank text is refused
    std::optional<std::string> note;        // stored as given
    std::optional<std::int64_t> priority;   // clamped to 1..5
    ClearableChange<std::string> when;      // a stored date-time text
    ClearableChange<std::string> alarm;     // a stored date-time text
    std::optional<std::string> recurrence;  // stored trimmed; checked against the when date
    ClearableChange<double> value;          // the item's number in its numeric category
};

}  // namespace zq
