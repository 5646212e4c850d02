// How the panels read: every caption fits the room its control gives it, on
// the screen with the font the program ships with, also at the longest
// value a value label can show; the track bars' tick marks stay apart; the
// bars answer the keys of a desktop slider as a user's move.
#include <QApplication>
#include <QFontInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QTranslator>
#include <map>

#include "assets/texts.h"
#include "tests/support/form_fixture.h"
#include "toolkit/controls.h"
#include "toolkit/qt_swedish.h"
#include "toolkit/radio_group.h"
#include "toolkit/track_bar.h"

namespace {

// Where a label's text must end, in its parent's coordinates: the edge of
// its column (a divider, the next control, the panel's inner edge).
const std::map<QString, int> kLabelEnds = {
    {"Label18", 305}, {"Label3", 199},      {"Label1", 199},      {"Label2", 199},
    {"Label25", 199}, {"Label12", 693},     {"Label17", 693},     {"Label13", 693},
    {"Label15", 693}, {"Name", 205},        {"LabelSpeed", 489},  {"ModelLabel", 489},
    {"Labeldist", 489}, {"RotateLabel", 169}, {"ZoomLabel", 169}, {"Label8", 313},
    {"LabelBank", 313},
};
constexpr int kHelpColumnEnd = 526;  // the divider between help and credits

int TextWidth(const QWidget* w, const QString& text) {
    int widest = 0;
    for (const QString& line : QString(text).remove('&').split('\n'))
        widest = std::max(widest, w->fontMetrics().horizontalAdvance(line));
    return widest;
}

// The left edge of the first later sibling of `w` that lies over the row
// band [top, bottom] to the right of `from`; `limit` when none does. A
// sibling that covers `from` itself gives `from`: nothing can be seen.
int CoveredFrom(const QWidget* w, int from, int top, int bottom, int limit) {
    const QObjectList& siblings = w->parentWidget()->children();
    for (qsizetype i = siblings.indexOf(w) + 1; i < siblings.size(); ++i) {
        auto* s = qobject_cast<QWidget*>(siblings[i]);
        if (!s || s->isHidden() || s->testAttribute(Qt::WA_TransparentForMouseEvents)) continue;
        const QRect g = s->geometry();
        if (g.bottom() < top || g.top() > bottom || g.right() < from) continue;
        limit = std::min(limit, std::max(from, g.left()));
    }
    return limit;
}

// Whether a later sibling lies over the whole of `w`.
bool Hidden(const QWidget* w) {
    const QObjectList& siblings = w->parentWidget()->children();
    for (qsizetype i = siblings.indexOf(w) + 1; i < siblings.size(); ++i)
        if (auto* s = qobject_cast<QWidget*>(siblings[i]); s && !s->isHidden() && s->geometry().contains(w->geometry()))
            return true;
    return false;
}

class PanelsTest : public FormTest {
protected:
    // The started form on the screen, every panel with text shown, so that
    // the groups lay out their items.
    TKretsoraForm& Shown() {
        TKretsoraForm& f = ShownForm();
        f.Button2->click();  // the help panel
        QCoreApplication::processEvents();
        return f;
    }

