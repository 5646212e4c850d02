// The fact strip: nine paragraphs in a fixed cycle, one per fact event.
#include <QLabel>

#include "tests/info/info_fixture.h"

namespace {

// The second and third openings are the same, so these words alone cannot tell those two
// paragraphs apart.
const char* const kOpenings[9] = {
    "Solsystemet bildas: ",
    "Solsystemet bildas (forts): ",
    "Solsystemet bildas (forts): ",
    "Nionde planeten Pluto är sedan 2006 klassad som en 'dvärgplanet'. ",
    "Planeternas utseende: ",
    "Kometer: ",
    "Asteroider: ",
    "Meteoriter: ",
    "Planeters banor: ",
};

}  // namespace

TEST_F(InfoTest, TheListHoldsNineParagraphsWithTheirOpeningWords) {
    MakeForm();
    ASSERT_EQ(form->Listfact.Count(), 9);
    for (int i = 0; i < 9; ++i) {
        const QString entry = form->Listfact.Line(i);
        SCOPED_TRACE(entry.toStdString());
        EXPECT_TRUE(entry.startsWith(QString::fromUtf8(kOpenings[i])));
        // Lengths count UTF-16 units, so a letter such as å counts once although it takes two
        // bytes in the file.
        EXPECT_GE(entry.size(), 200);
        EXPECT_LE(entry.size(), 422);
        EXPECT_FALSE(entry.contains('\n') || entry.contains('\r'));
        EXPECT_FALSE(entry.contains(QChar::ReplacementCharacter));  // read as UTF-8
    }
    // Compares the full text of the two paragraphs that share an opening, to catch one being
    // listed twice.
    EXPECT_NE(form->Listfact.Line(1), form->Listfact.Line(2));
}

TEST_F(InfoTest, FactEventsShowTheEntriesInTurnAndStartAgainAfterTheNinth) {
    MakeForm();
    EXPECT_EQ(form->Timerfact->interval(), 10000);
    EXPECT_FALSE(form->Timerfact->isActive());
    ReadyForm();
    EXPECT_EQ(FactIndex, 0);
    EXPECT_EQ(form->Labelfact->text(), "Fakta om solsystemet...");
    // Calls the handler directly instead of waiting ten seconds for each event. Events 1 to 9 show
    // entries 0 to 8, and event 10 shows entry 0 again.
    for (int event = 1; event <= 10; ++event) {
        form->TimerfactTimer(form->Timerfact);
        const int entry = (event - 1) % 9;
        EXPECT_EQ(form->Labelfact->text(), form->Listfact.Line(entry)) << "event " << event;
        // The index is left one past the entry shown, so it stands at 9 after the ninth event and
        // only the next event brings it back.
        EXPECT_EQ(FactIndex, entry + 1);
    }
    // A long paragraph is cut off at the bottom: the strip does not grow.
    EXPECT_EQ(form->Labelfact->size(), QSize(298, 97));
}

TEST_F(InfoTest, AnIndexOutsideTheListStartsTheCycleAgain) {
    MakeForm();
    struct Case {
        int before, shown, after;
    };
    // 8 is the last valid index and is shown as usual; 9, 57 and -3 lie outside the list, so each
    // shows entry 0 and leaves 1.
    for (const Case c : {Case{8, 8, 9}, Case{9, 0, 1}, Case{57, 0, 1}, Case{-3, 0, 1}}) {
        FactIndex = c.before;
        form->TimerfactTimer(form->Timerfact);
        EXPECT_EQ(form->Labelfact->text(), form->Listfact.Line(c.shown)) << c.before;
        EXPECT_EQ(FactIndex, c.after) << c.before;
    }
}
