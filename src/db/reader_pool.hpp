#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/sqlite/connection.hpp"
#include "util/error.hpp"

namespace zq {

// How far a long read of the document is split over threads: into at most
// `most_parts` parts, each of at least `fewest_rows_per_part` rows. The
// defaults keep reads of a few thousand rows on the main connection, where a
// thread would cost more than it saves.
struct PartedReading {
    std::size_t most_parts = 0;  // 0: one part a core, at most eight
    std::int64_t fewest_rows_per_part = 8'192;
};

// One part of a read split by item id: the ids from `first_id` to `last_id`,
// both included.
struct IdRange {
    std::int64_t first_id = 0;
    std::int64_t last_id = 0;
};

// Every id an item can have.
inline constexpr IdRange kEveryItemId{std::numeric_limits<std::int64_t>::min(),
                                      std::numeric_limits<std::int64_t>::max()};

// `ranges` (from `ReaderPool::split`) with the first one reaching down to the
// smallest id there can be and the last one up to the largest: the bounds the
// ranges were split from are read before a split read begins, so an item
// another connection writes in between lies past them, yet must be read
// (or its commit noticed, which the split read does only once it began).
std::vector<IdRange> reaching_every_id(std::vector<IdRange> ranges);

// The smallest and the largest id of the items (discarded ones too), each
// one look-up of the table's b-tree; none when there is no item.
Result<std::optional<IdRange>> item_id_span(sql::Connection& connection);

// Connections to the document that only read, kept beside the main one so
// that a long read (a listing, the rule run's walk over every item) can be
// split by id over several cores. Each connection is opened when first
// needed, switched to reading only, and never used by two threads at once.
//
// A split read must give what the main connection would read: every part
// reads in its own transaction while the main connection waits, and the
// parts count only when no other connection committed from before the first
// part began until after the last one ended (the main connection's data
// version is unchanged), so every part read the one state the main
// connection sees. The main connection must hold no transaction of its own
// (its uncommitted rows would be missing from the parts).
class ReaderPool {
public:
    // What one part reads, on its own thread and connection.
    using PartRead = std::function<Status(std::size_t part, const IdRange& ids,
                                          sql::Connection& connection)>;

    // For the document at `path`, whose main connection has just opened the
    // file of this device and inode (a file put in its place later is not
    // read through the pool).
    ReaderPool(std::string path, std::optional<std::pair<dev_t, ino_t>> identity);

    void set_limits(PartedReading limits) { limits_ = limits; }
    const PartedReading& limits() const { return limits_; }

    // Called on each part's thread once its read is done, before its
    // transaction ends: lets a test write through another connection while
    // the parts still read.
    using AfterPartRead = std::function<void(std::size_t part)>;
    void set_after_part_read(AfterPartRead after) { after_part_read_ = std::move(after); }

    // The id ranges a read of the items with ids from `smallest` to `largest`
    // splits into: none when it is not worth splitting (too few ids), else
    // two or more consecutive ranges covering them, in id order.
    std::vector<IdRange> split(std::int64_t smallest, std::int64_t largest) const;

    // Runs `read` for each range on its own thread and connection. True when
    // every part succeeded against the state `main` sees; false when the read
    // must be made on the main connection instead: `main` is in a
    // transaction, a connection could not be opened, a part failed (the main
    // connection then meets the same failure in its place, with its own
    // words), or another connection committed meanwhile. What the parts
    // produced is then to be thrown away.
    bool read_in_parts(sql::Connection& main, const std::vector<IdRange>& ranges,
                       const PartRead& read);

private:
    Result<sql::Connection*> connection(std::size_t index);

    std::string path_;
    std::optional<std::pair<dev_t, ino_t>> identity_;
    PartedReading limits_;
    AfterPartRead after_part_read_;
    std::vector<std::unique_ptr<sql::Connection>> connections_;
};

// The device and inode of the file at `path`, links followed; none when it
// cannot be read.
std::optional<std::pair<dev_t, ino_t>> file_identity(const std::string& path);

}  // namespace zq
