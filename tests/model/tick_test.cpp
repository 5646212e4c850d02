// The animation tick: what one pass shows and lights for each target, the
// guarded camera-and-render section, and how a tick of three passes ends.
#include <QLabel>
#include <algorithm>
#include <stdexcept>

#include "model/body_table.h"
#include "tests/model/model_fixture.h"
#include "toolkit/radio_group.h"
#include "toolkit/track_bar.h"

namespace {

using Lines = std::vector<std::string>;

// A case puts the state in place with Given, runs one pass with RunPass or a whole tick with
// Timer2Timer, and then reads the recorded calls. The static helpers cut the log into comparable
// lists or build the part of a list that several targets share.
class TickTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        ReadyForm();
    }
    // Puts the controls and state in place, then empties the log.
    void Given(int target, bool showAll, bool atmospheres, bool lighting) {
        // In both radio groups index 0 is yes and 1 is no.
        form->RGObjectsVisible->SetItemIndex(showAll ? 0 : 1);
        form->RGAtmos->SetItemIndex(atmospheres ? 0 : 1);
        TargetIndex = target;
        // With both targets equal, the pass does not see a change of target, and a case gets the
        // calls of a settled view.
        PreviousTarget = target;
        LightingOn = lighting ? 1 : 0;
        // Emptied last, so that calls caused by setting the controls are not counted as part of
        // the pass. Cases that also set RG3D do so before Given for the same reason.
        rec::ClearLog();
    }
    // The display block: the calls after the pass asked whether a world is
    // loaded and before it turns to the camera.
    static Lines DisplayBlock() {
        // Gives the block of the first pass in the log, even after a full tick, because the loop
        // ends at the first camera call. The result is empty if no pass has asked about the world.
        Lines out;
        bool inside = false;
        for (const rec::Call& c : rec::Calls()) {
            if (c.name.rfind("STATE_camera_", 0) == 0) break;
            // The line is added before the marker is looked at, so the question about the world
            // that opens the block is not itself part of it.
            if (inside) out.push_back(Describe(c));
            if (c.name == "STATE_engine_is_engine_empty") inside = true;
        }
        return out;
    }
    // Keeps the log order and leaves the prefix on the lines. Finding the prefix at position 0 is
    // a starts-with test, so a match further inside a line does not count.
    static Lines Filter(const Lines& lines, const std::string& prefix) {
        Lines out;
        for (const std::string& l : lines)
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
    // Ten lines, a lookup and a call for each of five lights. The last argument of the light's
    // disable is a flag: 1 puts the light out, and 0, as in the Earth's block, puts it on.
    static Lines LightsOff() {
        Lines out;
        for (int n = 1; n <= 5; ++n) {
            const std::string light = "NewLight" + std::to_string(n);
            out.push_back("get_using_name " + light);
            out.push_back("disable " + light + " 1");
        }
        return out;
    }
};

TEST_F(TickTest, OnePassForTheEarthWithCloudsAndLight) {
    Given(kEarth, false, true, true);
    form->RunPass();

    // Every pass starts from darkness: lights out, then 19 bodies and four companions off. The
    // target's block then switches back on what it needs, so nothing is left over from an earlier
    // target. The companions are looked up by name before each use, the bodies are not.
    Lines expected = LightsOff();
    for (const char* body : {"mercury", "venus", "tellus", "mars", "moon", "jupiter", "saturn", "uranus", "neptune",
                             "pluto", "iomoon", "europa", "ganymedes", "callisto", "rhea", "titan", "japetus",
                             "triton", "charon"})
        expected.push_back(std::string("disable ") + body);
    for (const char* companion : {"Satring", "TellusCloud", "MarsCloud", "VenusCloud"}) {
        expected.push_back(std::string("get_object_using_name ") + companion);
        expected.push_back(std::string("disable ") + companion);
    }
    // The cloud is shown and bound to NewLight3 before the Moon comes on; NewLight1 then goes to
    // the planet and NewLight2 to its moon. The lights are looked up again for each call, so the
    // repeated lookups belong to the expected list.
    const Lines block = {
        "enable tellus",
        "get_object_using_name TellusCloud", "enable TellusCloud",
        "get_using_name NewLight3", "disable NewLight3 0",
        "get_using_name NewLight3", "get_object_using_name TellusCloud", "set_entity_to_light NewLight3 TellusCloud",
        "enable moon",
        "get_using_name NewLight1", "disable NewLight1 0",
        "get_using_name NewLight2", "disable NewLight2 0",
        "get_using_name NewLight1", "set_entity_to_light NewLight1 tellus",
        "get_using_name NewLight2", "set_entity_to_light NewLight2 moon",
    };
    expected.insert(expected.end(), block.begin(), block.end());
    EXPECT_EQ(DisplayBlock(), expected);
}

