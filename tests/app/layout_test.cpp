// The window's design as a user sees it: which panel lies over which,
// nothing overlapping that the design does not overlap, every control inside
// its parent, the texts white in the design's fonts, and the controls'
// start states and ranges that the handlers of every subsystem rely on.
#include <QCoreApplication>
#include <QFontInfo>
#include <QLabel>
#include <QTimer>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/body_table.h"
#include "tests/support/form_fixture.h"
#include "toolkit/controls.h"
#include "toolkit/radio_group.h"
#include "toolkit/track_bar.h"

namespace {

using Pair = std::pair<std::string, std::string>;  // {lower, upper}

std::string NameOf(const QWidget* w) { return w->objectName().toStdString(); }

// What of a control the eye sees: a one-line label its text, anything else
// its whole rectangle.
QRect Seen(const QWidget* w) {
    auto* label = qobject_cast<const QLabel*>(w);
    if (!label || label->wordWrap() || dynamic_cast<const TImage*>(w)) return w->geometry();
    int width = 0;
    for (const QString& line : label->text().split('\n'))
        width = std::max(width, label->fontMetrics().horizontalAdvance(line));
    return QRect(label->pos(), QSize(width, label->height()));
}

// The body pictures share one place in the facts box; the tick shows the target's.
std::vector<const char*> BodyPictures() {
    std::vector<const char*> names;
    for (const BodyInfo& body : Bodies) names.push_back(body.pictureName);
    return names;
}

// Pictures that fill their panel as its background: everything else on the
// panel lies over them.
const std::set<std::string> kBackgrounds = {"Image4", "Image5", "bigstars"};

// Every other overlap of the design, lower control first.
std::set<Pair> DesignOverlaps() {
    std::set<Pair> overlaps = {
        // The menu area covers the fact strip and the title bar's last row.
        {"Panel7", "Panelmenu"},
        {"Panel2", "Panelmenu"},
        // The object choice and the settings panel share the menu column's edge.
        {"Panel1", "RGobj"},
        {"Panel1", "Panelpref"},
        // In the facts box the text lies over the picture's lines.
        {"lines", "rolltext"},
        // The settings panel: neighbouring groups share their edges, the
        // dividers meet the groups and each other, a bar's lower edge meets
        // the next value caption; the light choice covers the Sun choice.
        {"RGGFX", "RGLight"},
        {"RGGFX", "RGWorld"},
        {"RGSun", "RGLight"},
        {"RGSun", "Panel3"},
        {"RGLight", "Panel3"},
        {"RGAtmos", "Panel3"},
        {"RGObjectsVisible", "Panel3"},
        {"RGLight", "Panel4"},
        {"Panel3", "Panel4"},
        {"Panel4", "Panel5"},
        {"TrackSpeed", "ModelLabel"},
        {"ModelScale", "Labeldist"},
        {"RotateSpeed", "ZoomLabel"},
        // While all is locked, the bank angle lies over the speed and scale bars.
        {"LabelSpeed", "Panelfreeze"},
        {"TrackSpeed", "Panelfreeze"},
        {"ModelLabel", "Panelfreeze"},
        {"ModelScale", "Panelfreeze"},
    };
    // The name and the text lie over whichever body picture is shown.
    for (const char* picture : BodyPictures())
        for (const char* text : {"lines", "rolltext", "Name"}) overlaps.insert({picture, text});
    return overlaps;
}

// The overlapping pairs of shown controls with one parent, anywhere in `w`.
void CollectOverlaps(const QWidget* w, std::set<Pair>& out) {
    QList<const QWidget*> shown;
    for (const QObject* o : w->children())
        if (auto* c = qobject_cast<const QWidget*>(o); c && c->isVisible()) shown << c;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        for (qsizetype j = i + 1; j < shown.size(); ++j)
            if (Seen(shown[i]).intersects(Seen(shown[j]))) out.insert({NameOf(shown[i]), NameOf(shown[j])});
        CollectOverlaps(shown[i], out);
    }
}

class LayoutTest : public FormTest {
protected:
    // The started form on the screen, the facts showing the target's.
    TKretsoraForm& Shown() {
        TKretsoraForm& f = ShownForm();
        f.RunPass();
        QCoreApplication::processEvents();
        return f;
    }

    // The overlaps on the screen as it stands that the design does not have.
    std::set<Pair> UndesignedOverlaps() {
        QCoreApplication::processEvents();
        std::set<Pair> seen, allowed = DesignOverlaps(), wrong;
        CollectOverlaps(form.get(), seen);
        for (const Pair& p : seen)
            if (!kBackgrounds.contains(p.first) && !allowed.contains(p)) wrong.insert(p);
        return wrong;
    }
};

