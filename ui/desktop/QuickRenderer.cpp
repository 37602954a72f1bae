#include "ui/desktop/QuickRenderer.h"

#include <QByteArray>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QtGlobal>

namespace UI::Desktop {

namespace {

// The name OpenGL gives its renderer ("llvmpipe (LLVM 15.0.6, 256 bits)"); empty without OpenGL.
QByteArray OpenGlRenderer()
{
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface))
        return {};
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    const QByteArray renderer(name ? name : "");
    context.doneCurrent();
    return renderer;
}

} // namespace

void ChooseQuickRenderer()
{
    const QByteArray forced = qgetenv("QT_QUICK_BACKEND");
    if (forced == "opengl") {
        // Qt knows OpenGL by an empty name only.
        qunsetenv("QT_QUICK_BACKEND");
        return;
    }
    if (!forced.isEmpty())
        return;
    const QByteArray renderer = OpenGlRenderer();
    if (renderer.isEmpty() || renderer.contains("llvmpipe") || renderer.contains("softpipe")
        || renderer.contains("swrast"))
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
}

} // namespace UI::Desktop
