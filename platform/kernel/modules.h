// Modules: the program and the platform's own parts that bring resources (the message box,
// the Font dialog, tests' fixtures). An instance handle names one module's resource tables.
#pragma once

#include <cstdint>
#include <vector>

#include "kernel/handle_table.h"
#include "kernel/resources.h"
#include "win.h"

namespace plat {

class ModuleRegistry {
public:
    // The instance of the module with these tables, registered on first use. Modules live as
    // long as the platform, so an instance never goes stale.
    HINSTANCE instance_of(const ResourceTable& table) {
        for (std::size_t i = 0; i < tables_.size(); ++i)
            if (tables_[i] == &table) return handle(i);
        if (tables_.size() >= kMaxModules) return 0;
        tables_.push_back(&table);
        return handle(tables_.size() - 1);
    }

    const ResourceTable* find(HINSTANCE instance) const {
        const std::size_t index = index_of(instance);
        return index ? tables_[index - 1] : nullptr;
    }

    // 1 and up for a module's instance, 0 for anything else.
    std::size_t index_of(HINSTANCE instance) const {
        if ((instance >> 28) != static_cast<std::uint32_t>(HandleKind::Instance)) return 0;
        const std::size_t index = instance & 0xFFFF;
        return index >= 1 && index <= tables_.size() ? index : 0;
    }

private:
    static constexpr std::size_t kMaxModules = 0xFFF;

    static HINSTANCE handle(std::size_t i) {
        return (static_cast<std::uint32_t>(HandleKind::Instance) << 28) | static_cast<std::uint32_t>(i + 1);
    }

    std::vector<const ResourceTable*> tables_;
};

}  // namespace plat
