/*
 * Paints frames into shared memory and has the X server copy them into a window, over a connection
 * separate from Qt's. Connect comes first, then Open for a window; after that each frame is a
 * Canvas call, painting, and Show, which swaps the two images. ShowAgain repeats the last picture
 * shown without disturbing the one being painted. Close drops the images and the window but keeps
 * the connection, so that another window can be opened. Built without X11, the same methods do
 * nothing and report failure.
 */
#include "state3d/render/x11_picture.h"

#if STATE3D_HAVE_X11

// Qt's headers first: Xlib's macros (None, Bool, Status) would break them.
#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace state3d::render {

// The connection and the window now open on it. A window of 0 means none, which is what the
// drawing methods test.
struct X11Picture::Connection {
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    Visual* visual = nullptr;
    int depth = 0;
    // The window itself is only forgotten, not destroyed, since it was made elsewhere. Clearing gc
    // lets the destructor call this again without freeing it twice.
    void LetGoOfWindow() {
        if (gc) XFreeGC(display, gc);
        gc = nullptr;
        window = 0;
    }
    ~Connection() {
        LetGoOfWindow();
        if (display) XCloseDisplay(display);
    }
};

// One shared memory picture. A non-null `image` means that the server has been asked to attach the
// segment, so Canvas clears it on its failure paths, after cleaning up there, to keep the
// destructor from detaching what was never attached.
struct X11Picture::Image {
    Display* display = nullptr;
    XImage* image = nullptr;
    XShmSegmentInfo shm{};
    QImage view;  // the shared memory seen as a QImage
    ~Image() {
        if (!image) return;
        XShmDetach(display, &shm);
        XSync(display, False);
        // The pixels are shared memory, released by shmdt below, so the XImage must not hold them
        // when it is destroyed.
        image->data = nullptr;
        XDestroyImage(image);
        shmdt(shm.shmaddr);
    }
};

X11Picture::X11Picture() = default;
X11Picture::~X11Picture() {
    // Images go before the connection, because their destructor still talks to the server over its
    // display.
    for (auto& image : images_) image.reset();
    x_.reset();
}

bool X11Picture::Available() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr && x11->display() != nullptr;
}

std::string X11Picture::DisplayName() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->display() == nullptr) return {};
    return DisplayString(x11->display());
}

// Requests sent over two connections have no order between them, so a window that Qt has just made
// may be unknown to the server when Open asks about it, unless this has returned first.
void X11Picture::SyncGuiRequests() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 != nullptr && x11->display() != nullptr) XSync(x11->display(), False);
}

// Once connected, later calls return true without looking at `display`. The connection is kept
// only if the shared memory extension is there; otherwise it closes as `x` goes out of scope.
bool X11Picture::Connect(const std::string& display) {
    if (x_) return true;
    auto x = std::make_unique<Connection>();
    x->display = XOpenDisplay(display.c_str());
    if (!x->display || !XShmQueryExtension(x->display)) return false;
    x_ = std::move(x);
    return true;
}

bool X11Picture::Open(std::uintptr_t window) {
    Close();
    if (!x_) return false;
    XWindowAttributes a;
    if (!XGetWindowAttributes(x_->display, static_cast<Window>(window), &a)) return false;
    // Pixels as QImage's 32-bit RGB keeps them, in the server's byte order.
    const bool xrgb = a.depth == 24 && a.visual->red_mask == 0xff0000 && a.visual->green_mask == 0xff00 &&
                      a.visual->blue_mask == 0xff && ImageByteOrder(x_->display) == LSBFirst;
    if (!xrgb) return false;
    // Set only after the checks, so a refused window leaves none open and Canvas and Show fail.
    x_->window = static_cast<Window>(window);
    x_->visual = a.visual;
    x_->depth = a.depth;
    x_->gc = XCreateGC(x_->display, x_->window, 0, nullptr);
    return true;
}

void X11Picture::Close() {
    // The images were made for this window's visual and depth, so they do not outlive it.
    for (auto& image : images_) image.reset();
    if (x_) x_->LetGoOfWindow();
    onScreen_ = -1;
}

