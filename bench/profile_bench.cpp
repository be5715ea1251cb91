// Loading a 16 MiB control.ini, the largest the store reads: the saver's look-ups at start
// (the first one reads and parses the file) beside reading the same bytes and memcpy of them.
// "held" is the heap the store keeps for the loaded file, as a multiple of the file's size.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kernel/profile_store.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kSize = 16u << 20;
const std::string kSaverSection = "[Screen Saver.Olvenar Dad4]\nSpeed=250\nFontHeight=-48\nFontFaceName=Arial\n";

// The keys LoadSettings and the intro read, in their order.
const char* const kLookups[] = {"Speed",          "PWProtected",       "FontHeight",   "FontWidth",
                                "FontEscapement", "FontOrientation",   "FontWeight",   "FontItalic",
                                "FontUnderline",  "FontStrikeOut",     "FontCharSet",  "FontOutPrecision",
                                "FontClipPrecision", "FontQuality",    "FontPitchAndFamily", "FontFaceName"};

// A folder holding a control.ini of 16 MiB: filler, then the saver's own section.
class BigProfile {
public:
    // head, then filler lines, then the saver's own section with three keys.
    explicit BigProfile(const std::string& filler_line, const std::string& head = "") {
        std::string tmpl = (fs::temp_directory_path() / "olvenar-bench-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        dir_ = tmpl;
        std::string bytes;
        bytes.reserve(kSize);
        bytes += head;
        while (bytes.size() + filler_line.size() + kSaverSection.size() <= kSize) bytes += filler_line;
        bytes += kSaverSection;
        std::ofstream(dir_ / "control.ini", std::ios::binary) << bytes;
        size_ = bytes.size();
    }
    ~BigProfile() { fs::remove_all(dir_); }
    const fs::path& dir() const { return dir_; }
    std::size_t size() const { return size_; }

private:
    fs::path dir_;
    std::size_t size_ = 0;
};

void run_load(benchmark::State& state, const std::string& filler_line, const std::string& head = "") {
    const BigProfile profile(filler_line, head);
    double held = 0;
    for (auto _ : state) {
        const std::size_t before = mallinfo2().uordblks;
        plat::ProfileStore store(profile.dir());
        for (const char* key : kLookups) benchmark::DoNotOptimize(store.get("control.ini", "Screen Saver.Olvenar Dad4", key));
        benchmark::DoNotOptimize(store.get("control.ini", "Screen Saver.Olvenar", "introType"));
        held = static_cast<double>(mallinfo2().uordblks - before) / static_cast<double>(profile.size());
    }
    state.counters["held"] = held;
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(profile.size()));
}

// A file bloated with empty lines, the case that once took half a minute and a gigabyte.
void BM_ProfileLoad16MiBNewlines(benchmark::State& state) { run_load(state, "\n"); }
BENCHMARK(BM_ProfileLoad16MiBNewlines)->Unit(benchmark::kMillisecond);

// One section of short keys before the saver's: every look-up of a missing key there
// passes its lines.
void BM_ProfileLoad16MiBShortKeys(benchmark::State& state) { run_load(state, "[k]\na=1\n"); }
BENCHMARK(BM_ProfileLoad16MiBShortKeys)->Unit(benchmark::kMillisecond);

// The saver's own section swollen with other keys: the keys it looks for are missing, so
// every look-up passes all of its lines.
void BM_ProfileLoad16MiBOneBigSection(benchmark::State& state) { run_load(state, "a=1\n", kSaverSection); }
BENCHMARK(BM_ProfileLoad16MiBOneBigSection)->Unit(benchmark::kMillisecond);

// Many sections: finding one passes every header.
void BM_ProfileLoad16MiBSections(benchmark::State& state) { run_load(state, "[s]\n"); }
BENCHMARK(BM_ProfileLoad16MiBSections)->Unit(benchmark::kMillisecond);

void BM_ReadFile16MiB(benchmark::State& state) {
    const BigProfile profile("\n");
    for (auto _ : state) {
        std::ifstream in(profile.dir() / "control.ini", std::ios::binary);
        std::string bytes(profile.size(), '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(profile.size()));
}
BENCHMARK(BM_ReadFile16MiB)->Unit(benchmark::kMillisecond);

void BM_Memcpy16MiB(benchmark::State& state) {
    std::vector<char> from(kSize, '\n'), to(kSize);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kSize);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kSize));
}
BENCHMARK(BM_Memcpy16MiB)->Unit(benchmark::kMillisecond);

}  // namespace
