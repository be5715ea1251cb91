#include "channel/typed_password.h"

#include <cstdint>
#include <span>

namespace plat::guard {

void TypedPassword::keep(std::string_view text) {
    forget();
    // Room for the longest text first, so that no copy of it is left behind by a growth.
    text_.emplace();
    text_->reserve(kMaxTyped);
    text_->assign(text.substr(0, kMaxTyped));
}

Message TypedPassword::leave() const { return text_ ? may_end_typed(*text_) : Message{.kind = Kind::MayEnd}; }

void TypedPassword::forget() {
    if (!text_) return;
    clear(std::span(reinterpret_cast<std::uint8_t*>(text_->data()), text_->size()));
    text_.reset();
}

}  // namespace plat::guard
