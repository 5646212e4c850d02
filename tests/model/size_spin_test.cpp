// The distance-scale, orbit-speed and spin-speed bars: stored values,
// captions and what they hand to the engine or the body table.
#include <QLabel>

#include "model/body_table.h"
#include "tests/model/model_fixture.h"
#include "toolkit/radio_group.h"
#include "toolkit/track_bar.h"

namespace {

using Lines = std::vector<std::string>;

// Each case moves a bar with SetPosition and then calls its change handler itself; the exact lists
// expected below hold the calls of one handler run, so SetPosition must add none of its own.
class SizeSpinTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        ReadyForm();
    }
};

TEST_F(SizeSpinTest, ModelScaleScalesEveryObjectUniformly) {
    struct Case {
        int position;
        const char* scale;
    };
    // The scale is the position over 200: 2 gives 0.01 and 75 gives 0.375. At 2 the Sun choice
    // runs as well, but its other calls stay out because just the set_scale calls are compared.
    for (const Case& c : {Case{2, "0.01"}, Case{75, "0.375"}, Case{100, "0.5"}}) {
        rec::ClearLog();
        form->ModelScale->SetPosition(c.position);
        form->ModelScaleChange(form->ModelScale);
        EXPECT_EQ(ModelScaleValue, c.position);
        EXPECT_EQ(form->ModelLabel->text(),
                  QString::fromUtf8("MIN---Skala (avstånd mellan objekt) (%1)---MAX").arg(c.position));
        // Twenty bodies, then the clouds and the ring. The whole list is compared, so a changed
        // order fails as well as a missing object.
        Lines expected;
        for (const char* name : {"mercury", "venus", "tellus", "mars", "moon", "jupiter", "saturn", "uranus",
                                 "neptune", "pluto", "bigsun", "iomoon", "europa", "ganymedes", "callisto", "rhea",
                                 "titan", "japetus", "triton", "charon", "VenusCloud", "TellusCloud", "MarsCloud",
                                 "Satring"})
            expected.push_back(std::string("set_scale ") + name + " " + c.scale + " " + c.scale + " " + c.scale);
        EXPECT_EQ(Named({"object_set_scale"}), expected) << c.position;
    }
}

// Below 20 the Sun choice runs first; with "Off" it hides the large Sun.
TEST_F(SizeSpinTest, SmallScaleRunsTheSunChoiceFirst) {
    form->RGSun->SetItemIndex(1);
    for (int position : {19, 20}) {
        rec::ClearLog();
        form->ModelScale->SetPosition(position);
        form->ModelScaleChange(form->ModelScale);
        // Both kinds of call are taken together in log order, so the front one tells whether
        // hiding came before scaling. The check for an empty list has to come first, since front()
        // on an empty vector is undefined.
        const Lines calls = Named({"object_disable", "object_set_scale"});
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front() == "disable bigsun", position == 19) << position;
    }
}

TEST_F(SizeSpinTest, OrbitSpeedSetsTheStepsAndTheCaption) {
    struct Case {
        int position;
        double mercury, moon, io, triton;
        int shown;
    };
    // The steps are proportional to the position: Mercury gets -0.00414 a unit, so 1005 gives
    // -4.1607. Triton has the opposite sign and so turns the other way. The caption shows a tenth
    // of the position.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0},
        {1000, -4.14, -13.33, -4, 2, 100},
        {1005, -4.1607, -13.39665, -4.02, 2.01, 100},  // 100.5: either neighbour is fine
        {4000, -16.56, -53.32, -16, 8, 400},
    };
    for (const Case& c : cases) {
        form->TrackSpeed->SetPosition(c.position);
        form->TrackSpeedChange(form->TrackSpeed);
        EXPECT_NEAR(OrbitOfBody(kMercury).AngleStep, c.mercury, 1e-9) << c.position;
        EXPECT_NEAR(OrbitOfBody(kMoon).AngleStep, c.moon, 1e-9) << c.position;
        EXPECT_NEAR(OrbitOfBody(kIo).AngleStep, c.io, 1e-9) << c.position;
        EXPECT_NEAR(OrbitOfBody(kTriton).AngleStep, c.triton, 1e-9) << c.position;
        EXPECT_EQ(BodyOrbits[kSunRecord].AngleStep, 0);
        EXPECT_NEAR(OrbitSpeed, c.position * -0.01, 1e-12);
        const QString caption = form->LabelSpeed->text();
        if (c.position == 1005)
            EXPECT_TRUE(caption.contains("(100)") || caption.contains("(101)")) << caption.toStdString();
        else
            EXPECT_EQ(caption, QString::fromUtf8("MIN---Omloppsbanhastighet/Avstånd (%1)---MAX").arg(c.shown));
    }
}

// At the default speed the Earth needs about 635 steps for a full orbit.
TEST_F(SizeSpinTest, DefaultSpeedMovesTheEarthOneStep) {
    form->TrackSpeed->SetPosition(1000);
    form->TrackSpeedChange(form->TrackSpeed);
    // Comparing the difference makes the start angle irrelevant. One move adds a hundredth of
    // AngleStep, so -0.0099 means a step of -0.99 at position 1000.
    const double before = OrbitOfBody(kEarth).Angle;
    form->MoveBodies();
    EXPECT_NEAR(OrbitOfBody(kEarth).Angle - before, -0.0099, 1e-12);
}

TEST_F(SizeSpinTest, SpinSpeedSpinsBodiesRingAndClouds) {
    for (int position : {0, 20}) {
        rec::ClearLog();
        form->RotateSpeed->SetPosition(position);
        form->RotateSpeedChange(form->RotateSpeed);
        const double s = position * 0.1;
        EXPECT_DOUBLE_EQ(SpinSpeed, s);
        EXPECT_EQ(form->RotateLabel->text(), QString::fromUtf8("MIN---Rotationshastighet (%1)---MAX").arg(position));
        // At position 20 the texts stand for 2 and -2. At 0 the negated value is a floating-point
        // negative zero, so its text is left to Num.
        const std::string ss = Num(s), neg = Num(-s);
        // Clouds and ring take the speed as their last number, with its sign kept; the bodies take
        // it negated, followed by two zeros.
        Lines expected = {"set_physics_rotation TellusCloud 1 -0.1 0.1 " + ss,
                          "set_physics_rotation VenusCloud 1 -0.1 0.1 " + ss,
                          "set_physics_rotation MarsCloud 1 -0.1 0.1 " + ss,
                          "set_physics_rotation Satring 1 0 0 " + ss};
        for (const char* body : {"mercury", "venus", "tellus", "mars", "jupiter", "saturn", "neptune", "pluto",
                                 "uranus", "moon", "iomoon", "europa", "ganymedes", "callisto", "rhea", "titan",
                                 "japetus", "triton", "charon"})
            expected.push_back(std::string("set_physics_rotation ") + body + " 1 " + neg + " 0 0");
        EXPECT_EQ(Named({"object_set_physics_rotation"}), expected) << position;
        // Names reach the engine as written, whatever their letter case.
        const Lines lookups = Named({"object_get_object_using_name"});
        // Three clouds, the ring and 19 bodies (bigsun is not spun) make 23 lookups. The bodies
        // start at index 4, which puts Jupiter at 8. The size is asserted first so that the
        // indexing stays in range.
        ASSERT_EQ(lookups.size(), 23u);
        EXPECT_EQ(lookups[4], "get_object_using_name Mercury");
        EXPECT_EQ(lookups[8], "get_object_using_name Jupiter");
    }
}

}  // namespace
