// olvenar-rc: compiles the program's resource script and module-definition file into the
// C++ source of its resource table.
//
//   olvenar-rc --rc FILE.rc --def FILE.def -o OUT.cpp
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
        else
            return std::nullopt;
    }
    if (argc % 2 == 0 || args.rc_file.empty() || args.def_file.empty() || args.output.empty())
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
        std::fprintf(stderr, "usage: olvenar-rc --rc FILE.rc --def FILE.def -o OUT.cpp\n");
        return 2;
    }
    const auto script = rc::parse_script(args->rc_file);
    if (!script.ok())
        return report(script.error());
    const auto module = rc::parse_def(args->def_file);
    if (!module.ok())
        return report(module.error());
    if (!rc::write_file(args->output, rc::emit_cpp(script.value(), module.value())))
        return report({args->output, 0, "cannot write the file"});
    return 0;
}
