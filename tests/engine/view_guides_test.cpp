// The parts of the orbits, labels and pictures that need no OpenGL: where
// labels go, how a picture's file is written, and the saver's thread.
#include <gtest/gtest.h>

#include <QImage>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/state_engine.h"
#include "state3d/render/label_layout.h"
#include "state3d/render/picture_saver.h"
#include "state3d/safe_file.h"

namespace {

namespace fs = std::filesystem;
using state3d::render::PlaceLabels;
using state3d::render::ScreenDisc;

ScreenDisc Disc(double x, double y, double r, int label = -1) {
    ScreenDisc d;
    d.x = x;
    d.y = y;
    d.radiusX = d.radiusY = r;
    d.label = label;
    return d;
}

// The label takes the first free place of right, left, above, below.
TEST(LabelPlaces, ALabelTakesTheFirstFreeSideOfItsDisc) {
    const QSize frame(400, 300);
    const QRect box(0, 0, 40, 20);
    struct Case {
        const char* what;
        std::vector<ScreenDisc> discs;  // the first is labelled
        std::optional<QPoint> at;       // its box's top left; none: left out
    };
    const Case cases[] = {
        {"alone: to the right", {Disc(100, 100, 10, 0)}, QPoint(112, 90)},
        {"a disc on the right: to the left", {Disc(100, 100, 10, 0), Disc(135, 100, 12)}, QPoint(48, 90)},
        {"the frame's edge on the right: to the left", {Disc(380, 100, 10, 0)}, QPoint(328, 90)},
        {"discs on both sides: above", {Disc(100, 100, 10, 0), Disc(135, 100, 12), Disc(65, 100, 12)}, QPoint(80, 68)},
        {"no room: left out",
         {Disc(100, 100, 10, 0), Disc(135, 100, 12), Disc(65, 100, 12), Disc(100, 70, 12), Disc(100, 130, 12)},
         std::nullopt},
        {"behind a larger disc: left out", {Disc(100, 100, 3, 0), Disc(100, 100, 60)}, std::nullopt},
        {"a larger disc's label took the right: to the left",
         {Disc(100, 100, 5, 0), Disc(100, 118, 8, 0)},
         QPoint(53, 90)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto placed = PlaceLabels(c.discs, {box}, frame, 2);
        const auto own = std::find_if(placed.begin(), placed.end(), [](const auto& p) { return p.disc == 0; });
        ASSERT_EQ(own != placed.end(), c.at.has_value());
        if (c.at) {
            EXPECT_EQ(own->box.topLeft(), *c.at);
        }
    }
}

// However crowded, no label covers a disc, another label or the frame's
// edge.
TEST(LabelPlaces, NoLabelCoversADiscAnotherLabelOrTheEdge) {
    std::vector<ScreenDisc> discs;
    std::vector<QRect> boxes;
    std::srand(7);
    for (int i = 0; i < 40; ++i) {
        discs.push_back(Disc(std::rand() % 320, std::rand() % 240, 1 + std::rand() % 30, i));
        boxes.emplace_back(0, 0, 20 + std::rand() % 40, 18);
    }
    const auto placed = PlaceLabels(discs, boxes, QSize(320, 240), 2);
    ASSERT_GT(placed.size(), 5u);
    for (const auto& p : placed) {
        EXPECT_TRUE(QRect(0, 0, 320, 240).contains(p.box));
        for (const ScreenDisc& d : discs) {
            const double nx = std::clamp(d.x, double(p.box.left()), double(p.box.left() + p.box.width()));
            const double ny = std::clamp(d.y, double(p.box.top()), double(p.box.top() + p.box.height()));
            EXPECT_GE(std::hypot(d.x - nx, d.y - ny), d.radiusY);
        }
        for (const auto& q : placed) {
            if (&p != &q) {
                EXPECT_FALSE(p.box.intersects(q.box));
            }
        }
    }
}

// ---- A picture's file ------------------------------------------------------

// Root may write into any folder, a user may not: for a while this thread
// does without that power, as a user's program would.
class AsAUser {
public:
    AsAUser() {
        if (geteuid() != 0) return;
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        if (syscall(SYS_capget, &header, saved_) != 0) return;
        __user_cap_data_struct less[2] = {saved_[0], saved_[1]};
        less[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        changed_ = syscall(SYS_capset, &header, less) == 0;
    }
    ~AsAUser() {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        if (changed_) syscall(SYS_capset, &header, saved_);
    }
    bool Works() const { return geteuid() != 0 || changed_; }

private:
    __user_cap_data_struct saved_[2]{};
    bool changed_ = false;
};

class PictureFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/state3d-picture-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir_ / "locked", fs::perms::owner_all, ec);
        fs::remove_all(dir_, ec);
    }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    static int Entries(const fs::path& folder) {
        return static_cast<int>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }
    fs::path dir_;
};

