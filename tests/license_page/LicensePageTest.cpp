#include "core/data_types/PlaybackObject.h"
#include "support/PlayReports.h"
#include "support/QmlWarnings.h"
#include "support/Screens.h"
#include "support/ShellFixture.h"
#include "ui/desktop/LicenseWidgetDesktop.h"
#include "ui/desktop/PlayerWidgetDesktop.h"
#include "ui/ui_kit/UiKit.h"

#include <QDesktopServices>
#include <QDir>
#include <QImage>
#include <QJsonObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWidget>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using UI::Desktop::LicenseWidgetDesktop;
using UI::Desktop::PlayerWidgetDesktop;
using namespace TestSupport;

namespace {

const QString kOpenFailed = "Не удалось открыть сертификат";
// Compared character by character, line breaks included. It has to match the phone and e-mail in
// the "both" row of noCertificate_data, and also the contacts that ServerWithContacts gives,
// because look() uses those unchanged.
const QString kContacts = "Свяжитесь с нами по телефону\n+7 900 000 00 00\nИли по электронной почте help@player.test";

// Takes the addresses that would go to the system for the schemes it is set for, and hands none on.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    // Qt finds the handler by the name "Open" at run time, so Open has to stay a slot taking one
    // QUrl; renaming it alone would still compile.
    explicit UrlCatcher(const QStringList& schemes) : schemes(schemes)
    {
        for (const QString& scheme : schemes)
            QDesktopServices::setUrlHandler(scheme, this, "Open");
    }

    // URL handlers belong to the whole process. Without this a later test would still be caught,
    // and systemThatCannotOpenShowsThePopup needs https to have no handler.
    ~UrlCatcher() override
    {
        for (const QString& scheme : schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }

    // Keeps one entry per call, in order and with duplicates, so an address opened twice differs
    // from a list that holds it once.
    QList<QUrl> opened;

public slots:
    void Open(const QUrl& url)
    {
        opened << url;
    }

private:
    const QStringList schemes;
};

// What the user sees of the popup; empty while it is hidden.
struct Popup {
    QString header;
    QString content;
    // Kept apart from the content, so that a popup which has the text but does not display it
    // differs from one that does.
    bool contentShown = false;

    bool operator==(const Popup& other) const
    {
        return header == other.header && content == other.content && contentShown == other.contentShown;
    }
};

// QCOMPARE finds this overload through Popup's namespace and uses it in its failure message; it
// frees the returned array itself. The three texts go into one arg() call, so a "%1" inside a
// message is not replaced again.
char* toString(const Popup& popup)
{
    return QTest::toString(QString("{%1 | %2 | content %3}")
                               .arg(popup.header, popup.content, popup.contentShown ? "shown" : "hidden"));
}

// A popup that is missing or hidden gives a default Popup, which is why tests compare with Popup()
// to say that none is open.
Popup PopupOf(LicenseWidgetDesktop* page)
{
    QQuickItem* popup = FindItem(page, "fullScreenPopup");
    if (!popup || !popup->isVisible())
        return {};
    // The property tells what the popup was given, TextShown whether that text is on the page. If
    // the header is not displayed, a marker takes its place, so the comparison fails and its
    // message says why.
    const QString header = popup->property("headerText").toString();
    const QString content = popup->property("contentText").toString();
    // The content line of the card is shown only when it has text.
    return {TextShown(page, header) ? header : "(header not shown)", content,
            !content.isEmpty() && TextShown(page, content) != nullptr};
}

// A missing preloader counts as hidden. Waiting for it to go therefore proves something only after
// it has been seen, as RequestCertificate does.
bool PreloaderShown(LicenseWidgetDesktop* page)
{
    QQuickItem* preloader = FindItem(page, "fullScreenThrobber");
    return preloader && preloader->isVisible();
}

// The background under the popup's veil.
QColor Veiled(const QColor& background)
{
    const QColor veil = UI::UiKit::GetInstance()->FullscreenPopupBackgroundColor();
    const double alpha = veil.alphaF();
    // Ordinary alpha blending, one channel at a time: a veil channel of 0 with alpha 0.5 over a
    // background channel of 200 gives 0 * 0.5 + 200 * 0.5 = 100.
    const auto mix = [alpha](int top, int bottom) { return qRound(top * alpha + bottom * (1 - alpha)); };
    return QColor(mix(veil.red(), background.red()), mix(veil.green(), background.green()),
                  mix(veil.blue(), background.blue()));
}

} // namespace

