// A picture the compositor reads from memory shared with it (wl_shm): one wl_buffer over a
// memfd mapping, in the platform's own pixel format (0x00RRGGBB, XRGB8888). It knows when
// the compositor is done reading it, so the saver never draws into a buffer on screen.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <span>

#include "backend/wayland/wl_handle.h"

namespace plat {

class ShmBuffer {
public:
    // None when the memory cannot be had; format is a wl_shm format code.
    static std::unique_ptr<ShmBuffer> create(wl_shm* shm, int width, int height, int stride, std::uint32_t format);
    ~ShmBuffer();
    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;

    wl_buffer* buffer() const { return buffer_.get(); }
    int width() const { return width_; }
    int height() const { return height_; }
    int stride() const { return stride_; }
    std::uint32_t* row(int y) { return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(data_) + std::size_t(y) * stride_); }
    // Attached and committed: the compositor may read it until it releases it.
    void attached() { busy_ = true; }
    bool busy() const { return busy_; }

private:
    ShmBuffer() = default;
    static void released(void* data, wl_buffer*);
    static const wl_buffer_listener kListener;

    WlHandle<wl_buffer> buffer_;
    void* data_ = nullptr;
    std::size_t size_ = 0;
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    bool busy_ = false;
};

}  // namespace plat