    // The label's text ends inside its room.
    void ExpectFits(QLabel* label) {
        SCOPED_TRACE(label->objectName().toStdString() + ": " + label->text().toStdString());
        const QString family = QFontInfo(label->font()).family();
        EXPECT_TRUE(family == "Liberation Sans" || family == "Liberation Sans Narrow") << family.toStdString();
        if (label->wordWrap()) {
            EXPECT_LE(label->heightForWidth(label->width()), label->height()) << "the text runs out at the bottom";
            return;
        }
        const auto end = kLabelEnds.find(label->objectName());
        const bool helpColumn = label->parentWidget() == form->Panelhelp && label->x() < kHelpColumnEnd;
        ASSERT_TRUE(helpColumn || end != kLabelEnds.end()) << "no room known for this label";
        const int limit = helpColumn ? kHelpColumnEnd : end->second;
        EXPECT_LE(label->x() + TextWidth(label, label->text()), limit);
    }
    // Every caption of the controls on the screen: labels, buttons, group
    // titles and radio items. Gives how many were looked at.
    int ExpectCaptionsFit() {
        int checked = 0;
        for (QWidget* w : form->findChildren<QWidget*>()) {
            if (dynamic_cast<TImage*>(w) || !w->isVisible()) continue;
            SCOPED_TRACE(w->objectName().toStdString());
            const QRect g = w->geometry();
            if (auto* button = qobject_cast<QPushButton*>(w)) {
                QStyleOptionButton opt;
                opt.initFrom(button);
                opt.text = button->text();
                const QRect inside = button->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, button);
                EXPECT_LE(TextWidth(button, button->text()), inside.width()) << button->text().toStdString();
                ++checked;
            } else if (auto* group = dynamic_cast<TRadioGroup*>(w)) {
                const int end = g.x() + g.width();
                // A group entirely under another (the Sun choice) is never seen.
                if (Hidden(group)) continue;
                QStyleOptionGroupBox opt;
                opt.initFrom(group);
                opt.text = group->title();
                opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
                const QRect title =
                    group->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, group);
                EXPECT_LE(g.left() + title.left() + TextWidth(group, group->title()),
                          CoveredFrom(group, g.left(), g.top(), g.top() + title.bottom(), end))
                    << group->title().toStdString();
                ++checked;
                for (int i = 0; i < group->ItemCount(); ++i) {
                    // Up to the frame's right line, or the control that lies over it.
                    const QRect item = group->Button(i)->geometry().translated(g.topLeft());
                    const int line = item.center().y(), half = group->fontMetrics().ascent() / 2;
                    const int visibleEnd = CoveredFrom(group, item.left(), line - half, line + half,
                                                       std::min(item.right() + 1, g.right()));
                    EXPECT_LE(item.left() + group->ItemWidthNeeded(i), visibleEnd)
                        << group->ItemCaption(i).toStdString();
                    ++checked;
                }
            } else if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
                ExpectFits(label);
                ++checked;
            }
        }
        return checked;
    }
};

TEST_F(PanelsTest, EveryCaptionFitsItsControl) {
    TKretsoraForm& f = Shown();
    // The menu with object choice and facts, then the settings in their place
    // with the lock's panel, each as the buttons show them.
    int checked = ExpectCaptionsFit();
    f.Button5->click();
    f.Freezebutton->click();
    QCoreApplication::processEvents();
    checked += ExpectCaptionsFit();
    EXPECT_GT(checked, 100);

    // The captions that change, at each end of their values.
    for (TTrackBar* bar : {f.TrackSpeed, f.ModelScale, f.Angledist, f.RotateSpeed, f.ZoomScale, f.Bankbar}) {
        for (int position : {bar->minimum(), bar->maximum()}) {
            bar->DragAsUser(position);
            f.RunPass();
            for (QLabel* label : {f.LabelSpeed, f.ModelLabel, f.Labeldist, f.RotateLabel, f.ZoomLabel, f.LabelBank})
                ExpectFits(label);
        }
    }
    EXPECT_EQ(f.LabelBank->text(), "MIN---Lutningsvinkel (180)---MAX");
    EXPECT_EQ(f.Labeldist->text(), "MIN---Höjd från objekts centrum (10000)---MAX");
    f.Angledist->DragAsUser(-10000);
    f.RunPass();
    ExpectFits(f.Labeldist);

    // The facts of every body and every general fact fit their boxes.
    for (const texts::BodyFacts& facts : texts::kBodyFacts) {
        f.Name->setText(QString::fromUtf8(facts.name));
        f.rolltext->setText(QString::fromUtf8(facts.text));
        ExpectFits(f.Name);
        ExpectFits(f.rolltext);
    }
    for (const char* fact : texts::kGeneralFacts) {
        f.Labelfact->setText(QString::fromUtf8(fact));
        ExpectFits(f.Labelfact);
    }
}