// The target block of a few rows, with "Visa alla objekt" on "Nej" so that
// every object switched on comes from the block.
TEST_F(TickTest, TargetBlockSwitchesOnAndLightsTheTargetsOwnObjects) {
    struct Case {
        int target;
        bool atmospheres, lighting;
        Lines enabled, bound, unlit;
    };
    // A moon brings its planet along, and for Rhea the whole Saturn group. With lighting on,
    // objects are bound to lights; with it off, their light is removed. Clouds follow the
    // atmosphere choice: Venus with it on gets VenusCloud, Mars with it off gets no MarsCloud. The
    // Sun binds NewLight1 to 0 instead of an object, and unlit it takes the light from all twenty
    // bodies, bigsun included.
    const Case cases[] = {
        {kSaturn, false, true, {"saturn", "rhea", "titan", "japetus", "Satring"},
         {"NewLight1 saturn", "NewLight2 Satring"}, {}},
        {kRhea, false, false, {"Satring", "saturn", "rhea", "titan", "japetus"}, {}, {"saturn", "rhea"}},
        {kJupiter, false, true, {"jupiter", "iomoon", "europa", "ganymedes", "callisto"}, {"NewLight1 jupiter"}, {}},
        {kIo, false, true, {"jupiter", "iomoon", "europa", "ganymedes", "callisto"},
         {"NewLight1 jupiter", "NewLight2 iomoon"}, {}},
        {kMoon, true, false, {"tellus", "moon", "TellusCloud"}, {}, {"TellusCloud", "tellus", "moon"}},
        {kMars, false, false, {"mars"}, {}, {"mars"}},
        {kVenus, true, true, {"venus", "VenusCloud"}, {"NewLight3 VenusCloud", "NewLight1 venus"}, {}},
        {kTriton, false, true, {"neptune", "triton"}, {"NewLight1 neptune", "NewLight2 triton"}, {}},
        {kCharon, false, false, {"pluto", "charon"}, {}, {"pluto", "charon"}},
        {kSun, false, true, {}, {"NewLight1 0"}, {}},
        {kSun, false, false, {},  {},
         {"mercury", "venus", "tellus", "mars", "moon", "jupiter", "saturn", "uranus", "neptune", "pluto", "bigsun",
          "iomoon", "europa", "ganymedes", "callisto", "rhea", "titan", "japetus", "triton", "charon"}},
    };
    for (const Case& c : cases) {
        Given(c.target, false, c.atmospheres, c.lighting);
        form->RunPass();
        const Lines block = DisplayBlock();
        // Cuts off the operation name and its space: 7 characters for "enable ", 20 for
        // "set_entity_to_light ", 13 for "remove_light ". The lines come from Filter with that
        // prefix, so they are long enough for substr, which would throw otherwise.
        auto strip = [](Lines lines, size_t n) {
            for (std::string& l : lines) l = l.substr(n);
            return lines;
        };
        EXPECT_EQ(strip(Filter(block, "enable "), 7), c.enabled) << "target " << c.target;
        EXPECT_EQ(strip(Filter(block, "set_entity_to_light "), 20), c.bound) << "target " << c.target;
        EXPECT_EQ(strip(Filter(block, "remove_light "), 13), c.unlit) << "target " << c.target;
        const Lines disabled = Filter(block, "disable ");
        // Lights and objects share the word disable, so the lights are left out by name. What
        // remains is the opening 19 bodies and four companions, the same for each target.
        EXPECT_EQ(std::count_if(disabled.begin(), disabled.end(),
                                [](const std::string& l) { return l.find("NewLight") == std::string::npos; }),
                  23)
            << "target " << c.target;
    }
}

