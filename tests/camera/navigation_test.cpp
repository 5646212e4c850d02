// Choosing a target, locking all objects, the navigation states they make
// together, and the gaze swing from the old target to the new one.
#include <QLabel>
#include <QPushButton>

#include "camera_fixture.h"
#include "toolkit/controls.h"

namespace {

class NavigationTest : public CameraTest {
protected:
    // Selects an item the way the user does: the handler runs only when the
    // selection changes, so a selected item is first cleared.
    void Choose(int item) {
        // Choosing 7 while 7 is already selected would otherwise run no handler, and the test
        // would look at stale state.
        if (form->RGobj->ItemIndex() == item) {
            const int keepTarget = TargetIndex, keepPrevious = PreviousTarget, keepCountdown = AimCountdown;
            const bool keepTour = TourMode;
            form->RGobj->SetItemIndex(-1);
            // Clearing the selection can itself run the handler and change these globals. They are
            // put back so that the real selection below starts from the state the test had set up.
            TargetIndex = keepTarget, PreviousTarget = keepPrevious, AimCountdown = keepCountdown;
            TourMode = keepTour;
        }
        form->RGobj->SetItemIndex(item);
    }

    // Calls the click handler directly; each call flips the lock, so callers must know or check
    // FreezeAll first.
    void Press() { form->FreezebuttonClick(form->Freezebutton); }
};

TEST_F(NavigationTest, EachItemChoosesItsBodyAndEndsTheTour) {
    // Item -> body index; the items list each moon after its planet.
    const int kBodyOfItem[21] = {-1, 0, 1, 2, 3, 5, 4, 6, 11, 12, 13, 14, 7, 15, 16, 17, 8, 9, 18, 10, 19};
    for (int item = 1; item <= 20; ++item) {
        SCOPED_TRACE(form->RGobj->ItemCaption(item).toStdString());
        // Turns the tour on, so that finding it off after the next selection proves something, and
        // makes sure that selection is a change.
        Choose(0);
        // A known old target and a partly run countdown: the handler must move the first into
        // PreviousTarget and set the second back to 100. For Pluto's own item the old and new
        // targets are the same.
        TargetIndex = kPluto;
        AimCountdown = 3;
        Choose(item);
        EXPECT_EQ(TargetIndex, kBodyOfItem[item]);
        EXPECT_EQ(PreviousTarget, kPluto);
        EXPECT_EQ(AimCountdown, 100);
        EXPECT_FALSE(TourMode);
    }
}

TEST_F(NavigationTest, TheTourCarriesOnFromTheCurrentBodyButNotFromTheSun) {
    struct Case {
        int before;
        int after;
    };
    // The Sun has no place in the tour, so it gives way to Mercury. Charon has none either but is
    // kept as the target until the tour's next step.
    for (const Case c : {Case{kSun, kMercury}, Case{kSaturn, kSaturn}, Case{kCharon, kCharon}}) {
        SCOPED_TRACE(c.before);
        // Leaves item 0, so that choosing it again is a change and runs the handler.
        Choose(2);
        TargetIndex = c.before;
        Choose(0);
        EXPECT_EQ(TargetIndex, c.after);
        // The old target is recorded even when the tour replaces it, as with the Sun, so the gaze
        // swings from there.
        EXPECT_EQ(PreviousTarget, c.before);
        EXPECT_EQ(AimCountdown, 100);
        EXPECT_TRUE(TourMode);
    }
}

TEST_F(NavigationTest, ChoosingTheSunShowsTheSun) {
    // Starts from the other setting, so that index 0 afterwards must come from the selection.
    form->RGSun->SetItemIndex(1);
    Choose(1);
    EXPECT_EQ(TargetIndex, kSun);
    EXPECT_EQ(form->RGSun->ItemIndex(), 0);
}

TEST_F(NavigationTest, LockButtonTogglesCaptionPanelAndBank) {
    const QString off = QString::fromUtf8("Lås alla objekt (ja/NEJ)");
    const QString on = QString::fromUtf8("Lås alla objekt (JA/nej)");
    EXPECT_EQ(form->Freezebutton->text(), off);
    // The third press shows that locking works again after a release and not just the first time.
    for (const bool locked : {true, false, true}) {
        // Tilted before every press, since both locking and unlocking must level the bank.
        form->Bankbar->SetPosition(-45);
        Press();
        EXPECT_EQ(FreezeAll, locked ? 1 : 0);
        EXPECT_EQ(form->Freezebutton->text(), locked ? on : off);
        // isHidden tells the panel's own state; isVisible would also be false whenever the form
        // itself is not shown.
        EXPECT_EQ(form->Panelfreeze->isHidden(), !locked);
        EXPECT_EQ(form->Bankbar->Position(), 0);
    }
}

// Each step is an event followed by the state it leads to.
enum Event { kBody, kTour, kLock, kTourStep };
// What the selection, the tour flag and the lock are together after an event. The tour flag can be
// off while item 0 stays selected; that is the paused tour.
struct State {
    int item;
    bool tour;
    int freeze;
};
struct Step {
    Event event;
    State after;
};
struct Path {
    const char* name;
    std::vector<Step> steps;
};

TEST_F(NavigationTest, SelectionTourAndLockFollowTheStateTable) {
    // Locking a running tour pauses it, while choosing the tour under a lock gives a tour that
    // runs locked. The two differ only in the tour flag, and unlocking either leads to the plain
    // tour.
    const State single{7, false, 0}, tour{0, true, 0}, locked{7, false, 1}, paused{0, false, 1},
        lockedTour{0, true, 1};
    const Path paths[] = {
        {"tour, pause and resume", {{kTour, tour}, {kLock, paused}, {kLock, tour}, {kBody, single}}},
        {"locked, then the tour", {{kLock, locked}, {kTour, lockedTour}, {kLock, tour}}},
        {"locked tour, then a body", {{kLock, locked}, {kTour, lockedTour}, {kBody, locked}, {kLock, single}}},
        {"paused tour, then a body", {{kTour, tour}, {kLock, paused}, {kBody, locked}, {kLock, single}}},
        {"a locked tour keeps stepping", {{kLock, locked}, {kTour, lockedTour}, {kTourStep, lockedTour}}},
        {"a paused tour does not step", {{kTour, tour}, {kLock, paused}, {kTourStep, paused}}},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        // Some paths end locked, and FreezeAll outlives the path, so the lock is released before
        // the common start on Jupiter.
        if (FreezeAll == 1) Press();
        Choose(7);  // Jupiter: Single target
        for (const Step& step : path.steps) {
            const int before = TargetIndex;
            switch (step.event) {
            case kBody: Choose(7); break;
            case kTour: Choose(0); break;
            case kLock: Press(); break;
            case kTourStep: {
                // Makes the next pass the one that tests arrival; with a lower count no step could
                // happen and the paused case would prove nothing.
                ApproachCount = 101;
                std::array<double, 3> target{1e6, 1e6, 1e6};
                form->BuildCameraTrack(rec::kCamera, target);
                // A locked tour arrives at any distance, so it steps from Jupiter to Saturn, 6 to
                // 7. Adding 1 is enough here because no path reaches Triton, where the order
                // starts over.
                EXPECT_EQ(TargetIndex, step.after.tour ? before + 1 : before);
                break;
            }
            }
            EXPECT_EQ(form->RGobj->ItemIndex(), step.after.item);
            EXPECT_EQ(TourMode, step.after.tour);
            EXPECT_EQ(FreezeAll, step.after.freeze);
        }
    }
}

// ---- Gaze swing ----

struct AimCase {
    const char* name;
    int previous;
    int target;
    // Passes left in the swing before the call. It is lowered first and then used: 100 becomes 99
    // and puts the aim 99 * 200 = 19800 off the target for a planet, or 99 * 20 = 1980 for a moon.
    int countdown;
    // Target position, then the previous target's position. Each axis is offset on its own towards
    // the previous side: a target x above the previous x has the offset subtracted, one below it
    // has it added.
    double xt, yt, xp, yp;
    // False when the two positions share an x or a y during the swing, as that axis then has no
    // side. The countdown still falls, and once it has run out the camera looks straight at the
    // target.
    bool aims;
    double x, y;  // expected aim point
    // One less than before, never below 0. The close pairs, and the Earth chosen again, drop
    // straight to 0, so they have no swing.
    int countdownAfter;
};

const AimCase kAims[] = {
    {"planet, first pass", kMercury, kJupiter, 100, 5000, 6000, 100, 200, true, 5000 - 19800, 6000 - 19800, 99},
    {"moon, first pass", kJupiter, kIo, 100, 5000, 6000, 100, 200, true, 5000 - 1980, 6000 - 1980, 99},
    {"the Moon swings as a moon", kMars, kMoon, 100, 5000, 6000, 100, 200, true, 5000 - 1980, 6000 - 1980, 99},
    {"both smaller", kMercury, kJupiter, 51, 100, 200, 5000, 6000, true, 100 + 10000, 200 + 10000, 50},
    {"x larger, y smaller", kMercury, kJupiter, 51, 5000, 200, 100, 6000, true, 5000 - 10000, 200 + 10000, 50},
    {"x smaller, y larger", kMercury, kJupiter, 51, 100, 6000, 5000, 200, true, 100 + 10000, 6000 - 10000, 50},
    {"equal x: no aim", kMercury, kJupiter, 51, 5000, 6000, 5000, 200, false, 0, 0, 50},
    {"equal y: no aim", kMercury, kJupiter, 51, 5000, 6000, 100, 6000, false, 0, 0, 50},
    {"the last pass looks at the target", kMercury, kJupiter, 1, 5000, 6000, 5000, 6000, true, 5000, 6000, 0},
    {"swing over: at the target", kMercury, kJupiter, 0, 5000, 6000, 100, 200, true, 5000, 6000, 0},
    {"Earth to Moon", kEarth, kMoon, 100, 5000, 6000, 100, 200, true, 5000, 6000, 0},
    {"Moon to Earth", kMoon, kEarth, 100, 5000, 6000, 100, 200, true, 5000, 6000, 0},
    {"Pluto to Charon", kPluto, kCharon, 100, 5000, 6000, 100, 200, true, 5000, 6000, 0},
    {"Charon to Pluto", kCharon, kPluto, 100, 5000, 6000, 100, 200, true, 5000, 6000, 0},
    {"Neptune to Triton", kNeptune, kTriton, 100, 5000, 6000, 100, 200, true, 5000, 6000, 0},
    {"Triton to Neptune", kTriton, kNeptune, 100, 5000, 6000, 100, 200, true, 5000, 6000, 0},
    {"the Earth again", kEarth, kEarth, 100, 5000, 6000, 100, 200, true, 5000, 6000, 0},
    {"close pair on a shared x: no aim", kEarth, kMoon, 100, 5000, 6000, 5000, 200, false, 0, 0, 0},
    {"Earth to Triton is no pair", kEarth, kTriton, 100, 5000, 6000, 100, 200, true, 5000 - 1980, 6000 - 1980, 99},
};

TEST_F(NavigationTest, GazeSwingsFromThePreviousTargetSide) {
    for (const AimCase& c : kAims) {
        SCOPED_TRACE(c.name);
        PreviousTarget = c.previous;
        TargetIndex = c.target;
        AimCountdown = c.countdown;
        rec::ClearLog();

        form->AimStep(c.xt, c.yt, c.xp, c.yp);

        const auto aims = Numbers("STATE_camera_point_at");
        if (c.aims) {
            ASSERT_EQ(aims.size(), 1u);
            EXPECT_EQ(aims[0], (std::vector<double>{rec::kCamera, c.x, c.y, 1e6}));
        } else {
            // A pass without an aim leaves the gaze where it was; it must not send a default
            // point.
            EXPECT_TRUE(aims.empty());
        }
        EXPECT_EQ(rec::Calls().size(), aims.size());  // nothing else reaches the engine
        EXPECT_EQ(AimCountdown, c.countdownAfter);
    }
}

TEST_F(NavigationTest, GazeReachesTheTargetOnTheHundredthPass) {
    PreviousTarget = kMercury;
    Choose(7);  // Jupiter
    // The target lies above the previous position on both axes, so the aim comes up from below:
    // 50000 - 19800 = 30200 on the first pass.
    for (int pass = 1; pass <= 100; ++pass) form->AimStep(50000, 60000, 1000, 2000);
    const auto aims = Numbers("STATE_camera_point_at");
    ASSERT_EQ(aims.size(), 100u);
    for (int pass = 1; pass <= 100; ++pass) {
        // Shrinks by 200 a pass, from 19800 on pass 1 to 0 on pass 100, the first that looks at
        // the target itself.
        const double offset = (100 - pass) * 200;
        EXPECT_EQ(aims[pass - 1], (std::vector<double>{rec::kCamera, 50000 - offset, 60000 - offset, 1e6})) << pass;
    }
}

}  // namespace

