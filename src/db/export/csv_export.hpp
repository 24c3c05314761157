#pragma once

#include <span>
#include <string>

#include "db/export/row_export.hpp"
#include "model/records.hpp"
#include "model/view/view.hpp"

namespace zq {

// The header line of every csv export.
inline constexpr const char* kCsvExportHeader =
    "id,text,note,priority,when,done,alarm,value,values,recurrence,categories";

// A CSV table of the items, in order: the header line, then one line of eleven
// fields per item, each line ended by a line feed. Texts are always quoted
// (line breaks stay inside the quotes); id, priority and value are not. The
// table has the same columns for every view: the view's own columns play no part.
std::string export_csv(const View& view, std::span<const Item> items);

// The same table, written as the items come.
class CsvExport final : public RowExport {
public:
    void begin(std::string& out) override;
    void add(std::string& out, const Item& item) override;
    void end(std::string& out) override;
};

}  // namespace zq
