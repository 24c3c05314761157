#pragma once

namespace zq::ui {

// The overlays' work kept between frames.
struct OverlayCache {};

}  // namespace zq::ui