namespace {

// With the default settings the scene starts touring at Mercury, and the
// gaze swing of that last selection has no side to come from: the camera is
// first pointed at Mercury on the 100th pass.
TEST_F(FormTest, DefaultStartToursFromMercuryAndAimsOnTheHundredthPass) {
    // The first line is the selected item; 0 is the tour, as the checks below confirm.
    WriteSettings("0\r\n0\r\n0\r\n1\r\n1\r\n1\r\n0\r\n1005\r\n75\r\n90\r\n1\r\n20\r\n0\r\n");
    StartedForm();
    ASSERT_TRUE(SceneStarted);
    EXPECT_EQ(form->RGobj->ItemIndex(), 0);
    EXPECT_TRUE(TourMode);
    EXPECT_EQ(TargetIndex, kMercury);
    // Old and new target are the same body, so both positions agree on every pass and no aim is
    // possible until the countdown has run out.
    EXPECT_EQ(PreviousTarget, kMercury);
    EXPECT_EQ(AimCountdown, 100);

    rec::ClearLog();
    // Each timer tick makes three passes, so 33 ticks are 99 passes and leave the countdown at 1.
    for (int tick = 0; tick < 33; ++tick) form->Timer2Timer(form.get());
    EXPECT_TRUE(rec::Log("STATE_camera_point_at").empty());
    form->Timer2Timer(form.get());
    // Passes 100, 101 and 102: the first brings the countdown to 0, and from then on every pass
    // aims.
    EXPECT_EQ(rec::Log("STATE_camera_point_at").size(), 3u);
}

}  // namespace
