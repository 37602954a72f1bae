// Types the one letter that begins the most built-in cities into the city field of the
// registration screen, and the same letter into a bare document whose ListView shows the same
// cities through a QStringListModel, in turns. Times each key press up to the first frame drawn
// after it, which shows the suggestions. Prints the medians and their ratio; exits with 1 when
// the screen takes more than twice the reference's time or a key press takes 50 ms or more.

#include "core/user_environment/UserEnvironment.h"
#include "core/utilities/CitiesHelper.h"
#include "support/Screens.h"
#include "ui/desktop/EnterRegistrationDataWidgetDesktop.h"
#include "ui/ui_kit/UiKit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStringListModel>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr int kRounds = 15;
constexpr double kTargetRatio = 2.0;
constexpr double kKeyPressLimitMs = 50.0;

// A field and a list of the same size and place as on the screen, with a row that is a text.
const char* const kReference = R"(
import QtQuick 2.15
import QtQuick.Controls 2.15

Rectangle {
    color: UiKit.screenBackgroundColor

    signal textEntered(string text)

    TextField {
        objectName: "field"
        x: parent.width / 3
        y: parent.height / 2 - 56
        width: parent.width / 3
        height: 56
        onTextChanged: parent.textEntered(text)
    }

    ListView {
        objectName: "list"
        x: parent.width / 3
        y: parent.height / 2
        width: parent.width / 3
        height: parent.height / 2
        clip: true
        visible: count > 0

        delegate: Text {
            width: ListView.view.width
            height: 48
            text: model.display
            color: UiKit.textInputTextColor
            verticalAlignment: Text.AlignVCenter
        }
    }
}
)";

// The lower-case first letter of the most cities of the built-in list.
QString BusiestLetter(int& cities)
{
    std::map<QString, int> counts;
    for (const std::string& city : Core::Utilities::CitiesHelper::GetInstance()->cities)
        ++counts[QString::fromStdString(city).left(1).toLower()];
    const auto busiest = std::max_element(counts.begin(), counts.end(),
                                          [](const auto& a, const auto& b) { return a.second < b.second; });
    cities = busiest->second;
    return busiest->first;
}

// The reference's cities: the same look-up, the whole list handed over at once.
class ReferenceCities : public QObject {
    Q_OBJECT

public slots:
    void Filter(QString text)
    {
        QStringList names;
        for (const std::string& city : Core::UserEnvironment::SuitableCities(text.toStdString()))
            names << QString::fromStdString(city);
        model.setStringList(names);
    }

public:
    QStringListModel model;
};

QQuickWidget* ViewOf(QWidget* widget)
{
    return TestSupport::QuickWidgetOf(widget);
}

