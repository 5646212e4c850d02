// The view's aids that keys ask for: orbits (O) and labels (L), which the
// engine draws without any change to the passes' calls, and a picture of
// the view (Ctrl+S, Print) in the user's pictures folder, whose outcome a
// note in the view's lower left corner tells in Swedish.
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QThread>
#include <functional>

#include "app/view_picture.h"
#include "engine/state_engine.h"
#include "tests/support/form_fixture.h"
#include "toolkit/controls.h"

namespace {

class ViewAidsTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        ASSERT_TRUE(home_.isValid());
        oldHome_ = qgetenv("HOME");
        oldConfig_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", home_.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home_.path() + "/.config").toUtf8());
        // The pictures folder of a Swedish desktop, as xdg-user-dirs names it.
        QDir(home_.path()).mkpath(".config");
        QFile dirs(home_.path() + "/.config/user-dirs.dirs");
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    }
    void TearDown() override {
        FormTest::TearDown();
        qputenv("HOME", oldHome_);
        oldConfig_.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", oldConfig_);
    }

    TKretsoraForm& Shown() { return ShownForm(); }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
        QApplication::sendEvent(form.get(), &press);
    }
    // Runs the event loop until `done` holds (false after a generous while).
    static bool Until(const std::function<bool()>& done) {
        QElapsedTimer waited;
        waited.start();
        while (!done()) {
            if (waited.elapsed() > 20000) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(2);
        }
        return true;
    }
    QLabel* Note() const { return form->findChild<QLabel*>("ViewNote"); }
    bool NoteSays(const QString& text) const { return Note() && Note()->isVisible() && Note()->text() == text; }
    QString Home() const { return home_.path(); }

private:
    QTemporaryDir home_;
    QByteArray oldHome_, oldConfig_;
};

// O and L turn the orbits and the labels on, and again off; they start
// off, a held key turns nothing, and nothing acts before the scene starts.
// A pass makes the same calls whatever they show.
TEST_F(ViewAidsTest, OAndLTurnOrbitsAndLabelsOnAndOffAndThePassesStayTheSame) {
    MakeForm().show();
    Key(Qt::Key_O);
    EXPECT_TRUE(rec::Log().empty()) << "before the scene starts";
    form.reset();

    Shown();
    const auto passCalls = [&] {
        rec::ClearLog();
        form->RunPass();
        std::vector<std::string> calls;
        for (const rec::Call& c : rec::Calls())
            calls.push_back(c.name + (c.numbers.empty() ? "" : " " + std::to_string(c.numbers[0])));
        rec::ClearLog();
        return calls;
    };
    const std::vector<std::string> without = passCalls();
    Key(Qt::Key_O);
    EXPECT_EQ(rec::Log(), (std::vector<std::string>{"STATE_engine_show_orbits(1)"}));
    rec::ClearLog();
    Key(Qt::Key_O, Qt::NoModifier, true);
    EXPECT_TRUE(rec::Log().empty()) << "a held key turns nothing";
    Key(Qt::Key_L);
    EXPECT_EQ(rec::Log(), (std::vector<std::string>{"STATE_engine_show_labels(1)"}));
    EXPECT_EQ(passCalls(), without);
    Key(Qt::Key_O);
    Key(Qt::Key_L);
    EXPECT_EQ(rec::Log(), (std::vector<std::string>{"STATE_engine_show_orbits(0)", "STATE_engine_show_labels(0)"}));
}