class LicensePageTest : public ShellFixture {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ShellFixture::initTestCase();
        QVERIFY(pictures.isValid());
        // One flat colour, so objectCard can check a single pixel whatever size the picture is
        // drawn at; PNG is lossless and keeps the colour exact.
        QImage picture(64, 64, QImage::Format_RGB32);
        picture.fill(QColor(200, 30, 160));
        QVERIFY(picture.save(pictures.filePath("object.png")));
    }

    void init()
    {
        ShellFixture::init();
    }

    void cleanup()
    {
        ShellFixture::cleanup();
    }

    void objectCard_data();
    void objectCard();
    void webAddressOpensOnce_data();
    void webAddressOpensOnce();
    void otherAddressesReachNothing_data();
    void otherAddressesReachNothing();
    void systemThatCannotOpenShowsThePopup();
    void noCertificate_data();
    void noCertificate();
    void requestErrorShowsItsMessage_data();
    void requestErrorShowsItsMessage();
    void popupClosesAndTheNextClickAsksAgain();
    void clicksDuringTheRequestDoNothing();
    void pageReleasedBeforeTheReply();
    void look_data();
    void look();
    void rowLabelsShowWhole_data();
    void rowLabelsShowWhole();

private:
    Core::DataTypes::Auth::PlaybackObject FullObject(bool picture) const;
    // The shell of a start with `object` saved, showing the licence page.
    LicenseWidgetDesktop* OpenPage(const Core::DataTypes::Auth::Server& server,
                                   const Core::DataTypes::Auth::PlaybackObject& object);
    LicenseWidgetDesktop* OpenPage();
    // The stand-in answers the certificate request with this address.
    void ServeCertificate(const QString& url);
    // The page after a click on the button, its preloader shown, the certificate's address
    // coming `delayMs` after the request; null when that is not so.
    LicenseWidgetDesktop* PageWaitingForItsCertificate(int delayMs);
    // A click on the button; the reply has come, the preloader has gone and the page has rendered.
    void RequestCertificate(LicenseWidgetDesktop* page);
    int CertificateRequests() const;

    // The service is given the path of a file in here, so the directory has to outlast the tests;
    // it is removed together with the test object.
    QTemporaryDir pictures;
};

Core::DataTypes::Auth::PlaybackObject LicensePageTest::FullObject(bool picture) const
{
    Core::DataTypes::Auth::PlaybackObject object = StandInObject();
    object.name = "Кафе «Ромашка»";
    object.address = "г. Москва, ул. Тверская, 7";
    object.organization_name = "ООО «Ромашка»";
    object.contract_number = "Д-2041/17";
    // The path after the media address has to equal the key that OpenPage registers under "media";
    // otherwise the service has no file for it.
    if (picture)
        object.image = (service->MediaUrl() + "pictures/object.png").toStdString();
    return object;
}

LicenseWidgetDesktop* LicensePageTest::OpenPage(const Core::DataTypes::Auth::Server& server,
                                                const Core::DataTypes::Auth::PlaybackObject& object)
{
    // Starts from ServiceState() and not from the service's present state, so a certificate served
    // before this call is not carried over.
    QJsonObject state = ServiceState();
    state["media"] = QJsonObject{{"pictures/object.png", pictures.filePath("object.png")}};
    service->SetState(state);
    PlayerWidgetDesktop* shell = StartSignedIn(server, object);
    if (!shell)
        return nullptr;
    ClickSideBar(shell, "Лицензия");
    // The cast gives null when the click led to another page. Callers check the pointer first, so
    // a failed start or navigation ends the test there.
    auto* page = qobject_cast<LicenseWidgetDesktop*>(PageStack(shell)->currentWidget());
    if (!page || !WaitForRendering(page))
        return nullptr;
    return page;
}

LicenseWidgetDesktop* LicensePageTest::OpenPage()
{
    return OpenPage(ServerWithContacts(*service), FullObject(false));
}

void LicensePageTest::ServeCertificate(const QString& url)
{
    // toObject() returns copies, so a change in the innermost object reaches the service only when
    // each level is put back into the one around it, from the inside out, and the whole state is
    // set again.
    QJsonObject state = service->State();
    QJsonObject objects = state["objects"].toObject();
    QJsonObject object = objects[QString::fromStdString(kStandInObjectCode)].toObject();
    object["certificate"] = url;
    objects[QString::fromStdString(kStandInObjectCode)] = object;
    state["objects"] = objects;
    service->SetState(state);
}

