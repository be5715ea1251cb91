// The dialog's keyboard rules over any row of controls: what Tab, the arrows and a mnemonic
// lead to is always a control that can take it, and the first such one going round from
// where the focus is.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "user/dialog/dialog_keys.h"

namespace {

using plat::dialog::ControlFacts;

void check(bool ok) {
    if (!ok) std::abort();
}

// The steps from `from` to `to` going round n places the given way (from none: from before
// the first, or after the last going back).
std::size_t steps(std::size_t n, std::optional<std::size_t> from, std::size_t to, bool backward) {
    const std::size_t start = from ? *from % n : (backward ? 0 : n - 1);
    return backward ? (start + n - to) % n : (to + n - start) % n;
}

std::size_t at_step(std::size_t n, std::optional<std::size_t> from, std::size_t k, bool backward) {
    const std::size_t start = from ? *from % n : (backward ? 0 : n - 1);
    return backward ? (start + n - k % n) % n : (start + k) % n;
}

// r is the first index after `from` (round the end) that pick takes, or none takes any.
template <class Pick>
void first_round(std::size_t n, std::optional<std::size_t> from, bool backward, std::optional<std::size_t> r, Pick pick) {
    if (!r) {
        for (std::size_t i = 0; i < n; ++i) check(!pick(i));
        return;
    }
    check(*r < n && pick(*r));
    std::size_t k = steps(n, from, *r, backward);
    if (k == 0) k = n;
    for (std::size_t j = 1; j < k; ++j) check(!pick(at_step(n, from, j, backward)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    std::vector<ControlFacts> controls(in.ConsumeIntegralInRange<std::size_t>(0, 24));
    for (ControlFacts& c : controls) {
        c.id = in.ConsumeIntegralInRange<int>(0, 8);
        c.style = (in.ConsumeBool() ? WS_TABSTOP : 0) | (in.ConsumeBool() ? WS_GROUP : 0);
        c.code = in.ConsumeIntegral<std::uint16_t>();
        c.mnemonic = in.ConsumeBool() ? static_cast<unsigned char>('A' + in.ConsumeIntegralInRange<int>(0, 3)) : 0;
        c.visible = in.ConsumeBool();
        c.enabled = in.ConsumeBool();
    }
    const plat::dialog::Controls row(controls);
    const std::size_t n = controls.size();
    const std::optional<std::size_t> from =
        n && in.ConsumeBool() ? std::optional(in.ConsumeIntegralInRange<std::size_t>(0, n - 1)) : std::nullopt;
    const bool backward = in.ConsumeBool();

    const UINT message = in.ConsumeIntegral<std::uint16_t>();
    const WPARAM key = in.ConsumeIntegral<std::uint8_t>();
    const plat::dialog::Modifiers held{in.ConsumeBool(), in.ConsumeBool()};
    plat::dialog::command_for(message, key, held, in.ConsumeIntegral<std::uint16_t>());

    const auto tab = plat::dialog::next_tab_stop(row, from, backward);
    if (n) {
        first_round(n, from, backward, tab,
                    [&](std::size_t i) { return (controls[i].style & WS_TABSTOP) && controls[i].can_take_focus(); });
    } else {
        check(!tab);
    }

    if (from) {
        const auto next = plat::dialog::next_in_group(row, *from, backward);
        std::size_t first = *from, last = *from;
        while (first > 0 && !(controls[first].style & WS_GROUP)) --first;
        while (last + 1 < n && !(controls[last + 1].style & WS_GROUP)) ++last;
        if (next) check(*next >= first && *next <= last && controls[*next].can_take_focus());
        if (!next)
            for (std::size_t i = first; i <= last; ++i) check(!controls[i].can_take_focus());
    }

    const unsigned char ch = static_cast<unsigned char>('A' + in.ConsumeIntegralInRange<int>(0, 4));
    if (const auto hit = plat::dialog::mnemonic_target(row, from, ch)) {
        check(hit->index < n);
        if (hit->action != plat::dialog::MnemonicHit::Action::Focus) check(controls[hit->index].mnemonic == ch);
        if (hit->action == plat::dialog::MnemonicHit::Action::Focus) check(controls[hit->index].can_take_focus() ||
                                                                            controls[hit->index].mnemonic == ch);
    }

    const int default_id = in.ConsumeIntegralInRange<int>(0, 8);
    if (const auto id = plat::dialog::default_command(row, from, default_id)) {
        if (from && controls[*from].push_button()) check(*id == controls[*from].id && controls[*from].enabled);
    }
    return 0;
}
