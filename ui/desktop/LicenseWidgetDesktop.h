#pragma once

#include "ui/desktop/BaseWidgetDesktop.h"

#include <memory>
#include <string>

namespace Core::DataTypes {
class Error;
}

namespace UI::Desktop {

// The page of the playback object's data and its licence certificate, which the service issues
// as a web address that the system's browser opens.
class LicenseWidgetDesktop : public BaseWidgetDesktop {
    Q_OBJECT

public:
    explicit LicenseWidgetDesktop(QWidget* parent = nullptr);

public slots:
    void CertificateButtonClicked();

private:
    void ConnectSignals();
    void DisplayObjectInfo();
    void ShowPreloader();
    void HidePreloader();
    bool PreloaderShown();
    void HandleCertificateUrl(std::string url);
    void HandleError(std::shared_ptr<Core::DataTypes::Error> error);
    void ShowNoCertificateDialog();
    void ShowErrorDialog(std::string message);
};

} // namespace UI::Desktop