// Milliseconds from the key press into `field` up to the end of the first frame drawn after it.
double TimeKeyPress(QWidget* widget, QQuickItem* field, const QString& letter)
{
    QQuickWidget* view = ViewOf(widget);
    // The key goes to the focused item of the active window only.
    widget->activateWindow();
    if (!QTest::qWaitForWindowActive(widget))
        std::printf("the window did not become active\n");
    view->setFocus();
    field->forceActiveFocus();
    QSignalSpy rendered(view->quickWindow(), &QQuickWindow::afterRendering);
    QElapsedTimer timer;
    timer.start();
    QTest::sendKeyEvent(QTest::Click, view, Qt::Key_unknown, letter, Qt::NoModifier);
    while (rendered.isEmpty() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return timer.nsecsElapsed() / 1e6;
}

// Empties the field and lets the view draw without the suggestions.
void Clear(QWidget* widget, QQuickItem* field)
{
    field->setProperty("text", QString());
    TestSupport::WaitForRendering(widget);
    QTest::qWait(50);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// The text field inside a field control of the screen.
QQuickItem* TextFieldIn(QQuickItem* control)
{
    for (QQuickItem* child : control->childItems()) {
        if (child->inherits("QQuickTextField"))
            return child;
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    // The program's font resolution, so that the rows take the room they take for the user.
    qputenv("QT_FONT_DPI", "84");
    QApplication::setAttribute(Qt::AA_DisableHighDpiScaling);
    QApplication app(argc, argv);
    UI::UiKit::GetInstance()->SetDeviceType(UI::UiKit::Desktop);
    int cities = 0;
    const QString letter = BusiestLetter(cities);

    Core::DataTypes::Auth::Server server;
    server.name = "Россия";
    server.phone_country_code = "+7";
    UI::Desktop::EnterRegistrationDataWidgetDesktop screen({std::make_shared<Core::DataTypes::Auth::Server>(server)},
                                                          server);
    screen.resize(1280, 800);
    QQuickItem* cityInput = TestSupport::FindItem(&screen, "cityTextInput");
    QQuickItem* screenField = cityInput ? TextFieldIn(cityInput) : nullptr;
    QQuickItem* suggestions = TestSupport::FindItem(&screen, "citiesListView");

    QQuickWidget reference;
    UI::UiKit::GetInstance()->ServeTo(reference.engine());
    reference.setResizeMode(QQuickWidget::SizeRootObjectToView);
    reference.resize(1280, 800);
    auto* component = new QQmlComponent(reference.engine(), &reference);
    component->setData(kReference, QUrl("qrc:/bench/city_suggestions.qml"));
    reference.setContent(component->url(), component, component->create(reference.rootContext()));
    ReferenceCities referenceCities;
    QQuickItem* referenceField = reference.rootObject()->findChild<QQuickItem*>("field");
    QQuickItem* referenceList = reference.rootObject()->findChild<QQuickItem*>("list");
    referenceList->setProperty("model", QVariant::fromValue<QObject*>(&referenceCities.model));
    QObject::connect(reference.rootObject(), SIGNAL(textEntered(QString)), &referenceCities, SLOT(Filter(QString)));

    if (!screenField || !suggestions || !TestSupport::WaitForRendering(&screen)
        || !TestSupport::WaitForRendering(&reference)) {
        std::printf("the documents did not show\n");
        return 1;
    }

    std::vector<double> screenMs, referenceMs;
    for (int round = -2; round < kRounds; ++round) {
        const double onScreen = TimeKeyPress(&screen, screenField, letter);
        if (suggestions->property("count").toInt() != cities) {
            std::printf("the screen suggests %d cities, not %d\n", suggestions->property("count").toInt(), cities);
            return 1;
        }
        Clear(&screen, screenField);
        const double onReference = TimeKeyPress(&reference, referenceField, letter);
        if (referenceList->property("count").toInt() != cities) {
            std::printf("the reference shows %d cities, not %d\n", referenceList->property("count").toInt(), cities);
            return 1;
        }
        Clear(&reference, referenceField);
        // The first rounds compile the documents' rows.
        if (round < 0)
            continue;
        screenMs.push_back(onScreen);
        referenceMs.push_back(onReference);
    }

    const double slowest = *std::max_element(screenMs.begin(), screenMs.end());
    const double ratio = Median(screenMs) / Median(referenceMs);
    const bool ratioMet = ratio <= kTargetRatio;
    const bool limitMet = slowest < kKeyPressLimitMs;
    std::printf("prefix \"%s\" (%d cities), median of %d key presses to the first frame: screen %7.2f ms  "
                "QStringListModel %7.2f ms  ratio %5.2f  (target %.1f) %s\n",
                qPrintable(letter), cities, kRounds, Median(screenMs), Median(referenceMs), ratio, kTargetRatio,
                ratioMet ? "ok" : "MISSED");
    std::printf("slowest key press on the screen %7.2f ms  (limit %.0f ms) %s\n", slowest, kKeyPressLimitMs,
                limitMet ? "ok" : "MISSED");
    return ratioMet && limitMet ? 0 : 1;
}

#include "city_suggestions.moc"
