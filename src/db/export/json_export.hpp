#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "db/export/row_export.hpp"
#include "model/records.hpp"
#include "model/view/view.hpp"

namespace zq {

// A JSON array of the items, in order: "[", one object per line (two spaces of
// indentation, eleven keys always present and in a fixed order, no blanks), the
// lines joined by ",", then "]"; every line ended by a line feed. Missing dates
// and values are null; the values are one object keyed by category name; the
// categories are one string of names joined with ", ". The output is always
// valid JSON: non-finite numbers are written as null and control characters
// as \u00XX escapes. The view's own columns play no part.
std::string export_json(const View& view, std::span<const Item> items);

// The same array, written as the items come.
class JsonExport final : public RowExport {
public:
    void begin(std::string& out) override;
    void add(std::string& out, const Item& item) override;
    void end(std::string& out) override;

private:
    std::size_t written_ = 0;
};

}  // namespace zq