// Ctrl+S and Print each ask the engine for a picture in the pictures folder
// named by the moment, and the note tells where it went once the engine
// says it is saved, in the view's lower left corner.
TEST_F(ViewAidsTest, CtrlSAndPrintSaveAPictureNamedByTheMomentAndTheNoteSaysWhere) {
    TKretsoraForm& f = Shown();
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_S, Qt::ControlModifier}, {Qt::Key_Print, Qt::NoModifier}}) {
        rec::ClearLog();
        rec::Config().pictureResult = STATE_PICTURE_SAVING;
        const QDateTime before = QDateTime::currentDateTime().addMSecs(-1000);
        Key(key, modifiers);
        const QDateTime after = QDateTime::currentDateTime();
        const std::vector<std::string> saves = rec::Log("STATE_engine_save_picture");
        ASSERT_EQ(saves.size(), 1u);
        const QString file = QString::fromStdString(rec::Calls()[0].text);
        const QRegularExpression name("^" + QRegularExpression::escape(Home()) +
                                      "/Bilder/Kretsora-(\\d{4}-\\d\\d-\\d\\d-\\d{6})\\.png$");
        const QRegularExpressionMatch match = name.match(file);
        ASSERT_TRUE(match.hasMatch()) << file.toStdString();
        const QDateTime when = QDateTime::fromString(match.captured(1), "yyyy-MM-dd-HHmmss");
        EXPECT_TRUE(when >= before && when <= after) << match.captured(1).toStdString();

        EXPECT_TRUE(Until([] { return rec::Log("STATE_engine_get_picture_result").size() >= 2; }))
            << "the engine is asked again while the picture is being saved";
        // The engine gives a second picture of the same second a name of its own.
        const QString made = key == Qt::Key_S ? file : QString(file).replace(".png", "-2.png");
        const QString shown = "Bilden sparad: ~/Bilder/" + QFileInfo(made).fileName();
        EXPECT_FALSE(NoteSays(shown)) << "no note while it is being saved";
        rec::Config().pictureFile = made.toStdString();
        rec::Config().pictureResult = STATE_PICTURE_SAVED;
        ASSERT_TRUE(Until([&] { return NoteSays(shown); })) << (Note() ? Note()->text().toStdString() : "no note");
        const QRect note = Note()->geometry();
        EXPECT_LT(note.left(), 20);
        EXPECT_GT(note.bottom(), f.height() - 20);
    }
    // Asked no more once the answer came.
    rec::ClearLog();
    QThread::msleep(60);
    QCoreApplication::processEvents();
    EXPECT_TRUE(rec::Log("STATE_engine_get_picture_result").empty());
}

// Each way a save can end has its Swedish note; the home folder shows as ~.
TEST_F(ViewAidsTest, EachOutcomeOfASaveHasItsSwedishNote) {
    const QString pictures = Home() + "/Bilder";
    struct Case {
        std::int32_t result;
        QString folder, note;
    };
    const Case cases[] = {
        {STATE_PICTURE_SAVED, pictures, "Bilden sparad: ~/Bilder/Kretsora-2026-03-14-091502-2.png"},
        {STATE_PICTURE_NO_FOLDER, pictures, "Bilden kunde inte sparas: mappen ~/Bilder kunde inte skapas"},
        {STATE_PICTURE_NOT_WRITABLE, pictures, "Bilden kunde inte sparas: mappen ~/Bilder går inte att skriva i"},
        {STATE_PICTURE_NOT_WRITTEN, "/media/usb/Bilder",
         "Bilden kunde inte sparas: filen kunde inte skrivas i /media/usb/Bilder (är disken full?)"},
        {STATE_PICTURE_NO_FRAME, pictures, "Bilden kunde inte sparas: ingen bild av vyn ritades"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PictureNote(c.result, pictures + "/Kretsora-2026-03-14-091502-2.png", c.folder), c.note) << c.result;
}

// A folder the user may not write in: the engine's answer reaches the
// screen as the Swedish note, and the program goes on; a save the engine
// cannot even begin says so at once.
TEST_F(ViewAidsTest, AnUnwritableFolderOrNoFrameGivesTheNoteAndTheProgramGoesOn) {
    Shown();
    rec::Config().pictureResult = STATE_PICTURE_NOT_WRITABLE;
    Key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(Until([&] { return NoteSays("Bilden kunde inte sparas: mappen ~/Bilder går inte att skriva i"); }));
    rec::Config().pictureNumber = 0;  // the engine can make none
    Key(Qt::Key_Print);
    EXPECT_TRUE(NoteSays("Bilden kunde inte sparas: ingen bild av vyn ritades"));
    rec::ClearLog();
    form->RunPass();
    EXPECT_FALSE(rec::Log("STATE_engine_render").empty()) << "the passes go on";
}

// Nothing of this is kept: the settings file keeps its thirteen lines.
TEST_F(ViewAidsTest, NothingOfItIsKeptInTheSettings) {
    Shown();
    form->ButtonSave->click();
    const QByteArray plain = ReadSettings();
    Key(Qt::Key_O);
    Key(Qt::Key_L);
    form->ButtonSave->click();
    EXPECT_EQ(ReadSettings(), plain);
    EXPECT_EQ(plain.count("\r\n"), 13);
}

}  // namespace
