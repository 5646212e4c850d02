// A fixture for tests of the main window: a fresh working folder of its own
// (RunFolder: "Kretsi.ini" is the test's own), a reset recording engine and
// a recording platform. The form is made by MakeForm once the test has put
// its settings file in place, since the window reads it at creation.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QTimer>
#include <memory>

#include "app/kretsora3dUnit.h"
#include "tests/support/recording_engine.h"
#include "tests/support/recording_platform.h"
#include "tests/support/run_folder.h"

class FormTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(runFolder.IsValid());
        rec::Reset();
        ResetUnitState();
        SetRandomSource({});
    }
    void TearDown() override {
        form.reset();
        SetRandomSource({});
    }

    // Writes "Kretsi.ini" in the working folder with exactly these bytes.
    void WriteSettings(const QByteArray& bytes) { ASSERT_TRUE(runFolder.WriteSettings(bytes)); }
    QByteArray ReadSettings() { return runFolder.ReadSettings(); }

    TKretsoraForm& MakeForm() {
        form = std::make_unique<TKretsoraForm>(&platform);
        FormMade();
        return *form;
    }
    // What a fixture sets on top of the start state once the window's
    // creation has reset it.
    virtual void FormMade() {}

    // The form with its scene started on a loaded world, its timers stopped
    // so that the test drives the passes and the fact events itself, and an
    // empty engine log.
    TKretsoraForm& ReadyForm() {
        MakeForm();
        rec::Config().worldLoaded = true;
        form->CameraHandle = rec::kCamera;
        form->StartScene(form.get());
        form->Timer2->stop();
        form->Timerfact->stop();
        rec::ClearLog();
        return *form;
    }

    // The started form shown on a 1280 x 1024 screen, its controls laid out.
    TKretsoraForm& ShownForm() {
        ReadyForm();
        form->setGeometry(0, 0, 1280, 1024);
        form->show();
        QCoreApplication::processEvents();
        return *form;
    }

    // Creates the form and runs the first paint (world load and scene start)
    // directly, without the event loop.
    TKretsoraForm& StartedForm() {
        MakeForm();
        form->FormPaint(form.get());
        return *form;
    }

    RunFolder runFolder;  // the working directory while the test runs
    RecordingPlatform platform;
    std::unique_ptr<TKretsoraForm> form;
};
