/*
 * Converts between PNG byte streams in memory and 32-bit premultiplied pixels through libpng.
 * Decoding has libpng turn what the file stores into rows of 8-bit RGBA and then premultiplies
 * them; encoding undoes the premultiplication and writes RGBA. The callbacks read from a Reader or
 * append to a Bytes that the calling function owns. A libpng error jumps back to that function's
 * setjmp, which frees the libpng structs and returns an empty result.
 */
#include "platform/graphics/png_codec.hpp"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

namespace platform {

namespace {

struct Reader {
    BytesView data;
    std::size_t offset = 0;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
    // The subtraction cannot wrap, because offset stays at or below the size. png_error does not
    // return, so a short read copies nothing.
    if (reader->data.size() - reader->offset < length) png_error(png, "truncated PNG");
    std::memcpy(out, reader->data.data() + reader->offset, length);
    reader->offset += length;
}

void writeToMemory(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void flushNothing(png_structp) {}

// round(c · a / 255), exact for 8-bit values.
std::uint32_t premultiply(std::uint32_t c, std::uint32_t a) {
    // For c = 255 and a = 128, t is 32640 and (32640 + 127 + 128) >> 8 gives 128.
    std::uint32_t t = c * a;
    return (t + (t >> 8) + 0x80) >> 8;
}

// round(c · 255 / a), for a > 0.
std::uint32_t unpremultiply(std::uint32_t c, std::uint32_t a) {
    // Adding a / 2 rounds to nearest: c = 64 and a = 128 give (16320 + 64) / 128 = 128. The cap
    // catches a c greater than a, which correctly premultiplied data does not hold.
    return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a);
}

}  // namespace

std::optional<DecodedPng> decodePng(BytesView data) {
    // The check consumes nothing: the reader below starts at offset 0, and libpng reads the
    // signature again itself.
    if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0) return std::nullopt;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return std::nullopt;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return std::nullopt;
    }
    // Declared ahead of the setjmp, as are the buffers, so an error jump does not leave their
    // scope.
    Reader reader{data};
    DecodedPng decoded;
    std::vector<png_byte> rgba;
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return std::nullopt;
    }
    png_set_read_fn(png, &reader, readFromMemory);
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    int colorType = png_get_color_type(png, info), bitDepth = png_get_bit_depth(png, info);
    // Everything to 8-bit RGBA.
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_scale_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Gives pixels without alpha an opaque fourth byte; those that have alpha by now are left
    // alone.
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // From here on info describes the converted rows, so this has to follow the transforms and
    // precede the row size check.
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) png_error(png, "unexpected row size");

    rgba.resize(static_cast<std::size_t>(width) * height * 4);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = rgba.data() + static_cast<std::size_t>(y) * width * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);

    decoded.size = {static_cast<int>(width), static_cast<int>(height)};
    decoded.argbPremultiplied.reserve(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        std::uint32_t a = rgba[i + 3];
        decoded.argbPremultiplied.push_back(a << 24 | premultiply(rgba[i], a) << 16 | premultiply(rgba[i + 1], a) << 8 |
                                            premultiply(rgba[i + 2], a));
    }
    return decoded;
}

// Expects width × height pixels in row order without padding, since the row pointers are worked
// out from the size alone.
Bytes encodePng(SizeI size, const std::vector<std::uint32_t>& pixels) {
    if (pixels.empty() || size.width <= 0 || size.height <= 0) return {};
    std::vector<png_byte> rgba;
    rgba.reserve(pixels.size() * 4);
    // Zero alpha has no colour to recover and would divide by zero, so such a pixel becomes four
    // zero bytes. As an example, 0x80400000 becomes red 128, green 0, blue 0, alpha 128.
    for (std::uint32_t p : pixels) {
        std::uint32_t a = p >> 24;
        for (int shift : {16, 8, 0})
            rgba.push_back(static_cast<png_byte>(a == 0 ? 0 : unpremultiply((p >> shift) & 0xff, a)));
        rgba.push_back(static_cast<png_byte>(a));
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return {};
    }
    Bytes out;
    std::vector<png_bytep> rows(size.height);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, writeToMemory, flushNothing);
    png_set_IHDR(png, info, size.width, size.height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    for (int y = 0; y < size.height; ++y) rows[y] = rgba.data() + static_cast<std::size_t>(y) * size.width * 4;
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace platform
