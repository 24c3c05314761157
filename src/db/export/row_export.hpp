#pragma once

#include <string>

#include "model/records.hpp"

namespace zq {

// A format written as its items come, one after another in the view's order:
// its opening, each item, its closing. Nothing in it depends on the items
// still to come.
class RowExport {
public:
    virtual ~RowExport() = default;
    virtual void begin(std::string& out) = 0;
    virtual void add(std::string& out, const Item& item) = 0;
    virtual void end(std::string& out) = 0;
};

}  // namespace zq