std::vector<std::string> ChildNames(const QWidget* parent, std::initializer_list<const char*> of) {
    std::vector<std::string> order;
    for (const QObject* o : parent->children())
        for (const char* name : of)
            if (o->objectName() == name) order.emplace_back(name);
    return order;
}

}  // namespace

TEST_F(LayoutTest, PanelsLieInTheDesignsOrder) {
    auto& f = MakeForm();
    // Bottom to top.
    EXPECT_EQ(ChildNames(&f, {"Panelmenu", "Panelhelp", "Panel2", "Panel7"}),
              (std::vector<std::string>{"Panel7", "Panel2", "Panelhelp", "Panelmenu"}));
    EXPECT_EQ(ChildNames(f.Panelmenu, {"Panelpref", "GBobj", "RGobj", "Panel1"}),
              (std::vector<std::string>{"Panel1", "RGobj", "GBobj", "Panelpref"}));
    for (const std::string& background : kBackgrounds) {
        SCOPED_TRACE(background);
        auto* picture = f.findChild<TImage*>(QString::fromStdString(background));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->parentWidget()->children().indexOf(picture), 0) << "not beneath all else";
    }
    // The fact strip lies wholly inside the menu area, so it is seen only
    // while the menu area is hidden.
    EXPECT_TRUE(f.Panelmenu->geometry().contains(f.Panel7->geometry()));
    // The settings panel lies over the object choice and the facts it replaces.
    EXPECT_TRUE(f.Panelpref->geometry().intersects(f.RGobj->geometry()));
    EXPECT_TRUE(f.Panelpref->geometry().intersects(f.GBobj->geometry()));
    // The Sun choice lies wholly under the light choice and is never seen.
    EXPECT_TRUE(f.RGLight->geometry().contains(f.RGSun->geometry()));
    // The bank angle covers the speed and scale bars it stands in for.
    for (TTrackBar* bar : {f.TrackSpeed, f.ModelScale})
        EXPECT_TRUE(f.Panelfreeze->geometry().intersects(bar->geometry())) << NameOf(bar);
    // The body pictures take turns in one place.
    for (const char* name : BodyPictures()) {
        SCOPED_TRACE(name);
        auto* picture = f.findChild<TImage*>(name);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->parentWidget(), f.GBobj);
        EXPECT_TRUE(f.mercury->geometry().contains(picture->geometry()));
    }
}

TEST_F(LayoutTest, NothingOverlapsThatTheDesignDoesNotOverlap) {
    TKretsoraForm& f = Shown();
    const std::set<Pair> none;
    EXPECT_EQ(UndesignedOverlaps(), none) << "the menu";
    f.Button2->click();
    EXPECT_EQ(UndesignedOverlaps(), none) << "the help";
    f.Button2->click();
    f.Button5->click();
    EXPECT_EQ(UndesignedOverlaps(), none) << "the settings";
    f.Freezebutton->click();
    EXPECT_EQ(UndesignedOverlaps(), none) << "the settings with all locked";
    // The captions at the ends of their values still keep clear.
    for (TTrackBar* bar : {f.TrackSpeed, f.ModelScale, f.Angledist, f.RotateSpeed, f.ZoomScale, f.Bankbar})
        for (int position : {bar->minimum(), bar->maximum()}) {
            bar->DragAsUser(position);
            f.RunPass();
            EXPECT_EQ(UndesignedOverlaps(), none) << NameOf(bar) << " at " << position;
        }
    f.Button4->click();
    EXPECT_EQ(UndesignedOverlaps(), none) << "the menu hidden";
    // Each facts picture with the name and text over it.
    f.Button4->click();
    f.Button6->click();
    for (int body = 0; body < 20; ++body) {
        TargetIndex = body;
        f.RunPass();
        EXPECT_EQ(UndesignedOverlaps(), none) << "the facts of body " << body;
    }
}

// Nothing is cut off by the edge of what holds it.
TEST_F(LayoutTest, EveryControlLiesInsideItsParent) {
    TKretsoraForm& f = Shown();
    f.Button2->click();  // the help and the settings lay out their contents
    f.Button5->click();
    f.Freezebutton->click();
    QCoreApplication::processEvents();
    int checked = 0;
    for (QWidget* w : f.findChildren<QWidget*>()) {
        // The top divider runs one pixel past the settings panel's edge, which cuts it off.
        if (w->objectName() == "Panel3") continue;
        // The items of a group that is never shown are never laid out.
        if (w->objectName().isEmpty() && !w->isVisible()) continue;
        SCOPED_TRACE(NameOf(w->parentWidget()) + " / " + NameOf(w));
        EXPECT_TRUE(QRect(QPoint(0, 0), w->parentWidget()->size()).contains(Seen(w)));
        ++checked;
    }
    EXPECT_GT(checked, 100);
}

