#pragma once

#include <QLabel>

namespace UI::Desktop {

// The badge over a track that a user of the service uploaded: a translucent frameless tool
// window of the full-screen window, in the top right corner of that window's screen.
class UploadedByUserWidget : public QLabel {
public:
    explicit UploadedByUserWidget(QWidget* parent);

    void Reposition();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

} // namespace UI::Desktop
