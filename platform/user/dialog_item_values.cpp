// Reading and setting a dialog's controls by their ids: texts, numbers and check marks.
#include <string>

#include "user/dialog_int.h"
#include <cstdint>

#include "win.h"

namespace plat {

std::optional<int> parse_item_int(std::string_view text, bool is_signed) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t i = 0;
    while (i < text.size() && blank(text[i])) ++i;
    // When unsigned, a minus sign is not consumed, so "-5" stops at the digit check and gives
    // nothing.
    const bool negative = is_signed && i < text.size() && text[i] == '-';
    if (negative) ++i;
    long value = 0;
    const std::size_t digits = i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, so value never passes 655359 and a long row of digits cannot
        // overflow it.
        if (value > 65535) return std::nullopt;
    }
    if (i == digits) return std::nullopt;
    while (i < text.size() && blank(text[i])) ++i;
    if (i != text.size()) return std::nullopt;
    if (negative) value = -value;
    // The limit in the loop is the unsigned one. Signed "40000" passes there and is refused here,
    // while "-32768" is accepted.
    if (is_signed && (value < -32768 || value > 32767)) return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace plat

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) {
    const HWND item = GetDlgItem(dialog, id);
    if (!item) return FALSE;
    SetWindowText(item, text ? text : "");
    return TRUE;
}

void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    // Only the low 16 bits are shown: 65535 is written as "-1" when signed, and 70000 as "4464"
    // when unsigned.
    const std::string text = isSigned ? std::to_string(static_cast<std::int16_t>(value)) : std::to_string(value & 0xFFFF);
    SetDlgItemText(dialog, id, text.c_str());
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    // A text that fills the buffer may have been cut short, so only lengths up to 30 are parsed.
    char text[32];
    std::optional<int> value;
    // A text longer than any 16-bit number is no number.
    if (GetDlgItem(dialog, id) && GetDlgItemText(dialog, id, text, sizeof text) < static_cast<int>(sizeof text) - 1)
        value = plat::parse_item_int(text, isSigned != 0);
    if (translated) *translated = value ? TRUE : FALSE;
    // 0 is also the answer on failure; only translated tells it from a real zero.
    return value ? static_cast<UINT>(*value) : 0;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    return static_cast<UINT>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    // Tested first so that a missing control is reported as FALSE.
    if (!GetDlgItem(dialog, id)) return FALSE;
    SendDlgItemMessage(dialog, id, BM_SETCHECK, check, 0);
    return TRUE;
}
