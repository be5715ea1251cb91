/*
 * Turns the bytes of an icon file into one image of 32-bit pixels. read_icon checks the directory,
 * has read_entry validate every image in it, and passes the best one to decode. All size checks
 * happen in read_entry, which is why decode can slice the data without checking again. An Entry
 * only views the caller's bytes, so they must stay alive until decode has copied the pixels out.
 */
#include "icon_reader.h"

#include <optional>

namespace rc {
namespace {

constexpr std::size_t directory_header_size = 6;
constexpr std::size_t directory_entry_size = 16;
constexpr std::size_t bitmap_header_size = 40;
constexpr int max_side = 256;

// Reads little-endian, so the bytes 34 12 give 0x1234. The caller must make sure that both bytes
// exist.
std::uint32_t u16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return bytes[at] | (bytes[at + 1] << 8);
}

std::uint32_t u32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return u16(bytes, at) | (u16(bytes, at + 2) << 16);
}

std::size_t row_stride(int width, int bits)
{
    // Rows are padded to whole 32-bit words: 48 pixels of 4 bits are 192 bits, so 24 bytes, while
    // 20 pixels of 1 bit still take 4 bytes.
    return (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
}

// One image of the directory, its bitmap header checked.
struct Entry {
    std::span<const std::uint8_t> data;
    std::size_t header_size = 0;
    int width = 0;
    int height = 0;
    int bits = 0;
    std::size_t colours = 0;
};

Outcome<Entry, std::string> read_entry(std::span<const std::uint8_t> file, std::size_t at)
{
    const std::size_t size = u32(file, at + 8);
    const std::size_t offset = u32(file, at + 12);
    // Testing the offset first keeps the subtraction from wrapping around; adding offset and size
    // instead could overflow where size_t has 32 bits.
    if (offset > file.size() || size > file.size() - offset)
        return std::string("an image lies outside the file");
    Entry entry;
    entry.data = file.subspan(offset, size);
    const auto data = entry.data;
    if (data.size() >= 4 && data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G')
        return std::string("PNG images are not supported");
    if (data.size() < bitmap_header_size)
        return std::string("an image is too short for its bitmap header");
    entry.header_size = u32(data, 0);
    // Read as signed, so that a negative width or height is caught by the range check rather than
    // taken for a huge size.
    const auto width = static_cast<std::int32_t>(u32(data, 4));
    const auto height = static_cast<std::int32_t>(u32(data, 8));
    entry.bits = static_cast<int>(u16(data, 14));
    if (entry.header_size < bitmap_header_size || entry.header_size > data.size())
        return std::string("an image has a bad bitmap header size");
    // The stored height counts the colour rows and the mask rows together, so it must be even: 64
    // stands for an image 32 pixels high.
    if (width <= 0 || width > max_side || height <= 0 || height % 2 != 0 || height / 2 > max_side)
        return std::string("an image has a bad size");
    if (u16(data, 12) != 1 || u32(data, 16) != 0)
        return std::string("only uncompressed single-plane images are supported");
    if (entry.bits != 1 && entry.bits != 4 && entry.bits != 8)
        return std::string("only images of 1, 4 or 8 bits per pixel are supported");
    entry.width = width;
    entry.height = height / 2;  // the XOR image above the AND mask
    const std::size_t palette_max = std::size_t{1} << entry.bits;
    const std::size_t used = u32(data, 32);
    if (used > palette_max)
        return std::string("an image's palette is too large");
    // A count of 0 means a full palette, 16 colours at 4 bits per pixel for example.
    entry.colours = used == 0 ? palette_max : used;
    // Header, four bytes per palette colour, then the colour rows and the mask rows. decode relies
    // on all of it being present.
    const std::size_t needed = entry.header_size + 4 * entry.colours +
                               (row_stride(entry.width, entry.bits) + row_stride(entry.width, 1)) * entry.height;
    if (needed > data.size())
        return std::string("an image is truncated");
    return entry;
}

Outcome<Image, std::string> decode(const Entry& entry)
{
    const auto palette = entry.data.subspan(entry.header_size, 4 * entry.colours);
    const std::size_t xor_stride = row_stride(entry.width, entry.bits);
    const std::size_t and_stride = row_stride(entry.width, 1);
    const auto xor_rows = entry.data.subspan(entry.header_size + palette.size(), xor_stride * entry.height);
    const auto and_rows = entry.data.subspan(entry.header_size + palette.size() + xor_rows.size(), and_stride * entry.height);
    const unsigned index_mask = (1u << entry.bits) - 1;

    Image image;
    image.width = entry.width;
    image.height = entry.height;
    image.pixels.reserve(static_cast<std::size_t>(entry.width) * entry.height);
    for (int y = 0; y < entry.height; ++y) {
        // Rows are stored bottom to top.
        const std::size_t row = static_cast<std::size_t>(entry.height - 1 - y);
        const auto colour_row = xor_rows.subspan(row * xor_stride, xor_stride);
        const auto mask_row = and_rows.subspan(row * and_stride, and_stride);
        for (int x = 0; x < entry.width; ++x) {
            // The leftmost pixel is the highest bit: pixel 10 is bit 5 of byte 1. A masked pixel
            // becomes 0, fully transparent, and its colour index is never looked at.
            if ((mask_row[x / 8] >> (7 - x % 8)) & 1) {
                image.pixels.push_back(0);
                continue;
            }
            const std::size_t bit = static_cast<std::size_t>(x) * entry.bits;
            // At 4 bits, pixel 2 starts at bit 8 and takes the high half of byte 1 (shift 4);
            // pixel 3 starts at bit 12 and takes the low half (shift 0).
            const unsigned index = (colour_row[bit / 8] >> (8 - entry.bits - bit % 8)) & index_mask;
            // Needed because a palette may be shorter than the bit depth allows: with 10 colours
            // at 4 bits, indices 10 to 15 have no entry.
            if (index >= entry.colours)
                return "a pixel uses colour " + std::to_string(index) + ", beyond the palette";
            const auto quad = palette.subspan(std::size_t{4} * index, 4);  // blue, green, red, unused
            // The top byte is the alpha, 255 for every pixel the mask leaves visible.
            image.pixels.push_back(0xFF000000u | (quad[2] << 16) | (quad[1] << 8) | quad[0]);
        }
    }
    return image;
}

}  // namespace

Outcome<Image, std::string> read_icon(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < directory_header_size || u16(bytes, 0) != 0 || u16(bytes, 2) != 1)
        return std::string("not an icon file");
    const std::size_t count = u16(bytes, 4);
    if (count == 0)
        return std::string("the icon file holds no image");
    if (bytes.size() < directory_header_size + count * directory_entry_size)
        return std::string("the icon directory is truncated");
    std::optional<Entry> best;
    for (std::size_t i = 0; i < count; ++i) {
        auto entry = read_entry(bytes, directory_header_size + i * directory_entry_size);
        // One bad image fails the whole file, even if a different one would have been chosen.
        if (!entry.ok())
            return entry.error();
        const Entry& candidate = entry.value();
        const auto area = candidate.width * candidate.height;
        // A full tie keeps the earlier image. Given 32x32 at 4 bits, 32x32 at 8 bits and 16x16 at
        // 8 bits, the second wins.
        if (!best || area > best->width * best->height || (area == best->width * best->height && candidate.bits > best->bits))
            best = candidate;
    }
    // best is set here, because count is at least 1 and the first entry that passes is always
    // taken.
    return decode(*best);
}

}  // namespace rc
