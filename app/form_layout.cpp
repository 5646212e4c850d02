// The window's design: one table of every control with its parent, kind,
// place, caption and start state, which BuildControls walks from top to
// bottom. Among controls with one parent, a later one lies above an earlier
// one, so the table's order is also the stacking order.
#include <QCoreApplication>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <span>
#include <variant>

#include "app/kretsora3dUnit.h"
#include "assets/texts.h"
#include "model/body_table.h"
#include "model/value_caption.h"
#include "toolkit/controls.h"
#include "toolkit/radio_group.h"
#include "toolkit/track_bar.h"

namespace {

using F = TKretsoraForm;
using Bevel = TPanel::Bevel;

// ---- What a row of the table says ----------------------------------------

enum class Type {
    // The type picks the case in Make, which builds the widget, and in PlaceControl, which sets
    // its size. Label, OutlinedLabel and ValueLabel are measured by their text; the other types
    // take the rectangle of their row. A new type needs its own case in Make.
    Panel,
    Divider,
    Label,
    OutlinedLabel,
    ValueLabel,
    TextBox,
    OutlinedTextBox,
    Button,
    RadioGroup,
    GroupBox,
    TrackBar,
    Picture
};

// The design's fonts are given in points at 96 dots per inch; pixel sizes keep
// the captions the same size on every screen, so that they fit their places.
enum class Style { Text, Bold, Heading, Title };
// At 96 dots per inch a point is 96/72 pixels, so 8 points make 10.67, rounded to 11.
constexpr int kTextPixels = 11;     // 8 point
// 10 points make 13.33 pixels, rounded to 13.
constexpr int kHeadingPixels = 13;  // 10 point
// 14 points make 18.67 pixels, rounded to 19.
constexpr int kTitlePixels = 19;    // 14 point

// The kind of a control and what that kind needs besides a place and a caption.
struct Kind {
    // The one member without a default, so each helper below has to name it. The helpers use
    // designated initialisers, which C++ accepts only in declaration order: moving a member here
    // can stop them from compiling.
    Type type;
    Bevel bevel = Bevel::None;                   // panels
    Style style = Style::Text;                   // labels
    // Being optional, it tells a start value of 0 from no value: Labeldist has ValueLabel(0) and
    // gets a caption built around 0, while LabelBank has ValueLabel() and shows its caption
    // unchanged.
    std::optional<int> shown{};                  // value labels: the number the caption starts with
    // The span owns nothing. It points at an array in texts, which has to exist until Make has
    // copied the strings through Items.
    std::span<const char* const> items{};        // radio groups
    // Only radio groups read these two: columns goes to the constructor in Make, and index is
    // applied later by StartAsDesigned.
    int columns = 1, index = -1;                 //   their columns and selected item
    // Each row keeps position within minimum and maximum, for example 75 within 2 to 100 for
    // ModelScale.
    int minimum = 0, maximum = 0, position = 0;  // track bars
};

// Like the helpers after it, this sets just what its kind needs and leaves the rest at the
// defaults of Kind, so that a row of the table stays on one line.
constexpr Kind Panel(Bevel bevel) { return {.type = Type::Panel, .bevel = bevel}; }
// A one-pixel grey line between groups of controls.
constexpr Kind Divider() { return {.type = Type::Divider}; }
// A one-line text that sizes itself to its caption.
constexpr Kind Label(Style style = Style::Text) { return {.type = Type::Label, .style = style}; }
// The same with a thin dark outline, legible over a bright picture.
constexpr Kind OutlinedLabel(Style style) { return {.type = Type::OutlinedLabel, .style = style}; }
// A track bar's value caption "MIN---" title " (n)---MAX", starting with n;
// without n the caption is given whole.
constexpr Kind ValueLabel(std::optional<int> shown = {}) { return {.type = Type::ValueLabel, .shown = shown}; }
// A word-wrapped text in a fixed box.
constexpr Kind TextBox() { return {.type = Type::TextBox}; }
// Wraps and fills a fixed box as TextBox does, but Make builds it from TOutlinedLabel, so the text
// has the outline of OutlinedLabel.
constexpr Kind OutlinedTextBox() { return {.type = Type::OutlinedTextBox}; }
constexpr Kind Button() { return {.type = Type::Button}; }
// The index is the item selected at the start. It counts along items, whose order Items keeps.
constexpr Kind RadioGroup(std::span<const char* const> items, int columns, int index) {
    return {.type = Type::RadioGroup, .items = items, .columns = columns, .index = index};
}
constexpr Kind GroupBox() { return {.type = Type::GroupBox}; }
// The start position and the number in the value label beside the bar are separate entries:
// ModelScale stands at 75 and the row of ModelLabel repeats the 75. They need not be equal, as the
// speed bar starts at 1000 and its label at 100, but whoever changes one should look at the other.
constexpr Kind TrackBar(int minimum, int maximum, int position) {
    return {.type = Type::TrackBar, .minimum = minimum, .maximum = maximum, .position = position};
}
// The row says nothing about the image itself: Make creates the TImage with its parent alone, and
// the constructor calls LoadInfoDisplay only after BuildControls has set the fields.
constexpr Kind Picture() { return {.type = Type::Picture}; }

// Labels give only their left and top: they size themselves to their text.
struct Place {
    // The numbers count in pixels from the top left corner of the parent, not of the window.
    // Button1 at {24, 156} in Panel1, which lies at {0, 6} in Panelmenu at {0, 24}, is thus at 24,
    // 186 in the window.
    int left, top, width = 0, height = 0;
};

// A row has exactly one of these, so it cannot be both hidden and disabled. Shown means not hidden
// by itself: the rows in Panelhelp are Shown, yet appear only once that panel does.
enum class Start { Shown, Hidden, Disabled };

// The window's field that names the control, if it has one.
using Field = std::variant<std::monostate, TPanel * F::*, QLabel * F::*, TButton * F::*, TRadioGroup * F::*,
                           QGroupBox * F::*, TTrackBar * F::*, TImage * F::*>;

struct Control {
    const char* name;
    const char* parent;  // the name of the parent control; kWindow: the window itself
    Kind kind;
    Place place;
    const char* caption;  // UTF-8; a value label's or a track bar's title; nullptr: none
    Start start;
    // Left as {}, it holds monostate and no field of the window is set; the control still belongs
    // to its parent and keeps its object name. Otherwise the pointer's type has to fit what Make
    // creates: an outlined label goes into a QLabel field.
    Field field;
};

// A null pointer cannot be mistaken for a name, so BuildControls can test for it with a plain
// pointer comparison before any lookup.
constexpr const char* kWindow = nullptr;
// A body's picture in the facts box, named as in the body table.
const char* PictureOf(int body) { return Bodies[body].pictureName; }
// Short names for the start column of the table, used again by the tests in StartAsDesigned.
constexpr Start Shown = Start::Shown, Hidden = Start::Hidden, Disabled = Start::Disabled;

// ---- The design -------------------------------------------------------------

// clang-format off
const Control kDesign[] = {
    // name             parent       kind                                    place                caption                   start     field
    // Fact strip, covered by the menu area while that is shown.
    {"Panel7",          kWindow,     Panel(Bevel::Raised),                   {0, 25, 305, 105},   nullptr,                  Shown,    &F::Panel7},
    {"Labelfact",       "Panel7",    TextBox(),                              {5, 5, 298, 97},     texts::kFactStripStart,   Shown,    &F::Labelfact},
    // Title bar.
    {"Panel2",          kWindow,     Panel(Bevel::None),                     {0, 0, 305, 25},     nullptr,                  Shown,    &F::Panel2},
    {"Label18",         "Panel2",    Label(Style::Title),                    {97, 1},             texts::kAppTitle,         Shown,    &F::Label18},
    {"Button4",         "Panel2",    Button(),                               {3, 3, 87, 21},      texts::kMenuButton,       Disabled, &F::Button4},
    // Help panel: the help column, a divider, the credits column.
    {"Panelhelp",       kWindow,     Panel(Bevel::RaisedInLoweredOut),       {0, 223, 695, 330},  nullptr,                  Hidden,   &F::Panelhelp},
    {"Image4",          "Panelhelp", Picture(),                              {0, 0, 695, 330},    nullptr,                  Shown,    &F::Image4},
    {"Panel6",          "Panelhelp", Divider(),                              {526, 0, 1, 326},    nullptr,                  Shown,    {}},
    {"Label4",          "Panelhelp", Label(Style::Heading),                  {17, 8},             texts::kHelpHeading,      Shown,    {}},
    {"Label28",         "Panelhelp", Label(),                                {16, 32},            texts::kHelpQuestions,    Shown,    {}},
    {"Label9",          "Panelhelp", Label(),                                {16, 48},            texts::kHelpResolution,   Shown,    {}},
    {"Label6",          "Panelhelp", Label(),                                {16, 64},            texts::kHelpSun,          Shown,    {}},
    {"Label16",         "Panelhelp", Label(),                                {16, 80},            texts::kHelpLight,        Shown,    {}},
    {"Label26",         "Panelhelp", Label(),                                {16, 96},            texts::kHelpFreeze,       Shown,    {}},
    {"Label14",         "Panelhelp", Label(),                                {16, 112},           texts::kHelpAtmosphere,   Shown,    {}},
    {"Label32",         "Panelhelp", Label(),                                {16, 128},           texts::kHelpBank,         Shown,    {}},
    {"Label5",          "Panelhelp", Label(),                                {16, 144},           texts::kHelpHeight,       Shown,    {}},
    {"Label7",          "Panelhelp", Label(),                                {16, 160},           texts::kHelpSpeed,        Shown,    {}},
    {"Label27",         "Panelhelp", Label(),                                {16, 176},           texts::kHelpSpin,         Shown,    {}},
    {"Label22",         "Panelhelp", Label(),                                {16, 192},           texts::kHelpScale,        Shown,    {}},
    {"Label23",         "Panelhelp", Label(),                                {16, 208},           texts::kHelpZoom,         Shown,    {}},
    {"Label24",         "Panelhelp", Label(),                                {16, 224},           texts::kHelpSurface,      Shown,    {}},
    {"Label10",         "Panelhelp", Label(),                                {16, 240},           texts::kHelpChoice,       Shown,    {}},
    {"Label11",         "Panelhelp", Label(),                                {16, 256},           texts::kHelpFacts,        Shown,    {}},
    {"Label20",         "Panelhelp", Label(Style::Heading),                  {17, 280},           texts::kHelpErrorsHeading, Shown,   {}},
    {"Label19",         "Panelhelp", Label(),                                {16, 296},           texts::kHelpCardError,    Shown,    {}},
    {"Label21",         "Panelhelp", Label(),                                {16, 312},           texts::kHelpBeep,         Shown,    {}},
    {"Label12",         "Panelhelp", Label(Style::Heading),                  {586, 8},            texts::kCreditsHeading,   Shown,    {}},
    {"Image1",          "Panelhelp", Picture(),                              {566, 32, 80, 80},   nullptr,                  Shown,    {}},
    {"Label17",         "Panelhelp", Label(),                                {558, 114},          texts::kCredit3D,         Shown,    {}},
    {"Image2",          "Panelhelp", Picture(),                              {582, 146, 54, 54},  nullptr,                  Shown,    {}},
    {"Label13",         "Panelhelp", Label(),                                {577, 201},          texts::kCreditSpace,      Shown,    {}},
    {"Image3",          "Panelhelp", Picture(),                              {575, 232, 76, 76},  nullptr,                  Shown,    {}},
    {"Label15",         "Panelhelp", Label(),                                {573, 309},          texts::kCreditEngine,     Shown,    {}},
    // Menu area: the menu column, the object choice, the facts, the settings.
    {"Panelmenu",       kWindow,     Panel(Bevel::None),                     {0, 24, 696, 193},   nullptr,                  Shown,    &F::Panelmenu},
    {"Panel1",          "Panelmenu", Panel(Bevel::RaisedInLoweredOut),       {0, 6, 201, 185},    nullptr,                  Shown,    &F::Panel1},
    {"Image5",          "Panel1",    Picture(),                              {0, 0, 201, 185},    nullptr,                  Shown,    &F::Image5},
    {"Label3",          "Panel1",    Label(Style::Bold),                     {37, 9},             texts::kMenuTitle,        Shown,    {}},
    {"Label1",          "Panel1",    Label(),                                {38, 25},            texts::kMakerLine,        Shown,    {}},
    {"Label2",          "Panel1",    Label(),                                {36, 40},            texts::kHomePage,         Shown,    {}},
    {"Label25",         "Panel1",    Label(),                                {12, 56},            texts::kEmail,            Shown,    {}},
    {"Freezebutton",    "Panel1",    Button(),                               {24, 75, 155, 21},   texts::kFreezeOff,        Shown,    &F::Freezebutton},
    {"Button5",         "Panel1",    Button(),                               {24, 98, 155, 21},   texts::kSettingsOff,      Shown,    &F::Button5},
    {"Button2",         "Panel1",    Button(),                               {24, 133, 155, 21},  texts::kHelpOff,          Shown,    &F::Button2},
    {"Button1",         "Panel1",    Button(),                               {24, 156, 155, 19},  texts::kQuit,             Shown,    &F::Button1},
    {"RGobj",           "Panelmenu", RadioGroup(texts::kObjectItems, 3, 0),  {200, 1, 288, 190},  texts::kObjectCaption,    Shown,    &F::RGobj},
    // Facts of the chosen object: a starry background, the body pictures in
    // one place (the tick shows the target's), and the name and text over them.
    {"GBobj",           "Panelmenu", GroupBox(),                             {488, 1, 207, 190},  texts::kFactsCaption,     Shown,    &F::GBobj},
    {"bigstars",        "GBobj",     Picture(),                              {4, 15, 200, 170},   nullptr,                  Shown,    &F::bigstars},
    {PictureOf(kMercury),   "GBobj",  Picture(),                             {43, 16, 150, 112},  nullptr,                  Hidden,   &F::mercury},
    {PictureOf(kSun),       "GBobj",  Picture(),                             {51, 20, 117, 105},  nullptr,                  Hidden,   &F::sun},
    {PictureOf(kCharon),    "GBobj",  Picture(),                             {43, 16, 150, 112},  nullptr,                  Hidden,   &F::charon},
    {PictureOf(kTriton),    "GBobj",  Picture(),                             {43, 16, 150, 112},  nullptr,                  Hidden,   &F::triton},
    {PictureOf(kJapetus),   "GBobj",  Picture(),                             {43, 16, 150, 112},  nullptr,                  Hidden,   &F::japetus},
    {PictureOf(kTitan),     "GBobj",  Picture(),                             {43, 16, 150, 112},  nullptr,                  Hidden,   &F::titan},
    {PictureOf(kRhea),      "GBobj",  Picture(),                             {43, 16, 150, 112},  nullptr,                  Hidden,   &F::rhea},
    {PictureOf(kCallisto),  "GBobj",  Picture(),                             {43, 16, 150, 112},  nullptr,                  Hidden,   &F::callisto},
    {PictureOf(kGanymede),  "GBobj",  Picture(),                             {43, 16, 150, 112},  nullptr,                  Hidden,   &F::ganymedes},
    {PictureOf(kEuropa),    "GBobj",  Picture(),                             {43, 16, 150, 112},  nullptr,                  Hidden,   &F::europa},
    {PictureOf(kIo),        "GBobj",  Picture(),                             {43, 16, 150, 112},  nullptr,                  Hidden,   &F::io},
    {PictureOf(kEarth),     "GBobj",  Picture(),                             {43, 16, 150, 112},  nullptr,                  Hidden,   &F::tellus},
    {PictureOf(kPluto),     "GBobj",  Picture(),                             {43, 16, 150, 112},  nullptr,                  Hidden,   &F::Pluto},
    {PictureOf(kNeptune),   "GBobj",  Picture(),                             {43, 16, 150, 112},  nullptr,                  Hidden,   &F::Neptune},
    {PictureOf(kUranus),    "GBobj",  Picture(),                             {43, 16, 150, 112},  nullptr,                  Hidden,   &F::Uranus},
    {PictureOf(kSaturn),    "GBobj",  Picture(),                             {43, 16, 150, 112},  nullptr,                  Hidden,   &F::Saturn},
    {PictureOf(kJupiter),   "GBobj",  Picture(),                             {43, 16, 150, 112},  nullptr,                  Hidden,   &F::Jupiter},
    {PictureOf(kMars),      "GBobj",  Picture(),                             {43, 16, 150, 112},  nullptr,                  Hidden,   &F::Mars},
    {PictureOf(kMoon),      "GBobj",  Picture(),                             {43, 16, 150, 112},  nullptr,                  Hidden,   &F::Moon},
    {PictureOf(kVenus),     "GBobj",  Picture(),                             {43, 16, 150, 112},  nullptr,                  Hidden,   &F::Venus},
    {"lines",           "GBobj",     Picture(),                              {6, 33, 115, 146},   nullptr,                  Shown,    &F::lines},
    {"rolltext",        "GBobj",     OutlinedTextBox(),                      {8, 33, 113, 153},   texts::kDesignDots,       Shown,    &F::rolltext},
    {"Name",            "GBobj",     OutlinedLabel(Style::Bold),             {8, 16},             texts::kDesignDots,       Shown,    &F::Name},
    // Settings panel, in the place of the object choice and the facts.
    {"Panelpref",       "Panelmenu", Panel(Bevel::RaisedInLoweredOut),       {199, 6, 496, 185},  nullptr,                  Hidden,   &F::Panelpref},
    {"RG3D",            "Panelpref", RadioGroup(texts::kCard3DItems, 1, 1),  {4, 3, 60, 46},      texts::kCard3D,           Hidden,   &F::RG3D},
    {"RGGFX",           "Panelpref", RadioGroup(texts::kResolutionItems, 2, 0), {6, 3, 153, 60},  texts::kResolution,       Disabled, &F::RGGFX},
    {"RGSun",           "Panelpref", RadioGroup(texts::kSunItems, 1, 1),     {175, 3, 44, 46},    texts::kSunGroup,         Disabled, &F::RGSun},
    {"RGAtmos",         "Panelpref", RadioGroup(texts::kYesNoItems, 1, 1),   {267, 3, 110, 46},   texts::kAtmosphere,       Disabled, &F::RGAtmos},
    {"RGObjectsVisible", "Panelpref", RadioGroup(texts::kYesNoItems, 1, 1),  {377, 3, 109, 46},   texts::kAllObjects,       Shown,    &F::RGObjectsVisible},
    {"RGWorld",         "Panelpref", RadioGroup(texts::kWorldItems, 1, 1),   {4, 58, 163, 46},    texts::kWorld,            Shown,    &F::RGWorld},
    {"RGLight",         "Panelpref", RadioGroup(texts::kYesNoItems, 1, 1),   {157, 3, 104, 46},   texts::kLight,            Disabled, &F::RGLight},
    {"LabelSpeed",      "Panelpref", ValueLabel(100),                        {226, 54},           texts::kSpeedTitle,       Shown,    &F::LabelSpeed},
    {"TrackSpeed",      "Panelpref", TrackBar(0, 4000, 1000),                {176, 67, 313, 20},  texts::kSpeedTitle,       Shown,    &F::TrackSpeed},
    {"ModelLabel",      "Panelpref", ValueLabel(75),                         {232, 86},           texts::kScaleTitle,       Shown,    &F::ModelLabel},
    {"ModelScale",      "Panelpref", TrackBar(2, 100, 75),                   {176, 99, 313, 20},  texts::kScaleTitle,       Shown,    &F::ModelScale},
    {"Labeldist",       "Panelpref", ValueLabel(0),                          {231, 118},          texts::kHeightTitle,      Shown,    &F::Labeldist},
    {"Angledist",       "Panelpref", TrackBar(-10000, 10000, 0),             {176, 131, 313, 20}, texts::kHeightTitle,      Shown,    &F::Angledist},
    {"RotateLabel",     "Panelpref", ValueLabel(20),                         {6, 116},            texts::kSpinTitle,        Shown,    &F::RotateLabel},
    {"RotateSpeed",     "Panelpref", TrackBar(0, 100, 20),                   {11, 131, 158, 20},  texts::kSpinTitle,        Shown,    &F::RotateSpeed},
    {"ZoomLabel",       "Panelpref", ValueLabel(90),                         {19, 149},           texts::kZoomTitle,        Shown,    &F::ZoomLabel},
    {"ZoomScale",       "Panelpref", TrackBar(2, 150, 90),                   {10, 163, 159, 20},  texts::kZoomTitle,        Shown,    &F::ZoomScale},
    {"Panel3",          "Panelpref", Divider(),                              {169, 48, 328, 1},   nullptr,                  Shown,    {}},
    {"Panel4",          "Panelpref", Divider(),                              {169, 48, 1, 57},    nullptr,                  Shown,    {}},
    {"Panel5",          "Panelpref", Divider(),                              {0, 104, 170, 1},    nullptr,                  Shown,    {}},
    // The bank angle, over the speed and scale bars while all is locked.
    {"Panelfreeze",     "Panelpref", Panel(Bevel::None),                     {175, 54, 313, 61},  nullptr,                  Hidden,   &F::Panelfreeze},
    {"Label8",          "Panelfreeze", Label(Style::Bold),                   {79, 2},             texts::kFrozen,           Shown,    {}},
    {"LabelBank",       "Panelfreeze", ValueLabel(),                         {80, 24},            texts::kBankDesign,       Shown,    &F::LabelBank},
    {"Bankbar",         "Panelfreeze", TrackBar(-180, 180, 0),               {53, 41, 209, 20},   texts::kBankTitle,        Shown,    &F::Bankbar},
    {"Button8",         "Panelpref", Button(),                               {200, 152, 129, 25}, texts::kReset,            Shown,    &F::Button8},
    {"ButtonSave",      "Panelpref", Button(),                               {335, 152, 85, 25},  texts::kSave,             Shown,    &F::ButtonSave},
    {"Button6",         "Panelpref", Button(),                               {425, 152, 59, 25},  texts::kClose,            Shown,    &F::Button6},
};
// clang-format on

// ---- Making one control -----------------------------------------------------

QString Text(const char* utf8) { return utf8 ? QString::fromUtf8(utf8) : QString(); }

// Keeps the order of the array, so the index in a row means the same item in both. An empty span
// gives an empty list.
QStringList Items(std::span<const char* const> captions) {
    QStringList list;
    for (const char* c : captions) list << QString::fromUtf8(c);
    return list;
}

// The default arguments give the normal text font, which BuildControls also sets on the whole
// window. If the family is not installed, the style hint steers Qt to another sans serif font.
QFont DesignFont(int pixels = kTextPixels, bool bold = false, const char* family = "Liberation Sans") {
    QFont font(QString::fromLatin1(family));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Serves the Label and OutlinedLabel rows, through PlaceControl. Headings and titles are bold as
// well as larger; Bold keeps the normal size.
QFont FontOf(Style style) {
    switch (style) {
        case Style::Text: return DesignFont();
        case Style::Bold: return DesignFont(kTextPixels, true);
        case Style::Heading: return DesignFont(kHeadingPixels, true);
        case Style::Title: return DesignFont(kTitlePixels, true);
    }
    // Reached only by a value that is none of the enumerators. As the switch has no default case,
    // a compiler can still warn when a new style is left out of it.
    return DesignFont();
}

// Labels size themselves to their text; captions set later may be longer, so
// the label reaches to its parent's right edge. It lets clicks through to
// whatever lies beneath it.
void FitLabel(QLabel* label, const QFont& font, const Place& at) {
    // The font has to be set before the size is asked for, because sizeHint measures the text in
    // the label's current font.
    label->setFont(font);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QSize fit = label->sizeHint();
    // Reads the parent's width as it is now, so the parent must already have its final size. For
    // Label18, at 97 in a panel 305 wide, the room is 208.
    const int room = label->parentWidget()->width() - at.left;
    // The wider of text and room wins, so a caption longer than the room is not shortened here,
    // though the parent clips what passes its edge. The height is fixed to that of the present
    // caption, so a later text with more lines would not fit.
    label->setGeometry(at.left, at.top, std::max(fit.width(), room), fit.height());
}

// The value captions are in the narrow cut of the panels' font: at their
// longest values they then end inside their column, before the next control
// or divider.
void FitValueLabel(QLabel* label, const Place& at) {
    // Sets position, mouse behaviour and a first size. It has to come before the narrow font,
    // because FitLabel puts its own font on the label.
    FitLabel(label, DesignFont(), at);
    label->setFont(DesignFont(kTextPixels, false, "Liberation Sans Narrow"));
    // The label may run past its neighbours: RotateLabel starts at 6 in a panel 496 wide, so it
    // gets at least 490 pixels and crosses the column where Labeldist starts at 231.
    const int room = label->parentWidget()->width() - at.left;
    // Measures again, since the size from FitLabel belongs to the wider font. Only the size
    // changes; the position stays.
    label->resize(std::max(label->sizeHint().width(), room), label->sizeHint().height());
}

// Takes plain and outlined labels alike and returns the same pointer, so that Make can create, set
// up and return the box in one expression. The box gets its size later from PlaceControl, and a
// text too long for it is cut off rather than enlarging it.
QLabel* MakeTextBox(QLabel* box) {
    box->setWordWrap(true);
    // A QLabel centres its text vertically unless told otherwise; a short text would then stand in
    // the middle of the box instead of starting at its top.
    box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return box;
}

// The widget of one row, with its caption and what its kind needs; placed,
// named and started by the caller.
QWidget* Make(const Control& c, QWidget* parent) {
    const Kind& k = c.kind;
    const QString caption = Text(c.caption);
    switch (k.type) {
        case Type::Panel: return new TPanel(k.bevel, parent);
        case Type::Divider: {
            auto* line = new TPanel(Bevel::None, parent);
            QPalette p = line->palette();
            p.setColor(QPalette::Window, Qt::gray);
            line->setPalette(p);
            return line;
        }
        case Type::Label: return new QLabel(caption, parent);
        case Type::OutlinedLabel: return new TOutlinedLabel(caption, parent);
        case Type::ValueLabel: return new QLabel(k.shown ? ValueCaption(c.caption, *k.shown) : caption, parent);
        case Type::TextBox: return MakeTextBox(new QLabel(caption, parent));
        case Type::OutlinedTextBox: return MakeTextBox(new TOutlinedLabel(caption, parent));
        case Type::Button: return new TButton(caption, parent);
        case Type::RadioGroup: return new TRadioGroup(caption, Items(k.items), k.columns, parent);
        case Type::GroupBox: return new QGroupBox(caption, parent);
        case Type::TrackBar: {
            // Named for a screen reader by the title of the caption above it;
            // the reader announces the value itself.
            auto* bar = new TTrackBar(k.minimum, k.maximum, k.position, parent);
            bar->setAccessibleName(caption);
            return bar;
        }
        case Type::Picture: return new TImage(parent);
    }
    return nullptr;
}

// Text boxes are QLabels too but take the default branch, because their box is fixed by the row
// and must not follow the text.
void PlaceControl(const Control& c, QWidget* w) {
    const Place& at = c.place;
    // The casts to QLabel below hold because Make creates a QLabel or a TOutlinedLabel for these
    // three types. Changing the class there means changing it here.
    switch (c.kind.type) {
        case Type::Label:
        case Type::OutlinedLabel: FitLabel(static_cast<QLabel*>(w), FontOf(c.kind.style), at); break;
        case Type::ValueLabel: FitValueLabel(static_cast<QLabel*>(w), at); break;
        default: w->setGeometry(at.left, at.top, at.width, at.height); break;
    }
}

// For controls other than pictures, Shown needs no call: Qt shows a child together with its parent
// unless the child was hidden explicitly.
void StartAsDesigned(const Control& c, QWidget* w) {
    // Runs before WireHandlers, when OnClick is not yet set, so choosing the start item does not
    // call handlers such as RGobjClick.
    if (c.kind.type == Type::RadioGroup) static_cast<TRadioGroup*>(w)->SetItemIndex(c.kind.index);
    // A picture's visibility is always set, shown or hidden.
    if (c.kind.type == Type::Picture)
        w->setVisible(c.start != Hidden);
    else if (c.start == Hidden)
        w->hide();
    // Independent of visibility: a disabled control can still be seen. Qt disables child widgets
    // along with it, which covers the buttons inside a radio group.
    if (c.start == Disabled) w->setEnabled(false);
}

// The type T follows from the field in the row, so one template serves all the pointer types in
// Field.
template <typename T>
void Bind(TKretsoraForm& form, T* TKretsoraForm::*field, QWidget* w) {
    // The cast gives null if the widget is not of the field's type. The assertion below then stops
    // a debug build at the row in question; release builds normally leave Q_ASSERT out, so run a
    // debug build after changing the table.
    form.*field = dynamic_cast<T*>(w);
    Q_ASSERT(form.*field);
}
// Chosen for rows whose field is {}. std::visit needs a matching call for each alternative of the
// variant, even where there is nothing to store.
void Bind(TKretsoraForm&, std::monostate, QWidget*) {}

}  // namespace

void TKretsoraForm::BuildControls() {
    setObjectName("KretsoraForm");
    setWindowTitle(QString::fromUtf8(texts::kDesignCaption));
    // What a screen reader calls the window: its client area is the 3D view.
    setAccessibleName(QString::fromUtf8(texts::kViewName));
    setWindowFlag(Qt::FramelessWindowHint);
    setCursor(Qt::CrossCursor);
    // A click on the view takes the keyboard back from a track bar, for the
    // view's own keys.
    setFocusPolicy(Qt::ClickFocus);
    setFont(DesignFont());
    setGeometry(181, 77, 792, 569);

    QHash<QString, QWidget*> made;
    for (const Control& c : kDesign) {
        QWidget* parent = c.parent == kWindow ? this : made.value(QString::fromLatin1(c.parent));
        Q_ASSERT(parent);  // every parent comes before its children
        QWidget* w = Make(c, parent);
        w->setObjectName(QString::fromLatin1(c.name));
        PlaceControl(c, w);
        StartAsDesigned(c, w);
        std::visit([&](auto field) { Bind(*this, field, w); }, c.field);
        made.insert(w->objectName(), w);
    }

    Timer2 = new QTimer(this);
    Timer2->setObjectName("Timer2");
    Timer2->setInterval(100);
    // Each tick's frames are shown evenly spaced only if the ticks come
    // evenly: a coarse timer may come up to 5 ms early or late.
    Timer2->setTimerType(Qt::PreciseTimer);
    Timerfact = new QTimer(this);
    Timerfact->setObjectName("Timerfact");
    Timerfact->setInterval(10000);

    LayTabOrder();
    // The 3D view has the keyboard at the start, for its own keys; left to
    // itself Qt would give it to the first control of the Tab order.
    setFocus(Qt::OtherFocusReason);
}

// The order Tab walks the controls in, as one reads the panels: the title
// bar, the menu column, the object list, then the settings panel: its top
// row, the column left of its divider, the one right of it (with the bank
// angle in the place it covers while all is locked), and its buttons. The
// window itself, the 3D view, closes the round. Tab passes over what is
// hidden, disabled or covered.
void TKretsoraForm::LayTabOrder() {
    QWidget* const order[] = {
        Button4,                                                  // the title bar
        Freezebutton, Button5,     Button2,    Button1,           // the menu column
        RGobj,                                                    // the object list
        RGGFX,        RGLight,     RGAtmos,    RGObjectsVisible,  // the settings: the top row,
        RGWorld,      RotateSpeed, ZoomScale,                     // left of the divider,
        TrackSpeed,   Bankbar,     ModelScale, Angledist,         // right of it,
        Button8,      ButtonSave,  Button6,                       // the buttons
    };
    QWidget* previous = this;
    auto chain = [&](QWidget* w) {
        setTabOrder(previous, w);
        previous = w;
    };
    for (QWidget* control : order) {
        if (auto* group = dynamic_cast<TRadioGroup*>(control))
            for (int i = 0; i < group->ItemCount(); ++i) chain(group->Button(i));
        else
            chain(control);
    }
    // The two groups no one can see take no keyboard, for a screen reader either.
    for (TRadioGroup* unseen : {RG3D, RGSun})
        for (int i = 0; i < unseen->ItemCount(); ++i) unseen->Button(i)->setFocusPolicy(Qt::NoFocus);
}

// The note in the view's lower left corner, black and white as the panels
// are, in their headings' size, and native as they are, so that it lies
// over the 3D view; clicks go through it to the view.
QLabel* TKretsoraForm::MakeViewNote() {
    auto* note = new QLabel(this);
    note->setObjectName("ViewNote");
    note->setAttribute(Qt::WA_NativeWindow);
    note->setFont(DesignFont(kHeadingPixels));
    note->setAutoFillBackground(true);
    QPalette colours = note->palette();
    colours.setColor(QPalette::Window, Qt::black);
    colours.setColor(QPalette::WindowText, Qt::white);
    note->setPalette(colours);
    note->setMargin(6);
    note->setAttribute(Qt::WA_TransparentForMouseEvents);
    note->hide();
    return note;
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
    // Every click of the program passes the window first, for the focus mark
    // (app/view_input.cpp).
    QCoreApplication::instance()->installEventFilter(this);
    QObject::connect(Timer2, &QTimer::timeout, this, [this] { Timer2Timer(Timer2); });
    QObject::connect(Timerfact, &QTimer::timeout, this, [this] { TimerfactTimer(Timerfact); });
}