// The returned pointer holds until the image is replaced for another size or Close is called. Only
// the slot whose turn it is gets resized; the other keeps its old size, so ShowAgain still works
// while a new size is being painted.
QImage* X11Picture::Canvas(QSize size) {
    if (!x_ || !x_->window || size.isEmpty()) return nullptr;
    std::unique_ptr<Image>& slot = images_[canvas_];
    if (slot && slot->view.size() == size) return &slot->view;
    if (onScreen_ == canvas_) onScreen_ = -1;
    slot.reset();
    auto image = std::make_unique<Image>();
    image->display = x_->display;
    image->image = XShmCreateImage(x_->display, x_->visual, static_cast<unsigned>(x_->depth), ZPixmap, nullptr,
                                   &image->shm, static_cast<unsigned>(size.width()),
                                   static_cast<unsigned>(size.height()));
    if (!image->image) return nullptr;
    // Pixels of depth 24 may be stored in 24 or 32 bits; Format_RGB32 needs 32.
    if (image->image->bits_per_pixel != 32) {
        XDestroyImage(image->image);
        image->image = nullptr;
        return nullptr;
    }
    // Uses Xlib's own row length, which may include padding. At 1920 x 1080 with rows of 7680
    // bytes this is 8294400 bytes.
    const size_t bytes = static_cast<size_t>(image->image->bytes_per_line) * static_cast<size_t>(size.height());
    image->shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (image->shm.shmid < 0) {
        XDestroyImage(image->image);
        image->image = nullptr;
        return nullptr;
    }
    image->shm.shmaddr = image->image->data = static_cast<char*>(shmat(image->shm.shmid, nullptr, 0));
    image->shm.readOnly = True;
    const bool attached = image->shm.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(x_->display, &image->shm);
    // XShmAttach only queues a request. The server has to handle it before the segment is marked
    // for removal, since attaching to a marked segment does not work on every system.
    XSync(x_->display, False);
    // Marked for removal now: it goes when both sides have let go of it.
    shmctl(image->shm.shmid, IPC_RMID, nullptr);
    if (!attached) {
        if (image->shm.shmaddr != reinterpret_cast<char*>(-1)) shmdt(image->shm.shmaddr);
        image->image->data = nullptr;
        XDestroyImage(image->image);
        image->image = nullptr;
        return nullptr;
    }
    image->view = QImage(reinterpret_cast<uchar*>(image->image->data), size.width(), size.height(),
                         image->image->bytes_per_line, QImage::Format_RGB32);
    slot = std::move(image);
    return &slot->view;
}

bool X11Picture::Put(Image& image) {
    XShmPutImage(x_->display, x_->window, x_->gc, image.image, 0, 0, 0, 0,
                 static_cast<unsigned>(image.view.width()), static_cast<unsigned>(image.view.height()), False);
    // Once the server answers, it has copied the picture into the window.
    XSync(x_->display, False);
    return true;
}

// If canvas_ is 0, slot 0 goes on screen and slot 1 becomes the next canvas; the following Show
// swaps them back.
bool X11Picture::Show() {
    if (!x_ || !x_->window || !images_[canvas_]) return false;
    Put(*images_[canvas_]);
    onScreen_ = canvas_;
    canvas_ = 1 - canvas_;
    return true;
}

bool X11Picture::ShowAgain() {
    if (!x_ || !x_->window || onScreen_ < 0 || !images_[onScreen_]) return false;
    return Put(*images_[onScreen_]);
}

// IsViewable also requires every ancestor window to be mapped, but a window covered by others
// still counts.
bool X11Picture::Viewable() {
    XWindowAttributes a;
    return x_ && x_->window && XGetWindowAttributes(x_->display, x_->window, &a) && a.map_state == IsViewable;
}

}  // namespace state3d::render

#else  // without X11: the presenter shows frames on the GUI thread

namespace state3d::render {

// Empty but complete, so that the unique_ptr members can be destroyed in this build too.
struct X11Picture::Connection {};
struct X11Picture::Image {};
X11Picture::X11Picture() = default;
X11Picture::~X11Picture() = default;
bool X11Picture::Available() { return false; }
std::string X11Picture::DisplayName() { return {}; }
void X11Picture::SyncGuiRequests() {}
bool X11Picture::Connect(const std::string&) { return false; }
bool X11Picture::Open(std::uintptr_t) { return false; }
void X11Picture::Close() {}
QImage* X11Picture::Canvas(QSize) { return nullptr; }
bool X11Picture::Show() { return false; }
bool X11Picture::ShowAgain() { return false; }
bool X11Picture::Viewable() { return false; }
bool X11Picture::Put(Image&) { return false; }

}  // namespace state3d::render

#endif
