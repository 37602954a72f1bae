// The reference of the start-up benchmark: a bare QQuickWidget showing one QML text, at the size
// of the player's window.

#include <QApplication>
#include <QQuickWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QQuickWidget view;
    view.setResizeMode(QQuickWidget::SizeRootObjectToView);
    view.setSource(QUrl("qrc:/bare/text.qml"));
    view.resize(1024, 708);
    view.show();
    return app.exec();
}
