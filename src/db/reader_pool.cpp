#include "db/reader_pool.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <exception>
#include <limits>
#include <memory>
#include <thread>

#include "db/sqlite/file_name.hpp"
#include "db/document_connection.hpp"

namespace zq {

namespace {

constexpr std::size_t kMostParts = 8;

// One part's read inside its own read transaction.
Status read_part(sql::Connection& connection, std::size_t part, const IdRange& ids,
                 const ReaderPool::PartRead& read, const ReaderPool::AfterPartRead& after) {
    ZQ_TRY_STATUS(connection.execute("BEGIN"));
    // On a thread of its own an exception would end the program: a part that
    // throws (out of memory) fails, and the main connection reads.
    Status status = success();
    try {
        status = read(part, ids, connection);
        if (after) after(part);
    } catch (const std::exception& exception) {
        status = Error(exception.what());
    }
    // Ending a transaction that only read cannot lose anything; a failure
    // to end it leaves the part failed, and the main connection reads.
    Status ended = connection.execute(status.ok() ? "COMMIT" : "ROLLBACK");
    if (!status.ok()) return status;
    return ended;
}

}  // namespace

std::optional<std::pair<dev_t, ino_t>> file_identity(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return std::pair{status.st_dev, status.st_ino};
}

Result<std::optional<IdRange>> item_id_span(sql::Connection& connection) {
    // Apart, each is one look-up; together in one select SQLite reads every row.
    ZQ_TRY(auto statement,
           connection.prepare("SELECT (SELECT min(id) FROM items),(SELECT max(id) FROM items)"));
    ZQ_TRY_STATUS(statement.step_row());
    if (statement.is_null(0)) return std::optional<IdRange>{};
    ZQ_TRY(std::int64_t smallest, statement.column_int64(0));
    ZQ_TRY(std::int64_t largest, statement.column_int64(1));
    return std::optional<IdRange>{IdRange{smallest, largest}};
}

std::vector<IdRange> reaching_every_id(std::vector<IdRange> ranges) {
    if (!ranges.empty()) {
        ranges.front().first_id = kEveryItemId.first_id;
        ranges.back().last_id = kEveryItemId.last_id;
    }
    return ranges;
}

ReaderPool::ReaderPool(std::string path, std::optional<std::pair<dev_t, ino_t>> identity)
    : path_(std::move(path)), identity_(identity) {}

std::vector<IdRange> ReaderPool::split(std::int64_t smallest, std::int64_t largest) const {
    std::vector<IdRange> ranges;
    if (!identity_ || largest < smallest) return ranges;
    std::size_t most = limits_.most_parts;
    if (most == 0) most = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMostParts);
    // The span less one, as unsigned, always fits; the span itself may be 2^64.
    const std::uint64_t span_less_one =
        static_cast<std::uint64_t>(largest) - static_cast<std::uint64_t>(smallest);
    const std::uint64_t fewest =
        static_cast<std::uint64_t>(std::max<std::int64_t>(limits_.fewest_rows_per_part, 1));
    // span / fewest, without forming the span (saturated at the top).
    std::uint64_t whole_parts = span_less_one / fewest;
    if (span_less_one % fewest + 1 == fewest &&
        whole_parts != std::numeric_limits<std::uint64_t>::max()) {
        ++whole_parts;
    }
    const std::uint64_t parts = std::min<std::uint64_t>(most, whole_parts);
    if (parts < 2) return ranges;
    const std::uint64_t step =
        span_less_one / parts + (span_less_one % parts + 1 == parts ? 1 : 0);
    std::uint64_t first = static_cast<std::uint64_t>(smallest);
    for (std::uint64_t part = 0; part < parts; ++part) {
        const std::uint64_t last =
            part + 1 == parts ? static_cast<std::uint64_t>(largest) : first + step - 1;
        ranges.push_back({static_cast<std::int64_t>(first), static_cast<std::int64_t>(last)});
        first = last + 1;
    }
    return ranges;
}

Result<sql::Connection*> ReaderPool::connection(std::size_t index) {
    // Each connection has a block of its own, so that making room for more
    // leaves those handed out where they are.
    if (connections_.size() <= index) connections_.resize(index + 1);
    std::unique_ptr<sql::Connection>& slot = connections_[index];
    if (slot) return slot.get();
    // The file must still be the one the main connection opened, before and
    // after this connection opens it.
    if (!identity_ || file_identity(path_) != identity_) return Error("the document was replaced");
    ZQ_TRY(sql::Connection opened,
           sql::Connection::open(sql::plain_file_name(path_),
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX));
    if (file_identity(path_) != identity_) return Error("the document was replaced");
    ZQ_TRY_STATUS(set_up_document_connection(opened));
    ZQ_TRY_STATUS(opened.execute("PRAGMA query_only = ON"));
    slot = std::make_unique<sql::Connection>(std::move(opened));
    return slot.get();
}

bool ReaderPool::read_in_parts(sql::Connection& main, const std::vector<IdRange>& ranges,
                               const PartRead& read) {
    if (ranges.empty() || !main.in_autocommit()) return false;
    std::vector<sql::Connection*> connections;
    for (std::size_t index = 0; index < ranges.size(); ++index) {
        auto opened = connection(index);
        if (!opened) return false;
        connections.push_back(*opened);
    }
    auto before = read_data_version(main);
    if (!before) return false;

    std::vector<Status> results(ranges.size(), success());
    std::vector<std::thread> threads;
    bool started = true;
    try {
        // The last part runs on this thread.
        for (std::size_t part = 0; part + 1 < ranges.size(); ++part) {
            threads.emplace_back([&, part] {
                results[part] =
                    read_part(*connections[part], part, ranges[part], read, after_part_read_);
            });
        }
    } catch (const std::exception&) {
        started = false;  // no thread to be had: the parts begun still end
    }
    const std::size_t last = ranges.size() - 1;
    if (started)
        results[last] = read_part(*connections[last], last, ranges[last], read, after_part_read_);
    for (std::thread& thread : threads) thread.join();
    if (!started) return false;
    for (const Status& result : results) {
        if (!result.ok()) return false;
    }
    auto after = read_data_version(main);
    return after && *after == *before;
}

}  // namespace zq
