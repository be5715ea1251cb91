// The password the program read last from a password edit, held by a guarded saver's backend
// for its leave to end: the guard checks it again itself. One copy, cleared when it is
// replaced, sent or dropped.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "channel/guard_channel.h"

namespace plat::guard {

class TypedPassword {
public:
    TypedPassword() = default;
    TypedPassword(const TypedPassword&) = delete;
    TypedPassword& operator=(const TypedPassword&) = delete;
    ~TypedPassword() { forget(); }

    void keep(std::string_view text);
    // The leave to end: MayEndTyped with the text kept, MayEnd with none. The caller clears it.
    Message leave() const;
    void forget();

private:
    std::optional<std::string> text_;
};

}  // namespace plat::guard
