#pragma once

#include <QLabel>
#include <QNetworkAccessManager>
#include <QPointer>

#include <string>
#include <vector>

class QNetworkReply;

namespace Core::Networking {

// Loads pictures from web addresses into labels, one at a time and in the order asked for:
// each picture is scaled to fit its label and cut to a rounded rectangle (an ellipse with
// radius 0). A label destroyed meanwhile is skipped; a request that fails or never answers, or
// whose picture is too large, leaves its label as it was and lets the queue go on.
class PicsLoader {
public:
    struct Task {
        std::string url;
        QPointer<QLabel> label;
        int radius = 0;
    };

    PicsLoader() = delete;

    static void DisplayPic(std::string url, QPointer<QLabel> label, int radius);
    static void StartNewTask();
    // Only queued tasks go; the one under way is not affected.
    static void RemoveTask(std::string url);

private:
    static void ShowPicture(QNetworkReply* reply, const QPointer<QLabel>& label, int radius);
    static QNetworkAccessManager* NetworkAccessManager();

    static std::vector<Task> sTasks;
    static bool sDownloadingNow;
    // Made on first use, when the application object exists, and destroyed with it.
    static QPointer<QNetworkAccessManager> sNetworkAccessManager;
};

} // namespace Core::Networking
