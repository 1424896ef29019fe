/*
 * Keeps bitmaps as shared, immutable pixel blocks, with scale and caps held beside them in each
 * Image. Copies and resizable images share a block, while cropping and tinting build a new one.
 * Loading by name tries the files for several scales and records the outcome in the environment's
 * cache, hits and misses alike.
 */
#include "platform/graphics/image.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/graphics/graphics_environment.hpp"
#include "platform/graphics/png_codec.hpp"

namespace platform {

// Rows run top to bottom without padding, so pixel (x, y) sits at y * width + x. The code here
// relies on pixels holding exactly width * height entries.
struct Image::Data {
    SizeI size;
    std::vector<std::uint32_t> pixels;   // premultiplied 0xAARRGGBB
};

namespace {

std::optional<Bytes> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

Image::Image() : data_(std::make_shared<Data>()) {}

std::optional<Image> Image::fromPng(BytesView png, double scale) {
    auto decoded = decodePng(png);
    if (!decoded) return std::nullopt;
    return fromPixels(decoded->size, std::move(decoded->argbPremultiplied), scale);
}

Image Image::fromPixels(SizeI pixels, std::vector<std::uint32_t> argbPremultiplied, double scale) {
    auto data = std::make_shared<Data>();
    data->size = pixels;
    data->pixels = std::move(argbPremultiplied);
    // Enforces the size rule: a short buffer is filled up with transparent pixels and a long one
    // is cut.
    data->pixels.resize(static_cast<std::size_t>(pixels.width) * pixels.height);
    return Image(std::move(data), scale, {});
}

std::optional<Image> Image::named(std::string_view requested) {
    std::string name(requested);
    // The extension is dropped so that "icon" and "icon.png" share one cache entry. A name that is
    // just ".png" is left alone.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) name.resize(name.size() - 4);
    const GraphicsEnvironment& environment = GraphicsEnvironment::current();
    if (const auto* cached = environment.cachedImage(name)) return *cached;
    // Returns without caching, unlike a miss on disk.
    if (environment.imagesDirectory().empty()) return std::nullopt;

    // The screen's own scale first, then the sharper variants, then the plain file.
    int screen = std::clamp(static_cast<int>(std::lround(environment.screenScale())), 1, 3);
    std::vector<int> order{screen};
    // A screen scale of 2 gives the order 2, 3, 1; a scale of 1 gives 1, 3, 2.
    for (int s = 3; s >= 1; --s)
        if (s != screen) order.push_back(s);
    std::optional<Image> found;
    for (int s : order) {
        std::string path = environment.imagesDirectory() + "/" + name + (s == 1 ? "" : "@" + std::to_string(s) + "x") + ".png";
        if (auto bytes = readFile(path)) {
            found = fromPng(*bytes, s);
            // A file that exists but does not decode does not end the search; the next variant is
            // tried.
            if (found) break;
        }
    }
    // A miss is stored as well, so the files are not probed again and an image added later under
    // this name is not noticed.
    environment.cacheImage(name, found);
    return found;
}

Size Image::size() const { return {data_->size.width / scale_, data_->size.height / scale_}; }
double Image::scale() const { return scale_; }
SizeI Image::pixelSize() const { return data_->size; }
EdgeInsets Image::capInsets() const { return caps_; }
const std::vector<std::uint32_t>& Image::argbPremultiplied() const { return data_->pixels; }

Image Image::resizable(EdgeInsets caps) const { return Image(data_, scale_, caps); }

Image Image::cropped(RectI r) const {
    int x0 = std::clamp(r.x, 0, data_->size.width), y0 = std::clamp(r.y, 0, data_->size.height);
    // Using x0 and y0 as lower bounds keeps the size from going negative: a rectangle outside the
    // image gives an empty one. On an image 10 wide, x = -2 with width 5 covers columns 0 to 2.
    int x1 = std::clamp(r.x + r.width, x0, data_->size.width), y1 = std::clamp(r.y + r.height, y0, data_->size.height);
    auto data = std::make_shared<Data>();
    data->size = {x1 - x0, y1 - y0};
    data->pixels.reserve(static_cast<std::size_t>(data->size.width) * data->size.height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) data->pixels.push_back(data_->pixels[static_cast<std::size_t>(y) * data_->size.width + x]);
    // The caps are dropped, since they described the uncropped image.
    return Image(std::move(data), scale_, {});
}

Image Image::tinted(const Color& color) const {
    Rgba c = *color.rgba();
    // A tinted pixel depends on the source's alpha alone: one per alpha value.
    std::array<std::uint32_t, 256> byAlpha;
    for (std::uint32_t sourceAlpha = 0; sourceAlpha < 256; ++sourceAlpha) {
        // The source's alpha scales the colour's own. Alpha 128 under pure red at 0.5 gives 64,
        // and with the channels premultiplied the pixel is 0x40400000.
        double a = sourceAlpha / 255.0 * c.alpha;
        auto channel = [&](double v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * a * 255)); };
        std::uint32_t alpha = static_cast<std::uint32_t>(std::lround(a * 255));
        byAlpha[sourceAlpha] = alpha << 24 | channel(c.red) << 16 | channel(c.green) << 8 | channel(c.blue);
    }
    auto data = std::make_shared<Data>();
    data->size = data_->size;
    data->pixels.reserve(data_->pixels.size());
    for (std::uint32_t p : data_->pixels) data->pixels.push_back(byAlpha[(p >> 24) & 0xff]);
    return Image(std::move(data), scale_, caps_);
}

Rgba Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= data_->size.width || y >= data_->size.height) return {0, 0, 0, 0};
    std::uint32_t p = data_->pixels[static_cast<std::size_t>(y) * data_->size.width + x];
    double a = ((p >> 24) & 0xff) / 255.0;
    // A fully transparent pixel has no colour to recover, and dividing by its alpha would be a
    // division by zero.
    if (a == 0) return {0, 0, 0, 0};
    // Undoes the premultiplication: 0x80400000 has red 64/255 over alpha 128/255, which is 0.5.
    // The cap at 1 covers pixels whose channel exceeds their alpha.
    auto channel = [&](int shift) { return std::min(1.0, ((p >> shift) & 0xff) / 255.0 / a); };
    return {channel(16), channel(8), channel(0), a};
}

Bytes Image::png() const { return encodePng(data_->size, data_->pixels); }

}  // namespace platform
