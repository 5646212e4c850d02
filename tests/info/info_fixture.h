// A fixture for the information display: a window whose scene has been
// started against the recording engine with a loaded world, its timers
// stopped so that the tests drive the passes and the fact events themselves.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/body_table.h"
#include "tests/support/form_fixture.h"
#include "toolkit/controls.h"

class InfoTest : public FormTest {
protected:
    TImage* Picture(const char* name) const { return form->findChild<TImage*>(QString::fromLatin1(name)); }

    // The names of the body pictures that are not hidden.
    std::vector<std::string> ShownBodyPictures() const {
        std::vector<std::string> shown;
        for (const BodyInfo& body : Bodies)
            if (!Picture(body.pictureName)->isHidden()) shown.emplace_back(body.pictureName);
        return shown;
    }

    void ShowAllBodyPictures() {
        for (const BodyInfo& body : Bodies) Picture(body.pictureName)->show();
    }

    // One pass of the tick aimed at `body`.
    void PassOn(int body) {
        TargetIndex = body;
        form->RunPass();
        rec::ClearLog();
    }
};
