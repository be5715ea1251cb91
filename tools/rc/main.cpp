// olvenar-rc: compiles the program's resource script and module-definition file into the
// C++ source of its resource table; or, with --table, a script of the platform's own (no
// module definition) into the table of that name.
//
//   olvenar-rc --rc FILE.rc --def FILE.def -o OUT.cpp
//   olvenar-rc --rc FILE.rc --table NAME -o OUT.cpp
//
// Exit status 0 on success, 1 on a fault in an input (reported as FILE:LINE: message) or
// when the output cannot be written, 2 on a bad command line.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "cpp_emitter.h"
#include "def_parser.h"
#include "file_io.h"
#include "script_parser.h"

namespace {

struct Arguments {
    std::string rc_file;
    std::string def_file;
    std::string output;
    std::string table;
};

std::optional<Arguments> parse_arguments(int argc, char** argv)
{
    Arguments args;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view option = argv[i];
        if (option == "--rc")
            args.rc_file = argv[i + 1];
        else if (option == "--def")
            args.def_file = argv[i + 1];
        else if (option == "-o")
            args.output = argv[i + 1];
        else if (option == "--table")
            args.table = argv[i + 1];
        else
            return std::nullopt;
    }
    // The name goes into C++ source: an identifier and nothing else.
    const auto identifier = [](std::string_view name) {
        const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
        if (name.empty() || !letter(name[0]))
            return false;
        for (char c : name)
            if (!letter(c) && !(c >= '0' && c <= '9'))
                return false;
        return true;
    };
    if (!args.table.empty() && !identifier(args.table))
        return std::nullopt;
    if (argc % 2 == 0 || args.rc_file.empty() || args.output.empty() || args.def_file.empty() == args.table.empty())
        return std::nullopt;
    return args;
}

int report(const rc::Diagnostic& diagnostic)
{
    std::fprintf(stderr, "%s\n", rc::format(diagnostic).c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const auto args = parse_arguments(argc, argv);
    if (!args) {
        std::fprintf(stderr, "usage: olvenar-rc --rc FILE.rc (--def FILE.def | --table NAME) -o OUT.cpp\n");
        return 2;
    }
    const auto script = rc::parse_script(args->rc_file);
    if (!script.ok())
        return report(script.error());
    std::string cpp;
    if (args->table.empty()) {
        const auto module = rc::parse_def(args->def_file);
        if (!module.ok())
            return report(module.error());
        cpp = rc::emit_cpp(script.value(), module.value());
    } else {
        cpp = rc::emit_cpp(script.value(), rc::Module{}, args->table);
    }
    if (!rc::write_file(args->output, cpp))
        return report({args->output, 0, "cannot write the file"});
    return 0;
}
