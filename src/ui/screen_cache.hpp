#pragma once

#include "ui/main_screen_cache.hpp"
#include "ui/overlay_cache.hpp"

namespace zq::ui {

// What the drawing keeps from one frame to the next so that a frame costs what
// is visible: rebuilt when the App's content changes (or the clock moves on).
struct ScreenCache {
    MainScreenCache main;
    OverlayCache overlays;
};

}  // namespace zq::ui
