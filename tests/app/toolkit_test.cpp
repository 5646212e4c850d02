// The toolkit behaviour the handlers rely on: radio groups that click only
// on a change, track bars that stay quiet when set from code, the line
// store's reading and writing, and facts text that reads over any picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QWidget>

#include "toolkit/controls.h"
#include "toolkit/line_store.h"
#include "toolkit/radio_group.h"
#include "toolkit/track_bar.h"

// All steps run on one group, so each starts from the selection the step before it left, and the
// click count is a running total that never resets.
TEST(RadioGroup, SetFromCodeClampsAndClicksOnlyOnChange) {
    QWidget parent;
    TRadioGroup group("g", {"a", "b", "c"}, 1, &parent);
    int clicks = 0;
    group.OnClick = [&](QObject* sender) {
        EXPECT_EQ(sender, &group);
        ++clicks;
    };
    struct Step {
        int set, index, clicks;
    };
    // Each row holds the index to set, the index expected and the clicks so far. 99 is clamped to
    // 2, the last of three items, and counts as a change; setting 2 after that changes nothing, so
    // the total stays at 2. -7 is clamped to -1, which means no selection.
    const Step steps[] = {{1, 1, 1}, {1, 1, 1}, {99, 2, 2}, {2, 2, 2}, {-7, -1, 3}, {-1, -1, 3}, {0, 0, 4}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.set);
        group.SetItemIndex(s.set);
        EXPECT_EQ(group.ItemIndex(), s.index);
        EXPECT_EQ(clicks, s.clicks);
        // With index -1 no button matches, so this also checks that clearing the selection
        // unchecks the last button.
        for (int i = 0; i < group.ItemCount(); ++i) EXPECT_EQ(group.Button(i)->isChecked(), i == s.index);
    }
}

TEST(RadioGroup, UserClickOnTheSelectedItemRunsNothing) {
    QWidget parent;
    TRadioGroup group("g", {"a", "b"}, 2, &parent);
    // Selected before the handler is attached, so the count starts at zero with item 0 already
    // chosen.
    group.SetItemIndex(0);
    int clicks = 0;
    group.OnClick = [&](QObject*) { ++clicks; };

    group.Button(0)->click();
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(group.Button(0)->isChecked());  // still selected, not toggled off

    group.Button(1)->click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(group.ItemIndex(), 1);
    EXPECT_FALSE(group.Button(0)->isChecked());
}

TEST(TrackBar, PositionFromCodeIsClampedAndSilentUserMoveIsNot) {
    QWidget parent;
    TTrackBar bar(2, 100, 75, &parent);
    int changes = 0;
    bar.OnChange = [&](QObject*) { ++changes; };
    // The first pair is spelled out because the list's element type can't be deduced from bare
    // braces. The last entry leaves the bar at its minimum, 2, where the step below begins.
    for (const auto& [set, expected] : {std::pair{50, 50}, {1000, 100}, {-3, 2}}) {
        bar.SetPosition(set);
        EXPECT_EQ(bar.Position(), expected);
    }
    EXPECT_EQ(changes, 0);
    // triggerAction() is the slider's own route for user actions, unlike SetPosition(), so the
    // move from 2 to 3 must reach OnChange.
    bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(bar.Position(), 3);
    EXPECT_EQ(changes, 1);
}

TEST(TrackBar, StartPositionIsClampedToo) {
    QWidget parent;
    TTrackBar bar(-180, 180, 500, &parent);
    EXPECT_EQ(bar.Position(), 180);
}

// The relative luminance of a colour on the screen, 0..1 (sRGB).
double Luminance(QRgb p) {
    const auto linear = [](int c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(p)) + 0.7152 * linear(qGreen(p)) + 0.0722 * linear(qBlue(p));
}

// White facts text as the panel shows it, over a plain picture of `colour`.
QImage FactsTextOver(QColor colour) {
    QWidget picture;
    picture.resize(140, 90);
    picture.setAutoFillBackground(true);
    QPalette p = picture.palette();
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::WindowText, Qt::white);
    picture.setPalette(p);
    TOutlinedLabel text(QString::fromUtf8("Solen är en av 100 miljarder stjärnor i vår galax."), &picture);
    text.setWordWrap(true);
    text.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text.setGeometry(8, 8, 113, 70);
    return picture.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Over the Sun's yellow, right round the letters the picture is darkened
