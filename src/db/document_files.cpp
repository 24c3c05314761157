#include <sqlite3.h>

#include "db/document.hpp"

namespace zq {

std::vector<std::string> Document::own_file_paths() const {
    std::vector<std::string> paths{path_, path_ + "-wal", path_ + "-shm", path_ + "-journal",
                                   backup_path()};
    // SQLite names the log after the file it resolved, links followed.
    if (const char* opened = sqlite3_db_filename(connection_.handle(), "main");
        opened != nullptr && *opened != '\0') {
        paths.emplace_back(opened);
        paths.emplace_back(sqlite3_filename_wal(opened));
        paths.push_back(std::string(opened) + "-shm");
        paths.emplace_back(sqlite3_filename_journal(opened));
    }
    return paths;
}

}  // namespace zq
