/*
 * Sets the look and size of the badge once, in the constructor, and leaves its place to
 * Reposition, which runs again after each resize and show event.
 */
#include "ui/desktop/UploadedByUserWidget.h"

#include <QFont>
#include <QGraphicsOpacityEffect>
#include <QScreen>
#include <QWindow>

namespace UI::Desktop {

UploadedByUserWidget::UploadedByUserWidget(QWidget* parent) : QLabel(parent)
{
    setText(" загружено пользователем ");
    setFont(QFont("Roboto", 24));
    setAlignment(Qt::AlignCenter);
    setStyleSheet("QLabel { background-color: white; color: black; padding: 8px; border-radius: 8px; }");
    auto* opacity = new QGraphicsOpacityEffect(this);
    opacity->setOpacity(0.25);
    setGraphicsEffect(opacity);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The full-screen window keeps the keyboard, so that the next key still closes it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Comes after the text, font and padding, since the size follows from them.
    adjustSize();
}

void UploadedByUserWidget::Reposition()
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    // Until the parent has a native window there is no handle to ask, so QWidget::screen() answers
    // instead.
    QScreen* screen = parent->windowHandle() ? parent->windowHandle()->screen() : parent->screen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // Global coordinates, as a tool window is top-level: on a screen 1920 wide at x 0, a badge 400
    // wide goes to x 1499, y 20.
    move(area.x() + area.width() - width() - 21, area.y() + 20);
}

void UploadedByUserWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Reposition();
}

void UploadedByUserWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Reposition();
}

} // namespace UI::Desktop
