// The world file reader: a good world in full, and every kind of broken one.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/state_engine.h"
#include "state3d/error_log.h"
#include "state3d/world_loader.h"
#include "tests/engine/core_fixture.h"

using namespace state3d;

namespace {

// Checks how world text becomes a scene, and what is reported when it cannot. Most tests hand text
// straight to ParseWorld and look at the outcome's three parts: the scene, the errors that refuse
// a world, and the warnings that let it load. The table of broken worlds goes through the engine's
// own load operation instead and reads the reason back from error.log. Later tests cover the
// quoting of file text in messages, texture names, and files on disk. The last groups read the
// worlds built beside the program and compare their stars with known places and magnitudes,
// skipping where those worlds are not there.
const std::string kHeader = "state3d-world 1\n";

// The expected values belong to kSmallWorld in the shared fixture, so a change to that text has to
// be followed here, and in EveryLineEndEndsALine, which also counts its lines.
TEST(WorldLoader, ReadsEveryStatementWithItsDefaults) {
    const LoadOutcome out = ParseWorld(kSmallWorld, "small.wld", "");
    // ASSERT, not EXPECT: the lines below dereference what the lookups return, which makes sense
    // only for a world that loaded. The errors are asked for emptiness first because front() on an
    // empty list is undefined.
    ASSERT_TRUE(out.ok) << (out.errors.empty() ? "" : out.errors.front());
    const Scene& s = out.scene;
    ASSERT_EQ(s.Objects().size(), 4u);

    // Lookup takes two steps, from name to number and from number to pointer. The reference points
    // into out.scene and is good only while out lives.
    const Object& sun = *s.FindObject(s.ObjectNamed("Sun"));
    EXPECT_EQ(sun.kind, ObjectKind::Sphere);
    EXPECT_TRUE(sun.emissive);
    EXPECT_EQ(sun.clearance, 0);
    EXPECT_EQ(sun.opacity, 1);
    EXPECT_EQ(sun.position.x, 0);

    const Object& tellus = *s.FindObject(s.ObjectNamed("Tellus"));
    EXPECT_EQ(tellus.radius, 10);
    EXPECT_EQ(tellus.segments, 16);
    EXPECT_EQ(tellus.texture, "tellus.png");
    EXPECT_EQ(tellus.clearance, 2);
    EXPECT_EQ(tellus.position.x, 1000);
    EXPECT_FALSE(tellus.emissive);
    EXPECT_TRUE(tellus.enabled);
    EXPECT_TRUE(tellus.relief.empty()) << "a globe is smooth unless it names a relief map";

    EXPECT_DOUBLE_EQ(s.FindObject(s.ObjectNamed("TellusCloud"))->opacity, 0.3);
    const Object& ring = *s.FindObject(s.ObjectNamed("Satring"));
    EXPECT_EQ(ring.kind, ObjectKind::Ring);
    EXPECT_EQ(ring.innerRadius, 12);
    EXPECT_EQ(ring.outerRadius, 20);

    const Light& l1 = *s.FindLight(s.LightNamed("NewLight1"));
    EXPECT_DOUBLE_EQ(l1.color.y, 0.9);
    // Number 0 stands for no object, here and in the Sun's follows below.
    EXPECT_EQ(l1.boundObject, 0);  // unlit is the start state
    EXPECT_EQ(s.FindLight(s.LightNamed("NewLight2"))->color.z, 1);

    const Camera& cam = *s.FindCamera(s.CameraNamed("camera"));
    EXPECT_EQ(cam.position.y, -500);
    EXPECT_EQ(cam.zoom, 60);
    EXPECT_EQ(s.Stars().count, 500);
    EXPECT_EQ(s.Stars().seed, 7u);
}

// The counterpart of the check above that a globe has no relief unless its line names one. Relief
// names that climb out of the folder, or stand on a ring, are refused in the table of broken
// worlds.
TEST(WorldLoader, AGlobeMayNameANormalMapOfItsRelief) {
    const LoadOutcome out =
        ParseWorld(kHeader +
                       "object Moon sphere radius 1 segments 8 texture moon.png relief moon_normals.png\n"
                       "camera camera at 0 -5 0\n",
                   "relief.wld", "");
    ASSERT_TRUE(out.ok) << (out.errors.empty() ? "" : out.errors.front());
    EXPECT_EQ(out.scene.Objects().front().relief, "moon_normals.png");
}

// The Sun's look and the lights follow an object named before or after
// them; the lights then stand wherever the object is moved.
TEST(WorldLoader, TheSunsLookAndTheLightsFollowTheirObject) {
    // The sun and L name their object before its line comes, so the names can be resolved only
    // once later lines are read. L also writes 'star' for Star: names match whatever their letter
    // case.
    const std::string text = kHeader +
                             "sun follow Star radius 40 glow 6 color 1 0.9 0.8 texture corona.png\n"
                             "light L at 5 5 5 follow star\n"
                             "light Still at 5 5 5\n"
                             "object Star sphere radius 100 segments 8 texture s.png at 10 20 30\n"
                             "camera camera at 0 0 0\n";
    // Not const, unlike the other outcomes: the test moves an object of the loaded scene further
    // down.
    LoadOutcome out = ParseWorld(text, "sun.wld", "");
    ASSERT_TRUE(out.ok) << (out.errors.empty() ? "" : out.errors.front());
    Scene& s = out.scene;
    const SunLook& sun = s.Sun();
    EXPECT_EQ(sun.follows, s.ObjectNamed("Star"));
    EXPECT_EQ(sun.radius, 40);
    EXPECT_EQ(sun.glow, 6);
    EXPECT_DOUBLE_EQ(sun.color.z, 0.8);
    EXPECT_EQ(sun.texture, "corona.png");
    const Light& follower = *s.FindLight(s.LightNamed("L"));
    const Light& still = *s.FindLight(s.LightNamed("Still"));
    // Moved after loading, so the next check passes only if LightPosition works from where the
    // object stands now. L was written at 5 5 5 and the star at 10 20 30, yet x must come out as
    // -7; Still, which follows nothing, keeps its 5.
    s.FindObject(sun.follows)->position = {-7, 8, 9};
    EXPECT_EQ(s.LightPosition(follower).x, -7);
    EXPECT_EQ(s.LightPosition(still).x, 5);
    EXPECT_EQ(ParseWorld(kSmallWorld, "small.wld", "").scene.Sun().follows, 0) << "no 'sun': no Sun is drawn";
}

TEST(WorldLoader, AcceptsEditorQuirks) {
    // A byte-order mark, Windows line ends, tabs, comments, blank lines, a
    // plus sign and an exponent, keys in any order, a camera's look point,
    // the camera's name in other letter case.
    const std::string text =
        "\xEF\xBB\xBFstate3d-world 1\r\n\r\n"
        "  # comment only\r\n"
        "object A\tsphere texture a.png segments 8 radius +1.5e2 # trailing\r\n"
        "camera Camera at 0 0 0 look 0 10 0\r\n";
    const LoadOutcome out = ParseWorld(text, "w", "");
    ASSERT_TRUE(out.ok) << (out.errors.empty() ? "" : out.errors.front());
    // +1.5e2 is 150, and the object written as A is found as 'a'.
    EXPECT_EQ(out.scene.FindObject(out.scene.ObjectNamed("a"))->radius, 150);
    const Camera& cam = out.scene.Cameras().front();
    // The camera stands at the origin and looks at 0 10 0, so forward is that step of 10 brought
    // to length 1, along y. Looking level leaves up along z.
    EXPECT_NEAR(cam.forward.y, 1, 1e-12);
    EXPECT_NEAR(cam.levelUp.z, 1, 1e-12);
}

TEST(WorldLoader, EveryLineEndEndsALine) {
    for (const std::string end : {"\n", "\r\n", "\r"}) {
        std::string text;
        // Each newline of the good world is swapped for the line end under test and other
        // characters are copied as they are, so the three texts differ in nothing else.
        for (const char c : std::string(kSmallWorld)) text += c == '\n' ? end : std::string(1, c);
        const LoadOutcome good = ParseWorld(text, "w", "");
        ASSERT_TRUE(good.ok) << (good.errors.empty() ? "" : good.errors.front());
        EXPECT_EQ(good.scene.Objects().size(), 4u);  // none lost to a comment running on
        EXPECT_EQ(good.scene.Stars().count, 500);
        // kSmallWorld has ten lines, so the added one is the eleventh. Were \r\n counted as two
        // line ends the number would be too high, and were a lone \r not counted it would be too
        // low.
        const LoadOutcome bad = ParseWorld(text + "planet X" + end, "w", "");
        ASSERT_EQ(bad.errors.size(), 1u);
        EXPECT_EQ(bad.errors[0], "w:11: unknown keyword 'planet'");  // every line counted once
    }
}

struct Broken {
    const char* what;
    std::string text;
    int line;              // the line the message names
    const char* mentions;  // a word of the reason
};

// WithParamInterface rather than TestWithParam, because EngineTest is already a googletest fixture
// and TestWithParam would bring in a second Test base.
class BrokenWorld : public EngineTest, public ::testing::WithParamInterface<Broken> {};

// Through the engine's own operation, as the program loads a world.
TEST_P(BrokenWorld, LoadsNothingAndLogsWhereAndWhy) {
    const Broken& b = GetParam();
    // Written and loaded under the same relative name, so the fixture's folder has to be the
    // current one while the test runs.
    Write("bad.wld", b.text);
    EXPECT_NE(STATE_engine_load_world("bad.wld", "", "Bitmaps", 0), 0);
    EXPECT_NE(STATE_engine_is_engine_empty(), 0) << "nothing loaded";
    const std::string log = Read("error.log");
    const std::string where = b.line > 0 ? "bad.wld:" + std::to_string(b.line) + ": " : "bad.wld: ";
    // rfind with position 0 can match only at the very start, so this asks whether the log begins
    // with the place.
    EXPECT_EQ(log.rfind(where, 0), 0u) << log;
    // Only the log's first line is searched, so the word must stand in the first message and not
    // in one that follows from it.
    EXPECT_NE(log.substr(0, log.find('\n')).find(b.mentions), std::string::npos) << log;
}

const std::string kSphere = "object B sphere radius 1 segments 8 texture b.png";

// Line numbers count from the version line: in 'sun twice' the header is 1, the sphere 2, the
// first sun 3 and the refused one 4. In 'duplicate name' light b clashes with object B, so lights
// and objects share one set of names, whatever the letter case. Texts holding a NUL are given with
// their length, 6 and 52 bytes, since a plain literal would end at the NUL; keep the number in
// step with the text. The ELF bytes are two literals because \x7f would otherwise take the E as
// another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenWorld,
    ::testing::Values(
        Broken{"empty", "", 0, "version"}, Broken{"comments only", "# nothing\n\n", 0, "version"},
        Broken{"no version line", kSphere + "\n", 1, "state3d-world"},
        Broken{"wrong version", "state3d-world 2\n", 1, "version"},
        Broken{"unknown keyword", kHeader + "planet X\n", 2, "planet"},
        Broken{"unknown key", kHeader + kSphere + " shiny 1\n", 2, "shiny"},
        Broken{"key twice", kHeader + kSphere + " opacity 1 opacity 0.5\n", 2, "twice"},
        Broken{"bad number", kHeader + "object B sphere radius 1x segments 8 texture b.png\n", 2, "1x"},
        Broken{"not a number", kHeader + "light L at 0 nan 0\n", 2, "nan"},
        Broken{"too few values", kHeader + "light L at 0 0\n", 2, "at"},
        Broken{"missing value at the end", kHeader + kSphere + " opacity\n", 2, "opacity"},
        Broken{"out of range", kHeader + kSphere + " opacity 1.5\n", 2, "opacity"},
        Broken{"negative radius", kHeader + "object B sphere radius -1 segments 8 texture b.png\n", 2, "radius"},
        Broken{"fractional segments", kHeader + "object B sphere radius 1 segments 8.5 texture b.png\n", 2, "whole"},
        Broken{"missing required key", kHeader + "object B sphere radius 1 texture b.png\n", 2, "segments"},
        Broken{"unknown kind", kHeader + "object B cube radius 1\n", 2, "cube"},
        Broken{"ring inside out", kHeader + "object R ring inner 5 outer 4 segments 8 texture r.png\n", 2, "outer"},
        Broken{"duplicate name", kHeader + kSphere + "\nlight b at 0 0 0\n", 3, "duplicate"},
        Broken{"bad name", kHeader + "light a.b at 0 0 0\n", 2, "a.b"},
        Broken{"texture climbs out", kHeader + "object B sphere radius 1 segments 8 texture ../x.png\n", 2,
               "climbs out"},
        Broken{"relief climbs out", kHeader + "object B sphere radius 1 segments 8 texture x.png relief ../n.png\n", 2,
               "climbs out"},
        Broken{"relief on a ring", kHeader + "object R ring inner 1 outer 2 segments 8 texture x.png relief n.png\n", 2,
               "relief"},
        Broken{"absolute texture", kHeader + "object B sphere radius 1 segments 8 texture /etc/x.png\n", 2, "leaves"},
        Broken{"zoom out of range", kHeader + "camera c at 0 0 0 zoom 200\n", 2, "zoom"},
        Broken{"stars twice", kHeader + "stars 1 1\nstars 2 2\n", 3, "twice"},
        Broken{"stars seed too big", kHeader + "stars 10 4294967296\n", 2, "seed"},
        Broken{"sun follows nothing", kHeader + "sun follow Nobody radius 5\n", 2, "Nobody"},
        Broken{"sun without radius", kHeader + kSphere + "\nsun follow B\n", 3, "radius"},
        Broken{"sun twice", kHeader + kSphere + "\nsun follow B radius 1\nsun follow B radius 2\n", 4, "twice"},
        Broken{"sun glow too small", kHeader + kSphere + "\nsun follow B radius 1 glow 1\n", 3, "glow"},
        Broken{"sky twice", kHeader + "sky a.txt\nsky b.txt\n", 3, "twice"},
        Broken{"sky file climbs out", kHeader + "sky ../a.txt\n", 2, "leaves"},
        Broken{"light follows nothing", kHeader + "light L at 0 0 0 follow Nobody\n", 2, "Nobody"},
        Broken{"binary junk",
               kHeader +
                   std::string("\x7f"
                               "ELF\0\x01",
                               6) +
                   "\n",
               2, "unknown keyword"},
        Broken{"error after good lines", kHeader + kSphere + "\nlight L at 0 0 0\nlight M at 0 0\n", 4, "at"},
        Broken{"no camera", kHeader + kSphere + "\n", 0, "no camera: a world needs one named 'camera'"},
        Broken{"camera of another name", kHeader + kSphere + "\ncamera cam at 0 0 0\n", 0,
               "no camera 'camera', the one the program looks through; the world's camera is 'cam'"},
        Broken{"cameras of other names", kHeader + kSphere + "\ncamera c1 at 0 0 0\ncamera c2 at 1 0 0\n", 0,
               "the world's cameras are 'c1' and 1 more"},
        Broken{"NUL in a texture name",
               kHeader + std::string("object B sphere radius 1 segments 8 texture a\0b.png\n", 52), 2,
               "texture name 'a\\x00b.png' holds a control character"},
        Broken{"a huge word", kHeader + std::string(1 << 20, 'w') + "\n", 2, "...' (1048576 characters)"},
        Broken{"too many segments", kHeader + "object B sphere radius 1 segments 2048 texture b.png\n", 2,
               "'segments' '2048' out of range 4..1024"}),
    [](const ::testing::TestParamInfo<Broken>& test) {
        // googletest allows only letters, digits and underscores in a test's name and wants each
        // name once, so 'stars twice' becomes stars_twice. Two cases whose descriptions differ
        // only in punctuation would clash.
        std::string n = test.param.what;
        for (char& c : n)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

TEST(WorldLoader, DamagedFilesAreEitherWholeOrRefused) {
    // A good world with bytes overwritten, dropped or doubled at random:
    // every result is a complete world or a refusal with a reason.
    std::mt19937 random(2024);
    const std::string good = kSmallWorld;
    for (int round = 0; round < 2000; ++round) {
        std::string text = good;
        // One to four damages a round. n is drawn once, in the loop's head; drawing it in the
        // condition would change the count on every pass.
        for (int k = 0, n = 1 + int(random() % 4); k < n; ++k) {
            // The remainder needs a text that is not empty. Each erase takes at most 8 bytes, so
            // the three possible before the last draw take 24, far less than the good world holds.
            const std::size_t at = random() % text.size();
            switch (random() % 3) {
                case 0: text[at] = char(random() % 256); break;
                case 1: text.erase(at, 1 + random() % 8); break;
                default: text.insert(at, text.substr(at, 1 + random() % 8)); break;
            }
        }
        const LoadOutcome out = ParseWorld(text, "w", "");
        // Damage may well leave a valid world, for instance inside a comment or a number, so
        // loading is no failure here. What must not happen is a mixture: success with errors,
        // refusal without a reason, or a refused world that still hands over objects or lights.
        if (out.ok) {
            EXPECT_TRUE(out.errors.empty());
        } else {
            EXPECT_FALSE(out.errors.empty()) << text;
            EXPECT_TRUE(out.scene.Objects().empty() && out.scene.Lights().empty()) << text;
        }
    }
}

// A file that is no world of this version: one error, quoting its first
// word only, however many lines follow.
TEST(WorldLoader, AFileThatIsNoWorldGivesOneError) {
    std::string lines;
    // Lines in the shape of an account list, 'user0:x:1000 Some One' first. They are numbered so
    // that a later line can be told from the first in the error.
    for (int i = 0; i < 30; ++i) lines += "user" + std::to_string(i) + ":x:" + std::to_string(1000 + i) + " Some One\n";
    // The three ways to have no usable version line: another word, another number, and no number
    // at all.
    for (const std::string& text : {lines, "state3d-world 2\n" + lines, "state3d-world\n" + lines}) {
        const LoadOutcome out = ParseWorld(text, "w.wld", "");
        ASSERT_EQ(out.errors.size(), 1u) << text.substr(0, 40);
        EXPECT_EQ(out.errors[0].rfind("w.wld:1: ", 0), 0u) << out.errors[0];
        // user1 stands in the second of these lines, so finding it would mean that the message
        // quotes beyond the first word.
        EXPECT_EQ(out.errors[0].find("user1"), std::string::npos) << out.errors[0];
    }
    // Bytes FF FE are the byte-order mark of little-endian UTF-16, and each letter after it
    // carries a zero byte. The length 6 keeps those zeros in the string. The message names no
    // line.
    const LoadOutcome utf16 = ParseWorld(std::string("\xFF\xFEs\0t\0", 6), "w.wld", "");
    ASSERT_EQ(utf16.errors.size(), 1u);
    EXPECT_EQ(utf16.errors[0], "w.wld: the file is UTF-16 text; a world file is UTF-8 text");
}

// Repeats a whole string, which std::string's own counted constructor does only for one character;
// an escaped byte such as \x01 is four characters as shown. A count of zero gives an empty string.
std::string Times(int n, const std::string& text) {
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
}

// What a message quotes of a file: printable UTF-8 as it is, every other
// byte as \xNN, and at most 80 characters of it.
TEST(WorldLoader, QuotedWordsArePrintableUtf8) {
    struct Case {
        std::string word;
        std::string quoted;
    };
    // The limit of 80 counts characters as shown, while the number in brackets counts the word's
    // own. Twenty bytes of 01 become 20 times 4, exactly 80, and stay whole; thirty are cut after
    // the twentieth and reported as 30 characters. The override case splits its literal before
    // 'cd', since c and d are hex digits and would be taken into \xAE.
    const Case cases[] = {
        {"planet", "'planet'"},
        {"sm\xC3\xB6rg\xC3\xA5sbord", "'sm\xC3\xB6rg\xC3\xA5sbord'"},      // Swedish letters stay
        {"a\tb\x01\x7F", "'a\\x09b\\x01\\x7F'"},                            // control characters
        {std::string("\xFF\xFEs\x00", 4), "'\\xFF\\xFEs\\x00'"},                // UTF-16's byte-order mark
        {"plan\xE8te", "'plan\\xE8te'"},                                     // Latin-1
        {"\xC0\xAF", "'\\xC0\\xAF'"},                                        // an overlong '/'
        {"\xED\xA0\x80", "'\\xED\\xA0\\x80'"},                               // a surrogate
        {"x\xC3", "'x\\xC3'"},                                              // cut inside a character
        {"\xC2\x85", "'\\xC2\\x85'"},                                        // a C1 control (next line)
        {"ab\xE2\x80\xAE" "cd", "'ab\\xE2\\x80\\xAEcd'"},                      // a right-to-left override
        {std::string(100, 'w'), "'" + std::string(80, 'w') + "...' (100 characters)"},
        {std::string(20, '\x01'), "'" + Times(20, "\\x01") + "'"},  // 80 characters as shown
        {std::string(30, '\x01'), "'" + Times(20, "\\x01") + "...' (30 characters)"},
    };
    for (const Case& c : cases) EXPECT_EQ(Quoted(c.word), c.quoted) << c.word;
    // Printable escapes in the same way but adds no quotes. The newline and the line separator
    // U+2028 are escaped, which keeps a message on one line; the four-byte globe is printable and
    // stays.
    EXPECT_EQ(Printable("line\nnext \xE2\x80\xA8 \xF0\x9F\x8C\x8D"), "line\\x0Anext \\xE2\\x80\\xA8 \xF0\x9F\x8C\x8D");
}

TEST(WorldLoader, TextureNamesMustStayInTheFolder) {
    struct Case {
        const char* name;
        bool safe;
    };
    // Two dots are refused as a step of the path but not inside a name, as in a..b.png. A
    // backslash or a drive letter is refused on Linux as well, so a world means the same on each
    // system. The empty name and 'sub/' name no file.
    const Case cases[] = {{"a.png", true},           {"sub/a.png", true},   {"a..b.png", true},
                          {"./a.png", true},          {"", false},           {"../a.png", false},
                          {"sub/../../a.png", false}, {"sub/..", false},     {"/a.png", false},
                          {"C:a.png", false},         {"sub\\a.png", false}, {"sub/", false},
                          {"a\tb.png", false},        {"a\x7f.png", false}};
    for (const Case& c : cases) EXPECT_EQ(IsSafeTextureName(c.name), c.safe) << c.name;
}

// A suite of its own for tests that need real files, with the engine fixture's folder to put them
// in.
class WorldFileTest : public EngineTest {};

TEST_F(WorldFileTest, MissingTextureWarnsAndTheWorldStillLoads) {
    // The content is no picture on purpose: only gone.png gives a warning, so the loader looks for
    // a texture's file and does not decode it.
    Write("Bitmaps/a.png", "not really a picture");
    const std::string text = kHeader + "object A sphere radius 1 segments 8 texture a.png\n" +
                             "object B sphere radius 1 segments 8 texture gone.png\ncamera camera at 0 0 0\n";
    const LoadOutcome out = ParseWorld(text, "w.wld", "Bitmaps");
    ASSERT_TRUE(out.ok);
    ASSERT_EQ(out.warnings.size(), 1u);
    EXPECT_EQ(out.warnings[0].rfind("w.wld:3: ", 0), 0u) << out.warnings[0];
    EXPECT_NE(out.warnings[0].find("gone.png"), std::string::npos);
}

TEST_F(WorldFileTest, FileProblemsNameTheFile) {
    // A folder is a case apart from an absent file: it exists, and on Linux it can even be opened
    // for reading, with the failure coming only at the first read.
    std::filesystem::create_directory("folder.wld");
    for (const char* path : {"absent.wld", "folder.wld"}) {
        const LoadOutcome out = LoadWorldFile(path, "");
        EXPECT_FALSE(out.ok);
        ASSERT_EQ(out.errors.size(), 1u);
        EXPECT_EQ(out.errors[0].rfind(std::string(path) + ": ", 0), 0u) << out.errors[0];
    }
}

TEST_F(WorldFileTest, ManyErrorsAreCapped) {
    // The version line is good, so the reader goes on past the first fault, unlike a file that is
    // no world and gets a single error.
    std::string text = kHeader;
    for (int i = 0; i < 500; ++i) text += "junk\n";
    const LoadOutcome out = ParseWorld(text, "w", "");
    EXPECT_FALSE(out.ok);
    EXPECT_LE(out.errors.size(), 20u);
}

}  // namespace

namespace {

// The worlds shipped beside the program read cleanly: no error, and every
// texture they name is in the texture folder.
TEST(ShippedWorlds, LoadWithoutErrorsOrMissingTextures) {
    // A macro the build has to define as a string: the folder that holds the built worlds and
    // their Bitmaps.
    const std::string run = KRETSORA_RUN_DIR;
    for (const char* world : {"3DKretsora.wld", "3DKretsorasmall.wld"}) {
        const std::string path = run + "/" + world;
        // GTEST_SKIP returns from the whole test, not just from this round of the loop.
        if (!std::filesystem::exists(path)) GTEST_SKIP() << "no " << path;
        const LoadOutcome out = LoadWorldFile(path, run + "/Bitmaps");
        EXPECT_TRUE(out.ok) << (out.errors.empty() ? "" : out.errors.front());
        // front() is reached only when the check fails, that is when there is a warning to show;
        // googletest does not evaluate the message otherwise.
        EXPECT_TRUE(out.warnings.empty()) << out.warnings.front();
        EXPECT_NE(out.scene.CameraNamed("camera"), 0) << world;
    }
}

// The detailed world's stars as the build made them; the test is skipped
// where the world was not built, or built without stellarium-data's catalogue.
class ShippedSky : public ::testing::Test {
protected:
    // The order matters: Stars() reads out_, so it can be asked only after the load. A skip or a
    // failed ASSERT here keeps the test's body from running, so the bodies can count on a loaded
    // world with at least one star.
    void SetUp() override {
        const std::string path = run_ + "/3DKretsora.wld";
        if (!std::filesystem::exists(path)) GTEST_SKIP() << "no " << path;
        out_ = LoadWorldFile(path, run_ + "/Bitmaps");
        ASSERT_TRUE(out_.ok);
        if (Stars().empty()) GTEST_SKIP() << "built without the star catalogue";
    }
    // A reference into out_, valid as long as the fixture lives, which covers the whole test.
    const std::vector<SkyStar>& Stars() const { return out_.scene.TheSky().stars; }

