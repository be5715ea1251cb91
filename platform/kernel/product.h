// The program the platform runs, as its user knows it. The program's main sets it before
// anything else of the platform runs; the platform names nothing of its own.
#pragma once

#include <string>
#include <string_view>

namespace plat {

struct Product {
    std::string_view name;     // its folders, its lock, its environment variables (NAME_DPI)
    std::string_view command;  // the command whose messages these are
    std::string_view title;    // its windows' title on the desktop
};

void set_product(const Product& product);
// The product set; the platform used before one is set is a fault, told and stopped.
const Product& product();
// Whether one is set: for what can go without the product's folders (a bare font library).
bool has_product();
// The product's environment variable with that suffix: its name in capitals, "_", the suffix.
std::string product_variable(std::string_view suffix);
// A line for the user on standard error, after the command's name.
void tell(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace plat
