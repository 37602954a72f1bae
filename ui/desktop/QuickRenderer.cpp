#include "ui/desktop/QuickRenderer.h"

#include <QByteArray>
#include <QDir>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QtGlobal>

namespace UI::Desktop {

namespace {

// Hardware OpenGL needs a device of the graphics card (Mesa's drivers open one below /dev/dri,
// NVIDIA's its own). Without one OpenGL can only be drawn in software, and asking OpenGL for its
// renderer costs what loading it costs: about a sixth of a second with llvmpipe, at every start.
bool HasGraphicsDevice()
{
    return QDir(QStringLiteral("/dev/dri")).exists()
        || !QDir(QStringLiteral("/dev")).entryList({QStringLiteral("nvidia*")}, QDir::System).isEmpty();
}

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

bool DrawnInSoftware(const QByteArray& renderer)
{
    return renderer.isEmpty() || renderer.contains("llvmpipe") || renderer.contains("softpipe")
        || renderer.contains("swrast") || renderer.contains("Software Rasterizer")
        || renderer.contains("Microsoft Basic Render Driver");
}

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
    if (!HasGraphicsDevice() || DrawnInSoftware(OpenGlRenderer()))
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
}

} // namespace UI::Desktop