// What the eye sees of the tick marks: separate marks along the bar, never
// a band. Counted on the bar as drawn, in the lowest rows, where the ticks lie.
TEST_F(PanelsTest, TickMarksAreSeparateMarks) {
    TKretsoraForm& f = Shown();
    for (TTrackBar* bar : {f.TrackSpeed, f.ModelScale, f.Angledist, f.RotateSpeed, f.ZoomScale}) {
        SCOPED_TRACE(bar->objectName().toStdString());
        const QImage drawn = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int mostMarks = 0, longestMark = 0;
        for (int y = drawn.height() - 4; y < drawn.height(); ++y) {
            const QRgb ground = drawn.pixel(0, y);
            int marks = 0, run = 0;
            for (int x = 0; x < drawn.width(); ++x) {
                const bool mark = qGray(drawn.pixel(x, y)) < qGray(ground) - 40;
                run = mark ? run + 1 : 0;
                marks += run == 1;
                if (run) longestMark = std::max(longestMark, run);
            }
            mostMarks = std::max(mostMarks, marks);
        }
        EXPECT_GE(mostMarks, 10);
        EXPECT_LE(longestMark, 2);
        EXPECT_EQ(bar->tickInterval(), 1);  // a tick per unit, drawn every n-th where they would merge
    }
}

// A key on a bar that has the focus moves it as a desktop slider does, and
// the move is a user's: the bar's handler runs with its engine calls.
TEST_F(PanelsTest, TrackBarKeysMoveTheBarAsAUsersMove) {
    TKretsoraForm& f = ReadyForm();
    EXPECT_EQ(f.ZoomScale->focusPolicy(), Qt::StrongFocus);  // a click or Tab gives it the keys
    struct Case {
        Qt::Key key;
        int from, to;
    };
    const Case cases[] = {{Qt::Key_Right, 90, 91}, {Qt::Key_Left, 90, 89},     {Qt::Key_Up, 90, 91},
                          {Qt::Key_Down, 90, 89},  {Qt::Key_PageUp, 90, 104}, {Qt::Key_PageDown, 90, 76},
                          {Qt::Key_Home, 90, 2},   {Qt::Key_End, 90, 150},    {Qt::Key_End, 150, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        f.ZoomScale->SetPosition(c.from);
        rec::ClearLog();
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
        QApplication::sendEvent(f.ZoomScale, &press);
        EXPECT_EQ(f.ZoomScale->Position(), c.to);
        if (c.to == c.from) {
            EXPECT_TRUE(rec::Log().empty()) << "no move, no handler";
            continue;
        }
        EXPECT_EQ(rec::Log(), std::vector<std::string>{"STATE_camera_set_zoom(201," + std::to_string(c.to) + ")"});
        EXPECT_EQ(f.ZoomLabel->text(), QString("MIN---Zooma in/ut (%1)---MAX").arg(c.to));
    }
}

// The standard boxes speak Swedish: through Qt's own translation where it is
// installed, and through the program's own button texts where it is not
// (Debian's qt6-translations-l10n is only recommended). Each case starts
// from no translation at all.
TEST(QtSwedish, BoxButtonsReadJaNejOkWithOrWithoutQtsCatalogue) {
    QCoreApplication& app = *QCoreApplication::instance();
    const QTemporaryDir noCatalogue;
    ASSERT_TRUE(noCatalogue.isValid());
    struct Case {
        const char* what;
        QString folder;  // empty: Qt's translations folder
        bool catalogueFound;
    };
    const Case cases[] = {{"Qt's catalogue", {}, true}, {"a folder without it", noCatalogue.path(), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qDeleteAll(app.findChildren<QTranslator*>());  // a translator deleted is uninstalled
        ASSERT_EQ(InstallQtSwedish(app, {texts::kBoxOk, texts::kBoxYes, texts::kBoxNo}, c.folder), c.catalogueFound)
            << "Qt's Swedish catalogue qt_sv.qm (qt6-translations-l10n) is not installed";
        QMessageBox question(QMessageBox::Question, "t", "q", QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(question.button(QMessageBox::Yes)->text().remove('&'), "Ja");
        EXPECT_EQ(question.button(QMessageBox::No)->text().remove('&'), "Nej");
        QMessageBox message(QMessageBox::NoIcon, "t", "m", QMessageBox::Ok);
        EXPECT_EQ(message.button(QMessageBox::Ok)->text().remove('&'), "OK");
    }
    qDeleteAll(app.findChildren<QTranslator*>());
}

}  // namespace