    const std::string run_ = KRETSORA_RUN_DIR;
    LoadOutcome out_;
};

// Where stellarium-data is installed the worlds carry its naked-eye stars:
// thousands, with their colours, Sirius the brightest at its place (ecliptic
// longitude 104.1, latitude -39.6 degrees) and Betelgeuse red.
TEST_F(ShippedSky, TheSkyIsTheCataloguesWithSiriusTheBrightest) {
    const std::vector<SkyStar>& stars = Stars();
    EXPECT_GT(stars.size(), 4000u);
    // Magnitudes run backwards, the smaller the brighter, so the brightest star is the minimum.
    const auto brightest = std::min_element(stars.begin(), stars.end(), [](const SkyStar& a, const SkyStar& b) {
        return a.magnitude < b.magnitude;
    });
    EXPECT_NEAR(brightest->magnitude, -1.46, 0.05);
    // Longitude and latitude become a unit vector with x towards longitude 0 and z towards the
    // ecliptic's north pole, here about (-0.187, 0.747, -0.638). The tolerance of 0.002 on each
    // part is roughly a tenth of a degree.
    const double lon = 104.08 * kPi / 180, lat = -39.61 * kPi / 180;
    EXPECT_NEAR(brightest->direction[0], std::cos(lat) * std::cos(lon), 0.002);
    EXPECT_NEAR(brightest->direction[1], std::cos(lat) * std::sin(lon), 0.002);
    EXPECT_NEAR(brightest->direction[2], std::sin(lat), 0.002);
    EXPECT_NEAR(brightest->colorIndex, 0.0, 0.1);
    int red = 0, blue = 0;
    for (const SkyStar& s : stars) {
        // A comparison adds 1 or 0. The colour index grows towards red and is below zero for the
        // bluest stars.
        red += s.colorIndex > 1.2;
        blue += s.colorIndex < 0;
    }
    EXPECT_GT(red, 200) << "red stars";
    EXPECT_GT(blue, 200) << "blue stars";
}

// The detailed world reaches magnitude 7 with the catalogue's second file
// (its 80 zones, each face of the first file's split into four): some
// sixteen thousand stars, among them Groombridge 1830 (magnitude 6.4) and
// 61 Cygni B (6.0) where they stand (right ascension and declination of
// J2000 turned into the world's ecliptic frame), and the fainter stars
// crowd towards the Milky Way as the brighter ones do. The light world keeps
// its fewer stars.
TEST_F(ShippedSky, TheDetailedSkyReachesMagnitudeSevenWithEveryStarInPlace) {
    const std::vector<SkyStar>& stars = Stars();
    EXPECT_GT(stars.size(), 15000u);
    // The largest magnitude belongs to the faintest star, so this bounds them all.
    EXPECT_LE(std::max_element(stars.begin(), stars.end(),
                               [](const SkyStar& a, const SkyStar& b) { return a.magnitude < b.magnitude; })
                  ->magnitude,
              7.0f);
    const double obliquity = 23.4393 * kPi / 180;
    // Turns the equatorial direction about the x axis, which points to the equinox and is shared
    // by both frames. Right ascension 90, declination 0 gives (0, 1, 0) before the turn and (0,
    // 0.917, -0.398) after it.
    const auto direction = [&](double ra, double dec) {  // degrees, equatorial, to the world's frame
        const double x = std::cos(dec * kPi / 180) * std::cos(ra * kPi / 180);
        const double y = std::cos(dec * kPi / 180) * std::sin(ra * kPi / 180), z = std::sin(dec * kPi / 180);
        return std::array<double, 3>{x, y * std::cos(obliquity) + z * std::sin(obliquity),
                                     -y * std::sin(obliquity) + z * std::cos(obliquity)};
    };
    struct Known {
        const char* name;
        double ra, dec, magnitude;
    };
    for (const Known k : {Known{"Groombridge 1830", 178.245, 37.719, 6.4}, Known{"61 Cygni B", 316.73, 38.74, 6.0}}) {
        const std::array<double, 3> d = direction(k.ra, k.dec);
        // The dot product of two unit vectors is the cosine of the angle between them, so the
        // largest product marks the nearest star without an acos for each of thousands.
        const auto nearest = std::max_element(stars.begin(), stars.end(), [&](const SkyStar& a, const SkyStar& b) {
            return a.direction[0] * d[0] + a.direction[1] * d[1] + a.direction[2] * d[2] <
                   b.direction[0] * d[0] + b.direction[1] * d[1] + b.direction[2] * d[2];
        });
        const double along = nearest->direction[0] * d[0] + nearest->direction[1] * d[1] + nearest->direction[2] * d[2];
        // Rounding can carry the product a little above 1, where acos gives NaN, hence the min.
        EXPECT_LT(std::acos(std::min(along, 1.0)) * 180 / kPi, 0.05) << k.name << " is not in its place";
        // Place alone is not enough: 61 Cygni is a double star whose brighter half stands well
        // within 0.05 degrees of B, and only the magnitude tells them apart.
        EXPECT_NEAR(nearest->magnitude, k.magnitude, 0.1) << k.name;
    }
    // Within 20 degrees of the galaxy's plane (its north pole at right
    // ascension 192.86, declination 27.13): 34 % of the sky, and 47 % of
    // the stars to magnitude 6 there.
    const std::array<double, 3> pole = direction(192.86, 27.13);
    int faint = 0, nearThePlane = 0;
    for (const SkyStar& s : stars) {
        // Stars to magnitude 6 are left out, so that the brighter ones cannot carry the result for
        // the fainter.
        if (s.magnitude <= 6) continue;
        ++faint;
        // The product with the pole is the sine of the star's angle from the plane, its sign
        // telling the side, so abs takes both sides. The band's share of the sphere is also sin
        // 20, 0.342, the 34 % above.
        nearThePlane += std::abs(s.direction[0] * pole[0] + s.direction[1] * pole[1] + s.direction[2] * pole[2]) <
                        std::sin(20 * kPi / 180);
    }
    EXPECT_GT(faint, 10000);
    // 0.44 lies between the 0.34 of stars spread evenly and the 0.47 of the brighter ones, so an
    // even scatter fails.
    EXPECT_GT(static_cast<double>(nearThePlane) / faint, 0.44) << "the fainter stars do not follow the Milky Way";
    const LoadOutcome light = LoadWorldFile(run_ + "/3DKretsorasmall.wld", run_ + "/Bitmaps");
    ASSERT_TRUE(light.ok);
    EXPECT_LT(light.scene.TheSky().stars.size(), 4000u);
}

// A star file that cannot be read leaves the made-up field; bad lines are skipped.
TEST_F(WorldFileTest, ABrokenStarFileWarnsAndTheWorldStillLoads) {
    std::ofstream("b.png") << "";  // the sphere's map: only looked for
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is read. Of its five lines the first is a comment and not counted, two are stars, and two
    // are skipped: words instead of numbers, and 0 0 0, which points nowhere.
    std::ofstream("good.txt") << "# x y z magnitude B-V\n1 0 0 1.5 0.6\n0 0 1 -1 0\nnot a star\n0 0 0 1 1\n";
    const LoadOutcome read = ParseWorld(kHeader + kSphere + "\ncamera camera at 0 0 0\nsky good.txt\n", "w.wld", ".");
    ASSERT_TRUE(read.ok) << (read.errors.empty() ? "" : read.errors.front());
    ASSERT_EQ(read.scene.TheSky().stars.size(), 2u);
    EXPECT_EQ(read.scene.TheSky().stars[1].magnitude, -1);
    // One warning for the whole star file, with the number of skipped lines in it, not one for
    // each line.
    ASSERT_EQ(read.warnings.size(), 1u) << read.warnings.back();
    EXPECT_NE(read.warnings[0].find("2 line(s) skipped"), std::string::npos) << read.warnings[0];
    // Both statements are given, so the checks can show that the made-up field of 10 stars is kept
    // when the star file is not there.
    const LoadOutcome missing = ParseWorld(kHeader + kSphere + "\ncamera camera at 0 0 0\nstars 10 1\nsky gone.txt\n", "w.wld", ".");
    ASSERT_TRUE(missing.ok);
    EXPECT_TRUE(missing.scene.TheSky().stars.empty());
    EXPECT_EQ(missing.scene.Stars().count, 10);
    EXPECT_EQ(missing.warnings.size(), 1u) << missing.warnings.back();
    // A star file that is a link out of the folder is not read.
    const std::filesystem::path outside = std::filesystem::temp_directory_path() / "kretsora-outside-stars.txt";
    // A valid star line, so that an empty sky below comes from the link being refused and not from
    // the content.
    std::ofstream(outside) << "1 0 0 1.5 0.6\n";
    std::filesystem::create_symlink(outside, "linked.txt");
    const LoadOutcome linked = ParseWorld(kHeader + kSphere + "\ncamera camera at 0 0 0\nsky linked.txt\n", "w.wld", ".");
    // Removed before the checks, because a failing ASSERT returns at once and would leave the file
    // behind in the shared temporary folder.
    std::filesystem::remove(outside);
    ASSERT_TRUE(linked.ok);
    EXPECT_TRUE(linked.scene.TheSky().stars.empty());
    ASSERT_EQ(linked.warnings.size(), 1u);
    EXPECT_NE(linked.warnings[0].find("out of the folder"), std::string::npos) << linked.warnings[0];
}

}  // namespace
