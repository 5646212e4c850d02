// A main window fresh from its creation, with the camera handle of the
// recording engine and the navigation state set to a known start, so that
// each test of the camera code begins from the same place.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/body_table.h"
#include "tests/support/form_fixture.h"
#include "toolkit/radio_group.h"
#include "toolkit/track_bar.h"

class CameraTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        MakeForm();
        form->CameraHandle = rec::kCamera;
        // The scene start's values that the camera works with; the rest of
        // the navigation state starts at zero with the window.
        PlaneHeight = 1000000.0;
        TargetIndex = kMercury;
        PreviousTarget = kMercury;
        CameraSpeed = {2000, 2000, 2000};
        rec::ClearLog();
    }

    // The numbers of every logged call of one operation.
    static std::vector<std::vector<double>> Numbers(const std::string& operation) {
        std::vector<std::vector<double>> out;
        for (const rec::Call& c : rec::Calls())
            if (c.name == operation) out.push_back(c.numbers);
        return out;
    }
};
