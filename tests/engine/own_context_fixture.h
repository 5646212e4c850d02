// A fixture with an OpenGL 3.3 core context of its own, current on an
// offscreen surface for each test; the test is skipped where none can be
// made (no display).
#pragma once

#include <gtest/gtest.h>

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>

class OwnContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        QSurfaceFormat format;
        format.setVersion(3, 3);
        format.setProfile(QSurfaceFormat::CoreProfile);
        context_.setFormat(format);
        surface_.setFormat(format);
        surface_.create();
        if (!context_.create() || !context_.makeCurrent(&surface_)) GTEST_SKIP() << "no OpenGL context";
    }
    void TearDown() override { context_.doneCurrent(); }
    QOpenGLExtraFunctions& Gl() { return *context_.extraFunctions(); }

    QOffscreenSurface surface_;
    QOpenGLContext context_;
};
