// The window's design: every control with its name, place, caption, range and
// start state. Among controls with one parent, a later one lies above an
// earlier one, so the creation order below is the stacking order.
#include <QGroupBox>
#include <QLabel>
#include <QTimer>
#include <algorithm>

#include "app/kretsora3dUnit.h"
#include "assets/texts.h"
#include "toolkit/controls.h"
#include "toolkit/radio_group.h"
#include "toolkit/track_bar.h"

namespace {

QStringList Items(const auto& captions) {
    QStringList list;
    for (const char* c : captions) list << QString::fromUtf8(c);
    return list;
}

template <typename T>
T* Named(T* widget, const char* name, int left, int top, int width, int height) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

// The design's fonts are given in points at 96 dots per inch; pixel sizes keep
// the captions the same size on every screen, so that they fit their places.
constexpr int kTextPixels = 11;     // 8 point
constexpr int kHeadingPixels = 13;  // 10 point
constexpr int kTitlePixels = 19;    // 14 point

QFont DesignFont(int pixels = kTextPixels, bool bold = false, const char* family = "Liberation Sans") {
    QFont font(QString::fromLatin1(family));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QLabel* MakeLabel(QWidget* parent, const char* name, int left, int top, const QString& text, bool bold = false,
                  int pixels = kTextPixels, QLabel* label = nullptr) {
    if (!label) label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(DesignFont(pixels, bold));
    // Labels size themselves to their text; captions set later may be
    // longer, so the label reaches to its parent's right edge. It lets clicks
    // through to whatever lies beneath it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QSize fit = label->sizeHint();
    label->setGeometry(left, top, std::max(fit.width(), parent->width() - left), fit.height());
    return label;
}

QLabel* MakeLabel(QWidget* parent, const char* name, int left, int top, const char* text, bool bold = false,
                  int pixels = kTextPixels) {
    return MakeLabel(parent, name, left, top, QString::fromUtf8(text), bold, pixels);
}

// The value captions of the track bars, "MIN---" title " (" n ")---MAX", in
// the narrow cut of the panels' font: at their longest values they then end
// inside their column, before the next control or divider.
QLabel* MakeValueLabel(QWidget* parent, const char* name, int left, int top, const QString& text) {
    QLabel* label = MakeLabel(parent, name, left, top, text);
    label->setFont(DesignFont(kTextPixels, false, "Liberation Sans Narrow"));
    label->resize(std::max(label->sizeHint().width(), parent->width() - left), label->sizeHint().height());
    return label;
}

// A one-pixel line between groups of controls.
void MakeDivider(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* line = Named(new TPanel(TPanel::Bevel::None, parent), name, left, top, width, height);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, Qt::gray);
    line->setPalette(p);
}

TImage* MakePicture(QWidget* parent, const char* name, int left, int top, int width, int height, bool visible) {
    auto* picture = Named(new TImage(parent), name, left, top, width, height);
    picture->setVisible(visible);
    return picture;
}

}  // namespace

