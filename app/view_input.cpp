// The mouse and the keys in the 3D view; see view_input.h.
#include "app/view_input.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QRadioButton>
#include <QWheelEvent>
#include <cmath>

#include "app/kretsora3dUnit.h"
#include "toolkit/controls.h"
#include "toolkit/radio_group.h"
#include "toolkit/track_bar.h"

namespace {

constexpr int kNotch = 120;             // the wheel's angle for one notch, in eighths of a degree
constexpr double kViewsPerRange = 2.0;  // a drag over this many view heights runs the height's range
constexpr int kHeightRange = 20000;     // -10000 .. 10000

// A button's shortcut presses it only where a person could: on the screen and enabled.
void PressIfShown(TButton* button) {
    if (button->isVisible() && button->isEnabled()) button->click();
}

}  // namespace

int HeightChangeOfDrag(int pixelsDown, int viewHeight) {
    if (viewHeight <= 0) return 0;
    return int(std::lround(pixelsDown * kHeightRange / (kViewsPerRange * viewHeight)));
}

// The scene start enables the menu button at its very end.
bool TKretsoraForm::ViewInputOn() const { return Button4->isEnabled(); }

// The 3D view is wherever no panel or control of the window lies.
bool TKretsoraForm::OnView(QPoint at) const { return childAt(at) == nullptr; }

void TKretsoraForm::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() != Qt::LeftButton || !ViewInputOn() || !OnView(at)) return QWidget::mousePressEvent(event);
    dragging_ = true;
    dragStartY_ = at.y();
    dragStartHeight_ = Angledist->Position();
    event->accept();
}

void TKretsoraForm::mouseMoveEvent(QMouseEvent* event) {
    // Only a drag that began on the view; one begun on a panel arrives here
    // too, passed on by the panel.
    if (!dragging_ || !(event->buttons() & Qt::LeftButton)) return QWidget::mouseMoveEvent(event);
    const int down = event->position().toPoint().y() - dragStartY_;
    Angledist->DragAsUser(dragStartHeight_ + HeightChangeOfDrag(down, height()));
    event->accept();
}

void TKretsoraForm::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) dragging_ = false;
    QWidget::mouseReleaseEvent(event);
}

void TKretsoraForm::wheelEvent(QWheelEvent* event) {
    if (!ViewInputOn() || !OnView(event->position().toPoint())) return QWidget::wheelEvent(event);
    // Fine-grained wheels send parts of a notch; they add up to whole steps.
    wheelRest_ += event->angleDelta().y();
    const int notches = wheelRest_ / kNotch;
    wheelRest_ -= notches * kNotch;
    ZoomScale->StepAsUser(-notches);
    event->accept();
}

void TKretsoraForm::keyPressEvent(QKeyEvent* event) {
    // A held key repeats a move, never a button's press.
    const bool press = !event->isAutoRepeat();
    // Ctrl+Q ends the program as "Avsluta" does, wherever the keyboard is.
    if (event->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Q)) {
        if (press) Button1Click(Button1);
        return event->accept();
    }
    // Ctrl+S and Print take a picture of the view, wherever the keyboard is.
    if (ViewInputOn() && (event->matches(QKeySequence::Save) || event->key() == Qt::Key_Print)) {
        if (press) SaveViewPicture();
        return event->accept();
    }
    // Escape gives the keyboard back to the view, as a click on it does.
    if (event->key() == Qt::Key_Escape) setFocus(Qt::OtherFocusReason);
    const bool commandKey = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!ViewInputOn() || commandKey) return QWidget::keyPressEvent(event);
    const int items = RGobj->ItemCount();
    switch (event->key()) {
    case Qt::Key_Left: RGobj->SetItemIndex(RGobj->ItemIndex() <= 0 ? items - 1 : RGobj->ItemIndex() - 1); break;
    case Qt::Key_Right: RGobj->SetItemIndex((RGobj->ItemIndex() + 1) % items); break;
    case Qt::Key_Plus: ZoomScale->StepAsUser(-1); break;
    case Qt::Key_Minus: ZoomScale->StepAsUser(1); break;
    case Qt::Key_PageUp: Angledist->PageAsUser(1); break;
    case Qt::Key_PageDown: Angledist->PageAsUser(-1); break;
    case Qt::Key_Space:
        if (press) PressIfShown(Freezebutton);
        break;
    case Qt::Key_H:
        if (press) PressIfShown(Button2);
        break;
    case Qt::Key_O:
        if (press) ToggleOrbits();
        break;
    case Qt::Key_L:
        if (press) ToggleLabels();
        break;
    case Qt::Key_Escape:
        // The toggles close their panels and set their captions back.
        if (press && Panelhelp->isVisible()) PressIfShown(Button2);
        else if (press && Panelpref->isVisible()) PressIfShown(Button5);
        break;
    default: return QWidget::keyPressEvent(event);
    }
    event->accept();
}

// Tab and Shift+Tab walk the order LayTabOrder laid, round through the view.
bool TKretsoraForm::focusNextPrevChild(bool next) {
    QWidget* from = focusWidget() ? focusWidget() : this;
    // A control that has just been hidden with its panel (Qt asks for the
    // next one then) hands the keyboard to the view.
    if (from != this && !from->isVisible()) {
        setFocus(Qt::OtherFocusReason);
        return true;
    }
    auto step = [next](QWidget* w) { return next ? w->nextInFocusChain() : w->previousInFocusChain(); };
    for (QWidget* w = step(from); w && w != from; w = step(w)) {
        if (!TakesTab(w)) continue;
        w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return false;
}

// A radio group is one stop, at its selected item. A control another one
// lies over is passed over, as a person cannot see it either.
bool TKretsoraForm::TakesTab(QWidget* w) const {
    if (w == this) return true;
    if (!isAncestorOf(w) || !w->isVisible() || !w->isEnabled()) return false;
    if (auto* group = dynamic_cast<TRadioGroup*>(w->parentWidget())) {
        if (group->TabStop() != w) return false;
    } else if (!(w->focusPolicy() & Qt::TabFocus)) {
        return false;
    }
    QWidget* top = childAt(w->mapTo(this, w->rect().center()));
    return top == w || w->isAncestorOf(top);
}

// The focus mark is for the keyboard: a click puts it away, and where the
// keyboard was with a control that Tab alone gives it to (a button, a
// radio item), the click takes the keyboard back to the view. A track bar
// a click gave the keyboard to keeps it, without the mark.
bool TKretsoraForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress) return QWidget::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this) return QWidget::eventFilter(watched, event);
    setAttribute(Qt::WA_KeyboardFocusChange, false);
    QWidget* keys = focusWidget();
    if (keys && keys != this && !(keys->focusPolicy() & Qt::ClickFocus)) setFocus(Qt::MouseFocusReason);
    if (keys) keys->update();
    return QWidget::eventFilter(watched, event);
}
