#include "views/X11Surface.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <vector>
#include <xcb/xcb.h>

namespace quavelin {

namespace {

constexpr size_t kPutImageHeader = 24; // bytes of a PutImage request before its pixels

// The visual with this id among the screens' depths, or null.
const xcb_visualtype_t *findVisual(const xcb_setup_t *setup, xcb_visualid_t id)
{
    for (auto screen = xcb_setup_roots_iterator(setup); screen.rem; xcb_screen_next(&screen)) {
        for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem;
             xcb_depth_next(&depth)) {
            for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem;
                 xcb_visualtype_next(&visual)) {
                if (visual.data->visual_id == id)
                    return visual.data;
            }
        }
    }
    return nullptr;
}

// Whether images of this depth are stored as 32 bits a pixel.
bool thirtyTwoBitsAPixel(const xcb_setup_t *setup, uint8_t depth)
{
    const xcb_format_t *formats = xcb_setup_pixmap_formats(setup);
    const int count = xcb_setup_pixmap_formats_length(setup);
    return std::any_of(formats, formats + count, [depth](const xcb_format_t &format) {
        return format.depth == depth && format.bits_per_pixel == 32;
    });
}

} // namespace

struct X11Surface::Connection
{
    xcb_connection_t *connection = nullptr;
    xcb_window_t window = 0;
    xcb_gcontext_t gc = 0;
    uint8_t depth = 0;
    size_t maxRequestBytes = 0;
    std::vector<uint32_t> rows; // the rows of one request, packed
};

std::unique_ptr<X11Surface> X11Surface::create(QWidget &window, size_t requestLimit)
{
    const auto *x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection || xcb_connection_has_error(connection))
        return nullptr;
    const auto id = static_cast<xcb_window_t>(window.winId());
    if (id == 0)
        return nullptr;

    xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, id), nullptr);
    xcb_get_geometry_reply_t *geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
    const xcb_setup_t *setup = xcb_get_setup(connection);
    bool usable = attributes && geometry && setup;
    if (usable) {
        const xcb_visualtype_t *visual = findVisual(setup, attributes->visual);
        const uint8_t hostOrder = std::endian::native == std::endian::little
            ? XCB_IMAGE_ORDER_LSB_FIRST
            : XCB_IMAGE_ORDER_MSB_FIRST;
        usable = visual && visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR
            && visual->red_mask == 0xff0000 && visual->green_mask == 0x00ff00
            && visual->blue_mask == 0x0000ff && geometry->depth == 24
            && thirtyTwoBitsAPixel(setup, geometry->depth) && setup->image_byte_order == hostOrder;
    }
    auto x = std::make_unique<Connection>();
    if (usable) {
        x->connection = connection;
        x->window = id;
        x->depth = geometry->depth;
        x->maxRequestBytes = size_t(xcb_get_maximum_request_length(connection)) * 4;
        if (requestLimit > 0)
            x->maxRequestBytes = std::min(x->maxRequestBytes, requestLimit);
    }
    std::free(attributes);
    std::free(geometry);
    if (!usable || x->maxRequestBytes <= kPutImageHeader + 4)
        return nullptr;
    x->gc = xcb_generate_id(connection);
    xcb_create_gc(connection, x->gc, id, 0, nullptr);
    return std::unique_ptr<X11Surface>(new X11Surface(std::move(x)));
}

X11Surface::X11Surface(std::unique_ptr<Connection> connection)
    : m_x(std::move(connection))
{ }

X11Surface::~X11Surface()
{
    if (!xcb_connection_has_error(m_x->connection))
        xcb_free_gc(m_x->connection, m_x->gc);
}

void X11Surface::put(const uint32_t *pixels, int stride, QRect area)
{
    if (area.isEmpty() || xcb_connection_has_error(m_x->connection))
        return;
    const auto width = static_cast<size_t>(area.width());
    // A row wider than one request takes goes in two halves.
    if (kPutImageHeader + 4 * width > m_x->maxRequestBytes) {
        const int half = area.width() / 2;
        put(pixels, stride, area.adjusted(0, 0, -(area.width() - half), 0));
        put(pixels, stride, area.adjusted(half, 0, 0, 0));
        return;
    }
    // As many whole rows a request as the server takes.
    const int rowsPerRequest =
        static_cast<int>((m_x->maxRequestBytes - kPutImageHeader) / (4 * width));
    for (int top = area.top(); top <= area.bottom(); top += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, area.bottom() + 1 - top);
        m_x->rows.resize(width * static_cast<size_t>(rows));
        for (int r = 0; r < rows; ++r)
            std::copy_n(pixels + static_cast<ptrdiff_t>(top + r) * stride + area.left(), width,
                        m_x->rows.begin() + static_cast<ptrdiff_t>(width) * r);
        xcb_put_image(m_x->connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_x->window, m_x->gc,
                      static_cast<uint16_t>(width), static_cast<uint16_t>(rows),
                      static_cast<int16_t>(area.left()), static_cast<int16_t>(top), 0, m_x->depth,
                      static_cast<uint32_t>(m_x->rows.size() * 4),
                      reinterpret_cast<const uint8_t *>(m_x->rows.data()));
    }
}

void X11Surface::flush()
{
    xcb_flush(m_x->connection);
}

uintptr_t X11Surface::window() const
{
    return m_x->window;
}

} // namespace quavelin
