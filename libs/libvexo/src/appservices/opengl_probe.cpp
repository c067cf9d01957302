/*
 * Creates a temporary OpenGL context, makes it current on an offscreen surface and copies out its
 * description strings. Each step depends on the one before, so the first failure is noted in the
 * result and ends the probe. Context and surface are local and vanish on return.
 */
#include "appservices/opengl_probe.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>

#include <memory>

#include "core/x11_connect_lock.h"

namespace appservices {
namespace {

// Needs a current context. A null answer becomes an empty string, and the text is copied, so it
// outlives the context.
QString glString(QOpenGLFunctions* functions, unsigned name)
{
    const auto* text = functions->glGetString(name);
    return text ? QString::fromLatin1(reinterpret_cast<const char*>(text)) : QString();
}

} // namespace

OpenGLProbe probeOpenGL()
{
    OpenGLProbe probe;
    // A context needs the GUI application (a headless tool has none).
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        probe.failure = QStringLiteral("failed to create OpenGL context");
        return probe;
    }
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    QOpenGLContext context;
    context.setFormat(format);
    bool created = false;
    {
        // On the offscreen platform the first context opens Qt's own X display.
        const auto opening = x11connect::lock();
        created = context.create();
    }
    if (!created) {
        probe.failure = QStringLiteral("failed to create OpenGL context");
        return probe;
    }
    auto surface = std::make_unique<QOffscreenSurface>();
    surface->setFormat(format);
    surface->create();
    // A failure here leaves nothing to release, unlike the later exits, which call doneCurrent().
    if (!context.makeCurrent(surface.get())) {
        probe.failure = QStringLiteral("failed to make OpenGL context current");
        return probe;
    }
    QOpenGLFunctions* functions = context.functions();
    if (!functions) {
        probe.failure = QStringLiteral("failed to get OpenGL functions");
        context.doneCurrent();
        return probe;
    }
    probe.vendor = glString(functions, 0x1F00);
    probe.renderer = glString(functions, 0x1F01);
    probe.version = glString(functions, 0x1F02);
    probe.extensions = glString(functions, 0x1F03);
    // Releases the context while the surface still exists.
    context.doneCurrent();
    return probe;
}

} // namespace appservices