TEST_F(TickTest, ShowAllSwitchesOnEveryCloudWithoutLightingThem) {
    for (bool lighting : {true, false}) {
        Given(kMercury, true, false, lighting);
        form->Timer2Timer(form->Timer2);
        const Lines all = Named({"object_enable", "object_remove_light", "light_set_entity_to_light"});
        // Atmospheres are off here, yet the clouds still come on, once in each of the tick's three
        // passes: showing all objects outweighs the atmosphere choice.
        EXPECT_EQ(std::count(all.begin(), all.end(), "enable VenusCloud"), 3);
        EXPECT_EQ(std::count(all.begin(), all.end(), "enable TellusCloud"), 3);
        EXPECT_EQ(std::count(all.begin(), all.end(), "enable MarsCloud"), 3);
        EXPECT_EQ(std::count(all.begin(), all.end(), "enable bigsun"), 0);
        for (const std::string& l : all) {
            // NewLight3 is the light that the target blocks bind to a cloud, so its absence shows
            // that no cloud is lit. The next check covers the unlit half: no cloud has its light
            // removed either.
            EXPECT_EQ(l.find("NewLight3"), std::string::npos) << l;
            EXPECT_EQ(l.find("remove_light") != std::string::npos && l.find("Cloud") != std::string::npos, false) << l;
        }
    }
}

TEST_F(TickTest, NoBlockForATargetOutsideTheTable) {
    Given(20, false, true, true);
    form->RunPass();
    // Just the opening part is left: ten light calls, 19 bodies off, and a lookup and a disable
    // for four companions, 37 in all. An unknown target must still not stop the frame from being
    // drawn.
    EXPECT_EQ(DisplayBlock().size(), 10u + 19u + 8u);
    EXPECT_EQ(rec::Log("STATE_engine_render").size(), 1u);
}

TEST_F(TickTest, LabelsShowTheHeightAndBankPositions) {
    // The caption before the first pass has a space after the dashes; the one a pass writes has
    // none. The two texts therefore differ in more than the number.
    EXPECT_EQ(form->LabelBank->text(), QString::fromUtf8("MIN--- Lutningsvinkel (0)---MAX"));
    form->Angledist->SetPosition(-250);
    form->Bankbar->SetPosition(-45);
    form->RunPass();
    EXPECT_EQ(form->Labeldist->text(), QString::fromUtf8("MIN---Höjd från objekts centrum (-250)---MAX"));
    EXPECT_EQ(form->LabelBank->text(), QString::fromUtf8("MIN---Lutningsvinkel (-45)---MAX"));
}

// The camera works with the target's rounded position of the previous pass.
TEST_F(TickTest, AimsAtTheRoundedPositionBeforeTheBodiesMove) {
    Given(kEarth, true, false, true);
    // With the countdown at 0 the pass aims at once. Halves round to the even neighbour, so 2.5
    // becomes 2 and -3.5 becomes -4.
    AimCountdown = 0;
    OrbitOfBody(kEarth).PosX = 2.5;
    OrbitOfBody(kEarth).PosY = -3.5;
    form->RunPass();
    EXPECT_EQ(Named({"camera_point_at"}), (Lines{"camera_point_at 201 2 -4 1000000"}));
    EXPECT_NE(OrbitOfBody(kEarth).PosX, 2.5);  // moved after the aim
}

