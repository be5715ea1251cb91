/*
 * Shares one atomic 64-bit time stamp between two processes through a sealed memory file. create
 * makes and maps the file, its descriptor is handed to the other process, and open checks and maps
 * it there; after that stamp and last are a plain store and load on the same word. Each BeatPage
 * owns its mapping and, on the creating side, the descriptor until close_fd.
 */
#include "channel/guard_beat.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace plat::guard {
namespace {

// Nanoseconds of the steady clock; 0 stands for no stamp yet.
using Word = std::atomic<std::int64_t>;
// An atomic that needed a lock would keep it in each process's own memory, where it could not
// guard the shared word.
static_assert(Word::is_always_lock_free, "the page is shared between processes");

Word* map(int fd) {
    void* p = ::mmap(nullptr, sizeof(Word), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return p == MAP_FAILED ? nullptr : static_cast<Word*>(p);
}

}  // namespace

std::optional<BeatPage> BeatPage::create() {
    const int fd = ::memfd_create("olvenar-beat", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) return std::nullopt;
    // Its size sealed, so that no side can shrink it under the other's mapping.
    Word* word = nullptr;
    // The size has to be set before the seals forbid changing it, and F_SEAL_SEAL then keeps the
    // set of seals as it is. The new bytes read as zero, which last takes as no stamp.
    if (::ftruncate(fd, sizeof(Word)) != 0 || ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0 ||
        !(word = map(fd))) {
        ::close(fd);
        return std::nullopt;
    }
    return BeatPage(fd, word);
}

std::optional<BeatPage> BeatPage::open(int fd) {
    if (fd < 0) return std::nullopt;
    struct stat st {};
    Word* word = nullptr;
    // A page of the guardian's size, sealed so: anything else is not one.
    const int seals = ::fcntl(fd, F_GET_SEALS);
    // seals is -1 for a descriptor that cannot have seals, and -1 has every bit set, so the sign
    // is tested before the mask.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == static_cast<off_t>(sizeof(Word)) && seals >= 0 &&
        (seals & F_SEAL_SHRINK))
        word = map(fd);
    ::close(fd);
    if (!word) return std::nullopt;
    // The mapping outlives the closed descriptor, so this side holds none.
    return BeatPage(-1, word);
}

BeatPage::BeatPage(BeatPage&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), word_(std::exchange(other.word_, nullptr)) {}

BeatPage& BeatPage::operator=(BeatPage&& other) noexcept {
    if (this != &other) {
        close_fd();
        // The old page is released before the other's is taken over, or its mapping would leak.
        if (word_) ::munmap(word_, sizeof(Word));
        fd_ = std::exchange(other.fd_, -1);
        word_ = std::exchange(other.word_, nullptr);
    }
    return *this;
}

BeatPage::~BeatPage() {
    close_fd();
    if (word_) ::munmap(word_, sizeof(Word));
    word_ = nullptr;
}

void BeatPage::close_fd() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// Needs a mapped page, so not one that has been moved from. Relaxed order is enough, as the word
// announces no other data.
void BeatPage::stamp(std::chrono::steady_clock::time_point when) {
    word_->store(std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count(),
                 std::memory_order_relaxed);
}

std::optional<std::chrono::steady_clock::time_point> BeatPage::last() const {
    const std::int64_t ns = word_->load(std::memory_order_relaxed);
    if (ns == 0) return std::nullopt;
    return std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::nanoseconds(ns)));
}

}  // namespace plat::guard
