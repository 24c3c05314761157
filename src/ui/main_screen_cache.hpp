#pragma once

namespace zq::ui {

// The main screen's work kept between frames.
struct MainScreenCache {};

}  // namespace zq::ui
