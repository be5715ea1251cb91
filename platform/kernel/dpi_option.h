// The product's NAME_DPI=N: the screen's logical dots per inch, in place of what the display says.
#pragma once

#include <optional>
#include <string>

#include "base/result.h"

namespace plat {

// The value of the product's NAME_DPI; nothing when it is unset or empty. A value that is not
// a whole number from 24 to 960 is an error.
Result<std::optional<int>> dpi_from_environment();

}  // namespace plat
