// A platform for tests: records every box, relaunch and end request, and
// answers confirmations with Yes or No as the test says.
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/platform.h"

class RecordingPlatform : public TPlatform {
public:
    struct Box {
        std::string kind;     // "message", "warning" or "confirm"
        QString text;
        QString caption;
    };
    std::vector<Box> boxes;
    int relaunches = 0;
    int terminations = 0;
    bool answerYes = true;
    // Runs while a box is "open": what the test lets happen meanwhile. Like
    // a real box, this one delivers no paint of the main window, neither
    // while it is open nor when it closes.
    std::function<void()> whileOpen;

    void ShowMessage(const QString& text) override { open({"message", text, {}}); }
    void WarningBox(const QString& text, const QString& caption) override { open({"warning", text, caption}); }
    bool Confirm(const QString& text) override {
        open({"confirm", text, {}});
        return answerYes;
    }
    void Relaunch() override { ++relaunches; }
    void Terminate() override { ++terminations; }

    // The texts of all boxes shown so far.
    std::vector<QString> Texts() const {
        std::vector<QString> out;
        for (const Box& b : boxes) out.push_back(b.text);
        return out;
    }

private:
    void open(Box box) {
        boxes.push_back(std::move(box));
        if (whileOpen) whileOpen();
    }
};