LicenseWidgetDesktop* LicensePageTest::PageWaitingForItsCertificate(int delayMs)
{
    LicenseWidgetDesktop* page = OpenPage();
    if (!page)
        return nullptr;
    ServeCertificate("https://127.0.0.1/certificates/shop-1.pdf");
    // The delay keeps the request running long enough for the caller to act on the page before the
    // reply.
    service->SetFaults({{"/certificate", QJsonObject{{"delay_ms", delayMs}}}});
    Click(FindItem(page, "certificateButton"));
    // Checked right after the click, without waiting: the preloader has to be up by the time Click
    // returns.
    return PreloaderShown(page) ? page : nullptr;
}

void LicensePageTest::RequestCertificate(LicenseWidgetDesktop* page)
{
    // Counted relative to the requests so far, because some tests call this more than once on the
    // same page.
    const int before = CertificateRequests();
    Click(FindItem(page, "certificateButton"));
    // A failed check returns from this helper only. The test is marked as failed, but the caller
    // goes on with its next line.
    QVERIFY(PreloaderShown(page));
    QTRY_VERIFY(!PreloaderShown(page));
    QCOMPARE(CertificateRequests(), before + 1);
    // What the reply shows is laid out before the user answers it.
    QVERIFY(WaitForRendering(page));
}

int LicensePageTest::CertificateRequests() const
{
    return int(service->RequestsTo("shop-1/certificate").size());
}

// Every field of the object, the address twice, and the picture or the placeholder.
void LicensePageTest::objectCard_data()
{
    QTest::addColumn<bool>("picture");
    QTest::newRow("with a picture") << true;
    QTest::newRow("without a picture") << false;
}

void LicensePageTest::objectCard()
{
    QFETCH(bool, picture);
    LicenseWidgetDesktop* page = OpenPage(ServerWithContacts(*service), FullObject(picture));
    QVERIFY(page);
    // Title and body of each row, matched by index with the item names below. The first row has
    // the object's name as its title and the address as its body, which is why the address comes
    // twice.
    const QList<QPair<QString, QString>> rows = {
        {"Кафе «Ромашка»", "г. Москва, ул. Тверская, 7"},
        {"Код объекта", "shop-1"},
        {"Организация", "ООО «Ромашка»"},
        {"Номер договора", "Д-2041/17"},
        {"Адрес объекта", "г. Москва, ул. Тверская, 7"},
    };
    const QStringList names = {"objectView", "objectCode", "organization", "contract", "address"};
    // Below any position on the page, so a first row at 0 still passes the strict comparison.
    qreal previousTop = -1;
    for (int row = 0; row < rows.size(); ++row) {
        QQuickItem* item = FindItem(page, names[row]);
        QVERIFY2(item, qPrintable(names[row]));
        QCOMPARE(item->property("title").toString(), rows[row].first);
        QCOMPARE(item->property("body").toString(), rows[row].second);
        QVERIFY(TextShown(page, rows[row].first));
        // One below the other, in this order.
        const qreal top = item->mapToScene(QPointF()).y();
        QVERIFY(top > previousTop);
        previousTop = top;
    }
    // Looked up with its markup, as the text is set on the item.
    QVERIFY(TextShown(page, "<b>Объект</b>"));
    QCOMPARE(FindItems(page, "placeholder").size(), 1);
    QQuickItem* image = FindItem(page, "image");
    if (picture) {
        // The picture is fetched from the service, so it may become visible only some time after
        // the page has rendered.
        QTRY_VERIFY(image->isVisible());
        QVERIFY(!FindItem(page, "placeholder")->isVisible());
        const QImage shot = page->grab().toImage();
        // The centre in scene coordinates is used directly as a pixel position in the grabbed
        // page, where the flat colour of the test picture has to be.
        const QPointF centre = image->mapToScene(QPointF(image->width() / 2, image->height() / 2));
        QCOMPARE(QColor(shot.pixel(centre.toPoint())), QColor(200, 30, 160));
    } else {
        QVERIFY(!image->isVisible());
        QVERIFY(FindItem(page, "placeholder")->isVisible());
        QCOMPARE(image->property("source").toUrl(), QUrl());
    }
}

void LicensePageTest::webAddressOpensOnce_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("https") << "https://127.0.0.1/certificates/shop-1.pdf?lang=ru";
    QTest::newRow("http") << "http://127.0.0.1/certificates/shop-1.pdf";
    // QUrl turns the scheme into lower case when it parses, so both the caught and the expected
    // address begin with "https".
    QTest::newRow("scheme in capitals") << "HTTPS://127.0.0.1/certificates/shop-1.pdf";
}

