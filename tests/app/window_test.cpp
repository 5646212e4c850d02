// The window's life after the first paint: the panel toggles, resize and
// close with relaunch.
#include <QCoreApplication>
#include <QGroupBox>
#include <QScreen>

#include "assets/texts.h"
#include "tests/support/form_fixture.h"
#include "toolkit/controls.h"
#include "toolkit/radio_group.h"

namespace {
// Decodes the UTF-8 bytes of the caption constants, so that letters such as ä and å compare equal
// to the text on the buttons.
QString Text(const char* utf8) { return QString::fromUtf8(utf8); }
}  // namespace

// isHidden() tells whether the widget itself was hidden, whatever its parents' state, so these
// checks don't depend on the window being on screen; isVisible() would.
TEST_F(FormTest, PanelsStartAsDesigned) {
    auto& f = MakeForm();
    EXPECT_FALSE(f.Panel7->isHidden());
    EXPECT_FALSE(f.Panel2->isHidden());
    EXPECT_FALSE(f.Panelmenu->isHidden());
    EXPECT_TRUE(f.Panelhelp->isHidden());
    EXPECT_TRUE(f.Panelpref->isHidden());
    EXPECT_TRUE(f.Panelfreeze->isHidden());
    EXPECT_FALSE(f.Button4->isEnabled());  // the menu stays until the scene has started
    EXPECT_EQ(f.Button4->text(), Text(texts::kMenuButton));
    EXPECT_EQ(f.Button2->text(), Text(texts::kHelpOff));
    EXPECT_EQ(f.Button5->text(), Text(texts::kSettingsOff));
}

TEST_F(FormTest, HelpToggleShowsItsStateInTheCaption) {
    auto& f = MakeForm();
    f.Button2->click();
    EXPECT_FALSE(f.Panelhelp->isHidden());
    EXPECT_EQ(f.Button2->text(), "Hjälp / Tips / Credits (JA/nej)");
    f.Button2->click();
    EXPECT_TRUE(f.Panelhelp->isHidden());
    EXPECT_EQ(f.Button2->text(), "Hjälp / Tips / Credits (ja/NEJ)");
}

TEST_F(FormTest, MenuToggleTakesTheHelpAlongAndBringsBackTheMenuAlone) {
    auto& f = StartedForm();
    ASSERT_TRUE(f.Button4->isEnabled());
    f.Button2->click();
    f.Button4->click();
    EXPECT_TRUE(f.Panelhelp->isHidden());
    EXPECT_TRUE(f.Panelmenu->isHidden());
    EXPECT_FALSE(f.Panel7->isHidden());  // the fact strip is uncovered
    // Hiding the menu closes the help panel but leaves the help button's caption at its "on" text.
    EXPECT_EQ(f.Button2->text(), Text(texts::kHelpOn));
    EXPECT_EQ(f.Button4->text(), Text(texts::kMenuButton));

    // The second click restores the menu only: the help that was open before stays closed, and the
    // scene still counts as started.
    f.Button4->click();
    EXPECT_FALSE(f.Panelmenu->isHidden());
    EXPECT_TRUE(f.Panelhelp->isHidden());
    EXPECT_TRUE(SceneStarted);
}

TEST_F(FormTest, SettingsToggleAndCloseButton) {
    auto& f = MakeForm();
    // True only when both the object choice and its group box are shown; it reads the widgets
    // afresh at each call.
    auto choiceShown = [&] { return !f.RGobj->isHidden() && !f.GBobj->isHidden(); };

    f.Button5->click();  // open
    EXPECT_FALSE(f.Panelpref->isHidden());
    EXPECT_FALSE(choiceShown());
    EXPECT_EQ(f.Button5->text(), "Visa inställningar (JA/nej)");

    f.Button6->click();  // "Stäng" leaves the toggle's caption alone
    EXPECT_TRUE(f.Panelpref->isHidden());
    EXPECT_TRUE(choiceShown());
    EXPECT_EQ(f.Button5->text(), Text(texts::kSettingsOn));

    // The caption already says "on" here, so the toggle must go by the panel's actual state:
    // hidden means open, and the caption stays as it is.
    f.Button5->click();  // finds the panel hidden and opens it again
    EXPECT_FALSE(f.Panelpref->isHidden());
    EXPECT_EQ(f.Button5->text(), Text(texts::kSettingsOn));

    f.Button5->click();  // and closes it
    EXPECT_TRUE(f.Panelpref->isHidden());
    EXPECT_TRUE(choiceShown());
    EXPECT_EQ(f.Button5->text(), "Visa inställningar (ja/NEJ)");
}

TEST_F(FormTest, CloseRelaunchesOnlyWhenAskedAndOnlyOnce) {
    struct Case {
        const char* name;
        double restartCode;
        bool byQuitButton;
        int closes;
        int relaunches;
    };
    // Only code 10 leads to a relaunch; 0 and 5 just close. In the third case the first close
    // relaunches and sets the code back to 0, so the second finds nothing to do and the count
    // stays at 1.
    const Case cases[] = {
        {"Avsluta", 0, true, 1, 0},
        {"world switch", 10, false, 1, 1},
        {"closed twice after a world switch", 10, false, 2, 1},
        {"other code", 5, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter belongs to the fixture and outlives each window, so every case starts it
        // from zero.
        platform.relaunches = 0;
        auto& f = MakeForm();
        f.show();
        RestartCode = c.restartCode;
        // Qt sends a close event even to a window that is already hidden, so the second round runs
        // the close handling again.
        for (int i = 0; i < c.closes; ++i) {
            if (c.byQuitButton) f.Button1->click();
            else f.close();
        }
        EXPECT_TRUE(f.isHidden());
        EXPECT_EQ(platform.relaunches, c.relaunches);
        // A relaunch uses the code up; without one it keeps the value the case set, such as 5.
        EXPECT_EQ(RestartCode, c.relaunches ? 0 : c.restartCode);
    }
}

TEST_F(FormTest, ResizeKeepsTheWindowMaximised) {
    auto& f = MakeForm();
    f.show();
    const QRect screen = f.screen()->availableGeometry();
    // The sizes differ widely, down to 100x50, and each must end in the same place: the screen's
    // available area, read once before the loop.
    for (const QSize size : {QSize(800, 600), QSize(1600, 1200), QSize(100, 50)}) {
        f.resize(size);
        // Lets queued events run first, so the checks see the window after it has answered the
        // resize.
        QCoreApplication::processEvents();
        // windowState() is a set of flags, so only the maximised bit is tested.
        EXPECT_TRUE(f.windowState() & Qt::WindowMaximized);
        EXPECT_EQ(f.geometry(), screen) << size.width() << "x" << size.height();
    }
}
