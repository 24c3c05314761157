/*
 * Reads settings from the meta table and watches the connection for commits and for outside
 * changes.
 */
#include "db/document.hpp"
#include "db/document_connection.hpp"

namespace zq {

Result<std::string> Document::get_meta(std::string_view key, std::string_view fallback) {
    ZQ_TRY(auto statement, connection_.prepare("SELECT value FROM meta WHERE key = ?1"));
    statement.bind(1, key);
    ZQ_TRY(bool found, statement.step());
    if (!found) return std::string(fallback);
    return statement.column_text(0);
}

// The fallback serves only a missing key: a stored text that is no yes-word gives false even when
// the fallback is true.
Result<bool> Document::get_meta_bool(std::string_view key, bool fallback) {
    ZQ_TRY(std::string text, get_meta(key, fallback ? "true" : "false"));
    return parse_yes_no(text);
}

Result<DocumentSettings> Document::load_settings() {
    const DocumentSettingTexts defaults = document_setting_texts(default_document_settings());
    DocumentSettingTexts texts;
    for (std::size_t index = 0; index < kDocumentSettingCount; ++index) {
        ZQ_TRY(texts[index], get_meta(kDocumentSettingKeys[index], defaults[index]));
    }
    return parse_document_settings(texts);
}

// The first successful call has nothing to compare with and returns false. Each one stores its
// reading, so versions 5, 6, 6 give false, true, false.
Result<bool> Document::changed_elsewhere() {
    ZQ_TRY(std::int64_t version, read_data_version(connection_));
    const bool changed = data_version_ && *data_version_ != version;
    data_version_ = version;
    return changed;
}

// SQLite keeps one commit hook per connection, and a non-zero return would turn the commit into a
// rollback.
void Document::count_commits() {
    sqlite3_commit_hook(
        connection_.handle(),
        [](void* commits) -> int {
            ++*static_cast<std::int64_t*>(commits);
            return 0;  // the commit goes ahead
        },
        commits_.get());
}

}  // namespace zq
