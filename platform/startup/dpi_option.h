// The product's NAME_DPI=N: the screen's logical dots per inch, in place of what the display says.
#pragma once

#include <optional>
#include <string>

namespace plat {

// The value of the product's NAME_DPI; nothing when it is unset or empty. A value that is not a whole
// number from 24 to 960 gives false with the reason in error.
bool dpi_from_environment(std::optional<int>& dpi, std::string& error);

}  // namespace plat
