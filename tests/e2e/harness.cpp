/*
 * Starts a program as a child process, waits for it, and hands back its exit code and standard
 * error; the rest prepares its input and reads its output. The two narrower runners both end in
 * run(): run_configure() writes a timed event script, builds the options and calls run_headless(),
 * which fills in the driver's path. Pictures travel as PNG files and are held as 0x00RRGGBB
 * pixels, so a written picture and one read back can be compared directly.
 */
#include "harness.h"

#include <fcntl.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <random>
#include <sstream>

extern char** environ;

namespace e2e {

// Gives nullopt when the file is missing or does not decode, so a test can assert that a picture
// was taken at all.
std::optional<Picture> read_picture(const std::filesystem::path& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return std::nullopt;
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return std::nullopt;
    Picture p;
    p.width = static_cast<int>(image.width);
    p.height = static_cast<int>(image.height);
    p.pixels.resize(static_cast<std::size_t>(p.width) * p.height);
    // Three bytes make one pixel: 255, 255, 0 becomes 0xFFFF00, with the top byte left zero.
    for (std::size_t i = 0; i < p.pixels.size(); ++i)
        p.pixels[i] = (std::uint32_t(rgb[3 * i]) << 16) | (std::uint32_t(rgb[3 * i + 1]) << 8) | rgb[3 * i + 2];
    return p;
}

bool write_picture(const std::filesystem::path& file, const Picture& p) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(p.width);
    image.height = static_cast<png_uint_32>(p.height);
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb;
    for (std::uint32_t px : p.pixels) {
        rgb.push_back(static_cast<unsigned char>(px >> 16));
        rgb.push_back(static_cast<unsigned char>(px >> 8));
        rgb.push_back(static_cast<unsigned char>(px));
    }
    return png_image_write_to_file(&image, file.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

// The standard fixes what mt19937 yields for a seed, and the mask keeps the top byte zero, as in
// pictures read from a file.
Picture noise_picture(int width, int height, std::uint32_t seed) {
    Picture p{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    std::mt19937 gen(seed);
    for (std::uint32_t& px : p.pixels) px = gen() & 0xFFFFFF;
    return p;
}

// The exit code stays -1 when the program cannot be started, and is 128 plus the signal number
// when a signal ended it: 137 for signal 9.
RunResult run(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env) {
    std::vector<std::string> storage{program};
    storage.insert(storage.end(), args.begin(), args.end());
    // The pointers lead into the strings of storage, which must not grow or change from here until
    // the spawn.
    std::vector<char*> argv;
    for (std::string& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);

    // A variable given replaces the one inherited: the first of a name is the one read.
    std::vector<std::string> given{"TZ=UTC"};
    given.insert(given.end(), env.begin(), env.end());
    // The comparison takes in the equals sign: "TZ=UTC" replaces an inherited "TZ=..." by its
    // first three characters but leaves "TZDIR=..." alone.
    const auto replaced = [&](const char* e) {
        return std::any_of(given.begin(), given.end(), [&](const std::string& g) {
            const std::size_t eq = g.find('=');
            return eq != std::string::npos && std::strncmp(e, g.c_str(), eq + 1) == 0;
        });
    };
    std::vector<std::string> env_storage;
    for (char** e = environ; *e; ++e)
        if (!replaced(*e)) env_storage.emplace_back(*e);
    env_storage.insert(env_storage.end(), given.begin(), given.end());
    std::vector<char*> envp;
    for (std::string& s : env_storage) envp.push_back(s.data());
    envp.push_back(nullptr);

    char err_name[] = "/tmp/olvenar-e2e-err-XXXXXX";
    const int err_fd = mkstemp(err_name);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, err_fd, 2);
    // With an empty standard input the child cannot wait on the terminal; its standard output
    // remains the caller's.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    RunResult result;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    close(err_fd);
    // Read only after waitpid, when the child has written all it will.
    result.err = read_file(err_name);
    unlink(err_name);
    return result;
}

RunResult run_headless(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    return run(OLVENAR_HEADLESS, args, env);
}

// Three events come at 200, 400 and 600 ms, and the stop time is then 5600 ms. The options go
// before the "--", the words after it.
RunResult run_configure(const TempDir& dir, const std::vector<std::string>& events,
                        const std::vector<std::string>& options, const std::vector<std::string>& words,
                        const std::vector<std::string>& env) {
    std::string script;
    int at = 0;
    for (const std::string& e : events) script += std::to_string(at += 200) + " " + e + "\n";
    write_file(dir / "events", script);
    std::vector<std::string> args = {"--profile-dir", dir.path().string(), "--events", (dir / "events").string(),
                                     "--stop-after", std::to_string(at + 5000)};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("--");
    args.insert(args.end(), words.begin(), words.end());
    RunResult r = run_headless(args, env);
    // 124: the driver stopped a program that still waited for input after the last event: a
    // dialog the events should have closed stayed up. Said first in what a failing test shows.
    if (r.exit_code == 124)
        r.err = "exit 124: the program still waited for input when the events ran out (a dialog stayed up); events:\n" +
                script + "driver's output:\n" + r.err;
    return r;
}

// A file that cannot be opened reads as an empty string.
std::string read_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces what the file held; the stream closes on return, so a program started next finds the
// bytes there.
void write_file(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The tm fields count years from 1900 and months from 0, and timegm takes them as UTC whatever the
// local time zone.
std::int64_t utc_seconds(const std::string& when) {
    std::tm t{};
    std::sscanf(when.c_str(), "%d-%d-%dT%d:%d:%d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min, &t.tm_sec);
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    return timegm(&t);
}

}  // namespace e2e
