/*
 * Backs a wl_buffer with a memfd mapped into this process, so that pixels drawn here are what the
 * compositor reads. create() sizes the memory before mapping it. attached() sets busy_ and the
 * compositor's release event clears it.
 */
#include "backend/wayland/wayland_shm_buffer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace plat {
const wl_buffer_listener ShmBuffer::kListener{released};

void ShmBuffer::released(void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->busy_ = false; }

std::unique_ptr<ShmBuffer> ShmBuffer::create(wl_shm* shm, int width, int height, int stride, std::uint32_t format) {
    if (width <= 0 || height <= 0 || stride < width * 4) return nullptr;
    const std::size_t size = std::size_t(stride) * height;
    const int fd = ::memfd_create("olvenar-wayland", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) return nullptr;
    std::unique_ptr<ShmBuffer> made(new ShmBuffer);
    if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
        ::close(fd);
        return nullptr;
    }
    // The compositor may not shrink what it maps either.
    ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK);
    made->data_ = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (made->data_ == MAP_FAILED) {
        made->data_ = nullptr;
        ::close(fd);
        return nullptr;
    }
    made->size_ = size;
    // The buffer keeps the pool's memory alive and libwayland duplicates the descriptor, so pool
    // and fd can both go before create() returns.
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(size));
    made->buffer_.reset(wl_shm_pool_create_buffer(pool, 0, width, height, stride, format));
    wl_shm_pool_destroy(pool);
    ::close(fd);
    made->width_ = width;
    made->height_ = height;
    made->stride_ = stride;
    // The listener holds the raw pointer, which stays valid when the unique_ptr is moved out.
    wl_buffer_add_listener(made->buffer_.get(), &kListener, made.get());
    return made;
}

ShmBuffer::~ShmBuffer() {
    buffer_.reset();
    if (data_) ::munmap(data_, size_);
}

}  // namespace plat
