// The picture builder's parts: complete pictures without any surface maps,
// and animated GIFs that Qt reads back as written.
#include <gtest/gtest.h>

#include <QColor>
#include <QImageReader>
#include <QMovie>
#include <QTemporaryDir>

#include "tools/pictures/artwork.h"
#include "tools/pictures/gif_writer.h"

namespace {

// How much of the picture's middle third is lit (not near black).
double LitShare(const QImage& image) {
    // The bounds use integer division, so a 150x112 picture is read over x 50 to 99 and y 37 to
    // 73, 1850 pixels. An image one pixel wide or high leaves no pixels to count, and the share is
    // then not a number.
    int lit = 0, all = 0;
    for (int y = image.height() / 3; y < 2 * image.height() / 3; ++y)
        for (int x = image.width() / 3; x < 2 * image.width() / 3; ++x, ++all)
            lit += qGray(image.pixel(x, y)) > 30;
    return double(lit) / all;
}

QImage Solid(QColor colour, bool holeInCorner) {
    QImage frame(8, 6, QImage::Format_ARGB32);
    frame.fill(colour);
    // The corner is the only transparent pixel, while the read-back test takes the frame's colour
    // from (4, 3), well away from it.
    if (holeInCorner) frame.setPixel(0, 0, qRgba(0, 0, 0, 0));
    return frame;
}

}  // namespace

TEST(PictureKit, WithoutSurfaceMapsEveryBodyStillGetsAPicture) {
    const auto bodies = pictures::BodyPictures("/nonexistent/maps");
    ASSERT_EQ(bodies.size(), 19u);
    for (const auto& body : bodies) {
        SCOPED_TRACE(body.name.toStdString());
        EXPECT_EQ(body.image.size(), QSize(150, 112));
        EXPECT_FALSE(body.image.hasAlphaChannel());
        EXPECT_GT(LitShare(body.image), 0.5);  // a body fills the middle
    }
    const auto sun = pictures::SunFrames("/nonexistent/maps");
    // An assertion that stops the test, because the frames are indexed up to 7 below.
    ASSERT_EQ(sun.size(), 15u);
    EXPECT_EQ(sun[0].size(), QSize(24, 24));
    EXPECT_EQ(qAlpha(sun[0].pixel(0, 0)), 0);
    EXPECT_GT(qGray(sun[0].pixel(12, 12)), 100);
    // Two frames half a cycle apart must differ, or the Sun would stand still.
    EXPECT_NE(sun[0], sun[7]);
}

TEST(PictureKit, AnimatedGifReadsBackWithItsFramesTimingAndTransparency) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("t.gif");
    const std::vector<QImage> frames = {Solid(Qt::red, true), Solid(Qt::green, true), Solid(Qt::blue, true)};
    QString error;
    // GIF counts delays in hundredths of a second, so 100 ms is stored as 10 and can come back
    // exactly.
    ASSERT_TRUE(pictures::WriteAnimatedGif(path, frames, 100, &error)) << error.toStdString();

    QMovie movie(path);
    ASSERT_TRUE(movie.isValid());
    EXPECT_EQ(movie.frameCount(), 3);
    // Qt reports -1 for a movie that repeats for ever.
    EXPECT_EQ(movie.loopCount(), -1);
    const QRgb expected[3] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    for (int f = 0; f < 3; ++f) {
        ASSERT_TRUE(movie.jumpToFrame(f));
        EXPECT_EQ(movie.nextFrameDelay(), 100);
        const QImage image = movie.currentImage();
        EXPECT_EQ(image.size(), QSize(8, 6));
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << f;
        // The alpha bits are forced on because the expected values are opaque; only the colour is
        // compared.
        EXPECT_EQ(image.pixel(4, 3) | 0xff000000u, expected[f]) << f;
    }
}

TEST(PictureKit, GifWriterReportsWhatItCannotDo) {
    QString error;
    EXPECT_FALSE(pictures::WriteAnimatedGif("/nonexistent/folder/t.gif", {Solid(Qt::red, false)}, 100, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(pictures::WriteAnimatedGif("/tmp/unused.gif", {}, 100, &error));
    QTemporaryDir dir;
    // The second frame is left unfilled, as only its size, 3x3 against 8x6, matters here.
    const std::vector<QImage> unequal = {Solid(Qt::red, false), QImage(3, 3, QImage::Format_ARGB32)};
    EXPECT_FALSE(pictures::WriteAnimatedGif(dir.filePath("t.gif"), unequal, 100, &error));
}

TEST(PictureKit, TheIconIsThirtyTwoSquareInSixteenColours) {
    const QImage icon = pictures::WindowIcon();
    EXPECT_EQ(icon.size(), QSize(32, 32));
    EXPECT_EQ(icon.format(), QImage::Format_Indexed8);
    // An indexed image may hold up to 256 colours, so the format alone does not prove the limit of
    // sixteen.
    EXPECT_LE(icon.colorCount(), 16);
}