void TKretsoraForm::BuildControls() {
    using Bevel = TPanel::Bevel;
    setObjectName("KretsoraForm");
    setWindowTitle(QString::fromUtf8(texts::kDesignCaption));
    setWindowFlag(Qt::FramelessWindowHint);
    setCursor(Qt::CrossCursor);
    // A click on the view takes the keyboard back from a track bar, for the
    // view's own keys.
    setFocusPolicy(Qt::ClickFocus);
    setFont(DesignFont());
    setGeometry(181, 77, 792, 569);

    // Fact strip, covered by the menu area while that is shown.
    Panel7 = Named(new TPanel(Bevel::Raised, this), "Panel7", 0, 25, 305, 105);
    Labelfact = Named(new QLabel(QString::fromUtf8(texts::kFactStripStart), Panel7), "Labelfact", 5, 5, 298, 97);
    Labelfact->setWordWrap(true);
    Labelfact->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Title bar.
    Panel2 = Named(new TPanel(Bevel::None, this), "Panel2", 0, 0, 305, 25);
    Label18 = MakeLabel(Panel2, "Label18", 97, 1, texts::kAppTitle, true, kTitlePixels);
    Button4 = Named(new TButton(QString::fromUtf8(texts::kMenuButton), Panel2), "Button4", 3, 3, 87, 21);
    Button4->setEnabled(false);

    // Help panel.
    Panelhelp = Named(new TPanel(Bevel::RaisedInLoweredOut, this), "Panelhelp", 0, 223, 695, 330);
    Panelhelp->hide();
    Image4 = MakePicture(Panelhelp, "Image4", 0, 0, 695, 330, true);
    MakeDivider(Panelhelp, "Panel6", 526, 0, 1, 326);
    for (const auto& line : texts::kHelpLines)
        MakeLabel(Panelhelp, line.name, line.left, line.top, line.text, line.heading,
                  line.heading ? kHeadingPixels : kTextPixels);
    MakeLabel(Panelhelp, "Label12", 586, 8, texts::kCreditsHeading, true, kHeadingPixels);
    MakePicture(Panelhelp, "Image1", 566, 32, 80, 80, true);
    MakeLabel(Panelhelp, "Label17", 558, 114, texts::kCredit3D);
    MakePicture(Panelhelp, "Image2", 582, 146, 54, 54, true);
    MakeLabel(Panelhelp, "Label13", 577, 201, texts::kCreditSpace);
    MakePicture(Panelhelp, "Image3", 575, 232, 76, 76, true);
    MakeLabel(Panelhelp, "Label15", 573, 309, texts::kCreditEngine);

    // Menu area.
    Panelmenu = Named(new TPanel(Bevel::None, this), "Panelmenu", 0, 24, 696, 193);

    Panel1 = Named(new TPanel(Bevel::RaisedInLoweredOut, Panelmenu), "Panel1", 0, 6, 201, 185);
    Image5 = MakePicture(Panel1, "Image5", 0, 0, 201, 185, true);
    MakeLabel(Panel1, "Label3", 37, 9, texts::kMenuTitle, true);
    MakeLabel(Panel1, "Label1", 38, 25, texts::kMakerLine);
    MakeLabel(Panel1, "Label2", 36, 40, texts::kHomePage);
    MakeLabel(Panel1, "Label25", 12, 56, texts::kEmail);
    Freezebutton = Named(new TButton(QString::fromUtf8(texts::kFreezeOff), Panel1), "Freezebutton", 24, 75, 155, 21);
    Button5 = Named(new TButton(QString::fromUtf8(texts::kSettingsOff), Panel1), "Button5", 24, 98, 155, 21);
    Button2 = Named(new TButton(QString::fromUtf8(texts::kHelpOff), Panel1), "Button2", 24, 133, 155, 21);
    Button1 = Named(new TButton(QString::fromUtf8(texts::kQuit), Panel1), "Button1", 24, 156, 155, 19);

    RGobj = Named(new TRadioGroup(QString::fromUtf8(texts::kObjectCaption), Items(texts::kObjectItems), 3, Panelmenu),
                  "RGobj", 200, 1, 288, 190);
    RGobj->SetItemIndex(0);

    GBobj = Named(new QGroupBox(QString::fromUtf8(texts::kFactsCaption), Panelmenu), "GBobj", 488, 1, 207, 190);
    bigstars = MakePicture(GBobj, "bigstars", 4, 15, 200, 170, true);
    mercury = MakePicture(GBobj, "mercury", 43, 16, 150, 112, false);
    sun = MakePicture(GBobj, "sun", 51, 20, 117, 105, false);
    struct Slot { TImage** field; const char* name; };
    const Slot pictures[] = {{&charon, "charon"}, {&triton, "triton"}, {&japetus, "japetus"}, {&titan, "titan"},
                             {&rhea, "rhea"}, {&callisto, "callisto"}, {&ganymedes, "ganymedes"},
                             {&europa, "europa"}, {&io, "io"}, {&tellus, "tellus"}, {&Pluto, "Pluto"},
                             {&Neptune, "Neptune"}, {&Uranus, "Uranus"}, {&Saturn, "Saturn"},
                             {&Jupiter, "Jupiter"}, {&Mars, "Mars"}, {&Moon, "Moon"}, {&Venus, "Venus"}};
    for (const Slot& slot : pictures) *slot.field = MakePicture(GBobj, slot.name, 43, 16, 150, 112, false);
    lines = MakePicture(GBobj, "lines", 6, 33, 115, 146, true);
    // The name and the text lie over the picture, which may be bright (the
    // Sun): outlined, they read on any picture.
    rolltext = Named(new TOutlinedLabel(QString::fromUtf8(texts::kDesignDots), GBobj), "rolltext", 8, 33, 113, 153);
    rolltext->setWordWrap(true);
    rolltext->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Name = MakeLabel(GBobj, "Name", 8, 16, QString::fromUtf8(texts::kDesignDots), true, kTextPixels,
                     new TOutlinedLabel(QString::fromUtf8(texts::kDesignDots), GBobj));

    // Settings panel.
    Panelpref = Named(new TPanel(Bevel::RaisedInLoweredOut, Panelmenu), "Panelpref", 199, 6, 496, 185);
    Panelpref->hide();
    RG3D = Named(new TRadioGroup(QString::fromUtf8(texts::kCard3D), Items(texts::kCard3DItems), 1, Panelpref),
                 "RG3D", 4, 3, 60, 46);
    RG3D->SetItemIndex(1);
    RG3D->hide();
    RGGFX = Named(new TRadioGroup(QString::fromUtf8(texts::kResolution), Items(texts::kResolutionItems), 2, Panelpref),
                  "RGGFX", 6, 3, 153, 60);
    RGGFX->SetItemIndex(0);
    RGGFX->setEnabled(false);
    RGSun = Named(new TRadioGroup(QString::fromUtf8(texts::kSunGroup), Items(texts::kSunItems), 1, Panelpref),
                  "RGSun", 175, 3, 44, 46);
    RGSun->SetItemIndex(1);
    RGSun->setEnabled(false);
    RGAtmos = Named(new TRadioGroup(QString::fromUtf8(texts::kAtmosphere), Items(texts::kYesNoItems), 1, Panelpref),
                    "RGAtmos", 267, 3, 110, 46);
    RGAtmos->SetItemIndex(1);
    RGAtmos->setEnabled(false);
    RGObjectsVisible = Named(
        new TRadioGroup(QString::fromUtf8(texts::kAllObjects), Items(texts::kYesNoItems), 1, Panelpref),
        "RGObjectsVisible", 377, 3, 109, 46);
    RGObjectsVisible->SetItemIndex(1);
    RGWorld = Named(new TRadioGroup(QString::fromUtf8(texts::kWorld), Items(texts::kWorldItems), 1, Panelpref),
                    "RGWorld", 4, 58, 163, 46);
    RGWorld->SetItemIndex(1);
    RGLight = Named(new TRadioGroup(QString::fromUtf8(texts::kLight), Items(texts::kYesNoItems), 1, Panelpref),
                    "RGLight", 157, 3, 104, 46);
    RGLight->SetItemIndex(1);
    RGLight->setEnabled(false);

    auto valueCaption = [](const char* title, int n) {
        return QString::fromUtf8(texts::kValueOpen) + QString::fromUtf8(title) + " (" + QString::number(n) + ")" +
               QString::fromUtf8(texts::kValueClose);
    };
    LabelSpeed = MakeValueLabel(Panelpref, "LabelSpeed", 226, 54, valueCaption(texts::kSpeedTitle, 100));
    TrackSpeed = Named(new TTrackBar(0, 4000, 1000, Panelpref), "TrackSpeed", 176, 67, 313, 20);
    ModelLabel = MakeValueLabel(Panelpref, "ModelLabel", 232, 86, valueCaption(texts::kScaleTitle, 75));
    ModelScale = Named(new TTrackBar(2, 100, 75, Panelpref), "ModelScale", 176, 99, 313, 20);
    Labeldist = MakeValueLabel(Panelpref, "Labeldist", 231, 118, valueCaption(texts::kHeightTitle, 0));
    Angledist = Named(new TTrackBar(-10000, 10000, 0, Panelpref), "Angledist", 176, 131, 313, 20);
    RotateLabel = MakeValueLabel(Panelpref, "RotateLabel", 6, 116, valueCaption(texts::kSpinTitle, 20));
    RotateSpeed = Named(new TTrackBar(0, 100, 20, Panelpref), "RotateSpeed", 11, 131, 158, 20);
    ZoomLabel = MakeValueLabel(Panelpref, "ZoomLabel", 19, 149, valueCaption(texts::kZoomTitle, 90));
    ZoomScale = Named(new TTrackBar(2, 150, 90, Panelpref), "ZoomScale", 10, 163, 159, 20);

    MakeDivider(Panelpref, "Panel3", 169, 48, 328, 1);
    MakeDivider(Panelpref, "Panel4", 169, 48, 1, 57);
    MakeDivider(Panelpref, "Panel5", 0, 104, 170, 1);

    Panelfreeze = Named(new TPanel(Bevel::None, Panelpref), "Panelfreeze", 175, 54, 313, 61);
    Panelfreeze->hide();
    MakeLabel(Panelfreeze, "Label8", 79, 2, texts::kFrozen, true);
    LabelBank = MakeValueLabel(Panelfreeze, "LabelBank", 80, 24, QString::fromUtf8(texts::kBankDesign));
    Bankbar = Named(new TTrackBar(-180, 180, 0, Panelfreeze), "Bankbar", 53, 41, 209, 20);

    Button8 = Named(new TButton(QString::fromUtf8(texts::kReset), Panelpref), "Button8", 200, 152, 129, 25);
    ButtonSave = Named(new TButton(QString::fromUtf8(texts::kSave), Panelpref), "ButtonSave", 335, 152, 85, 25);
    Button6 = Named(new TButton(QString::fromUtf8(texts::kClose), Panelpref), "Button6", 425, 152, 59, 25);

    Timer2 = new QTimer(this);
    Timer2->setObjectName("Timer2");
    Timer2->setInterval(100);
    Timerfact = new QTimer(this);
    Timerfact->setObjectName("Timerfact");
    Timerfact->setInterval(10000);
}

