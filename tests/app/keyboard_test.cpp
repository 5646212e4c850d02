// The keyboard alone: Tab and Shift+Tab walk the controls one can see in
// reading order and round through the 3D view, Space and Enter press
// buttons, the arrows move a radio group's selection, Escape gives the
// keyboard back to the view, Ctrl+Q ends the program, and the view's own
// keys work as before whenever the view has the keyboard. The focus mark
// shows only once the keyboard has moved the focus.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRadioButton>
#include <QStyleOptionButton>

#include "tests/support/form_fixture.h"
#include "toolkit/controls.h"
#include "toolkit/radio_group.h"
#include "toolkit/track_bar.h"

namespace {

const QPoint kView(900, 700);  // a point of the window that no panel covers

class KeyboardTest : public FormTest {
protected:
    TKretsoraForm& Shown(bool started = true) {
        TKretsoraForm& f = started ? ReadyForm() : MakeForm();
        f.setGeometry(0, 0, 1280, 1024);
        f.show();
        QApplication::setActiveWindow(&f);
        QCoreApplication::processEvents();
        return f;
    }
    // A key pressed and let go as the window system delivers it: to the
    // widget with the keyboard, through the application (which marks Tab
    // and the arrows as keyboard moves of the focus).
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
            QKeyEvent event(type, key, modifiers);
            QApplication::sendEvent(keys, &event);
        }
    }
    // The control with the keyboard by the name a reader of the design
    // knows: a radio item by its group's; "view" for the window itself.
    QString Keys() const {
        QWidget* w = QApplication::focusWidget();
        if (!w) return "nothing";
        if (w == form.get()) return "view";
        if (dynamic_cast<TRadioGroup*>(w->parentWidget())) return w->parentWidget()->objectName();
        return w->objectName();
    }
    // The stops of one round of Tab (or Shift+Tab) from the view.
    QStringList Round(int key = Qt::Key_Tab) {
        QStringList stops;
        for (int i = 0; i < 40; ++i) {
            Press(key);
            stops << Keys();
            if (stops.back() == "view" || stops.back() == "nothing") break;
        }
        return stops;
    }
    void ClickOnView() {
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, kView, kView, form->mapToGlobal(kView), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(form.get(), &event);
        }
    }
    // Whether a button's style draws its focus mark now.
    static bool MarkShown(QPushButton* button) {
        QStyleOptionButton option;
        option.initFrom(button);
        return (option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_KeyboardFocusChange);
    }
};

const QStringList kMenu = {"Button4", "Freezebutton", "Button5", "Button2", "Button1"};

// Tab walks the title bar, the menu column and the object list, then comes
// back to the view; Shift+Tab walks the same way back. With the settings
// open their controls follow the menu instead, in reading order, and what
// is disabled or covered is passed over: the world's disabled groups, the
// Sun's group under the light's, the speed bars under the bank angle.
TEST_F(KeyboardTest, TabWalksTheControlsOneCanSeeInReadingOrder) {
    TKretsoraForm& f = Shown();
    EXPECT_EQ(Keys(), "view") << "at the start the view has the keyboard";
    ASSERT_FALSE(f.RGLight->isEnabled());  // the light world
    ASSERT_TRUE(f.RGSun->isEnabled());

    const QStringList objects = kMenu + QStringList{"RGobj", "view"};
    EXPECT_EQ(Round(), objects);
    QStringList back = objects;
    std::reverse(back.begin(), back.end() - 1);
    EXPECT_EQ(Round(Qt::Key_Backtab), back);

    f.Button5->click();  // the settings
    const QStringList settings = {"RGGFX",      "RGObjectsVisible", "RGWorld", "RotateSpeed", "ZoomScale", "TrackSpeed",
                                  "ModelScale", "Angledist",        "Button8", "ButtonSave",  "Button6",   "view"};
    EXPECT_EQ(Round(), kMenu + settings);

    f.Freezebutton->click();  // all locked: the bank angle over the speed bars
    QStringList locked = settings;
    locked.removeAll("TrackSpeed");
    locked.replace(locked.indexOf("ModelScale"), "Bankbar");
    EXPECT_EQ(Round(), kMenu + locked);

    // The detailed world enables the light and the atmospheres.
    f.RGLight->setEnabled(true);
    f.RGAtmos->setEnabled(true);
    locked.insert(1, "RGLight");
    locked.insert(2, "RGAtmos");
    EXPECT_EQ(Round(), kMenu + locked);
}

// Before the scene has started the menu button is disabled and passed over.
TEST_F(KeyboardTest, TabPassesOverTheMenuButtonUntilTheSceneHasStarted) {
    Shown(false);
    EXPECT_EQ(Round(), QStringList({"Freezebutton", "Button5", "Button2", "Button1", "RGobj", "view"}));
}

// Space, Enter and Return press the button with the keyboard, each once,
// through its click handler.
TEST_F(KeyboardTest, SpaceAndEnterPressTheFocusedButton) {
    TKretsoraForm& f = Shown();
    for (int key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key);
        f.Freezebutton->setFocus(Qt::TabFocusReason);
        const int before = FreezeAll;
        Press(key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(FreezeAll, 1 - before);
        EXPECT_EQ(Keys(), "Freezebutton");
    }
    f.Button5->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Return);
    EXPECT_TRUE(f.Panelpref->isVisible());
    EXPECT_EQ(f.Button5->text(), "Visa inställningar (JA/nej)");
    // "Stäng" pressed from the keyboard hides itself: the view takes the keyboard.
    f.Button6->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Space);
    EXPECT_TRUE(f.Panelpref->isHidden());
    EXPECT_EQ(Keys(), "view");
}

