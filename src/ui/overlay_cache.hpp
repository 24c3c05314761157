#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zq::ui {

// The live match count of a form's filter as last counted: recounted only when
// the filter text, the App's content generation or the minute moves, so an open
// form does not count the whole document on every frame.
struct FormPreviewCache {
    struct Key {
        std::string filter;
        std::uint64_t generation = 0;
        std::int64_t minute = 0;
        bool operator==(const Key&) const = default;
    };
    std::optional<Key> key;
    std::string line;  // "Preview: ..." or "Preview error: ..."
};

// The overlays' work kept between frames.
struct OverlayCache {
    FormPreviewCache form_preview;
};

}  // namespace zq::ui
