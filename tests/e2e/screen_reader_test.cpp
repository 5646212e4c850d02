// What a screen reader finds in the real program: its tree through AT-SPI,
// read by atspi_tree.py (pyatspi) while the program runs on an X server of
// the test's own (tests/support/live_program.h). CTest runs the test inside
// a D-Bus session of its own (dbus-run-session), so that its accessibility
// bus holds this program alone. Skipped outside such a session, without
// python3-pyatspi, a display or the built program.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <optional>

#include "assets/texts.h"
#include "model/body_table.h"
#include "tests/support/form_fixture.h"
#include "tests/support/live_program.h"
#include "toolkit/controls.h"
#include "toolkit/radio_group.h"
#include "toolkit/track_bar.h"

namespace {

const QString kRunDir = QStringLiteral(KRETSORA_RUN_DIR);
const QString kProgram = kRunDir + "/kretsora3d";
const QString kTreeScript = QStringLiteral(ATSPI_TREE_SCRIPT);
const QString kPython = QStringLiteral("/usr/bin/python3");  // Debian's, with pyatspi

constexpr int kStartMs = 90000;  // a start under llvmpipe on a loaded machine
constexpr int kTreeMs = 90000;   // for the whole tree to reach the bus

// One object of the tree, as atspi_tree.py writes it.
struct Node {
    int depth = 0;
    std::string role, name;
    std::optional<double> value;
    QStringList states;
    bool Is(const char* state) const { return states.contains(QLatin1String(state)); }
};

std::vector<Node> ParseTree(const QString& text) {
    static const QRegularExpression line(R"re(^( *)([a-z ]+?) "(.*)"(?: value=(\S+) \[\S*\])?(?: \(([a-z, ]+)\))?$)re");
    std::vector<Node> nodes;
    for (const QString& l : text.split('\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = line.match(l);
        if (!m.hasMatch()) continue;
        Node n{int(m.capturedLength(1) / 2), m.captured(2).toStdString(), m.captured(3).toStdString(), {}, {}};
        if (m.capturedLength(4)) n.value = m.captured(4).toDouble();
        if (m.capturedLength(5)) n.states = m.captured(5).split(QStringLiteral(", "));
        nodes.push_back(n);
    }
    return nodes;
}

// The objects directly beneath node `at`.
std::vector<Node> ChildrenOf(const std::vector<Node>& tree, size_t at) {
    std::vector<Node> children;
    for (size_t i = at + 1; i < tree.size() && tree[i].depth > tree[at].depth; ++i)
        if (tree[i].depth == tree[at].depth + 1) children.push_back(tree[i]);
    return children;
}

class ScreenReaderTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        if (qEnvironmentVariableIsEmpty("KRETSORA_OWN_BUS") || qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            GTEST_SKIP() << "no D-Bus session of the test's own (CTest runs it under dbus-run-session)";
        if (!QFile::exists(kProgram) || !QFile::exists(kRunDir + "/3DKretsora.wld"))
            GTEST_SKIP() << "the program or its worlds are not built";
        if (QProcess::execute(kPython, {"-c", "import pyatspi"}) != 0)
            GTEST_SKIP() << "python3-pyatspi is missing (scripts/setup --test installs it)";
        const QString why = display_.Start();
        if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
        ASSERT_TRUE(runFolder.LinkWorlds(kRunDir));
        // The session's accessibility bus, started before the program asks for it.
        ASSERT_EQ(QProcess::execute(kPython, {kTreeScript, "--start-bus"}), 0);
        program_ = std::make_unique<live::LiveProgram>(display_, kProgram, runFolder.Path());
        program_->SetEnvironment("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        program_->SetEnvironment("QT_ACCESSIBILITY", "1");
    }
    void TearDown() override {
        program_.reset();
        FormTest::TearDown();
    }

    // The tree as it stands, its text kept in the folder KRETSORA_SHOTS
    // names, if set.
    std::vector<Node> Tree() {
        const QString out = runFolder.FilePath("atspi-tree.txt");
        QProcess reader;
        reader.setProcessEnvironment(display_.Environment());
        reader.start(kPython, {kTreeScript, QString::fromUtf8(live::kBoxTitle), out});
        if (!reader.waitForFinished(kTreeMs) || reader.exitCode() != 0) return {};
        const QByteArray text = live::ReadFile(out);
        if (const QString folder = qEnvironmentVariable("KRETSORA_SHOTS"); !folder.isEmpty())
            QFile::copy(out, folder + "/atspi-tree.txt");
        return ParseTree(QString::fromUtf8(text));
    }

    live::LiveDisplay display_;
    std::unique_ptr<live::LiveProgram> program_;
};

// Every control by its role and caption, with its state: the radio groups'
// items radio buttons (never check boxes), the selected one checked; the
// track bars by their captions' titles, with their values; the buttons by
// their captions; the 3D view by its name; the chosen body's facts as text.
// All that Tab reaches can take the focus. The program starts without a
// settings file; the same window started here from the same file (with the
// recording engine) tells which items and values it shows.
TEST_F(ScreenReaderTest, EveryControlHasItsRoleNameAndState) {
    TKretsoraForm& design = ReadyForm();
    ASSERT_TRUE(program_->Start());
    ASSERT_EQ(program_->WaitForScene(kStartMs), program_->Pid()) << "the program " << program_->State().toStdString();
    const auto bars = design.findChildren<QSlider*>();
    std::vector<Node> tree;
    live::WaitUntil(
        [&] {
            tree = Tree();
            return std::count_if(tree.begin(), tree.end(), [](const Node& n) {
                       return n.role == "slider" && !n.name.empty();
                   }) == qsizetype(bars.size());
        },
        kTreeMs, 500);
    ASSERT_GT(tree.size(), 100u) << "the program's tree did not reach the bus";
    auto find = [&](const std::string& role, const QString& name) -> std::optional<size_t> {
        for (size_t i = 0; i < tree.size(); ++i)
            if (tree[i].role == role && tree[i].name == name.toStdString()) return i;
        return std::nullopt;
    };

    EXPECT_TRUE(std::any_of(tree.begin(), tree.end(), [](const Node& n) {
        return n.depth == 1 && n.name == texts::kViewName;
    })) << "the window, the 3D view, is not named";
    EXPECT_TRUE(std::none_of(tree.begin(), tree.end(), [](const Node& n) { return n.role == "check box"; }));

    for (TRadioGroup* group : {design.RGobj, design.RG3D, design.RGGFX, design.RGSun, design.RGAtmos,
                               design.RGObjectsVisible, design.RGWorld, design.RGLight}) {
        SCOPED_TRACE(group->objectName().toStdString());
        const std::optional<size_t> at = find("panel", group->title());
        ASSERT_TRUE(at) << "no group named " << group->title().toStdString();
        const std::vector<Node> items = ChildrenOf(tree, *at);
        ASSERT_EQ(items.size(), size_t(group->ItemCount()));
        const bool unseen = group == design.RG3D || group == design.RGSun;
        for (int i = 0; i < group->ItemCount(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(items[i].role, "radio button");
            EXPECT_EQ(items[i].name, group->ItemCaption(i).toStdString());
            EXPECT_EQ(items[i].Is("checked"), i == group->ItemIndex());
            EXPECT_EQ(items[i].Is("focusable"), !unseen);
        }
    }
    EXPECT_EQ(design.RGobj->ItemIndex(), 1) << "without settings the Sun is chosen";

    const std::pair<TTrackBar*, const char*> titles[] = {
        {design.TrackSpeed, texts::kSpeedTitle}, {design.ModelScale, texts::kScaleTitle},
        {design.Angledist, texts::kHeightTitle}, {design.RotateSpeed, texts::kSpinTitle},
        {design.ZoomScale, texts::kZoomTitle},   {design.Bankbar, texts::kBankTitle}};
    ASSERT_EQ(std::size(titles), size_t(bars.size()));
    for (const auto& [bar, title] : titles) {
        SCOPED_TRACE(title);
        const std::optional<size_t> at = find("slider", QString::fromUtf8(title));
        ASSERT_TRUE(at);
        EXPECT_EQ(tree[*at].value, double(bar->Position()));
        EXPECT_TRUE(tree[*at].Is("focusable"));
    }

    for (QPushButton* button : design.findChildren<QPushButton*>()) {
        SCOPED_TRACE(button->objectName().toStdString());
        const std::optional<size_t> at = find("push button", button->text());
        ASSERT_TRUE(at);
        EXPECT_TRUE(tree[*at].Is("focusable"));
    }

    const std::optional<size_t> facts = find("label", QString::fromUtf8(texts::kBodyFacts[kSun].text));
    ASSERT_TRUE(facts) << "the Sun's facts are not readable";
    EXPECT_TRUE(tree[*facts].Is("showing"));
}

}  // namespace
