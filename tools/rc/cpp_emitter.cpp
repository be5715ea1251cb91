#include "cpp_emitter.h"

#include <cstdio>

namespace rc {
namespace {

constexpr int pixels_per_line = 8;

std::string hex32(std::uint32_t value)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08Xu", static_cast<unsigned>(value));
    return buf;
}

std::string sv(std::string_view bytes)
{
    return cpp_literal(bytes) + "sv";
}

std::string icon_array(const Icon& icon)
{
    return "icon_" + std::to_string(icon.id) + "_pixels";
}

std::string controls_array(const Dialog& dialog)
{
    return "dialog_" + std::to_string(dialog.id) + "_controls";
}

void emit_icon_pixels(std::string& out, const Icon& icon)
{
    out += "constexpr std::uint32_t " + icon_array(icon) + "[] = {";
    for (std::size_t i = 0; i < icon.image.pixels.size(); ++i) {
        out += i % pixels_per_line == 0 ? "\n    " : " ";
        out += hex32(icon.image.pixels[i]) + ",";
    }
    out += "\n};\n\n";
}

void emit_controls(std::string& out, const Dialog& dialog)
{
    out += "constexpr plat::DialogControlResource " + controls_array(dialog) + "[] = {\n";
    for (const Control& c : dialog.controls) {
        out += "    {" + std::to_string(c.id) + ", " + sv(c.class_name) + ", " + sv(c.text) + ", " + std::to_string(c.x) + ", " +
               std::to_string(c.y) + ", " + std::to_string(c.cx) + ", " + std::to_string(c.cy) + ", " + hex32(c.style) +
               ", " + hex32(c.ex_style) + "},\n";
    }
    out += "};\n\n";
}

// The name of a table's array, or an empty span when the table is empty (C++ has no
// arrays of no elements).
std::string span_of(bool empty, const std::string& array)
{
    return empty ? "{}" : array;
}

}  // namespace

std::string cpp_literal(std::string_view bytes)
{
    std::string out = "\"";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte >= 0x20 && byte < 0x7F) {
            out += c;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", byte);
            out += buf;
        }
    }
    return out + "\"";
}

std::string emit_cpp(const Script& script, const Module& module, std::string_view table)
{
    std::string out =
        "// Made by olvenar-rc from the resource script and the module-definition file; do not edit.\n"
        "#include \"kernel/resources.h\"\n\n"
        "namespace {\n\n"
        "using namespace std::string_view_literals;\n\n";

    for (const Icon& icon : script.icons)
        emit_icon_pixels(out, icon);
    for (const Dialog& dialog : script.dialogs) {
        if (!dialog.controls.empty())
            emit_controls(out, dialog);
    }

    if (!script.strings.empty()) {
        out += "constexpr plat::StringResource strings[] = {\n";
        for (const StringEntry& s : script.strings)
            out += "    {" + std::to_string(s.id) + ", " + sv(s.text) + "},\n";
        out += "};\n\n";
    }
    if (!script.icons.empty()) {
        out += "constexpr plat::IconResource icons[] = {\n";
        for (const Icon& icon : script.icons)
            out += "    {" + std::to_string(icon.id) + ", " + std::to_string(icon.image.width) + ", " +
                   std::to_string(icon.image.height) + ", " + icon_array(icon) + "},\n";
        out += "};\n\n";
    }
    if (!script.dialogs.empty()) {
        out += "constexpr plat::DialogResource dialogs[] = {\n";
        for (const Dialog& d : script.dialogs)
            out += "    {" + std::to_string(d.id) + ", " + std::to_string(d.x) + ", " + std::to_string(d.y) + ", " +
                   std::to_string(d.cx) + ", " + std::to_string(d.cy) + ", " + hex32(d.style) + ", " + sv(d.caption) +
                   ", " + sv(d.font_face) + ", " + std::to_string(d.font_points) + ", " +
                   span_of(d.controls.empty(), controls_array(d)) + "},\n";
        out += "};\n\n";
    }
    if (!module.exports.empty()) {
        out += "constexpr std::string_view exports[] = {\n";
        for (const std::string& name : module.exports)
            out += "    " + sv(name) + ",\n";
        out += "};\n\n";
    }

    out += "}  // namespace\n\n";
    // The table's own declaration: the platform names only its own tables.
    out += "namespace plat {\nextern const ResourceTable " + std::string(table) + ";\n}  // namespace plat\n\n";
    out += "constinit const plat::ResourceTable plat::" + std::string(table) + " = {\n";
    out += "    " + span_of(script.strings.empty(), "strings") + ",\n";
    out += "    " + span_of(script.icons.empty(), "icons") + ",\n";
    out += "    " + span_of(script.dialogs.empty(), "dialogs") + ",\n";
    out += "    {" + sv(module.name) + ", " + sv(module.description) + ", " + std::to_string(module.heap_size) + ", " +
           std::to_string(module.stack_size) + ", " + span_of(module.exports.empty(), "exports") + "},\n";
    out += "};\n";
    return out;
}

}  // namespace rc
