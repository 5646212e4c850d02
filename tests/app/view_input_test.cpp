// The mouse and the keys in the 3D view move the existing controls as a
// user's move of them does: the same handlers, the same engine calls.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>

#include "app/view_input.h"
#include "model/body_table.h"
#include "tests/support/form_fixture.h"
#include "toolkit/controls.h"
#include "toolkit/radio_group.h"
#include "toolkit/track_bar.h"

namespace {

const QPoint kView(900, 700);  // a point of the window that no panel covers

class ViewInputTest : public FormTest {
protected:
    TKretsoraForm& Shown(bool started = true) {
        TKretsoraForm& f = started ? ReadyForm() : MakeForm();
        f.setGeometry(0, 0, 1280, 1024);
        f.show();
        QCoreApplication::processEvents();
        return f;
    }

    // Input as the window system delivers it: to the widget under the
    // pointer, from where Qt passes what it does not take to its parents.
    void Wheel(int angle, QPoint at = kView) {
        QWidget* under = form->childAt(at);
        QWidget* target = under ? under : form.get();
        QWheelEvent wheel(target->mapFrom(form.get(), QPointF(at)), form->mapToGlobal(QPointF(at)), {}, {0, angle},
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
    }
    // A left-button drag from `from` down by `down` pixels (negative: up),
    // moved in `moves` steps.
    void Drag(QPoint from, int down, int moves = 4) {
        QWidget* under = form->childAt(from);
        QWidget* target = under ? under : form.get();
        auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
            const QPointF local = target->mapFrom(form.get(), QPointF(at));
            QMouseEvent event(type, local, local, form->mapToGlobal(QPointF(at)),
                              type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
            QApplication::sendEvent(target, &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int i = 1; i <= moves; ++i) send(QEvent::MouseMove, from + QPoint(0, down * i / moves), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, from + QPoint(0, down), Qt::NoButton);
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
        QApplication::sendEvent(form.get(), &press);
    }
};

// A notch forwards zooms in a step, a notch back out, each exactly as the
// same step of the zoom bar by its own key: the handler, its engine call
// and the caption. With the settings panel closed too.
TEST_F(ViewInputTest, WheelNotchIsAStepOfTheZoomBar) {
    TKretsoraForm& f = Shown();
    ASSERT_TRUE(f.Panelpref->isHidden());
    struct Case {
        int angle, from, to;
        Qt::Key sameMoveOnTheBar;
    };
    const Case cases[] = {{120, 90, 89, Qt::Key_Left}, {-120, 90, 91, Qt::Key_Right}, {120, 2, 2, Qt::Key_Left},
                          {-120, 150, 150, Qt::Key_Right}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        SCOPED_TRACE(c.from);
        f.ZoomScale->SetPosition(c.from);
        rec::ClearLog();
        QKeyEvent key(QEvent::KeyPress, c.sameMoveOnTheBar, Qt::NoModifier);
        QApplication::sendEvent(f.ZoomScale, &key);
        const std::vector<std::string> barMove = rec::Log();
        const QString barCaption = f.ZoomLabel->text();
        EXPECT_EQ(f.ZoomScale->Position(), c.to);

        f.ZoomScale->SetPosition(c.from);
        f.ZoomLabel->setText("?");
        rec::ClearLog();
        Wheel(c.angle);
        EXPECT_EQ(f.ZoomScale->Position(), c.to);
        EXPECT_EQ(rec::Log(), barMove);
        EXPECT_EQ(f.ZoomLabel->text(), c.to == c.from ? QString("?") : barCaption);
    }
    // A fine wheel's parts of a notch add up to one step.
    f.ZoomScale->SetPosition(90);
    for (int i = 0; i < 4; ++i) Wheel(30);
    EXPECT_EQ(f.ZoomScale->Position(), 89);
}

// A drag on the view moves the height bar smoothly, down lifting the camera,
// the whole range over two view heights; the next pass lays the camera
// track at that height. The bar has no handler: the drag itself, like a
// move of the bar, makes no engine call.
TEST_F(ViewInputTest, DragOnTheViewMovesTheHeightBar) {
    TKretsoraForm& f = Shown();
    const int h = f.height();
    struct Case {
        int down, height;
    };
    const Case cases[] = {{100, HeightChangeOfDrag(100, h)}, {-250, HeightChangeOfDrag(-250, h)}, {h, 10000},
                          {-3 * h, -10000}};
    EXPECT_EQ(HeightChangeOfDrag(h, h), 10000);  // one view height is half the range
    EXPECT_NEAR(HeightChangeOfDrag(100, 1000), 1000, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.down);
        f.Angledist->SetPosition(0);
        rec::ClearLog();
        Drag(kView, c.down);
        EXPECT_EQ(f.Angledist->Position(), c.height);
        EXPECT_TRUE(rec::Log().empty()) << "the height bar has no handler";
        // The next pass lays the camera track's end at that height above the
        // plane (the Sun's view lies 50000 higher).
        f.RunPass();
        const auto create = std::find_if(rec::Calls().begin(), rec::Calls().end(),
                                         [](const rec::Call& call) { return call.name == "STATE_track_create"; });
        ASSERT_NE(create, rec::Calls().end());
        ASSERT_EQ(create->numbers.size(), 8u);  // type, two points, count
        EXPECT_EQ(create->numbers[6], PlaneHeight + (TargetIndex == 0 ? 50000 : 0) + c.height);
    }
    // The height follows the pointer on the way, not only at the end.
    f.Angledist->SetPosition(0);
    QWidget* view = f.childAt(kView);
    ASSERT_EQ(view, nullptr);
    QMouseEvent press(QEvent::MouseButtonPress, kView, kView, f.mapToGlobal(kView), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&f, &press);
    const QPoint halfway = kView + QPoint(0, 50);
    QMouseEvent move(QEvent::MouseMove, halfway, halfway, f.mapToGlobal(halfway), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&f, &move);
    EXPECT_EQ(f.Angledist->Position(), HeightChangeOfDrag(50, h));
}

// Gestures that begin on a panel are the panel's: the height and the zoom stay.
TEST_F(ViewInputTest, DragAndWheelOnAPanelLeaveHeightAndZoom) {
    TKretsoraForm& f = Shown();
    for (QWidget* panel : {static_cast<QWidget*>(f.Panel1), static_cast<QWidget*>(f.GBobj),
                           static_cast<QWidget*>(f.RGobj), static_cast<QWidget*>(f.Panel2)}) {
        SCOPED_TRACE(panel->objectName().toStdString());
        const QPoint on = panel->mapTo(&f, QPoint(panel->width() / 2, panel->height() - 4));
        rec::ClearLog();
        Drag(on, 300);
        Wheel(120, on);
        EXPECT_EQ(f.Angledist->Position(), 0);
        EXPECT_EQ(f.ZoomScale->Position(), 90);
        EXPECT_TRUE(rec::Log().empty());
    }
}

// Before the scene has started the view answers nothing: the handlers would
// work on a camera and a body table that are not there yet.
TEST_F(ViewInputTest, NothingMovesBeforeTheSceneStarts) {
    TKretsoraForm& f = Shown(false);
    ASSERT_FALSE(f.Button4->isEnabled());
    rec::ClearLog();
    Wheel(120);
    Drag(kView, 200);
    for (int key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Space, Qt::Key_Plus, Qt::Key_Minus, Qt::Key_PageUp,
                    Qt::Key_PageDown, Qt::Key_H, Qt::Key_Escape})
        Key(key);
    EXPECT_TRUE(rec::Log().empty());
    EXPECT_EQ(f.ZoomScale->Position(), 90);
    EXPECT_EQ(f.Angledist->Position(), 0);
    EXPECT_EQ(f.RGobj->ItemIndex(), 0);
    EXPECT_EQ(FreezeAll, 0);
    EXPECT_TRUE(f.Panelhelp->isHidden());
}

// Left and Right go round the object choice as clicks on its items would.
TEST_F(ViewInputTest, LeftAndRightChooseTheNeighbouringObject) {
    TKretsoraForm& f = Shown();
    struct Case {
        int from;
        Qt::Key key;
        int item, target;
    };
    const Case cases[] = {{7, Qt::Key_Right, 8, 11},  {7, Qt::Key_Left, 6, 4},   {20, Qt::Key_Right, 0, 19},
                          {0, Qt::Key_Left, 20, 19},  {1, Qt::Key_Right, 2, 1},  {2, Qt::Key_Left, 1, 0},
                          {-1, Qt::Key_Right, 0, 1}, {-1, Qt::Key_Left, 20, 19}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        SCOPED_TRACE(c.key);
        f.RGobj->SetItemIndex(c.from);
        const int before = TargetIndex;
        AimCountdown = 0;
        Key(c.key);
        EXPECT_EQ(f.RGobj->ItemIndex(), c.item);
        EXPECT_EQ(TargetIndex, c.target);
        EXPECT_EQ(PreviousTarget, before);  // the handler ran: a swing from the old target
        EXPECT_EQ(AimCountdown, 100);
        EXPECT_EQ(TourMode, c.item == 0);
    }
}

// The other keys press their buttons or move their bars, each as a user's
// click or move would.
TEST_F(ViewInputTest, KeysPressTheirButtonsAndMoveTheirBars) {
    TKretsoraForm& f = Shown();
    Key(Qt::Key_Space);
    EXPECT_EQ(FreezeAll, 1);
    EXPECT_EQ(f.Freezebutton->text(), "Lås alla objekt (JA/nej)");
    Key(Qt::Key_Space, Qt::NoModifier, true);  // a held key presses once
    EXPECT_EQ(FreezeAll, 1);
    Key(Qt::Key_Space);
    EXPECT_EQ(FreezeAll, 0);

    rec::ClearLog();
    Key(Qt::Key_Plus);
    EXPECT_EQ(f.ZoomScale->Position(), 89);
    Key(Qt::Key_Minus);
    Key(Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(f.ZoomScale->Position(), 91);
    EXPECT_EQ(rec::Log(), (std::vector<std::string>{"STATE_camera_set_zoom(201,89)", "STATE_camera_set_zoom(201,90)",
                                                    "STATE_camera_set_zoom(201,91)"}));
    EXPECT_EQ(f.ZoomLabel->text(), "MIN---Zooma in/ut (91)---MAX");

    Key(Qt::Key_PageUp);
    EXPECT_EQ(f.Angledist->Position(), 2000);
    Key(Qt::Key_PageDown);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(f.Angledist->Position(), -2000);

    Key(Qt::Key_H);
    EXPECT_TRUE(f.Panelhelp->isVisible());
    EXPECT_EQ(f.Button2->text(), "Hjälp / Tips / Credits (JA/nej)");
    Key(Qt::Key_Escape);
    EXPECT_TRUE(f.Panelhelp->isHidden());
    EXPECT_EQ(f.Button2->text(), "Hjälp / Tips / Credits (ja/NEJ)");

    f.Button5->click();  // the settings
    Key(Qt::Key_H);
    Key(Qt::Key_Escape);  // the help first
    EXPECT_TRUE(f.Panelhelp->isHidden());
    EXPECT_TRUE(f.Panelpref->isVisible());
    Key(Qt::Key_Escape);  // then the settings, as their own toggle closes them
    EXPECT_TRUE(f.Panelpref->isHidden());
    EXPECT_TRUE(f.RGobj->isVisible());
    EXPECT_EQ(f.Button5->text(), "Visa inställningar (ja/NEJ)");

    // The help button lies in the menu: with the menu hidden, H finds none.
    f.Button4->click();
    Key(Qt::Key_H);
    EXPECT_TRUE(f.Panelhelp->isHidden());
    // Keys with Ctrl or Alt are not the view's.
    f.Button4->click();
    const int item = f.RGobj->ItemIndex();
    Key(Qt::Key_H, Qt::ControlModifier);
    Key(Qt::Key_Right, Qt::AltModifier);
    EXPECT_TRUE(f.Panelhelp->isHidden());
    EXPECT_EQ(f.RGobj->ItemIndex(), item);
}

// A track bar with the focus keeps its own keys; the view's other keys
// still work; a click on the view takes the keyboard back.
TEST_F(ViewInputTest, AFocusedBarKeepsItsKeys) {
    TKretsoraForm& f = Shown();
    f.Button5->click();
    f.RotateSpeed->setFocus();
    const int item = f.RGobj->ItemIndex();
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(f.RotateSpeed, &right);
    EXPECT_EQ(f.RotateSpeed->Position(), 21);
    EXPECT_EQ(f.RGobj->ItemIndex(), item);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(f.RotateSpeed, &escape);  // the bar leaves it to the window
    EXPECT_TRUE(f.Panelpref->isHidden());
    EXPECT_EQ(f.focusPolicy(), Qt::ClickFocus);  // what a click on the view gives the window
}

}  // namespace
