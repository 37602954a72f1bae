// Loads a 3,000-track music list into the now-playing list model bound to a ListView of
// PlayableMusicTrack, announced row by row as the model does, and the same rows through one model
// reset into the same view as the reference, in turns. Prints the ratio of the two times up to the
// first frame that shows the rows, the longest stall of the GUI thread and the memory the rows
// add. Exits with 1 when a target is missed.

#include "ui/list_models/PlaybackTracksModel.h"
#include "ui/ui_kit/UiKit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QIdentityProxyModel>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <unistd.h>
#include <vector>

using UI::ListModels::PlaybackTracksModel;
using Core::DataTypes::Playback::Track;

namespace {

constexpr int kTracks = 3000;
constexpr int kScreenful = 20;
constexpr int kRounds = 5;
constexpr double kTargetRatio = 3.0;
constexpr double kStallLimitMs = 200.0;

const char* const kDocument = R"(
import QtQuick 2.15
import "../ui_kit/view_delegates"

Rectangle {
    color: UiKit.screenBackgroundColor

    ListView {
        objectName: "listView"
        anchors.fill: parent
        clip: true

        delegate: PlayableMusicTrack {
            width: ListView.view.width
            height: 62
        }
    }
}
)";

// As the service sends them: the author in the name, split off by the model.
std::vector<Track> MusicList()
{
    std::vector<Track> tracks;
    for (int n = 0; n < kTracks; ++n) {
        Track track;
        track.id = 7'000'000'000 + n;
        track.path = "music/" + std::to_string(n) + ".mp3";
        track.name = "Исполнитель " + std::to_string(n % 300) + " - Песня номер " + std::to_string(n);
        track.image = "https://127.0.0.1/covers/" + std::to_string(n) + ".jpg";
        track.md5 = "0123456789abcdef0123456789abcdef";
        track.content_type = Core::DataTypes::Playback::Music;
        track.file_size_bytes = 5'000'000 + n;
        tracks.push_back(track);
    }
    return tracks;
}

// Memory that malloc has handed out and not taken back.
long HeapInUseKb()
{
    return static_cast<long>(mallinfo2().uordblks / 1024);
}

