#include "app/app.hpp"

namespace zq {

namespace {

Status perform(App& app, const ConfirmAction& action) {
    return std::visit(
        [&](const auto& pending) -> Status {
            using Pending = std::decay_t<decltype(pending)>;
            // The last branch takes whatever type is left as a macro deletion, so a new action
            // type needs its own branch above it.
            if constexpr (std::is_same_v<Pending, ConfirmAction::DeleteView>)
                return app.delete_view(pending.view_id);
            else if constexpr (std::is_same_v<Pending, ConfirmAction::DeleteCategory>)
                return app.delete_category(pending.category_id);
            else if constexpr (std::is_same_v<Pending, ConfirmAction::EmptyTrash>)
                return app.empty_trash();
            else if constexpr (std::is_same_v<Pending, ConfirmAction::DeleteItems>)
                return app.discard_items(pending.item_ids, false);
            else
                return app.delete_macro(pending.macro_id);
        },
        action.value);
}

}  // namespace

// Yes performs the waiting action, which sets the status (and, for deletions
// in a manager, returns to that manager); no drops it.
Status App::handle_confirm_key(const KeyPress& key) {
    auto* confirm = mode.get_if<Mode::Confirm>();
    if (confirm == nullptr) return success();
    if (key.code == KeyCode::Enter || key.is_char(U'y') || key.is_char(U'Y')) {
        const ConfirmAction action = confirm->action;
        // A confirmation leaves the macro manager for good: the screen saved
        // for its return is dropped, answered or canceled.
        manager_saved_mode.reset();
        ZQ_TRY_STATUS(perform(*this, action));
        if (mode.is<Mode::Confirm>()) mode = Mode::View{};
        return success();
    }
    if (key.code == KeyCode::Esc || key.is_char(U'n') || key.is_char(U'N')) {
        manager_saved_mode.reset();
        mode = Mode::View{};
        status = "Canceled";
    }
    return success();
}

}  // namespace zq