// The camera steps, then the bodies move, then the frame, then the card;
// calls of the camera's own steps in between are left out.
TEST_F(TickTest, PassEndsWithChaseMotionFrameAndCard) {
    form->RG3D->SetItemIndex(0);
    Given(kSaturn, true, false, true);
    form->RunPass();
    // Repeated calls are folded into one entry, so the 24 location calls of a pass count once and
    // the list shows the order of the stages.
    Lines order;
    for (const rec::Call& c : rec::Calls()) {
        std::string op = c.name;
        if (op == "STATE_object_set_location" || op == "STATE_object_disable" || op == "STATE_engine_render" ||
            op == "STATE_camera_set_chase_type" || op == "STATE_engine_is_engine_empty" || op == "STATE_3D_card_use")
            if (order.empty() || order.back() != op) order.push_back(op);
    }
    // The world is asked about twice, before the display block and again before the motion. As
    // everything is shown, the display block disables no object, and the disable in this list
    // belongs to the motion.
    EXPECT_EQ(order, (Lines{"STATE_engine_is_engine_empty", "STATE_camera_set_chase_type",
                            "STATE_engine_is_engine_empty", "STATE_object_set_location", "STATE_object_disable",
                            "STATE_engine_render", "STATE_3D_card_use"}));
}

TEST_F(TickTest, UndisturbedTickMakesThreePasses) {
    form->RG3D->SetItemIndex(0);
    Given(kSaturn, true, false, true);
    const int margin = ArrivalMargin;
    const double angle = OrbitOfBody(kEarth).Angle, step = OrbitOfBody(kEarth).AngleStep;
    form->Timer2Timer(form->Timer2);
    EXPECT_EQ(rec::Log("STATE_engine_render"), (Lines(3, "STATE_engine_render(201)")));
    EXPECT_EQ(rec::Log("STATE_3D_card_use"), (Lines(3, "STATE_3D_card_use(1)")));
    EXPECT_EQ(rec::Log("STATE_object_set_location").size(), 3u * 24u);
    // Each pass adds 10 to the margin and a hundredth of AngleStep to the angle, so three passes
    // give 30 and 0.03 steps.
    EXPECT_EQ(ArrivalMargin, margin + 30);
    EXPECT_NEAR(OrbitOfBody(kEarth).Angle, angle + 3 * 0.01 * step, 1e-12);
}

TEST_F(TickTest, NonzeroRenderEndsTheTick) {
    form->RG3D->SetItemIndex(0);
    Given(kSaturn, true, false, true);
    rec::Config().renderResult = 1;
    const int margin = ArrivalMargin;
    form->Timer2Timer(form->Timer2);
    EXPECT_EQ(rec::Log("STATE_engine_render").size(), 1u);
    // The card call comes after the render and is skipped when the render returns nonzero. The
    // margin has already grown by its 10 at that point, so the broken pass still counts there.
    EXPECT_TRUE(rec::Log("STATE_3D_card_use").empty());
    EXPECT_EQ(ArrivalMargin, margin + 10);
}

// A failure in the camera-and-render section switches the card off and the
// tick goes on; the next pass that renders asks for the card again.
TEST_F(TickTest, FailureInTheGuardedSectionTurnsTheCardOffAndTheTickGoesOn) {
    using Thrower = void (*)();
    // The int is not derived from std::exception, so a handler that catches just that type would
    // let the second case through.
    const Thrower throwers[] = {[] { throw std::runtime_error("engine"); }, [] { throw 7; }};
    for (Thrower thrower : throwers) {
        form->RG3D->SetItemIndex(0);
        Given(kSaturn, true, false, true);
        bool thrown = false;
        // Fails at the first camera step only; the later passes run normally. The lambda holds
        // references to locals of this loop turn, so it must be taken out before they go out of
        // scope.
        rec::Config().onCall = [&](const rec::Call& c) {
            if (c.name == "STATE_camera_set_chase_type" && !thrown) {
                thrown = true;
                thrower();
            }
        };
        form->Timer2Timer(form->Timer2);
        rec::Config().onCall = nullptr;
        // The first pass fails before its render and gives the 0; the second and third render and
        // ask for the card, which gives the two 1s and two renders.
        EXPECT_EQ(rec::Log("STATE_3D_card_use"),
                  (Lines{"STATE_3D_card_use(0)", "STATE_3D_card_use(1)", "STATE_3D_card_use(1)"}));
        EXPECT_EQ(rec::Log("STATE_engine_render").size(), 2u);
    }
}

