// The facts panel: one body picture, the name and the fact text of the
// target after every pass, and the pictures that never change.
#include <QLabel>
#include <QImageReader>
#include <QMovie>

#include "model/body_table.h"
#include "tests/info/info_fixture.h"
#include "toolkit/radio_group.h"

namespace {

using Shown = std::vector<std::string>;

// What the panel must show for one target: the body number, the name of its picture control, the
// label and the start of the text.
struct Row {
    int body;
    const char* picture;
    const char* name;
    const char* opening;  // the first words of the fact text
};

// Names and texts are compared as they stand, even where they differ from each other: body 7 has
// the label "Saturn" while its text opens with "Saturnus".
const Row kRows[] = {
    {0, "sun", "Solen", "Solen är en av 100 miljarder stjärnor"},
    {1, "mercury", "Merkurius", "Merkurius är den planet som är närmast solen."},
    {2, "Venus", "Venus", "Venus är den andra planeten"},
    {3, "tellus", "Jorden", "Jorden (Tellus) är våran hemplanet"},
    {4, "Mars", "Mars", "Mars är den fjärde planeten"},
    {5, "Moon", "Månen", "Månen befinner sig 384,403 kilometer"},
    {6, "Jupiter", "Jupiter", "Jupiter är den femte planeten"},
    {7, "Saturn", "Saturn", "Saturnus är den sjätte planeten"},
    {8, "Uranus", "Uranus", "Uranus är den sjunde planeten"},
    {9, "Neptune", "Neptunus", "Neptunus är den åttonde planeten"},
    {10, "Pluto", "Pluto", "Pluto är sedan 2006 klassad som en dvärgplanet"},
    {11, "io", "Io", "Io är den första Galileiska månen"},
    {12, "europa", "Europa", "Europa är den sjätte av Jupiters månar"},
    {13, "ganymedes", "Ganymedes", "Ganymedes är den största"},
    {14, "callisto", "Callisto", "Callisto är den åttonde av Jupiters månar"},
    {15, "rhea", "Rhea", "Rhea är den fjortonde månen"},
    {16, "titan", "Titan", "Titan är Saturnus största måne"},
    {17, "japetus", "Japetus", "Japetus är en av Saturnus månar"},
    {18, "triton", "Triton", "Triton är Neptunus största måne."},
    {19, "charon", "Charon", "Satelliten Charon befinner sig 20,000 km"},
};

// The expected strings hold letters such as å and ä, so they are decoded explicitly as UTF-8
// before being compared with a label.
QString U(const char* s) { return QString::fromUtf8(s); }

}  // namespace

TEST_F(InfoTest, BeforeTheFirstPassOnlyTheStarsAndTheGridShow) {
    ReadyForm();
    // No body picture may show before a pass has picked a target, and both labels still hold their
    // "..." placeholder.
    EXPECT_EQ(ShownBodyPictures(), Shown{});
    EXPECT_FALSE(Picture("bigstars")->isHidden());
    EXPECT_FALSE(Picture("lines")->isHidden());
    EXPECT_EQ(form->Name->text(), "...");
    EXPECT_EQ(form->rolltext->text(), "...");
}

TEST_F(InfoTest, EveryTargetShowsItsOwnPictureNameAndText) {
    ReadyForm();
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        // With all the pictures showing beforehand, a pass that only showed its own picture and
        // hid none would fail here.
        ShowAllBodyPictures();  // whatever was shown before, one picture is left
        PassOn(row.body);
        EXPECT_EQ(ShownBodyPictures(), Shown{row.picture});
        EXPECT_EQ(form->Name->text(), U(row.name));
        EXPECT_TRUE(form->rolltext->text().startsWith(U(row.opening))) << form->rolltext->text().toStdString();
        // The name label grows with its text, so no name is cut off.
        EXPECT_GE(form->Name->width(), form->Name->fontMetrics().horizontalAdvance(form->Name->text()));
    }
}