void LicensePageTest::webAddressOpensOnce()
{
    QFETCH(QString, address);
    // Catches "file" as well, so that a local address opened by mistake would be recorded here and
    // not reach the system.
    UrlCatcher catcher({"http", "https", "file"});
    LicenseWidgetDesktop* page = OpenPage();
    QVERIFY(page);
    ServeCertificate(address);
    RequestCertificate(page);
    // Comparing with a list of one checks the address and that it was opened exactly once.
    QCOMPARE(catcher.opened, QList<QUrl>{QUrl(address)});
    QCOMPARE(PopupOf(page), Popup());
}

// Only http and https go to the system: the popup says so and no handler hears of the address.
void LicensePageTest::otherAddressesReachNothing_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("file") << "file:///etc/passwd";
    QTest::newRow("javascript") << "javascript:alert(1)";
    QTest::newRow("bare path") << "/etc/passwd";
    QTest::newRow("empty") << "";
    QTest::newRow("another program's scheme") << "mailto:help@player.test";
    // Without "://" QUrl takes the whole text as a relative path, so the host name in front does
    // not make it a web address.
    QTest::newRow("no scheme") << "127.0.0.1/certificates/shop-1.pdf";
}

void LicensePageTest::otherAddressesReachNothing()
{
    QFETCH(QString, address);
    // Covers each scheme used in the rows, so a wrong opening would be recorded. Rows without a
    // scheme match no handler; for them the popup carries the check.
    UrlCatcher catcher({"http", "https", "file", "javascript", "mailto"});
    LicenseWidgetDesktop* page = OpenPage();
    QVERIFY(page);
    ServeCertificate(address);
    RequestCertificate(page);
    QCOMPARE(PopupOf(page), (Popup{"Ошибка", kOpenFailed, true}));
    QCOMPARE(catcher.opened, QList<QUrl>());
}

// No handler and nothing on the PATH that opens a web page: the system's opening fails.
void LicensePageTest::systemThatCannotOpenShowsThePopup()
{
    LicenseWidgetDesktop* page = OpenPage();
    QVERIFY(page);
    ServeCertificate("https://127.0.0.1/certificates/shop-1.pdf");
    // An existing but empty directory as PATH leaves no program to be found by name, whatever the
    // machine has installed.
    QTemporaryDir emptyPath;
    const QByteArray path = qgetenv("PATH");
    const QByteArray browser = qgetenv("BROWSER");
    const QByteArray defaultBrowser = qgetenv("DEFAULT_BROWSER");
    qputenv("PATH", emptyPath.path().toUtf8());
    qunsetenv("BROWSER");
    qunsetenv("DEFAULT_BROWSER");
    // Has to be announced before the click. Qt Test also fails the test if this warning does not
    // come, which shows that Qt did try to open the address.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Unable to detect a web browser"));
    RequestCertificate(page);
    // Restored before the comparison, because a failing QCOMPARE returns at once and would leave
    // the changed environment to the tests that follow.
    qputenv("PATH", path);
    // qgetenv gives an empty array for a variable that is not set; such a variable stays unset and
    // is not turned into an empty one.
    if (!browser.isEmpty())
        qputenv("BROWSER", browser);
    if (!defaultBrowser.isEmpty())
        qputenv("DEFAULT_BROWSER", defaultBrowser);
    QCOMPARE(PopupOf(page), (Popup{"Ошибка", kOpenFailed, true}));
}

// The service has no certificate (403008): the support's phone and e-mail only when both are known.
void LicensePageTest::noCertificate_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("content");
    QTest::newRow("both") << "+7 900 000 00 00" << "help@player.test" << kContacts;
    QTest::newRow("phone only") << "+7 900 000 00 00" << "" << "";
    QTest::newRow("e-mail only") << "" << "help@player.test" << "";
    QTest::newRow("neither") << "" << "" << "";
}

void LicensePageTest::noCertificate()
{
    QFETCH(QString, phone);
    QFETCH(QString, email);
    QFETCH(QString, content);
    UrlCatcher catcher({"http", "https", "file"});
    Core::DataTypes::Auth::Server server = ServerWithContacts(*service);
    server.phone = phone.toStdString();
    server.email = email.toStdString();
    LicenseWidgetDesktop* page = OpenPage(server, FullObject(false));
    QVERIFY(page);
    // ServeCertificate is not called in this test, so the object has no certificate and the
    // service answers with its error.
    RequestCertificate(page);
    // With no content expected, its line has to be hidden too: "phone only" expects the header, an
    // empty text and false.
    QCOMPARE(PopupOf(page), (Popup{"Сертификат не загружен", content, !content.isEmpty()}));
    QCOMPARE(catcher.opened, QList<QUrl>());
}