TEST_F(LayoutTest, TextsAreWhiteInTheDesignFontsAndWhole) {
    auto& f = MakeForm();
    int labels = 0;
    for (QLabel* label : f.findChildren<QLabel*>()) {
        if (dynamic_cast<TImage*>(label)) continue;
        SCOPED_TRACE(NameOf(label));
        ++labels;
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::white));
        // The sans-serif fonts the set-up installs, not whatever the system picks.
        const QString family = QFontInfo(label->font()).family();
        EXPECT_TRUE(family == "Liberation Sans" || family == "Liberation Sans Narrow") << family.toStdString();
        if (!label->wordWrap()) {
            EXPECT_GE(label->width(), label->sizeHint().width());  // the whole caption fits
        }
    }
    EXPECT_EQ(labels, 38);
    EXPECT_EQ(f.font().pixelSize(), 11);           // 8 point
    EXPECT_EQ(f.Label18->font().pixelSize(), 19);  // the title, bold 14 point
    EXPECT_TRUE(f.Label18->font().bold());
    for (const char* heading : {"Label4", "Label20", "Label12"}) {
        SCOPED_TRACE(heading);
        auto* label = f.findChild<QLabel*>(heading);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->font().pixelSize(), 13);  // bold 10 point
        EXPECT_TRUE(label->font().bold());
    }
    for (QLabel* bold : {f.findChild<QLabel*>("Label3"), f.findChild<QLabel*>("Label8"), f.Name}) {
        ASSERT_NE(bold, nullptr);
        EXPECT_TRUE(bold->font().bold()) << NameOf(bold);
        EXPECT_EQ(bold->font().pixelSize(), 11) << NameOf(bold);
    }
}

TEST_F(FormTest, GroupsAndBarsStartAsDesigned) {
    auto& f = MakeForm();
    struct Group {
        TRadioGroup* group;
        int items, index;
        bool enabled, hidden;
    };
    const Group groups[] = {
        {f.RGobj, 21, 0, true, false},  {f.RG3D, 2, 1, true, true},      {f.RGGFX, 6, 0, false, false},
        {f.RGSun, 2, 1, false, false},  {f.RGAtmos, 2, 1, false, false}, {f.RGObjectsVisible, 2, 1, true, false},
        {f.RGWorld, 2, 1, true, false}, {f.RGLight, 2, 1, false, false},
    };
    for (const Group& g : groups) {
        SCOPED_TRACE(g.group->objectName().toStdString());
        EXPECT_EQ(g.group->ItemCount(), g.items);
        EXPECT_EQ(g.group->ItemIndex(), g.index);
        EXPECT_EQ(g.group->isEnabled(), g.enabled);
        EXPECT_EQ(g.group->isHidden(), g.hidden);
    }
    EXPECT_EQ(f.RGobj->title(), " Välj objekt ");
    EXPECT_EQ(f.RGobj->ItemCaption(19), "Pluto dvärgpl.");

    struct Bar {
        TTrackBar* bar;
        int minimum, maximum, position;
    };
    const Bar bars[] = {{f.TrackSpeed, 0, 4000, 1000}, {f.ModelScale, 2, 100, 75}, {f.Angledist, -10000, 10000, 0},
                        {f.RotateSpeed, 0, 100, 20},   {f.ZoomScale, 2, 150, 90},  {f.Bankbar, -180, 180, 0}};
    for (const Bar& b : bars) {
        SCOPED_TRACE(b.bar->objectName().toStdString());
        EXPECT_EQ(b.bar->minimum(), b.minimum);
        EXPECT_EQ(b.bar->maximum(), b.maximum);
        EXPECT_EQ(b.bar->Position(), b.position);
        EXPECT_EQ(b.bar->tickInterval(), 1);
    }
    EXPECT_EQ(f.Timer2->interval(), 100);
    EXPECT_FALSE(f.Timer2->isActive());
    EXPECT_EQ(f.Timerfact->interval(), 10000);
    EXPECT_FALSE(f.Timerfact->isActive());
    EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(f.cursor().shape(), Qt::CrossCursor);
}

// The engine draws beneath the window's children through a native child
// window, so every panel must be a native, opaque window of its own.
TEST_F(FormTest, PanelsAreNativeAndOpaque) {
    auto& f = MakeForm();
    int panels = 0;
    for (QWidget* widget : f.findChildren<QWidget*>()) {
        auto* panel = dynamic_cast<TPanel*>(widget);  // TPanel has no meta-object of its own
        if (!panel) continue;
        ++panels;
        SCOPED_TRACE(panel->objectName().toStdString());
        EXPECT_TRUE(panel->testAttribute(Qt::WA_NativeWindow));
        EXPECT_TRUE(panel->autoFillBackground());
    }
    EXPECT_EQ(panels, 11);  // the seven panels and four dividers of the design
}
