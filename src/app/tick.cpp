#include <algorithm>
#include <array>
#include <string_view>

#include <fmt/format.h>

#include "app/app.hpp"
#include "util/unicode.hpp"

namespace zq {

namespace {

constexpr int kMacroStepsPerTick = 512;

bool begins_with(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// A macro's {SELECT;name}: the first form row whose name begins with it.
void select_row_by_name(Mode& mode, std::string_view requested) {
    const std::string name = to_lower(trim(requested));
    if (auto* form = mode.get_if<Mode::ItemForm>()) {
        for (std::size_t i = 0; i < kItemFormFieldNames.size(); ++i)
            if (begins_with(to_lower(kItemFormFieldNames[i]), name)) {
                form->selected = i;
                return;
            }
        return;
    }
    if (auto* settings = mode.get_if<Mode::SettingsForm>()) {
        const auto& labels = settings_form_labels(settings->form.kind);
        for (std::size_t i = 0; i < labels.size(); ++i)
            if (begins_with(to_lower(labels[i]), name)) {
                settings->form.selected = i;
                return;
            }
    }
}

}  // namespace

Status App::tick() {
    // A write of the timed work that fails (a document locked past the busy
    // timeout) is shown like a refused key; only a failed read-back ends.
    return keep_session_after(run_timed_work());
}

Status App::run_timed_work() {
    // Stage 1: the macro batch.
    for (int step = 0; step < kMacroStepsPerTick && macro_run && !quit; ++step) {
        auto outcome = macro_run->step(macro_host_context());
        if (!outcome) {
            ZQ_TRY_STATUS(fail_macro_run(outcome.error()));
            break;
        }
        if (!*outcome) break;  // waiting for the user, or nothing to give now
        const MacroRequest& request = **outcome;
        bool goes_on = false;
        if (const auto* key = request.get_if<MacroRequest::Key>()) {
            // A key the screen refuses ends the run, not the session; the
            // document is read back as after a user's refused key.
            if (auto typed = handle_mode_key(key->key); !typed) {
                ZQ_TRY_STATUS(keep_session_after(typed));
                ZQ_TRY_STATUS(fail_macro_run(typed.error()));
                break;
            }
            goes_on = true;
        } else if (const auto* input = request.get_if<MacroRequest::Input>()) {
            macro_saved_mode = mode;
            std::string title = input->prompt;
            if (input->kind == MacroInputKind::Category)
                title += "  (category)";
            else if (input->kind == MacroInputKind::File)
                title += "  (file)";
            open_editor(EditorPurpose{EditorPurpose::MacroInput{input->variable}}, std::move(title),
                        "", false);
        } else if (const auto* menu = request.get_if<MacroRequest::Menu>()) {
            macro_saved_mode = mode;
            mode = Mode::MacroMenu{menu->title, menu->prompt, menu->choices, 0};
        } else if (const auto* box = request.get_if<MacroRequest::Box>()) {
            macro_saved_mode = mode;
            mode = Mode::MacroBox{box->title, box->message};
        } else if (const auto* get_key = request.get_if<MacroRequest::GetKey>()) {
            macro_saved_mode = mode;
            mode = Mode::MacroGetKey{get_key->variable};
        } else if (const auto* if_key = request.get_if<MacroRequest::IfKey>()) {
            if (key_hit) {
                if (auto jumped = macro_run->goto_label(if_key->label); !jumped) {
                    ZQ_TRY_STATUS(fail_macro_run(jumped.error()));
                    break;
                }
            }
            key_hit = false;
            macro_run->set_waiting(false);
            goes_on = true;
        } else if (const auto* selection = request.get_if<MacroRequest::Selection>()) {
            select_row_by_name(mode, selection->name);
            goes_on = true;
        } else if (request.is<MacroRequest::Finished>()) {
            if (is_macro_screen(mode)) mode = Mode::View{};
            status = "Macro finished";
            macro_saved_mode.reset();
            key_hit = false;
            ZQ_TRY_STATUS(end_macro_run());
        }
        if (!goes_on) break;
    }
    // Once quit is set no further step runs: the run stops here and its %%
    // variables are kept before the close-time work.
    if (quit) ZQ_TRY_STATUS(end_macro_run());

    // Stage 2: autosave, counted in whole seconds on the monotonic clock.
    if (preferences.autosave_minutes != 0) {
        const MonotonicTime now = clock_.monotonic();
        const auto elapsed =
            now > last_autosave
                ? std::chrono::duration_cast<std::chrono::seconds>(now - last_autosave).count()
                : 0;
        // Whole minutes against the interval: the same test as seconds against
        // minutes x 60, without overflow for a huge interval.
        if (static_cast<std::uint64_t>(elapsed) / 60 >= preferences.autosave_minutes) {
            ZQ_TRY_STATUS(document.connection().execute("PRAGMA wal_checkpoint(PASSIVE)"));
            last_autosave = now;
            status = "Autosaved and checkpointed";
        }
    }

    // Stage 3: the day check. Any other date counts, a clock set back too.
    const OffsetDateTime now = clock_.now();
    const date::year_month_day today = local_date_of(now);
    if (today == day_stamp) return success();
    day_stamp = today;
    // A failing rule is shown and the day change goes on, as at start.
    if (auto rules = document.apply_rules_to_all(now); !rules)
        status = "Rule error: " + rules.error().chain_text();
    ZQ_TRY_STATUS(reload());
    if (settings.trash_policy == TrashPolicy::EndOfDay) {
        ZQ_TRY(std::int64_t removed, document.empty_trash());
        if (removed > 0) {
            ZQ_TRY_STATUS(forget_removed_marks());
            status = fmt::format("Emptied {} Trash item(s) at end of day", removed);
            ZQ_TRY_STATUS(reload());
        }
    }
    return success();
}

Status App::forget_removed_marks() {
    if (marked.empty()) return success();
    // Right after the trash was emptied every item that still exists is live.
    ZQ_TRY(std::vector<std::int64_t> live, document.live_item_ids());
    std::sort(live.begin(), live.end());
    std::erase_if(
        marked, [&](std::int64_t id) { return !std::binary_search(live.begin(), live.end(), id); });
    return success();
}

}  // namespace zq
