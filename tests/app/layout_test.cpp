// The window's design: places, stacking order, start states and ranges of
// the controls that the handlers of every subsystem find by name.
#include <QFontInfo>
#include <QTimer>
#include <QLabel>

#include "tests/support/form_fixture.h"
#include "toolkit/controls.h"
#include "toolkit/radio_group.h"
#include "toolkit/track_bar.h"

namespace {

struct Place {
    const char* name;
    const char* parent;
    int left, top, width = 0, height = 0;  // labels size themselves: no width or height
};

// Listed from the bottom of each parent's stacking order to the top.
const Place kPlaces[] = {
    {"Panel7", "KretsoraForm", 0, 25, 305, 105},
    {"Panel2", "KretsoraForm", 0, 0, 305, 25},
    {"Panelhelp", "KretsoraForm", 0, 223, 695, 330},
    {"Panelmenu", "KretsoraForm", 0, 24, 696, 193},
    {"Labelfact", "Panel7", 5, 5, 298, 97},
    {"Button4", "Panel2", 3, 3, 87, 21},
    {"Panel6", "Panelhelp", 526, 0, 1, 326},
    {"Panel1", "Panelmenu", 0, 6, 201, 185},
    {"RGobj", "Panelmenu", 200, 1, 288, 190},
    {"GBobj", "Panelmenu", 488, 1, 207, 190},
    {"Panelpref", "Panelmenu", 199, 6, 496, 185},
    {"Image5", "Panel1", 0, 0, 201, 185},
    {"Freezebutton", "Panel1", 24, 75, 155, 21},
    {"Button5", "Panel1", 24, 98, 155, 21},
    {"Button2", "Panel1", 24, 133, 155, 21},
    {"Button1", "Panel1", 24, 156, 155, 19},
    {"RGSun", "Panelpref", 175, 3, 44, 46},
    {"RGLight", "Panelpref", 157, 3, 104, 46},
    {"TrackSpeed", "Panelpref", 176, 67, 313, 20},
    {"ModelScale", "Panelpref", 176, 99, 313, 20},
    {"Panelfreeze", "Panelpref", 175, 54, 313, 61},
    {"Button8", "Panelpref", 200, 152, 129, 25},
    {"ButtonSave", "Panelpref", 335, 152, 85, 25},
    {"Button6", "Panelpref", 425, 152, 59, 25},
    {"Bankbar", "Panelfreeze", 53, 41, 209, 20},
};

}  // namespace

TEST_F(FormTest, ControlsLieAtTheirPlacesInTheirStackingOrder) {
    auto& f = MakeForm();
    const QWidget* previous = nullptr;
    for (const Place& p : kPlaces) {
        SCOPED_TRACE(p.name);
        auto* w = f.findChild<QWidget*>(p.name);
        ASSERT_NE(w, nullptr);
        ASSERT_NE(w->parentWidget(), nullptr);
        EXPECT_EQ(w->parentWidget()->objectName(), p.parent);
        EXPECT_EQ(w->geometry(), QRect(p.left, p.top, p.width, p.height));
        if (previous && previous->parentWidget() == w->parentWidget()) {
            const QObjectList& siblings = w->parentWidget()->children();
            EXPECT_LT(siblings.indexOf(previous), siblings.indexOf(w)) << "stacked below " << qPrintable(previous->objectName());
        }
        previous = w;
    }
}

TEST_F(FormTest, LabelsStartWhereTheirTextBegins) {
    auto& f = MakeForm();
    const Place labels[] = {{"Label18", "Panel2", 97, 1}, {"Label3", "Panel1", 37, 9},  {"Label25", "Panel1", 12, 56},
                            {"Label4", "Panelhelp", 17, 8}, {"Label21", "Panelhelp", 16, 312},
                            {"Label15", "Panelhelp", 573, 309}, {"LabelSpeed", "Panelpref", 226, 54},
                            {"ZoomLabel", "Panelpref", 19, 149}, {"LabelBank", "Panelfreeze", 80, 24},
                            {"Name", "GBobj", 8, 16}};
    for (const Place& p : labels) {
        SCOPED_TRACE(p.name);
        auto* label = f.findChild<QLabel*>(p.name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->parentWidget()->objectName(), p.parent);
        EXPECT_EQ(label->pos(), QPoint(p.left, p.top));
        EXPECT_GE(label->width(), label->sizeHint().width());  // the whole caption fits
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::white));
    }
    EXPECT_EQ(f.Label18->font().pixelSize(), 19);
    EXPECT_TRUE(f.Label18->font().bold());
    EXPECT_EQ(f.font().pixelSize(), 11);
    auto* heading = f.findChild<QLabel*>("Label4");
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->font().pixelSize(), 13);
    EXPECT_TRUE(heading->font().bold());
    // The sans-serif font the set-up installs, not whatever the system picks.
    EXPECT_EQ(QFontInfo(f.Labelfact->font()).family(), "Liberation Sans");
}

TEST_F(FormTest, GroupsAndBarsStartAsDesigned) {
    auto& f = MakeForm();
    struct Group {
        TRadioGroup* group;
        int items, index;
        bool enabled, hidden;
    };
    const Group groups[] = {
        {f.RGobj, 21, 0, true, false},        {f.RG3D, 2, 1, true, true},
        {f.RGGFX, 6, 0, false, false},        {f.RGSun, 2, 1, false, false},
        {f.RGAtmos, 2, 1, false, false},      {f.RGObjectsVisible, 2, 1, true, false},
        {f.RGWorld, 2, 1, true, false},       {f.RGLight, 2, 1, false, false},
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
                        {f.RotateSpeed, 0, 100, 20},  {f.ZoomScale, 2, 150, 90},  {f.Bankbar, -180, 180, 0}};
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