// enough for white text to stand out (the contrast of text with what lies
// next to it at least 4.5 : 1, the usual rule for legible text), and a few
// pixels away from the text the picture shows as it is.
TEST(OutlinedLabel, LettersStandOutOnADarkBackingOnlyUnderTheText) {
    const QColor yellow(255, 214, 64);
    const QImage letters = FactsTextOver(Qt::black), over = FactsTextOver(yellow);
    ASSERT_EQ(letters.size(), over.size());
    const int w = letters.width(), h = letters.height();
    // How far each pixel is from the nearest letter (in whole pixels, along
    // rows, columns and diagonals alike).
    std::vector<int> distance(static_cast<size_t>(w * h), 1000);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (qGray(letters.pixel(x, y)) > 160)
                for (int ny = std::max(0, y - 10); ny <= std::min(h - 1, y + 10); ++ny)
                    for (int nx = std::max(0, x - 10); nx <= std::min(w - 1, x + 10); ++nx) {
                        int& d = distance[static_cast<size_t>(ny * w + nx)];
                        d = std::min(d, std::max(std::abs(nx - x), std::abs(ny - y)));
                    }
    double nextToText = 0;
    int near = 0, far = 0, farUnchanged = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int d = distance[static_cast<size_t>(y * w + x)];
            if (d >= 1 && d <= 2) nextToText += Luminance(over.pixel(x, y)), ++near;
            if (d >= 9 && d < 1000) ++far, farUnchanged += over.pixel(x, y) == yellow.rgb();
        }
    ASSERT_GT(near, 200) << "the text was not drawn";
    const double contrast = (1.0 + 0.05) / (nextToText / near + 0.05);
    EXPECT_GE(contrast, 4.5) << "the picture right round the letters is too bright";
    ASSERT_GT(far, 200);
    EXPECT_EQ(farUnchanged, far) << "the backing darkens the picture away from the text";
    EXPECT_EQ(over.pixel(w - 1, h - 1), yellow.rgb());
}

class LineStoreTest : public ::testing::Test {
protected:
    QString Path(const char* name) const { return QDir(dir_.path()).filePath(name); }
    // ASSERT_TRUE needs a void function and leaves only this helper, not the calling test. The
    // file is closed when f goes out of scope, so the bytes are there for the store to read.
    void Write(const char* name, const QByteArray& bytes) {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The marker text keeps a file that can't be opened apart from an empty one.
    QByteArray Read(const char* name) {
        QFile f(Path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QTemporaryDir dir_;
};

TEST_F(LineStoreTest, EveryLineEndIsAccepted) {
    struct Case {
        QByteArray bytes;
        QStringList lines;
    };
    // In "1\r\r\n2" the first \r ends the line "1", and the \r\n after it is one end, giving a
    // single empty line. The last case passes its length because the text has a zero byte in it.
    const Case cases[] = {
        {"1\r\n2\r\n", {"1", "2"}},
        {"1\n2\n", {"1", "2"}},
        {"1\r2\r", {"1", "2"}},
        {"1\r\n\r\n2", {"1", "", "2"}},  // an empty line and a last line without an end
        {"1\r\r\n2", {"1", "", "2"}},
        {"", {}},
        {"\n", {""}},
        {QByteArray("a\0b\xff", 4), {QString::fromLatin1("a\0b\xff", 4)}},  // any byte survives
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        Write("f.ini", c.bytes);
        TLineStore store;
        ASSERT_TRUE(store.LoadFromFile(Path("f.ini")));
        EXPECT_EQ(store.Lines(), c.lines);
    }
}

TEST_F(LineStoreTest, LinePastTheEndIsEmptyAndUnreadableFilesFail) {
    TLineStore store;
    store.Append("x");
    EXPECT_EQ(store.Line(0), "x");
    EXPECT_EQ(store.Line(1), "");
    EXPECT_EQ(store.Line(-1), "");
    EXPECT_FALSE(store.LoadFromFile(Path("missing.ini")));
    // The failed load has also dropped the "x" appended earlier.
    EXPECT_EQ(store.Count(), 0);
    EXPECT_FALSE(store.LoadFromFile(dir_.path()));  // a folder
}

TEST_F(LineStoreTest, SaveWritesCrLfAndReportsUnwritablePaths) {
    TLineStore store;
    for (const char* line : {"0", "-1", "1005"}) store.Append(line);
    ASSERT_TRUE(store.SaveToFile(Path("k.ini")));
    EXPECT_EQ(Read("k.ini"), "0\r\n-1\r\n1005\r\n");

    ASSERT_TRUE(QDir(dir_.path()).mkdir("sub"));
    EXPECT_FALSE(store.SaveToFile(Path("sub")));
    EXPECT_FALSE(store.SaveToFile(Path("nowhere/k.ini")));
    // Neither failed save has touched the file written before.
    EXPECT_EQ(Read("k.ini"), "0\r\n-1\r\n1005\r\n");
}