using state3d::files::NewFileFailure;
using state3d::files::WriteNewFile;

// Every press makes a file of its own: the name asked for, then -2, -3;
// a file already there is never written over, and no hidden part-written
// file is left; folders on the way are made.
TEST_F(PictureFileTest, ANewFileNeverReplacesOneAndLeavesNothingElse) {
    const fs::path folder = dir_ / "Bilder" / "Rymden";
    const std::string asked = (folder / "Kretsora-2026-03-14-091502.png").string();
    std::string made;
    for (const char* content : {"first", "second", "third"})
        ASSERT_EQ(WriteNewFile(asked, content, made), NewFileFailure::None);
    EXPECT_EQ(made, (folder / "Kretsora-2026-03-14-091502-3.png").string());
    EXPECT_EQ(Read(asked), "first");
    EXPECT_EQ(Read(folder / "Kretsora-2026-03-14-091502-2.png"), "second");
    EXPECT_EQ(Read(made), "third");
    EXPECT_EQ(Entries(folder), 3);
}

// A folder that cannot be had, or that refuses new files, says so and
// leaves nothing.
TEST_F(PictureFileTest, AFolderThatCannotBeHadOrWrittenSaysWhich) {
    std::string made = "x";
    std::ofstream(dir_ / "Bilder") << "a file where the folder should be";
    EXPECT_EQ(WriteNewFile((dir_ / "Bilder" / "a.png").string(), "png", made), NewFileFailure::NoFolder);
    EXPECT_TRUE(made.empty());

    fs::create_directory(dir_ / "locked");
    fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    const AsAUser user;
    if (!user.Works()) GTEST_SKIP() << "cannot do without root's power over folders";
    EXPECT_EQ(WriteNewFile((dir_ / "locked" / "a.png").string(), "png", made), NewFileFailure::NotWritable);
    EXPECT_EQ(WriteNewFile((dir_ / "locked" / "new" / "a.png").string(), "png", made), NewFileFailure::NoFolder);
    EXPECT_EQ(Entries(dir_ / "locked"), 0);
}

// The saver: pictures wait for a frame, which its thread writes, flipped
// from OpenGL's rows and without the frame's coverage, as a PNG.
TEST_F(PictureFileTest, TheSaverWritesTheFrameItIsGivenUprightAndOpaque) {
    state3d::render::PictureSaver saver;
    const std::int32_t first = saver.Ask((dir_ / "a.png").string());
    const std::int32_t second = saver.Ask((dir_ / "a.png").string());
    const std::int32_t failing = saver.Ask((dir_ / "b.png").string());
    EXPECT_TRUE(saver.Waiting());
    std::string file;
    EXPECT_EQ(saver.Result(first, file), STATE_PICTURE_SAVING);
    EXPECT_EQ(saver.Result(failing + 1, file), STATE_PICTURE_UNKNOWN);
    std::vector<std::int32_t> taken = saver.TakeWaiting();
    EXPECT_FALSE(saver.Waiting());
    ASSERT_EQ(taken, (std::vector<std::int32_t>{first, second, failing}));
    saver.Fail({failing}, STATE_PICTURE_NO_FRAME);
    taken.pop_back();

    QImage frame(2, 2, QImage::Format_RGBA8888);  // rows from the bottom
    frame.setPixel(0, 0, qRgba(255, 0, 0, 0));
    frame.setPixel(1, 0, qRgba(0, 255, 0, 128));
    frame.setPixel(0, 1, qRgba(0, 0, 255, 255));
    frame.setPixel(1, 1, qRgba(255, 255, 255, 255));
    saver.Give(taken, frame);
    saver.Finish();  // writes what it was given
    EXPECT_EQ(saver.Result(failing, file), STATE_PICTURE_NO_FRAME);
    std::vector<std::string> files;
    for (const std::int32_t picture : taken) {
        ASSERT_EQ(saver.Result(picture, file), STATE_PICTURE_SAVED);
        files.push_back(file);
    }
    EXPECT_EQ(files, (std::vector<std::string>{(dir_ / "a.png").string(), (dir_ / "a-2.png").string()}));
    const QImage png(QString::fromStdString(files[0]), "png");
    ASSERT_EQ(png.size(), QSize(2, 2));
    EXPECT_FALSE(png.hasAlphaChannel());
    EXPECT_EQ(png.pixel(0, 1), qRgb(255, 0, 0));  // OpenGL's first row at the bottom
    EXPECT_EQ(png.pixel(1, 1), qRgb(0, 255, 0));
    EXPECT_EQ(png.pixel(0, 0), qRgb(0, 0, 255));
}

}  // namespace