// The arrows move a radio group's selection as clicks on its items would,
// handler and all; at the group's edge they do nothing, and never reach the
// view, whose Left and Right choose another object.
TEST_F(KeyboardTest, ArrowsMoveTheSelectionWithinARadioGroup) {
    TKretsoraForm& f = Shown();
    f.RGobj->SetItemIndex(2);  // "MERKURIUS", the first column of seven
    f.RGobj->TabStop()->setFocus(Qt::TabFocusReason);
    struct Step {
        int key, item, target;
    };
    const Step steps[] = {{Qt::Key_Down, 3, 2}, {Qt::Key_Right, 10, 13}, {Qt::Key_Up, 9, 12},
                          {Qt::Key_Left, 2, 1}, {Qt::Key_Left, 2, 1},    {Qt::Key_Up, 1, 0},
                          {Qt::Key_Up, 0, 1},   {Qt::Key_Up, 0, 1}};  // the tour goes on from Mercury
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        SCOPED_TRACE(f.RGobj->ItemIndex());
        Press(s.key);
        EXPECT_EQ(f.RGobj->ItemIndex(), s.item);
        EXPECT_TRUE(f.RGobj->Button(s.item)->hasFocus());
        EXPECT_TRUE(f.RGobj->Button(s.item)->isChecked());
        EXPECT_EQ(TargetIndex, s.target);
    }
    // A group with nothing selected: Tab stops at its first item, the
    // arrows move the keyboard without choosing, Space chooses.
    f.RGobj->SetItemIndex(-1);
    EXPECT_EQ(f.RGobj->TabStop(), f.RGobj->Button(0));
    f.RGobj->Button(0)->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Down);
    EXPECT_EQ(f.RGobj->ItemIndex(), -1);
    Press(Qt::Key_Space);
    EXPECT_EQ(f.RGobj->ItemIndex(), 1);
    EXPECT_EQ(TargetIndex, 0);  // "SOLEN (fakta)"
}

// Escape gives the keyboard back to the view and closes the panel on top,
// as before; from then on the view's keys are the view's again.
TEST_F(KeyboardTest, EscapeGivesTheKeyboardBackToTheView) {
    TKretsoraForm& f = Shown();
    f.Button5->click();
    f.ZoomScale->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Right);
    EXPECT_EQ(f.ZoomScale->Position(), 91) << "the bar's own arrows";
    Press(Qt::Key_Escape);
    EXPECT_TRUE(f.Panelpref->isHidden());
    EXPECT_EQ(Keys(), "view");
    const int item = f.RGobj->ItemIndex();
    Press(Qt::Key_Right);
    EXPECT_EQ(f.RGobj->ItemIndex(), item + 1);

    // With no panel open Escape only hands the keyboard back.
    f.Button2->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Escape);
    EXPECT_EQ(Keys(), "view");
    EXPECT_TRUE(f.Panelmenu->isVisible());
}

// After a round of Tab the view has the keyboard again, and its keys do
// exactly what they do at the start: the same handlers, the same engine calls.
TEST_F(KeyboardTest, TheViewsKeysAreTheSameAfterARoundOfTab) {
    auto run = [this](bool roundFirst) {
        Shown();
        if (roundFirst) Round();
        EXPECT_EQ(Keys(), "view");
        rec::ClearLog();
        for (int key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Left, Qt::Key_Space, Qt::Key_Plus, Qt::Key_Minus,
                        Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_H, Qt::Key_Escape})
            Press(key);
        auto log = rec::Log();
        const auto state = std::tuple(form->RGobj->ItemIndex(), TargetIndex, FreezeAll, form->ZoomScale->Position(),
                                      form->Angledist->Position(), form->Panelhelp->isVisible());
        form.reset();
        ResetUnitState();
        rec::Reset();
        return std::pair(log, state);
    };
    const auto atStart = run(false);
    EXPECT_EQ(std::get<2>(atStart.second), 1) << "Space locked";
    EXPECT_EQ(run(true), atStart);
}

// The focus mark: none at the start, shown once Tab has moved the focus,
// put away by a click, which also takes the keyboard back to the view.
TEST_F(KeyboardTest, TheFocusMarkShowsOnlyOnceTheKeyboardIsUsed) {
    TKretsoraForm& f = Shown();
    EXPECT_FALSE(f.testAttribute(Qt::WA_KeyboardFocusChange));
    Press(Qt::Key_Tab);
    Press(Qt::Key_Tab);
    ASSERT_EQ(Keys(), "Freezebutton");
    EXPECT_TRUE(MarkShown(f.Freezebutton));
    ClickOnView();
    EXPECT_FALSE(MarkShown(f.Freezebutton));
    EXPECT_EQ(Keys(), "view");
    // A click on a button presses it and leaves the keyboard with the view.
    f.Button2->click();
    EXPECT_EQ(Keys(), "view");
    Press(Qt::Key_Tab);
    EXPECT_TRUE(MarkShown(f.Button4));
}

// Ctrl+Q ends the program as "Avsluta" does, wherever the keyboard is and
// before the scene has started too: the window closes, without a relaunch.
TEST_F(KeyboardTest, CtrlQQuitsAsAvslutaDoes) {
    for (bool started : {true, false}) {
        for (bool onAButton : {false, true}) {
            SCOPED_TRACE(started);
            SCOPED_TRACE(onAButton);
            TKretsoraForm& f = Shown(started);
            if (onAButton) f.Button5->setFocus(Qt::TabFocusReason);
            platform.relaunches = 0;
            Press(Qt::Key_Q, Qt::ControlModifier);
            EXPECT_FALSE(f.isVisible());
            EXPECT_EQ(platform.relaunches, 0);
            EXPECT_TRUE(f.Panelpref->isHidden()) << "nothing else pressed";
            form.reset();
            ResetUnitState();
        }
    }
}

}  // namespace