void TKretsoraForm::WireHandlers() {
    auto bind = [this](void (TKretsoraForm::*handler)(QObject*)) {
        return [this, handler](QObject* sender) { (this->*handler)(sender); };
    };
    Button1->OnClick = bind(&TKretsoraForm::Button1Click);
    Button2->OnClick = bind(&TKretsoraForm::Button2Click);
    Button4->OnClick = bind(&TKretsoraForm::Button4Click);
    Button5->OnClick = bind(&TKretsoraForm::Button5Click);
    Button6->OnClick = bind(&TKretsoraForm::Button6Click);
    Button8->OnClick = bind(&TKretsoraForm::Button8Click);
    ButtonSave->OnClick = bind(&TKretsoraForm::ButtonSaveClick);
    Freezebutton->OnClick = bind(&TKretsoraForm::FreezebuttonClick);
    RGobj->OnClick = bind(&TKretsoraForm::RGobjClick);
    RG3D->OnClick = bind(&TKretsoraForm::RG3DClick);
    RGGFX->OnClick = bind(&TKretsoraForm::RGGFXClick);
    RGSun->OnClick = bind(&TKretsoraForm::RGSunClick);
    RGAtmos->OnClick = bind(&TKretsoraForm::RGAtmosClick);
    RGObjectsVisible->OnClick = bind(&TKretsoraForm::RGObjectsVisibleClick);
    RGWorld->OnClick = bind(&TKretsoraForm::RGWorldClick);
    RGLight->OnClick = bind(&TKretsoraForm::RGLightClick);
    TrackSpeed->OnChange = bind(&TKretsoraForm::TrackSpeedChange);
    ModelScale->OnChange = bind(&TKretsoraForm::ModelScaleChange);
    RotateSpeed->OnChange = bind(&TKretsoraForm::RotateSpeedChange);
    ZoomScale->OnChange = bind(&TKretsoraForm::ZoomScaleChange);
    QObject::connect(Timer2, &QTimer::timeout, this, [this] { Timer2Timer(Timer2); });
    QObject::connect(Timerfact, &QTimer::timeout, this, [this] { TimerfactTimer(Timerfact); });
}
