// A fixture for the information display: a window whose scene has been
// started against the recording engine with a loaded world, its timers
// stopped so that the tests drive the passes and the fact events themselves.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "tests/support/form_fixture.h"
#include "toolkit/controls.h"

// The body pictures by their control names, in body-index order.
inline constexpr std::array<const char*, 20> kPictureNames = {
    "sun",   "mercury", "Venus",  "tellus", "Mars",     "Moon",     "Jupiter", "Saturn", "Uranus",  "Neptune",
    "Pluto", "io",      "europa", "ganymedes", "callisto", "rhea", "titan",   "japetus", "triton", "charon"};

class InfoTest : public FormTest {
protected:
    TImage* Picture(const char* name) const { return form->findChild<TImage*>(QString::fromLatin1(name)); }

    // The names of the body pictures that are not hidden.
    std::vector<std::string> ShownBodyPictures() const {
        std::vector<std::string> shown;
        for (const char* name : kPictureNames)
            if (!Picture(name)->isHidden()) shown.emplace_back(name);
        return shown;
    }

    void ShowAllBodyPictures() {
        for (const char* name : kPictureNames) Picture(name)->show();
    }

    // One pass of the tick aimed at `body`.
    void PassOn(int body) {
        TargetIndex = body;
        form->RunPass();
        rec::ClearLog();
    }
};
