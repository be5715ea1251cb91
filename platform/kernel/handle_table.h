// Handles: small numbers naming objects of one kind, checked on every use. A handle carries
// its kind and a generation, so a stale or foreign handle finds nothing. Objects keep their
// address while they live (the slots are a deque, which never moves what it holds), so a
// pointer taken before a window procedure runs still names the same object if it survived.
#pragma once

#include <cstdint>
#include <optional>
#include <deque>

#include "base/verify.h"

namespace plat {

enum class HandleKind : std::uint32_t { Window = 1, DC = 2, GdiObject = 3, Instance = 4, Icon = 5, Menu = 6 };

template <class T>
class HandleTable {
public:
    explicit HandleTable(HandleKind kind) : kind_(static_cast<std::uint32_t>(kind)) { PLAT_VERIFY(kind_ > 0 && kind_ < 16); }

    std::uint32_t insert(T value) {
        std::size_t index = 0;
        while (index < slots_.size() && slots_[index].value) ++index;
        if (index == slots_.size()) {
            if (index >= kMaxSlots) return 0;
            slots_.emplace_back();
        }
        Slot& slot = slots_[index];
        slot.generation = (slot.generation + 1) & kGenerationMask;
        slot.value.emplace(std::move(value));
        return (kind_ << 28) | (slot.generation << 16) | static_cast<std::uint32_t>(index + 1);
    }

    T* get(std::uint32_t handle) {
        Slot* slot = find(handle);
        return slot ? &*slot->value : nullptr;
    }
    const T* get(std::uint32_t handle) const { return const_cast<HandleTable*>(this)->get(handle); }

    bool erase(std::uint32_t handle) {
        Slot* slot = find(handle);
        if (!slot) return false;
        slot->value.reset();
        return true;
    }

    template <class F>
    void for_each(F&& f) {
        for (std::size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].value) f(handle_of(i), *slots_[i].value);
    }

private:
    static constexpr std::uint32_t kGenerationMask = 0xFFF;
    static constexpr std::size_t kMaxSlots = 0xFFFF;

    struct Slot {
        std::uint32_t generation = 0;
        std::optional<T> value;
    };

    std::uint32_t handle_of(std::size_t index) const {
        PLAT_VERIFY(index < slots_.size() && slots_[index].value);
        return (kind_ << 28) | (slots_[index].generation << 16) | static_cast<std::uint32_t>(index + 1);
    }

    Slot* find(std::uint32_t handle) {
        if ((handle >> 28) != kind_) return nullptr;
        const std::uint32_t index = (handle & 0xFFFF);
        if (index == 0 || index > slots_.size()) return nullptr;
        Slot& slot = slots_[index - 1];
        if (!slot.value || slot.generation != ((handle >> 16) & kGenerationMask)) return nullptr;
        return &slot;
    }

    std::uint32_t kind_;
    std::deque<Slot> slots_;
};

}  // namespace plat
