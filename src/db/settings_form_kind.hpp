#pragma once

namespace zq {

// The four forms of the interactive session that edit a record row by row. It
// lives with the document store so that the store's form helpers (the choice
// lists of `setting_choices`) need nothing from the application.
enum class SettingsFormKind { Category, View, Preferences, DocumentSettings };

}  // namespace zq
