#include "db/document.hpp"

namespace zq {

Status Document::save_settings(const DocumentSettings& settings) {
    ZQ_TRY_STATUS(validate_settings(settings));
    const DocumentSettingTexts texts = document_setting_texts(settings);
    ZQ_TRY_STATUS(sql::with_write_transaction(connection_, [&]() -> Status {
        for (std::size_t index = 0; index < kDocumentSettingCount; ++index) {
            ZQ_TRY(auto statement,
                   connection_.prepare("INSERT INTO meta(key,value) VALUES(?1,?2) ON "
                                       "CONFLICT(key) DO UPDATE SET value=excluded.value"));
            statement.bind_all(kDocumentSettingKeys[index], texts[index]);
            ZQ_TRY_STATUS(statement.run());
        }
        return success();
    }));
    // The settings are saved now; refiling applies the filing setting to every
    // live item and runs the rules, and its failure leaves the settings saved.
    return refile_all();
}

}  // namespace zq