long ResidentKb()
{
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> pages = statm.readAll().split(' ');
    return pages.size() > 1 ? pages.at(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// The longest time the GUI thread did not come back to its event loop, seen by a 1 ms timer.
class StallWatch {
public:
    StallWatch()
    {
        mTimer.setTimerType(Qt::PreciseTimer);
        mTimer.setInterval(1);
        QObject::connect(&mTimer, &QTimer::timeout, [this] {
            mLongest = std::max(mLongest, mSinceTick.nsecsElapsed() / 1e6);
            mSinceTick.start();
        });
    }
    void Start()
    {
        mLongest = 0;
        mSinceTick.start();
        mTimer.start();
    }
    double Stop()
    {
        mTimer.stop();
        return std::max(mLongest, mSinceTick.nsecsElapsed() / 1e6);
    }

private:
    QTimer mTimer;
    QElapsedTimer mSinceTick;
    double mLongest = 0;
};

struct Load {
    double ms = 0;
    double stallMs = 0;
};

class NowPlayingList {
public:
    NowPlayingList()
    {
        UI::UiKit::GetInstance()->ServeTo(mWidget.engine());
        mWidget.setResizeMode(QQuickWidget::SizeRootObjectToView);
        mWidget.resize(1024, 708);
        auto* component = new QQmlComponent(mWidget.engine(), &mWidget);
        // An address among the resources, so that the document imports the delegates as the
        // screens' documents do.
        component->setData(kDocument, QUrl("qrc:/bench/now_playing_list.qml"));
        mWidget.setContent(component->url(), component, component->create(mWidget.rootContext()));
        mListView = mWidget.rootObject()->findChild<QQuickItem*>("listView");
        mWidget.show();
        mShown = QTest::qWaitForWindowExposed(&mWidget) && mListView;
    }

    bool Shown() const
    {
        return mShown;
    }

    void Bind(QAbstractItemModel* model)
    {
        mListView->setProperty("model", QVariant::fromValue<QObject*>(model));
        Settle();
    }

    int Rows() const
    {
        return mListView->property("count").toInt();
    }

    // Times `load` up to the end of the first frame drawn after it.
    template <typename Work>
    Load Time(Work load)
    {
        QSignalSpy rendered(mWidget.quickWindow(), &QQuickWindow::afterRendering);
        StallWatch stalls;
        QElapsedTimer timer;
        stalls.Start();
        timer.start();
        load();
        while (rendered.isEmpty())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        return {timer.nsecsElapsed() / 1e6, stalls.Stop()};
    }

    void Settle()
    {
        QSignalSpy rendered(mWidget.quickWindow(), &QQuickWindow::afterRendering);
        mWidget.quickWindow()->update();
        rendered.wait(2000);
        QTest::qWait(50);
    }

private:
    QQuickWidget mWidget;
    QQuickItem* mListView = nullptr;
    bool mShown = false;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    UI::UiKit::GetInstance()->SetDeviceType(UI::UiKit::Desktop);
    NowPlayingList list;
    if (!list.Shown()) {
        std::printf("the list document did not load\n");
        return 1;
    }
    const std::vector<Track> tracks = MusicList();

    // The first screenful of rows ever shown compiles the delegate's documents and fills the
    // caches of the scene, once per process and whatever the number of rows: it is measured on
    // its own.
    PlaybackTracksModel firstScreen;
    list.Bind(&firstScreen);
    const Load firstShown = list.Time(
        [&] { firstScreen.loadTracks(std::vector<Track>(tracks.begin(), tracks.begin() + kScreenful)); });

    PlaybackTracksModel rowByRow;
    QIdentityProxyModel resetting;
    std::vector<double> rowByRowMs, resetMs;
    double longestStallMs = 0, longestResetStallMs = 0;
    long addedKb = 0, addedHeapKb = 0;
    for (int round = 0; round < kRounds; ++round) {
        rowByRow.clearModel();
        list.Bind(&rowByRow);
        // Free memory goes back to the system first, so that the rows show in the resident size.
        malloc_trim(0);
        const long beforeKb = ResidentKb(), beforeHeapKb = HeapInUseKb();
        const Load load = list.Time([&] { rowByRow.loadTracks(tracks); });
        list.Settle();
        if (round == 0) {
            addedKb = ResidentKb() - beforeKb;
            addedHeapKb = HeapInUseKb() - beforeHeapKb;
        }
        if (list.Rows() != kTracks) {
            std::printf("the list shows %d rows, not %d\n", list.Rows(), kTracks);
            return 1;
        }
        rowByRowMs.push_back(load.ms);
        longestStallMs = std::max(longestStallMs, load.stallMs);

        // The reference: the same rows, loaded into a model the view does not see, reach the view
        // as one reset.
        resetting.setSourceModel(nullptr);
        list.Bind(&resetting);
        PlaybackTracksModel source;
        const Load reset = list.Time([&] {
            source.loadTracks(tracks);
            resetting.setSourceModel(&source);
        });
        list.Settle();
        resetting.setSourceModel(nullptr);
        resetMs.push_back(reset.ms);
        longestResetStallMs = std::max(longestResetStallMs, reset.stallMs);
    }

    const double ratio = Median(rowByRowMs) / Median(resetMs);
    const bool ratioMet = ratio <= kTargetRatio;
    const bool stallMet = longestStallMs <= kStallLimitMs;
    std::printf("%d tracks, median of %d rounds to the first frame: row by row %8.2f ms  one reset %8.2f ms  "
                "ratio %5.2f  (target %.1f) %s\n",
                kTracks, kRounds, Median(rowByRowMs), Median(resetMs), ratio, kTargetRatio,
                ratioMet ? "ok" : "MISSED");
    std::printf("longest GUI stall: row by row %8.2f ms  (limit %.0f ms) %s;  one reset %8.2f ms\n", longestStallMs,
                kStallLimitMs, stallMet ? "ok" : "MISSED", longestResetStallMs);
    std::printf("first %d rows ever shown in the process: stall %8.2f ms\n", kScreenful, firstShown.stallMs);
    std::printf("memory added by the %d rows and their view: resident %8.1f MB, heap in use %8.1f MB\n", kTracks,
                addedKb / 1024.0, addedHeapKb / 1024.0);
    return ratioMet && stallMet ? 0 : 1;
}
