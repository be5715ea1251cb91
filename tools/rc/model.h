// The compiled resources as the compiler holds them before writing them out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rc {

struct StringEntry {
    unsigned id = 0;
    std::string text;  // Windows-1252 bytes
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // ARGB, rows top to bottom; alpha 0 or 255
};

struct Icon {
    unsigned id = 0;
    Image image;
};

struct Control {
    int id = -1;
    std::string class_name;
    std::string text;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::uint32_t style = 0;
    std::uint32_t ex_style = 0;
};

struct Dialog {
    unsigned id = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::uint32_t style = 0;
    std::string caption;
    std::string font_face;
    int font_points = 0;
    std::vector<Control> controls;
};

// The resource script's content, each kind sorted by id.
struct Script {
    std::vector<StringEntry> strings;
    std::vector<Icon> icons;
    std::vector<Dialog> dialogs;
};

struct Module {
    std::string name;
    std::string description;
    int heap_size = 0;
    int stack_size = 0;
    std::vector<std::string> exports;
};

}  // namespace rc