// Any other failure: the error's own message, without a prefix.
void LicensePageTest::requestErrorShowsItsMessage_data()
{
    QTest::addColumn<QJsonObject>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("server error") << QJsonObject{{"api_error", 500000}} << "Ошибка на сервере";
    QTest::newRow("certificate not available") << QJsonObject{{"api_error", 403007}} << "Поток не доступен";
    QTest::newRow("connection dropped") << QJsonObject{{"drop_after", 0}} << "Отсутствует связь с сервером";
    // The body breaks off in the middle of the JSON. The expected message is built from the same
    // text, so the two copies have to stay equal.
    QTest::newRow("unreadable reply") << QJsonObject{{"body", "{\"url\": "}} << ReadingError("{\"url\": ");
}

void LicensePageTest::requestErrorShowsItsMessage()
{
    QFETCH(QJsonObject, fault);
    QFETCH(QString, message);
    LicenseWidgetDesktop* page = OpenPage();
    QVERIFY(page);
    // A valid certificate is in place, so without the fault the request would succeed; the popup
    // can come only from the fault.
    ServeCertificate("https://127.0.0.1/certificates/shop-1.pdf");
    service->SetFaults({{"/certificate", fault}});
    RequestCertificate(page);
    QCOMPARE(PopupOf(page), (Popup{"Ошибка", message, true}));
}

// The cross and a click beside the card close the popup; the button asks the server anew.
void LicensePageTest::popupClosesAndTheNextClickAsksAgain()
{
    LicenseWidgetDesktop* page = OpenPage();
    QVERIFY(page);
    RequestCertificate(page);
    QCOMPARE(PopupOf(page).header, QString("Сертификат не загружен"));
    Click(FindItem(page, "crossButton"));
    QCOMPARE(PopupOf(page), Popup());
    RequestCertificate(page);
    QCOMPARE(PopupOf(page).header, QString("Сертификат не загружен"));
    // Five pixels from the popup's top left corner, which lies on the veil and outside the card.
    ClickAt(FindItem(page, "fullScreenPopup"), QPointF(5, 5));
    QCOMPARE(PopupOf(page), Popup());
    // Two requests for two clicks on the button: closing the popup, in either way, sends none.
    QCOMPARE(CertificateRequests(), 2);
}

// While the preloader shows, neither clicks nor keys start a second request.
void LicensePageTest::clicksDuringTheRequestDoNothing()
{
    UrlCatcher catcher({"http", "https", "file"});
    LicenseWidgetDesktop* page = PageWaitingForItsCertificate(1500);
    QVERIFY(page);
    QQuickItem* button = FindItem(page, "certificateButton");
    Click(button);
    ClickAt(FindItem(page, "objectView"), QPointF(20, 20));
    PressKey(button, Qt::Key_Space);
    PressKey(button, Qt::Key_Return);
    // Shows that the clicks and keys above came while the request was still running; had the reply
    // been there already, they would prove nothing.
    QVERIFY(PreloaderShown(page));
    QTRY_VERIFY_WITH_TIMEOUT(!PreloaderShown(page), 10000);
    // Gives a second request, if one had been started, time to reach the service and be counted.
    QTest::qWait(200);
    QCOMPARE(CertificateRequests(), 1);
    QCOMPARE(catcher.opened.size(), 1);
}

// A page gone before its reply: the reply finds nobody to tell.
void LicensePageTest::pageReleasedBeforeTheReply()
{
    UrlCatcher catcher({"http", "https", "file"});
    LicenseWidgetDesktop* page = PageWaitingForItsCertificate(500);
    QVERIFY(page);
    // Deleted at once and not with deleteLater(), so the page is certain to be gone when the
    // delayed reply arrives.
    delete page;
    QTRY_COMPARE(CertificateRequests(), 1);
    // Twice the reply's delay of 500 ms, so the reply has come by the time the catcher is checked.
    QTest::qWait(1000);
    QCOMPARE(catcher.opened, QList<QUrl>());
}

// The page and its two popups, in both themes.
void LicensePageTest::look_data()
{
    AddThemeRows();
}

