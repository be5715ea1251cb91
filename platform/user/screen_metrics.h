// The look's sizes at the screen's logical resolution, for what lays itself out without a canvas.
#pragma once

#include "gdi/dc_access.h"
#include "user/look/metrics.h"

namespace plat {

inline look::metrics::Metrics screen_metrics() { return look::metrics::at(gdi().dpi); }

}  // namespace plat
