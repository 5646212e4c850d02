// A renderer for the engine core's tests: draws nothing, remembers what the
// engine asked of it, and answers as the test tells it.
#pragma once

#include <cstdint>
#include <string>

#include "state3d/render/renderer.h"

namespace state3d {

class FakeRenderer final : public Renderer {
public:
    static FakeRenderer& Get();  // the one Renderer::Instance() returns
    void Clear() { *this = FakeRenderer(); }

    int CheckHardware() override { return hardware; }
    int UseCard(bool on) override {
        cardOn = on;
        return useCardResult;
    }
    void SetResolution(int w, int h) override { width = w, height = h; }
    void SetPictureQuality(int p) override { pixels = p; }
    void SetHaze(double h) override { haze = h; }
    void ShowOrbits(bool on) override { orbits = on; }
    void ShowLabels(bool on) override { labels = on; }
    std::int32_t SavePicture(const std::string& file) override {
        pictureFile = file;
        return pictureNumber;
    }
    std::int32_t PictureResult(std::int32_t, std::string& file) override {
        file = pictureFile;
        return pictureResult;
    }
    void Prepare(const Scene& scene, const std::string& folder, std::string& log) override;
    void Release() override { ++releases; }
    RenderOutcome Render(std::uintptr_t window, const Scene& scene, std::int32_t camera) override;

    // Answers.
    int hardware = 1;
    int useCardResult = 0;
    RenderOutcome renderResult = RenderOutcome::Drawn;
    std::string prepareLog;  // appended to the engine's log by Prepare
    std::int32_t pictureNumber = 1;
    std::int32_t pictureResult = 0;

    // What was asked.
    int prepares = 0, releases = 0, renders = 0;
    std::string preparedFolder;
    std::size_t preparedObjects = 0;
    std::uint64_t frameAtLastRender = 0;
    std::int32_t lastCamera = 0;
    bool cardOn = false;
    int width = 0, height = 0, pixels = 0;
    double haze = 0;
    bool orbits = false, labels = false;
    std::string pictureFile;
};

}  // namespace state3d