void LicensePageTest::look()
{
    QFETCH(bool, dark);
    UseTheme(dark);
    LicenseWidgetDesktop* page = OpenPage(ServerWithContacts(*service), FullObject(true));
    QVERIFY(page);
    QTRY_VERIFY(FindItem(page, "image")->isVisible());
    const QColor background = UI::UiKit::GetInstance()->ScreenSecondaryBackgroundColor();
    // Screenshots are taken of the whole window; this is the page's place in it, used to cut the
    // side bar and the rest away before colours are judged.
    const QRect pageArea(page->mapTo(window.get(), QPoint()), page->size());
    // The checks return from the lambda only, so after a failed screenshot the test still goes on
    // to the next one.
    const auto check = [&](const QString& name, const QColor& expected) {
        QVERIFY(WaitForRendering(page));
        const QImage image = SaveScreenshot(window.get(), name).copy(pageArea);
        const QString problem = ScreenshotProblem(image, expected, 2);
        QVERIFY2(problem.isEmpty(), qPrintable(name + ": " + problem));
    };
    check("license_page", background);

    RequestCertificate(page);
    QCOMPARE(PopupOf(page).content, kContacts);
    check("license_page_no_certificate", Veiled(background));
    // The popup has to be closed first, since it lies over the button that the next request
    // clicks.
    Click(FindItem(page, "crossButton"));

    service->SetFaults({{"/certificate", QJsonObject{{"api_error", 500000}}}});
    RequestCertificate(page);
    QCOMPARE(PopupOf(page), (Popup{"Ошибка", "Ошибка на сервере", true}));
    check("license_page_error", Veiled(background));

    // The card stands apart from the background, the button at the bottom in the middle third.
    QQuickItem* button = FindItem(page, "certificateButton");
    const QRectF buttonArea = SceneRect(button);
    QCOMPARE(buttonArea.height(), 56.0);
    // On a page 1080 wide the button reaches from 360 to 720 and ends 1080 * 16 / 360 = 48 above
    // the bottom edge. QCOMPARE compares doubles with a small tolerance, so the thirds need not be
    // exact.
    QCOMPARE(buttonArea.left(), page->width() / 3.0);
    QCOMPARE(buttonArea.right(), page->width() * 2 / 3.0);
    QCOMPARE(page->height() - buttonArea.bottom(), page->width() * 16 / 360.0);
}

void LicensePageTest::rowLabelsShowWhole_data()
{
    AddWindowAndThemeRows();
}

// Long names and addresses wrap in their rows.
void LicensePageTest::rowLabelsShowWhole()
{
    // This local size hides the fixture's member of the same name, hence this->window further
    // down.
    QFETCH(QSize, window);
    QFETCH(bool, dark);
    UseTheme(dark);
    Core::DataTypes::Auth::PlaybackObject object = FullObject(false);
    object.name = "Кафе «Ромашка» на Тверской, второй зал и летняя веранда у входа в торговый центр";
    object.organization_name = "Общество с ограниченной ответственностью «Ромашка и партнёры», филиал № 2";
    object.address = "г. Москва, ул. Тверская, д. 7, стр. 2, торговый центр «Галерея», второй этаж, павильон 214";
    LicenseWidgetDesktop* page = OpenPage(ServerWithContacts(*service), object);
    QVERIFY(page);
    QVERIFY(ResizeWindow(window));
    QVERIFY(TextShown(page, QString::fromStdString(object.address)));
    // Collects the texts that are not displayed in full, so a failure names all of them at once.
    const QStringList cut = TextsNotWhole(QuickWidgetOf(page)->rootObject());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
    // The page's colour counted below the card, which covers most of a small window.
    QQuickItem* card = FindItem(page, "address")->parentItem()->parentItem();
    // Rounded up so that a pixel row partly covered by the card is left out: a card ending at
    // 412.3 gives 413, and on a page 600 high the remaining 187 rows are examined.
    const int cardBottom = qCeil(card->mapToScene(QPointF(0, card->height())).y());
    const QRect pageArea(page->mapTo(this->window.get(), QPoint()), page->size());
    const QImage image = SaveScreenshot(this->window.get(), "license_" + SizeText(window));
    const QString problem = ScreenshotProblem(image.copy(pageArea), UI::UiKit::GetInstance()->ScreenSecondaryBackgroundColor(),
                                              2, QRect(0, cardBottom, page->width(), page->height() - cardBottom));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

int main(int argc, char** argv)
{
    return RunAuthScreensTest<LicensePageTest>(argc, argv);
}

#include "LicensePageTest.moc"
