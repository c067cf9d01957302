#pragma once

// What a short-lived desktop-OpenGL context on an offscreen surface reports, without touching any
// window: the four strings of glGetString, or the step that failed (no GUI application, no OpenGL
// on the platform).

#include <QString>

namespace appservices {

struct OpenGLProbe {
    // Empty when the context answered; else the failure ("failed to create OpenGL context", ...).
    QString failure;
    QString vendor;
    QString renderer;
    QString version;
    QString extensions;
    // At least one string was read.
    bool answered() const
    {
        return !vendor.isEmpty() || !renderer.isEmpty() || !version.isEmpty() || !extensions.isEmpty();
    }
};

OpenGLProbe probeOpenGL();

} // namespace appservices
