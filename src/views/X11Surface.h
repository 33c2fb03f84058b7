#pragma once

#include <QRect>
#include <cstddef>
#include <cstdint>
#include <memory>

class QWidget;

namespace quavelin {

// Puts pixels straight onto a top-level widget's X window, past the toolkit's painting: the
// meters change part of the face forty times a second, and a paint event with its backing-store
// round trip costs several times the drawing itself. What is put here is not in the widget's
// backing store, so the owner puts it again whenever the window is exposed.
//
// Only for a window of depth 24 whose pixels are stored as 32-bit xRGB in this machine's byte
// order, the usual case (the top byte is ignored, so whatever it holds the face stays opaque);
// anywhere else create() gives null and the window paints as usual.
class X11Surface
{
public:
    // Null unless the application runs on X11 and the window's visual takes our pixels as they
    // are. Creates the window's native handle; asks the server once about the window. A
    // `requestLimit` in bytes, when given, makes requests smaller than the server's limit.
    static std::unique_ptr<X11Surface> create(QWidget &window, size_t requestLimit = 0);
    ~X11Surface();
    X11Surface(const X11Surface &) = delete;
    X11Surface &operator=(const X11Surface &) = delete;

    // Puts `area` (device pixels, within the window) of a picture of 0xffRRGGBB pixels whose
    // row y starts at pixels + y * stride, in as many requests as the server's size limit needs.
    void put(const uint32_t *pixels, int stride, QRect area);
    // Sends what has been put.
    void flush();
    // The native window the pixels go to.
    [[nodiscard]] uintptr_t window() const;

private:
    struct Connection;
    explicit X11Surface(std::unique_ptr<Connection> connection);

    std::unique_ptr<Connection> m_x;
};

} // namespace quavelin
