// Pictures put straight into a window of this program's X display, from the
// presenter's own thread.
//
// The GUI toolkit's window system objects belong to the GUI thread, so the
// presenter talks to the X server over a connection of its own and hands
// it each picture through shared memory: the server copies it into the
// window without it passing through the socket. Two images take turns, so
// the one being painted is never the one the server may still be reading.
#pragma once

#include <QImage>
#include <QSize>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace state3d::render {

class X11Picture {
public:
    X11Picture();
    ~X11Picture();
    X11Picture(const X11Picture&) = delete;
    X11Picture& operator=(const X11Picture&) = delete;

    // True when this build can put pictures into X windows and the program
    // runs on an X display; asked on the GUI thread.
    static bool Available();
    // The name of the display the GUI toolkit is connected to; GUI thread.
    static std::string DisplayName();
    // Waits until the X server has done what the GUI toolkit asked of it so
    // far (a window made), without handling any of its events; GUI thread.
    static void SyncGuiRequests();

    // Connects to the display, once; false when the server offers no
    // shared memory.
    bool Connect(const std::string& display);
    // Takes the window; false when its pixels are not 32-bit xRGB.
    bool Open(std::uintptr_t window);
    // Lets go of the window (the connection stays).
    void Close();

    // The image to paint the next picture into, of `size`, rows from the
    // top, each pixel 0xffRRGGBB; null when it cannot be had.
    QImage* Canvas(QSize size);
    // Puts the canvas into the window and waits until the server has
    // copied it; the canvas becomes the picture on screen.
    bool Show();
    // Puts the picture on screen again (part of the window was uncovered).
    bool ShowAgain();
    // True when the window is mapped and on screen (a round trip).
    bool Viewable();

private:
    struct Image;
    bool Put(Image& image);

    struct Connection;
    std::unique_ptr<Connection> x_;
    std::array<std::unique_ptr<Image>, 2> images_;
    int canvas_ = 0;    // the image painted next
    int onScreen_ = -1;  // the image last put, -1: none
};

}  // namespace state3d::render