TEST_F(InfoTest, TextsAreTheFactsTableWordForWord) {
    ReadyForm();
    PassOn(kSun);
    // The whole string is compared, so the mixed number styles count as well: "9,54 AE" for Saturn
    // has a comma, "39.5 AE" for Pluto a point.
    EXPECT_EQ(form->rolltext->text(),
              U("Solen är en av 100 miljarder stjärnor i vår galax, Vintergatan. Temperatur: 5800K "
                "Diameter: 1,390,000 km Massa: 1,989e30 kg"));
    PassOn(kSaturn);
    EXPECT_EQ(form->rolltext->text(),
              U("Saturnus är den sjätte planeten från solen och den näst största. Bana: 1,429,400,000 km "
                "(9,54 AE) från solen. Diameter: 120,536 km Massa: 5,68e26 kg"));
    PassOn(kPluto);
    EXPECT_EQ(form->rolltext->text(),
              U("Pluto är sedan 2006 klassad som en dvärgplanet (mycket mindre än de åtta kända planeterna). "
                "Bana: 5,913,520,000 km (39.5 AE) från solen. Diameter: 2274 km Massa: 1,27e22 kg"));
}

// Runs the 380 ordered pairs of the twenty bodies on one form, so each switch also starts from
// whatever the earlier ones left behind.
TEST_F(InfoTest, SwitchingBetweenAnyTwoBodiesLeavesOnlyTheNewPicture) {
    ReadyForm();
    for (const Row& from : kRows) {
        for (const Row& to : kRows) {
            if (from.body == to.body) continue;
            PassOn(from.body);
            PassOn(to.body);
            // ASSERT ends the test at the first bad pair, which the message names, instead of
            // reporting the same fault for hundreds of pairs.
            ASSERT_EQ(ShownBodyPictures(), Shown{to.picture}) << from.name << " -> " << to.name;
            ASSERT_EQ(form->Name->text(), U(to.name));
        }
    }
}

TEST_F(InfoTest, TourStepShowsTheNewBodyOnTheNextPass) {
    ReadyForm();
    form->RGobj->SetItemIndex(0);  // "Besök alla"
    PassOn(kPluto);
    // Put the camera at Pluto and let the tour's arrival test come due, so
    // that this pass's track steps the tour on to Io.
    const BodyOrbit& pluto = OrbitOfBody(kPluto);
    // The recording engine reports this as the camera's place, which puts the camera right at
    // Pluto in the plane of the orbits.
    rec::Config().cameraLocation = {pluto.PosX, pluto.PosY, PlaneHeight};
    TourMode = true;
    ApproachCount = 101;
    ArrivalMargin = 4000;
    // RunPass is called directly here, since the pass itself has to choose the next target; PassOn
    // would name one.
    form->RunPass();
    ASSERT_EQ(TargetIndex, kIo);
    EXPECT_EQ(ShownBodyPictures(), Shown{"Pluto"});  // the step came after this pass's facts
    EXPECT_EQ(form->Name->text(), "Pluto");
    // The target was already Io when this pass began, so its facts step now shows Io's picture,
    // name and text.
    form->RunPass();
    EXPECT_EQ(ShownBodyPictures(), Shown{"io"});
    EXPECT_EQ(form->Name->text(), "Io");
    EXPECT_TRUE(form->rolltext->text().startsWith(U("Io är den första Galileiska månen")));
    // The tour moves the target only; the choice in the radio group stays on its first item.
    EXPECT_EQ(form->RGobj->ItemIndex(), 0);
}

TEST_F(InfoTest, WithoutAWorldThePanelKeepsItsLastContent) {
    ReadyForm();
    PassOn(kJupiter);
    // From here on a pass has no world to work with, so asking for Saturn must leave Jupiter's
    // picture and name in place.
    rec::Config().worldLoaded = false;
    PassOn(kSaturn);
    EXPECT_EQ(ShownBodyPictures(), Shown{"Jupiter"});
    EXPECT_EQ(form->Name->text(), "Jupiter");
}

