// The resource compiler: any script and module-definition text compiles or gives one
// diagnostic, and what compiles can be emitted. The program's own header and icon lie beside
// the fuzzed script, so the seeds compile whole.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

#include "cpp_emitter.h"
#include "def_parser.h"
#include "script_parser.h"

namespace {

std::filesystem::path work_dir;

void put(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "olvenar-rc-fuzz-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    work_dir = tmpl;
    for (const char* name : {"olvenar.h", "olvenar.ico"})
        std::filesystem::copy_file(std::filesystem::path(OLVENAR_RES_DIR) / name, work_dir / name);
    std::atexit([] { std::filesystem::remove_all(work_dir); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string def = in.ConsumeRandomLengthString(4096);
    put(work_dir / "fuzz.def", def);
    put(work_dir / "fuzz.rc", in.ConsumeRemainingBytesAsString());
    const auto script = rc::parse_script(work_dir / "fuzz.rc");
    const auto module = rc::parse_def(work_dir / "fuzz.def");
    if (script.ok() && module.ok()) {
        if (rc::emit_cpp(script.value(), module.value()).empty()) std::abort();
    } else if (!script.ok() && rc::format(script.error()).empty()) {
        std::abort();
    }
    return 0;
}
