// The modal boxes, the relaunch and the application's end, behind one
// interface so that tests can replace them with a recorder.
//
// The Qt implementation runs each box in a nested event loop, so timers and
// paints of the main window still arrive while it is open.
#pragma once

#include <QString>

class QWidget;

class TPlatform {
public:
    virtual ~TPlatform() = default;
    // A simple message with an OK button.
    virtual void ShowMessage(const QString& text) = 0;
    // A message box with a caption, the warning icon and an OK button.
    virtual void WarningBox(const QString& text, const QString& caption) = 0;
    // A Yes/No confirmation with the question icon; true for Yes.
    virtual bool Confirm(const QString& text) = 0;
    // Start this program's own executable anew, in the same working directory.
    virtual void Relaunch() = 0;
    // Tell the application to end its message loop.
    virtual void Terminate() = 0;
};

// The real boxes, owned by the given window.
class TQtPlatform : public TPlatform {
public:
    explicit TQtPlatform(QWidget* owner) : owner_(owner) {}
    void ShowMessage(const QString& text) override;
    void WarningBox(const QString& text, const QString& caption) override;
    bool Confirm(const QString& text) override;
    void Relaunch() override;
    void Terminate() override;

private:
    QWidget* owner_;
};

// True where the window system gives a maximised window its size itself and
// takes no other (a Wayland compositor: a size set against it ends the
// program with a protocol error). An X server without a window manager
// leaves a maximised window at the size it had.
bool WindowSystemSizesMaximisedWindows();
