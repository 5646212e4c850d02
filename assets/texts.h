// Every Swedish text of the program, in one place (UTF-8), and the two
// English texts of the engine error boxes.
#pragma once

#include <array>

#include "generated/version.h"

namespace texts {

// ---- Window and title bar ----
// The program's title, also the caption of every box it shows: "Kretsora i
// 3D v" and the version.
inline constexpr const char* kAppTitle = "Kretsora i 3D v" KRETSORA_VERSION;
// The title words without the version: kAppTitle ends in KRETSORA_VERSION and changes with each
// new number, while this text stays the same.
inline constexpr const char* kDesignCaption = "Kretsora i 3D";
inline constexpr const char* kSceneCaption = "1";
// J and N stand for the Swedish Ja and Nej. Unlike the menu lines further down, this text has one
// form and does not tell whether the menu is open.
inline constexpr const char* kMenuButton = "Visa meny (J/N)";
// The window, the 3D view, as a screen reader names it.
inline constexpr const char* kViewName = "Solsystemet i 3D";

// ---- The standard boxes' buttons ----
// Qt's Swedish catalogue names them; these stand in where it is missing
// ("&" marks the key letter, as in Qt's own texts).
inline constexpr const char* kBoxOk = "OK";
// The marked letters of this pair have to differ, J here and N in the next, or one key would fit
// both buttons of a yes/no box.
inline constexpr const char* kBoxYes = "&Ja";
inline constexpr const char* kBoxNo = "&Nej";

// ---- Start-up messages ----
inline constexpr const char* kNoHardware = "Inget 3D-kort hårdvara funnet";
inline constexpr const char* kErrorCaption = "Error";
// One string of two lines, split by the \r\n inside it. It sends the user to error.log by name, so
// the text has to follow if that log is renamed.
inline constexpr const char* kLoadFailed = "Failed to load world, aborting.\r\nLook at error.log to see why";
// The compiler joins the two literals into one string. The \r\n that ends the first puts the
// advice on a line of its own; without it "card" and "Check" would run together.
inline constexpr const char* kCardFailed =
    "An error occured when try to init 3D accellerator card\r\n"
    "Check that an OpenGL driver is installed; README.md tells more.";
// Shown when the scene start fails; the next paint tries again.
inline constexpr const char* kSceneStartFailed = "Fel uppstod när scenen startades";

// ---- Menu column ----
inline constexpr const char* kMenuTitle = kAppTitle;
// The year is typed in by hand, unlike the version in kAppTitle, which comes from the generated
// header, so a new version leaves it as it is.
inline constexpr const char* kMakerLine = "2026 Kretsora-projektet";
// The project has no web site or mail address of its own: its README.md,
// beside the program, is where questions are answered.
inline constexpr const char* kHomePage = "Hemsida: se README.md";
// kCardFailed, kHomePage, this line and kHelpQuestions all send the user to README.md by name;
// renaming that document means changing all four.
inline constexpr const char* kEmail = "E-post: se README.md";
// The capitals carry the state: "(ja/NEJ)" means the choice is off, "(JA/nej)" that it is on. The
// two forms of a menu line differ in nothing else, so a change of wording has to be made in both.
inline constexpr const char* kFreezeOff = "Lås alla objekt (ja/NEJ)";
inline constexpr const char* kFreezeOn = "Lås alla objekt (JA/nej)";
inline constexpr const char* kSettingsOff = "Visa inställningar (ja/NEJ)";
inline constexpr const char* kSettingsOn = "Visa inställningar (JA/nej)";
inline constexpr const char* kHelpOff = "Hjälp / Tips / Credits (ja/NEJ)";
inline constexpr const char* kHelpOn = "Hjälp / Tips / Credits (JA/nej)";
// Quitting is an action without a state, so it has no Off and On forms like the three choices
// above it.
inline constexpr const char* kQuit = "Avsluta";

// ---- Help panel: the help column, line by line ----
inline constexpr const char* kHelpHeading = "Hjälp";
inline constexpr const char* kHelpQuestions = "Besök README.md om du har några frågor";
// A help line opens with the words of the control it explains, here those of kResolution, followed
// by a colon. Nothing ties the two strings together, so a renamed control needs its help line
// changed by hand.
inline constexpr const char* kHelpResolution = "Skärmupplösning: Upplösning för skärmen";
inline constexpr const char* kHelpSun = "Solen visas inte i den här ver. av solsystemet pga av dess storlek";
inline constexpr const char* kHelpLight = "Ljus och skugga: Om 'Ja': Faser för objekt visas";
// The quoted words are those of the menu line kFreezeOff and kFreezeOn; kHelpBank and kFrozen
// quote them as well.
inline constexpr const char* kHelpFreeze = "Lås alla objekt: Om Ja: Alla objekt låses vid sin position i respektive bana";
inline constexpr const char* kHelpAtmosphere = "Atmosfär: Visar atmosfären för Jorden, Venus och Mars";
// Names two menu choices that must both be on before the bank angle can be changed, so it depends
// on the wording of the freeze lines and of the settings lines.
inline constexpr const char* kHelpBank = "Lutningsvinkel: Ändringsbar om 'Lås alla objekt' och 'Visa inställningar' är valda";
inline constexpr const char* kHelpHeight = "Höjd från objekts centrum: Höjd på vyn från valt objekt (standardvärde 0)";
// The default value is plain text here, as it is for height (0), spin (20), scale (75) and zoom
// (90). Changing a default in the program does not change what the help tells.
inline constexpr const char* kHelpSpeed = "Omloppsbanhastighet/Avstånd: Hastighet för objekts omloppsbana och avstånd (standardvärde 100)";
inline constexpr const char* kHelpSpin = "Rotationshastighet: Hastigheten på objekts rotation (standardvärde 20)";
inline constexpr const char* kHelpScale = "Skala (avstånd mellan objekt): Solsystemets objekts avstånd mellan varandra (standardvärde 75)";
inline constexpr const char* kHelpZoom = "Zooma in/ut: In- och utzoomning på valt objekt (standardvärde 90)";
inline constexpr const char* kHelpSurface = "Visa korrekt yta: Om 'Ja': Riktig yta visas för alla objekt och fler polygoner används (rundare objekt)";
inline constexpr const char* kHelpChoice = "Välj objekt: Välj ett objekt och snart har du objektet inom synhåll";
inline constexpr const char* kHelpFacts = "Fakta om valt objekt: Fakta för objektet samt bild visas";
inline constexpr const char* kHelpErrorsHeading = "Fel som kan uppstå";
inline constexpr const char* kHelpCardError = "Om 3D-kortet är 'På' och fel uppstår, blir kortets 3D-ber. avstängt 1-3 sekunder";
inline constexpr const char* kHelpBeep = "Om datorn 'piper' är grafikkortet/datorn för långsam för programmet";

// ---- Credits column ----
inline constexpr const char* kCreditsHeading = "Credits";
// The credits are bare host names without a scheme. They read well as text, but code that opened
// them as links would have to add the scheme first.
inline constexpr const char* kCredit3D = "stellarium.org";          // the body and star maps
inline constexpr const char* kCreditSpace = "www.nasa.gov";         // a space agency
inline constexpr const char* kCreditEngine = "www.qt.io";           // what our 3D engine is built on

// ---- Object choice ----
inline constexpr const char* kObjectCaption = " Välj objekt ";
// The list's order is not the body-index order, since moons follow their planet and item 0 is no
// body. Items 1 to 4 are bodies 0 to 3, but "Månen" is item 5 and body 5, "MARS" item 6 and body
// 4, "Io" item 8 and body 11. Going from a choice to kBodyFacts therefore takes a mapping;
// subtracting one is not enough.
inline constexpr std::array<const char*, 21> kObjectItems = {
    "Besök alla", "SOLEN (fakta)", "MERKURIUS", "VENUS", "JORDEN", "Månen", "MARS",
    "JUPITER", "Io", "Europa", "Ganymedes", "Callisto", "SATURNUS", "Rhea", "Titan",
    "Japetus", "URANUS", "NEPTUNUS", "Triton", "Pluto dvärgpl.", "Charon"};

// ---- Facts of the chosen object, in body-index order ----
inline constexpr const char* kFactsCaption = " Fakta för valt objekt ";
inline constexpr const char* kDesignDots = "...";
// Both pointers refer to string literals, which live as long as the program, so an entry can be
// copied freely and nothing has to be freed.
struct BodyFacts {
    const char* name;
    // One paragraph without line breaks. The figures are typed in as prose, so they do not follow
    // any sizes or distances used for drawing.
    const char* text;
};
// The position is the body index, so an entry must not be moved alone: kBodyLabels runs in the
// same order, with Mars at 4 and the Moon at 5. The double braces are the array's own and those of
// the plain array inside it. A 21st entry would not compile, but a missing one would compile and
// leave null pointers at the end.
inline constexpr std::array<BodyFacts, 20> kBodyFacts = {{
    {"Solen", "Solen är en av 100 miljarder stjärnor i vår galax, Vintergatan. Temperatur: 5800K Diameter: 1,390,000 km Massa: 1,989e30 kg"},
    {"Merkurius", "Merkurius är den planet som är närmast solen. Det är den åttonde största planeten. Bana: 57,910,000 km (0,38 AE) från solen. Diameter: 4880 km Massa: 3,30e23kg"},
    {"Venus", "Venus är den andra planeten som är närmast solen. Det är den sjätte största planeten. Bana: 108,200,000 km (0,72 AE) från solen. Diameter: 12,103,6 km Massa: 4,869e24 kg"},
    {"Jorden", "Jorden (Tellus) är våran hemplanet och den tredje från solen. Det är den femte största planeten. Bana: 149,600,000 km (1,00 AE) från solen. Diameter: 12,756,3 km Massa: 5,9736e24 kg"},
    {"Mars", "Mars är den fjärde planeten från solen och den sjunde största. Bana: 227,940,000 km (1,52 AE) från solen. Diameter: 6,794 km Massa: 6,4219e23 kg"},
    {"Månen", "Månen befinner sig 384,403 kilometer från jorden. Diametern är 3,476 kilometer. Både rotationen för månen och dess bana runt jorden tar 27,3 dagar."},
    {"Jupiter", "Jupiter är den femte planeten från solen och den största planeten i solsystemet. Bana: 778,330,000 km (5,20 AE) från solen. Diameter: 142,984 km Massa: 1.900e27 kg"},
    {"Saturn", "Saturnus är den sjätte planeten från solen och den näst största. Bana: 1,429,400,000 km (9,54 AE) från solen. Diameter: 120,536 km Massa: 5,68e26 kg"},
    {"Uranus", "Uranus är den sjunde planeten från solen och den tredje största. Bana: 2,870,990,000 km (19,218 AE) från solen. Diameter: 51,118 km Massa: 8,683e25 kg"},
    {"Neptunus", "Neptunus är den åttonde planeten från solen och den fjärde största. Bana: 4,504,000,000 km (30,06 AE) från solen. Diameter: 49,532 km Massa: 1.0247e26 kg"},
    {"Pluto", "Pluto är sedan 2006 klassad som en dvärgplanet (mycket mindre än de åtta kända planeterna). Bana: 5,913,520,000 km (39.5 AE) från solen. Diameter: 2274 km Massa: 1,27e22 kg"},
    {"Io", "Io är den första Galileiska månen runt Jupiter. Io rör sig runt Jupiter på två dagar. Månen är den mest vulkaniskt aktiva värld man känner till."},
    {"Europa", "Europa är den sjätte av Jupiters månar och den fjärde största. Av de Galileiska månarna är Europa den andra. Ytan är så slät så den liknats till en biljardboll."},
    {"Ganymedes", "Ganymedes är den största och den tredje Galileiska månen runt Jupiter. Ganymedes rör sig runt Jupiter på sju dagar."},
    {"Callisto", "Callisto är den åttonde av Jupiters månar och den näst största. Callisto är den yttersta av de Galileiska månarna."},
    {"Rhea", "Rhea är den fjortonde månen runt Saturnus och den näst största."},
    {"Titan", "Titan är Saturnus största måne och rör sig runt Saturnus på 16 dagar. Titan är den enda månen i solsystemet som har permanent och ansenlig atmosfär."},
    {"Japetus", "Japetus är en av Saturnus månar och den tredje största. Den ena hemisfären på månen är 10 gånger ljusare än den andra."},
    {"Triton", "Triton är Neptunus största måne. Triton rör sig baklänges runt Neptunus på sex dagar."},
    {"Charon", "Satelliten Charon befinner sig 20,000 km från Pluto. Charon rör sig runt Pluto på 6,4 dagar. Diametern är ungefär 1212 km"},
}};

// ---- Fact strip ----
inline constexpr const char* kFactStripStart = "Fakta om solsystemet...";
// The nine general facts, shown in turn every ten seconds; each is one
// paragraph without line breaks.
inline constexpr std::array<const char*, 9> kGeneralFacts = {
    "Solsystemet bildas: Långt efter Big Bang drev ett väldigt moln av gas och stoft i Vintergatans yttre delar. Molnet började dras samman av sin egen tyngdkraft, och ju mer det krympte, desto snabbare snurrade det. Till slut plattades det ut till en roterande skiva, ungefär lika stor som Neptunus bana runt solen är i dag.",
    "Solsystemet bildas (forts): När molnet drogs samman blev det allt varmare, och nebulosan delade sig i två delar. Det inre, täta molnet hettades upp tills kärnreaktioner tändes i dess centrum, och så föddes solen för ungefär fem miljarder år sedan. Resten av gasen och stoftet fortsatte att kretsa runt den unga solen som en snurrande skiva.",
    "Solsystemet bildas (forts): I skivan krockade små partiklar av sten, metall och is med varandra och klumpade ihop sig till allt större kroppar, så kallade planetesimaler. De slogs i sin tur samman till planeternas byggstenar. Efter omkring 100 miljoner år hade åtta planeter bildats, och sedan dess rör de sig i stabila banor runt solen.",
    "Nionde planeten Pluto är sedan 2006 klassad som en 'dvärgplanet'. Internationella astronomiska unionen (IAU) bestämde då att en dvärgplanet ska uppfylla fyra villkor: den kretsar runt solen, den har så stor massa att den har dragits ihop till en nästan rund form, den har inte rensat området kring sin bana från andra kroppar, och den är inte en måne.",
    "Planeternas utseende: De fyra inre planeterna, Merkurius, Venus, Jorden och Mars, är små och täta och består mest av sten och metall. De fyra yttre planeterna, Jupiter, Saturnus, Uranus och Neptunus, är jättar med 15 till 318 gånger så stor massa som jorden. De består mest av väte och helium, och Uranus och Neptunus har dessutom mycket is av vatten, ammoniak och metan i sitt inre.",
    "Kometer: En komet har en kärna av is, frusna gaser och stoft, ofta bara några kilometer stor. När kometen närmar sig solen värms kärnan upp, och gas och stoft strömmar ut och bildar ett lysande moln runt kärnan, koman. Solvinden och trycket från solljuset blåser ut svansar av gas och stoft som alltid pekar bort från solen.",
    "Asteroider: Asteroiderna är rester av sten och metall som blev över när solsystemet bildades för 4,6 miljarder år sedan. De flesta kretsar i asteroidbältet mellan Mars och Jupiter. Den största är Ceres, knappt 1000 km i diameter, som sedan 2006 räknas som en dvärgplanet. Nästan alla andra är mycket mindre, många bara några meter stora.",
    "Meteoriter: De flesta meteorer är inte större än sandkorn, men en del väger flera ton. En klar natt kan man se några stjärnfall i timmen. En kropp som väger mindre än omkring 100 ton bromsas upp av atmosfären och brinner upp eller bryts sönder på vägen ner. En bit som trots det når ända ner till marken kallas för en meteorit.",
    "Planeters banor: Planeterna rör sig i elliptiska banor som är nästan cirkelrunda. Alla går runt solen i samma riktning, moturs sett från ovanför solens nordpol. Banorna ligger nästan i samma plan, men de lutar något olika mot ekliptikan, jordbanans plan. Merkurius bana lutar mest, omkring sju grader.",
};

// ---- The 3D view's names and pictures ----
// The bodies' names beside them in the view (key L), in body-index order:
// the facts panel's names, Saturn under its Swedish name.
inline constexpr std::array<const char*, 20> kBodyLabels = {
    "Solen", "Merkurius", "Venus", "Jorden", "Mars", "Månen", "Jupiter", "Saturnus", "Uranus", "Neptunus",
    "Pluto", "Io", "Europa", "Ganymedes", "Callisto", "Rhea", "Titan", "Japetus", "Triton", "Charon"};
// A picture of the view (Ctrl+S, Print): its file's name, %1 the date and
// time as 2026-03-14-091502, and the note that says how it went, %1 the
// file or the folder with "~" for the home folder.
inline constexpr const char* kPictureName = "Kretsora-%1.png";
inline constexpr const char* kPictureSaved = "Bilden sparad: %1";
// The reasons below begin in lower case and have no full stop, so that they read on after this
// colon. QString::arg fills the lowest marker left: a reason put in with its own %1 still open
// leaves that one for the next call.
inline constexpr const char* kPictureNotSaved = "Bilden kunde inte sparas: %1";
inline constexpr const char* kPictureNoFolder = "mappen %1 kunde inte skapas";
inline constexpr const char* kPictureNotWritable = "mappen %1 går inte att skriva i";
// The full disk is put as a question, because the text offers it as a likely cause and not as
// something found out.
inline constexpr const char* kPictureNotWritten = "filen kunde inte skrivas i %1 (är disken full?)";
// This reason and the next have no %1, since no folder belongs to them. Calling QString::arg on
// them would change nothing and log a warning about a missing marker.
inline constexpr const char* kPictureNoFrame = "ingen bild av vyn ritades";
inline constexpr const char* kPictureNoPlace = "ingen mapp för bilder hittades";

// ---- Animation ----
// Shown once when a pass fails before its camera steps; that tick ends there.
inline constexpr const char* kTickFailed = "Fel uppstod i animeringen";

// ---- Settings panel ----
inline constexpr const char* kCard3D = "3D-Kort";
// "På" comes first, so position 0 means on, the reverse of a usual 0/1 flag; the other two-item
// lists here also put the yes or on choice first. In UTF-8 "På" takes three bytes, so a length in
// bytes is not one in letters.
inline constexpr std::array<const char*, 2> kCard3DItems = {"På", "Av"};
inline constexpr const char* kResolution = "Skärmupplösning";
// Not sorted by size: four 4:3 sizes come first, then two wider ones, so 1280x768 at position 4
// follows the larger 1600x1200 at position 3. Insert a size in the middle and the positions after
// it shift.
inline constexpr std::array<const char*, 6> kResolutionItems = {
    "800x600", "1024x768", "1280x960", "1600x1200", "1280x768", "1680x1050"};
// The blanks at both ends belong to the caption, as in kObjectCaption and kFactsCaption; a
// comparison with the bare word fails.
inline constexpr const char* kSunGroup = " Sun ";
inline constexpr std::array<const char*, 2> kSunItems = {"On", "Off"};
inline constexpr const char* kAtmosphere = "Visa atmosfär";
inline constexpr const char* kAllObjects = "Visa alla objekt";
inline constexpr const char* kLight = "Ljus och skugga";
inline constexpr std::array<const char*, 2> kYesNoItems = {"Ja", "Nej"};
// The words in brackets warn that this choice restarts the program; kRestartQuestion is the text
// that asks before saving and restarting.
inline constexpr const char* kWorld = "Visa korrekt yta (startar om prog.)";
// "Ja" at position 0 is the detailed world. The start-up benchmark's settings file uses the same
// numbers: "0" for the detailed world and "1" for the light one.
inline constexpr std::array<const char*, 2> kWorldItems = {"Ja (Snabb dator)", "Nej (Långsam dator)"};
inline constexpr const char* kFrozen = "'Lås alla objekt' är valt";
inline constexpr const char* kReset = "Återställ alla inställningar";
inline constexpr const char* kSave = "Spara ändringar";
inline constexpr const char* kClose = "Stäng";

// Value captions of the track bars: %1 the title, %2 the number, as in
// "MIN---Zooma in/ut (90)---MAX".
inline constexpr const char* kValueCaption = "MIN---%1 (%2)---MAX";
// Goes in as %1 of kValueCaption: with 100 it gives "MIN---Omloppsbanhastighet/Avstånd
// (100)---MAX". The six titles also open their help lines, so the wording is kept in two places.
inline constexpr const char* kSpeedTitle = "Omloppsbanhastighet/Avstånd";
// The title has brackets of its own, so the finished caption has two pairs, "MIN---Skala (avstånd
// mellan objekt) (75)---MAX", and the value stands in the last.
inline constexpr const char* kScaleTitle = "Skala (avstånd mellan objekt)";
inline constexpr const char* kHeightTitle = "Höjd från objekts centrum";
inline constexpr const char* kSpinTitle = "Rotationshastighet";
inline constexpr const char* kZoomTitle = "Zooma in/ut";
inline constexpr const char* kBankTitle = "Lutningsvinkel";
// Written out whole, with a blank after the first dashes that kValueCaption does not have, so it
// is not equal to the caption built from kBankTitle and 0.
inline constexpr const char* kBankDesign = "MIN--- Lutningsvinkel (0)---MAX";

// ---- Settings messages ----
inline constexpr const char* kResolutionError = "Fel uppstod (ändra upplösningen)";
inline constexpr const char* kSaved = "Sparat ändringar";
inline constexpr const char* kSaveError = "Fel uppstod vid skrivning till fil";
// Both answers are in capitals because a question has no current state to show, unlike "(ja/NEJ)"
// in the menu lines.
inline constexpr const char* kResetQuestion = "Återställ alla inställningar? (JA/NEJ)";
// One yes covers two steps, saving and restarting, so the text has to go on naming both.
inline constexpr const char* kRestartQuestion = "Spara ändringar och starta om programmet nu? (JA/NEJ)";

}  // namespace texts