TEST_F(InfoTest, TheMembersAloneHideAndShowAsThePassDoes) {
    MakeForm();
    ShowAllBodyPictures();
    // Hiding and showing are separate steps: this one leaves Titan's picture alone among those
    // shown above, and ShowFacts then adds Rhea's to it.
    form->HideOtherPictures(kTitan);
    EXPECT_EQ(ShownBodyPictures(), Shown{"titan"});
    form->ShowFacts(kRhea);
    EXPECT_EQ(ShownBodyPictures(), (Shown{"rhea", "titan"}));  // showing hides nothing
    EXPECT_EQ(form->Name->text(), "Rhea");
    // A value that names no body hides every picture and shows nothing.
    form->HideOtherPictures(20);
    form->ShowFacts(20);
    form->ShowFacts(-1);
    EXPECT_EQ(ShownBodyPictures(), Shown{});
    EXPECT_EQ(form->Name->text(), "Rhea");
    EXPECT_EQ(form->BodyPicture(-1), nullptr);
    EXPECT_EQ(form->BodyPicture(20), nullptr);
}

TEST_F(InfoTest, TheSunTurnsOverTheStarsFifteenFramesAtATenthOfASecond) {
    MakeForm();
    // Hidden until the Sun is the target, its animation is not read yet ...
    EXPECT_EQ(form->sun->Animation(), nullptr);
    EXPECT_EQ(form->sun->movie(), nullptr);
    // ... and runs from when its picture first shows.
    form->show();
    form->ShowFacts(kSun);
    ASSERT_TRUE(form->sun->isVisible());
    QMovie* movie = form->sun->Animation();
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(form->sun->movie(), movie);
    ASSERT_TRUE(movie->isValid());
    EXPECT_EQ(movie->state(), QMovie::Running);
    EXPECT_EQ(movie->frameCount(), 15);
    EXPECT_EQ(movie->loopCount(), -1);  // for ever
    EXPECT_TRUE(form->sun->hasScaledContents());

    // The animation itself: 24 x 24 frames of 100 ms each.
    QImageReader source(movie->fileName());
    EXPECT_EQ(source.size(), QSize(24, 24));
    EXPECT_EQ(source.nextImageDelay(), 100);

    // The frames are scaled to the picture as they are read.
    ASSERT_TRUE(movie->jumpToFrame(0));
    // Kept as an image of its own, to be compared with the next frame after the movie has moved
    // on.
    const QImage first = movie->currentImage();
    EXPECT_EQ(first.size(), form->sun->size());
    // The corner must be fully transparent and the centre fully opaque, so the disc covers the
    // stars and its surroundings do not.
    EXPECT_EQ(qAlpha(first.pixel(0, 0)), 0) << "the stars must show around the Sun";
    EXPECT_EQ(qAlpha(first.pixel(first.width() / 2, first.height() / 2)), 255);
    ASSERT_TRUE(movie->jumpToFrame(1));
    EXPECT_NE(movie->currentImage(), first) << "the frames must differ for the Sun to turn";
}

TEST_F(InfoTest, EveryPictureIsBuiltInAtItsSize) {
    MakeForm();
    struct Expect {
        const char* control;
        int width, height;
        bool seeThrough;
    };
    std::vector<Expect> pictures = {{"bigstars", 200, 170, false}, {"lines", 115, 146, true},
                                    {"Image5", 201, 185, false},   {"Image4", 695, 330, false},
                                    {"Image1", 80, 80, true},      {"Image2", 54, 54, true},
                                    {"Image3", 76, 76, true}};
    // The Sun is left out because its picture is an animation, not a pixmap; the other bodies
    // share one size and are opaque.
    for (int body = kMercury; body < kBodyCount; ++body)
        pictures.push_back({Bodies[body].pictureName, 150, 112, false});
    for (const Expect& e : pictures) {
        SCOPED_TRACE(e.control);
        const QPixmap picture = Picture(e.control)->pixmap();
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), QSize(e.width, e.height));
        EXPECT_EQ(picture.hasAlphaChannel(), e.seeThrough);
    }
    // Opaque body pictures are distinct pictures, not one repeated.
    EXPECT_NE(form->Mars->pixmap().toImage(), form->Venus->pixmap().toImage());
    EXPECT_FALSE(form->windowIcon().isNull());
    // An icon may hand back a smaller pixmap than was asked for, so the exact size shows that it
    // really holds one of at least 32 x 32.
    EXPECT_EQ(form->windowIcon().pixmap(32, 32).size(), QSize(32, 32));
}