// A failure before the camera steps ends the tick without reaching the
// event loop, and is reported once however often it comes back.
TEST_F(TickTest, FailureBeforeTheCameraStepsEndsTheTickAndIsReportedOnce) {
    Given(kSaturn, true, false, true);
    // The light lookup is the first thing the display block does, so this fails ahead of the
    // guarded section. It throws on every call, unlike the case above, so the second tick meets
    // the same failure.
    rec::Config().onCall = [](const rec::Call& c) {
        if (c.name == "STATE_light_get_using_name") throw std::runtime_error("no lights");
    };
    form->Timer2Timer(form->Timer2);
    form->Timer2Timer(form->Timer2);
    rec::Config().onCall = nullptr;
    // A complete pass asks twice, before the display and before the motion. One question per tick
    // means that the first pass broke off and no second one followed.
    EXPECT_EQ(rec::Log("STATE_engine_is_engine_empty").size(), 2u);  // one pass per tick
    EXPECT_TRUE(rec::Log("STATE_engine_render").empty());
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_TRUE(platform.boxes[0].text.contains("no lights"));

    form->Timer2Timer(form->Timer2);  // the tick runs again once the cause is gone
    EXPECT_EQ(rec::Log("STATE_engine_render").size(), 3u);
}

TEST_F(TickTest, LockedSceneStandsStillAndBanks) {
    Given(kSaturn, true, false, true);
    FreezeAll = 1;
    form->Bankbar->SetPosition(-45);
    const double angle = OrbitOfBody(kSaturn).Angle;
    form->Timer2Timer(form->Timer2);
    // FreezeAll is a global, so it is put back before the checks and does not stay set for later
    // cases.
    FreezeAll = 0;
    EXPECT_TRUE(rec::Log("STATE_object_set_location").empty());
    // The frozen scene still makes three passes with a frame each, but the chase type is 1, where
    // the case without a world sees 135, and the bank comes from the bar.
    EXPECT_EQ(rec::Log("STATE_camera_set_chase_type"), (Lines(3, "STATE_camera_set_chase_type(201,1)")));
    EXPECT_EQ(rec::Log("STATE_camera_set_bank"), (Lines(3, "STATE_camera_set_bank(201,-45)")));
    EXPECT_EQ(rec::Log("STATE_engine_render").size(), 3u);
    // Compared exactly, without a tolerance: a body that does not move must keep the very same
    // value.
    EXPECT_EQ(OrbitOfBody(kSaturn).Angle, angle);
}

TEST_F(TickTest, WithoutAWorldOnlyTheCameraStepsRun) {
    Given(kSaturn, true, false, true);
    rec::Config().worldLoaded = false;
    const QString before = form->LabelBank->text();
    form->Bankbar->SetPosition(30);
    form->Timer2Timer(form->Timer2);
    // The caption is written in the part that needs a world, so it keeps its old text although the
    // bar has moved to 30.
    EXPECT_EQ(form->LabelBank->text(), before);
    EXPECT_EQ(rec::Log("STATE_camera_set_chase_type"), (Lines(3, "STATE_camera_set_chase_type(201,135)")));
    // Both parts behind the world question stay out: the display block with its lights, and the
    // motion with its frame. Aiming is skipped as well, although the chase step still runs in each
    // of the three passes.
    for (const char* op : {"STATE_engine_render", "STATE_object_set_location", "STATE_object_enable",
                           "STATE_light_disable", "STATE_camera_point_at"})
        EXPECT_TRUE(rec::Log(op).empty()) << op;
}

}  // namespace
