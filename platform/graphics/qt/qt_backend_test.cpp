// The Qt back end: pixels drawn by QtContext through BitmapContext, images,
// and the Qt text engine's properties (not its exact pixels).
#include <gtest/gtest.h>

#include <fstream>

#include "platform/graphics/qt/bitmap_context.hpp"
#include "platform/testing/graphics/graphics_test_support.hpp"
#include "platform/graphics/qt/gui_application.hpp"
#include "platform/graphics/qt/qt_text_engine.hpp"
#include "platform/graphics/text_layout.hpp"

namespace platform {
namespace {

::testing::AssertionResult near(Rgba got, Rgba want, double tolerance = 0.02) {
    // Compares the components one by one. The default tolerance is about five steps of an 8-bit
    // channel (0.02 × 255 = 5.1), which absorbs rounding such as 0.5 being stored as 128 / 255.
    if (std::abs(got.red - want.red) <= tolerance && std::abs(got.green - want.green) <= tolerance &&
        std::abs(got.blue - want.blue) <= tolerance && std::abs(got.alpha - want.alpha) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << got.red << "," << got.green << "," << got.blue << "," << got.alpha;
}

// Draws at scale 1, so `size` counts pixels; `scale` is passed on only to the resulting image.
Image solid(SizeI size, Rgba c, double scale = 1) {
    BitmapContext bitmap(size, 1);
    bitmap.context().fillRect(Rect(0, 0, size.width, size.height), Color::rgba(c.red, c.green, c.blue, c.alpha));
    return bitmap.image(scale);
}

class QtBackendTest : public GraphicsTest {};

TEST_F(QtBackendTest, FillsClipsAndAlphaLandOnThePixelsAtScale) {
    // Drawing below is in points but pixel() counts pixels, so the positions checked are twice the
    // points drawn.
    BitmapContext bitmap({40, 40}, 2);   // 20 × 20 points
    Context& c = bitmap.context();
    c.fillRect(Rect(0, 0, 20, 20), Color::white(1));
    c.save();
    c.clipRect(Rect(0, 0, 10, 20));
    c.fillRect(Rect(0, 0, 20, 10), Color::rgba(1, 0, 0));
    c.restore();
    c.save();
    // Blue at half opacity over the opaque white gives red and green 0.5 × 0 + 0.5 × 1 = 0.5 and
    // blue 1, which is the value expected at pixel (5, 25). The restore puts full opacity back for
    // the green square.
    c.setAlpha(0.5);
    c.fillRect(Rect(0, 10, 10, 10), Color::rgba(0, 0, 1));
    c.restore();
    {
        // The fill has to happen inside this scope, as the appearance ends with the block, before
        // the pixels are read.
        AppearanceScope dark(Appearance::Dark);
        c.fillRect(Rect(10, 10, 10, 10), Color::dynamic(Color::white(1), Color::rgba(0, 1, 0)));
    }
    Image image = bitmap.image();
    EXPECT_EQ(image.size(), (Size{20, 20}));
    EXPECT_TRUE(near(image.pixel(5, 5), {1, 0, 0, 1}));
    // This pixel is the point (12.5, 2.5): inside the red rectangle, which is 20 points wide, but
    // right of the clip's edge at 10.
    EXPECT_TRUE(near(image.pixel(25, 5), {1, 1, 1, 1}));    // clipped away
    EXPECT_TRUE(near(image.pixel(5, 25), {0.5, 0.5, 1, 1}));
    EXPECT_TRUE(near(image.pixel(30, 30), {0, 1, 0, 1}));   // the dark variant
}

TEST_F(QtBackendTest, MaskClipFillsTheShapeOfAnImage) {
    // A mask whose left half is opaque: filling through it tints that half only.
    BitmapContext maskBitmap({8, 8}, 1);
    // Black on purpose: the mask counts by its alpha, so the fill through it must still come out
    // pure red.
    maskBitmap.context().fillRect(Rect(0, 0, 4, 8), Color::white(0));
    Image mask = maskBitmap.image();

    BitmapContext bitmap({16, 16}, 1);
    Context& c = bitmap.context();
    c.save();
    // The 8 pixel mask is stretched over 16, which puts the border between its opaque and clear
    // halves at x = 8; the checks at x = 3 and x = 12 lie on either side.
    c.clipToMask(mask, Rect(0, 0, 16, 16));
    c.fillRect(Rect(0, 0, 16, 16), Color::rgba(1, 0, 0));
    // The masked fill reaches the bitmap at this restore, so image() has to come after it.
    c.restore();
    c.fillRect(Rect(0, 14, 16, 2), Color::rgba(0, 0, 1));   // after the restore: unmasked
    Image out = bitmap.image();
    EXPECT_TRUE(near(out.pixel(3, 3), {1, 0, 0, 1}));
    EXPECT_EQ(out.pixel(12, 3).alpha, 0);
    // Column 12 lies in the clear half of the mask, so blue here shows that the mask ended with
    // the restore.
    EXPECT_TRUE(near(out.pixel(12, 15), {0, 0, 1, 1}));

    // The tint's own alpha of 0.5 carries over to the opaque half, while the clear half stays
    // clear.
    Image tinted = mask.tinted(Color::rgba(0, 1, 0, 0.5));
    EXPECT_TRUE(near(tinted.pixel(1, 1), {0, 1, 0, 0.5}));
    EXPECT_EQ(tinted.pixel(6, 1).alpha, 0);
}

TEST_F(QtBackendTest, GradientsExtendOnlyWhereAsked) {
    for (bool extend : {false, true}) {
        BitmapContext bitmap({30, 4}, 1);
        // The gradient runs from x = 10 to x = 20, so columns 2 and 27 lie beyond its ends and get
        // colour only when it is extended.
        bitmap.context().drawLinearGradient(Color::rgba(1, 0, 0), 0, Color::rgba(0, 0, 1), 1, {10, 0}, {20, 0},
                                            extend, extend);
        Image out = bitmap.image();
        if (extend) {
            EXPECT_TRUE(near(out.pixel(2, 2), {1, 0, 0, 1}));
            EXPECT_TRUE(near(out.pixel(27, 2), {0, 0, 1, 1}));
        } else {
            EXPECT_EQ(out.pixel(2, 2).alpha, 0);
            EXPECT_EQ(out.pixel(27, 2).alpha, 0);
        }
        // Halfway along, red and blue are both near 0.5; the bound of 0.3 leaves room for how the
        // colours are interpolated.
        Rgba middle = out.pixel(15, 2);
        EXPECT_GT(middle.red, 0.3);
        EXPECT_GT(middle.blue, 0.3);
    }
}

// Extended ends reach every pixel the clip or the bitmap lets through, however the
// gradient is scaled, turned or placed away from it.
TEST_F(QtBackendTest, ExtendedGradientsCoverTheWholeClip) {
    // The points are in the scaled and turned space. In "scaled down" the gradient ends at 44 ×
    // 0.45 = 19.8 pixels, well inside the clip, so the rest of the clip depends on the extended
    // end. In "far from the clip" a gradient one point long has to reach across some 700 points.
    struct Case {
        const char* name;
        bool clipped;
        double scale, angle;
        Point from, to;
    } cases[] = {
        {"whole bitmap", false, 1, 0, {10, 10}, {12, 10}},
        {"scaled down", true, 0.45, 0, {0, 0}, {44, 0}},
        {"scaled up and turned", true, 3, 1.571, {2, 2}, {3, 2}},
        {"nearly reversed", true, 0.45, 3.141, {40, 5}, {0, 5}},
        {"far from the clip", true, 1, 0.3, {-500, -500}, {-499, -500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BitmapContext bitmap({40, 40}, 1);
        Context& context = bitmap.context();
        // Clipped before the scale and the turn, so the clip is the pixels 5 to 34 both ways in
        // each clipped case.
        if (c.clipped) context.clipRect(Rect(5, 5, 30, 30));
        context.scale(c.scale, c.scale);
        context.rotate(c.angle);
        context.drawLinearGradient(Color::rgba(1, 0, 0), 0, Color::rgba(0, 0, 1), 1, c.from, c.to, true, true);
        Image out = bitmap.image();
        // The first and last pixels that must be covered; with the middle they make nine probes,
        // including the corners, where a band that is too short or too narrow would show first.
        const int low = c.clipped ? 5 : 0, high = c.clipped ? 34 : 39;
        for (int y : {low, (low + high) / 2, high})
            for (int x : {low, (low + high) / 2, high}) EXPECT_GT(out.pixel(x, y).alpha, 0.99) << x << "," << y;
    }
}

TEST_F(QtBackendTest, ResizableImagesKeepTheirCaps) {
    // 3 × 3 pixels: a red border around a green centre, stretched to 30 × 30.
    BitmapContext source({3, 3}, 1);
    source.context().fillRect(Rect(0, 0, 3, 3), Color::rgba(1, 0, 0));
    source.context().fillRect(Rect(1, 1, 1, 1), Color::rgba(0, 1, 0));
    // Caps of one point on the four sides leave the green pixel as the part that stretches both
    // ways.
    Image nine = source.image().resizable({1, 1, 1, 1});
    BitmapContext bitmap({30, 30}, 1);
    bitmap.context().drawImage(nine, Rect(0, 0, 30, 30));
    Image out = bitmap.image();
    EXPECT_TRUE(near(out.pixel(0, 15), {1, 0, 0, 1}));
    EXPECT_TRUE(near(out.pixel(15, 15), {0, 1, 0, 1}));
    // Stretched as a whole, the image would have a red border 10 pixels wide and this pixel would
    // be red.
    EXPECT_TRUE(near(out.pixel(3, 15), {0, 1, 0, 1}));   // the edge stays one point thick
    EXPECT_TRUE(near(out.pixel(29, 29), {1, 0, 0, 1}));
}

TEST_F(QtBackendTest, ImagesRoundTripThroughPngAndResourcesPreferTheScreenScale) {
    Image original = solid({4, 2}, {0.2, 0.4, 0.6, 1});
    // The scale comes from the argument here: 4 × 2 pixels at scale 2 make 2 × 1 points.
    auto back = Image::fromPng(original.png(), 2);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixelSize(), (SizeI{4, 2}));
    EXPECT_EQ(back->size(), (Size{2, 1}));
    EXPECT_TRUE(near(back->pixel(1, 1), {0.2, 0.4, 0.6, 1}));
    // Three bytes are too few for the eight-byte PNG signature.
    EXPECT_FALSE(Image::fromPng(Bytes{1, 2, 3}));

    // The rectangle asks for five rows where the image has two, so the crop stops at the image's
    // edge and gives 2 × 2.
    Image cropped = original.cropped({1, 0, 2, 5});
    EXPECT_EQ(cropped.pixelSize(), (SizeI{2, 2}));

    auto write = [&](const std::string& file, const Image& image) {
        Bytes png = image.png();
        std::ofstream(imagesDir() + "/" + file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    };
    // The two files differ in colour as well as size, so the green pixel checked below proves that
    // the @2x file was loaded.
    write("dot.png", solid({1, 1}, {1, 0, 0, 1}));
    write("dot@2x.png", solid({2, 2}, {0, 1, 0, 1}));
    write("plain.png", solid({3, 3}, {0, 0, 1, 1}));
    auto dot = Image::named("dot");   // the fixture's screen scale is 2
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->scale(), 2);
    EXPECT_EQ(dot->size(), (Size{1, 1}));
    EXPECT_TRUE(near(dot->pixel(0, 0), {0, 1, 0, 1}));
    auto plain = Image::named("plain.png");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->scale(), 1);
    // This lookup has to come before the file is written, since it is the one whose failure is
    // remembered.
    EXPECT_FALSE(Image::named("missing"));
    write("missing.png", solid({1, 1}, {1, 1, 1, 1}));
    EXPECT_FALSE(Image::named("missing"));   // the miss is cached
}

TEST_F(QtBackendTest, QtEngineMeasuresFractionallyAndAgreesWithItself) {
    ensureGuiApplication();
    QtTextEngine engine;
    Font font = Font::system(16);
    FontMetrics m = engine.metrics(font);
    EXPECT_GT(m.ascender, 10);
    // The descender is negative, measured upwards from the baseline, which is why the line height
    // subtracts it.
    EXPECT_LT(m.descender, 0);
    EXPECT_DOUBLE_EQ(m.lineHeight(), m.ascender - m.descender + m.leading);

    TextStyle style;
    style.font = font;
    std::u16string text = u"The quick brown fox jumps over the lazy dog again and again";
    TextLayout wrapped(text, style, 120, engine);
    EXPECT_GT(wrapped.lineCount(), 2u);
    EXPECT_DOUBLE_EQ(wrapped.size().height, m.lineHeight() * wrapped.lineCount());
    // Adds up the line lengths to check that each line starts where the one before ended and that
    // together they cover the text, spaces at the breaks included.
    std::size_t covered = 0;
    for (const auto& line : wrapped.lines()) {
        EXPECT_LE(line.rect.size.width, 120);
        EXPECT_EQ(line.start, covered);   // the lines tile the text
        covered += line.length;
    }
    EXPECT_EQ(covered, text.size());
    // A wider box never needs more lines.
    EXPECT_LE(TextLayout(text, style, 240, engine).lineCount(), wrapped.lineCount());
    // Carets move right along a line.
    EXPECT_LT(wrapped.caretRect(1).origin.x, wrapped.caretRect(3).origin.x);
    // Asking at a caret's own x must give that caret's index back; y = 1 falls in the first line.
    EXPECT_EQ(wrapped.closestPosition({wrapped.caretRect(3).origin.x, 1}), 3u);

    // The word is wider than 40 points and has no space to break at, yet each resulting line must
    // still fit.
    TextLayout oneWord(u"Supercalifragilistic", style, 40, engine);   // falls back to character wrap
    EXPECT_GT(oneWord.lineCount(), 1u);
    for (const auto& line : oneWord.lines()) EXPECT_LE(line.rect.size.width, 40);

    // Measuring alone counts the lines that laying out makes.
    for (const std::u16string& sample : {text, std::u16string(u"Supercalifragilistic"), std::u16string(),
                                        std::u16string(u"two\nparagraphs of it")})
        for (double width : {40.0, 120.0, 240.0, double(INFINITY)})
            EXPECT_DOUBLE_EQ(TextLayout::heightOf(sample, style, width, engine),
                             TextLayout(sample, style, width, engine).size().height)
                << std::string(sample.begin(), sample.end()) << " at " << width;
}

// Runs one engine through a repeated series of questions and compares its answers with those of a
// new engine, so that anything it keeps between calls cannot change a result.
TEST_F(QtBackendTest, AParagraphAskedForAgainBreaksAsAFreshEngineBreaksIt) {
    ensureGuiApplication();
    QtTextEngine engine;
    const std::u16string text = u"The quick brown fox jumps over the lazy dog again and again";
    // Up to the empty paragraph, the later entries differ from the first in just one of text,
    // font, width or wrapping. An engine that ignored one of these when reusing a result would
    // give the wrong lines for some entry.
    const struct {
        std::u16string paragraph;
        Font font;
        double width;
        bool wordWrap;
    } asks[] = {
        {text, Font::system(16), 120, true},
        {text, Font::system(22), 120, true},
        {text, Font::boldSystem(16), 120, true},
        {text, Font::system(16), 60, true},
        {text, Font::system(16), INFINITY, true},
        {text, Font::system(16), 120, false},
        {text + u" more", Font::system(16), 120, true},
        {text.substr(0, 20), Font::system(16), 120, true},
        {u"", Font::system(16), 120, true},
        {u"Supercalifragilistic", Font::system(16), 40, true},
    };
    // Counted first or broken first, asked again at once, and again after more others than it keeps.
    for (int round = 0; round < 3; ++round)
        for (const auto& ask : asks) {
            // Made anew for each question, so nothing asked earlier can affect the answers used as
            // the reference.
            const QtTextEngine fresh;
            const std::string what = std::string(ask.paragraph.begin(), ask.paragraph.end()) + " at " +
                                     std::to_string(ask.width) + " round " + std::to_string(round);
            // In the middle round lineCount() comes before breakLines(); in the other two the
            // lines are broken first. Both orders must agree.
            if (round == 1) {
                EXPECT_EQ(engine.lineCount(ask.paragraph, ask.font, ask.width, ask.wordWrap),
                          fresh.lineCount(ask.paragraph, ask.font, ask.width, ask.wordWrap)) << what;
            }
            // The second pass repeats the question with no other paragraph in between.
            for (int again = 0; again < 2; ++again) {
                const auto kept = engine.breakLines(ask.paragraph, ask.font, ask.width, ask.wordWrap);
                const auto made = fresh.breakLines(ask.paragraph, ask.font, ask.width, ask.wordWrap);
                ASSERT_EQ(kept.size(), made.size()) << what;
                for (std::size_t i = 0; i < kept.size(); ++i) {
                    EXPECT_EQ(kept[i].start, made[i].start) << what;
                    EXPECT_EQ(kept[i].length, made[i].length) << what;
                    EXPECT_DOUBLE_EQ(kept[i].width, made[i].width) << what;
                    EXPECT_EQ(kept[i].carets, made[i].carets) << what;
                }
                // Asked right after breaking, the count must match the lines that the new engine
                // made.
                EXPECT_EQ(engine.lineCount(ask.paragraph, ask.font, ask.width, ask.wordWrap), made.size()) << what;
            }
        }
}

// Black capitals on white, at a known offset, let the inked pixels be counted inside and outside
// the layout's rectangle.
TEST_F(QtBackendTest, TextIsDrawnInsideItsLayout) {
    ensureGuiApplication();
    QtTextEngine engine;
    TextStyle style;
    style.font = Font::boldSystem(20);
    style.color = Color::rgba(0, 0, 0);
    // An unlimited width keeps the text on one line.
    TextLayout layout(u"HHHH", style, INFINITY, engine);
    BitmapContext bitmap({100, 40}, 1);
    bitmap.context().fillRect(Rect(0, 0, 100, 40), Color::white(1));
    layout.draw(bitmap.context(), {5, 5});
    Image out = bitmap.image();
    int dark = 0, outside = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x) {
            bool inked = out.pixel(x, y).red < 0.5;
            // The extra pixel on the right allows for the edge of the last letter spilling over a
            // fractional width.
            bool inside = x >= 5 && x < 5 + layout.size().width + 1 && y >= 5 && y < 5 + layout.size().height;
            dark += inked && inside;
            outside += inked && !inside;
        }
    // Without a minimum of ink, a draw that did nothing would pass the check below.
    EXPECT_GT(dark, 50);
    EXPECT_EQ(outside, 0);
}

}  // namespace
}  // namespace platform
