/*
 * Checks how JsonConverter reads the replies used around sign-in: servers, playback objects,
 * business types, music styles and single texts. Literal bodies go in, and the returned records
 * are compared field by field. The common rule under test is that bad input doesn't fail: a
 * missing key, a wrong type or a body that isn't JSON gives empty text, 0, false or an empty list.
 * The generic lookups are tested first, then the readers for particular records.
 */
#include "SignInReadersTest.h"

#include "core/networking/JsonConverter.h"

#include <QTest>

using Core::Networking::JsonConverter;

namespace {

// Converts from UTF-8, so Cyrillic fields compare correctly with QString literals and a failed
// QCOMPARE prints readable text.
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

// Each row gives "k" at most one type, so at most one of the four lookups by key may find
// something and the others must return their empty value. The last column counts the keys of
// "data" on its own.
void SignInReadersTest::genericLookups_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("objectKeys");
    QTest::addColumn<int>("arraySize");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("dataKeys");

    QTest::newRow("right types") << R"({"k": {"a": 1, "b": 2}, "data": {"x": 1}})" << 2 << 0 << "" << 0 << 1;
    QTest::newRow("array") << R"({"k": [1, 2, 3]})" << 0 << 3 << "" << 0 << 0;
    QTest::newRow("text") << R"({"k": "слово"})" << 0 << 0 << "слово" << 0 << 0;
    QTest::newRow("number") << R"({"k": -5})" << 0 << 0 << "" << -5 << 0;
    QTest::newRow("null") << R"({"k": null, "data": null})" << 0 << 0 << "" << 0 << 0;
    QTest::newRow("missing") << R"({"other": 1})" << 0 << 0 << "" << 0 << 0;
    // "k" exists only inside "data", so the lookups by key find nothing, while the data object
    // itself has one key.
    QTest::newRow("nested keys are not top-level") << R"({"data": {"k": "x"}})" << 0 << 0 << "" << 0 << 1;
    QTest::newRow("data as array") << R"({"data": [{"x": 1}]})" << 0 << 0 << "" << 0 << 0;
    QTest::newRow("not json") << "k=5" << 0 << 0 << "" << 0 << 0;
    QTest::newRow("empty") << "" << 0 << 0 << "" << 0 << 0;
}

void SignInReadersTest::genericLookups()
{
    QFETCH(QString, body);
    QFETCH(int, objectKeys);
    QFETCH(int, arraySize);
    QFETCH(QString, text);
    QFETCH(int, number);
    QFETCH(int, dataKeys);

    // Although their names mention data, the object and array lookups take the key from the top
    // level of the body. Only DataObjectFromDataResponse opens "data".
    QCOMPARE(JsonConverter::JsonObjectFromDataResponse(body, "k").size(), objectKeys);
    QCOMPARE(JsonConverter::ArrayFromDataResponse(body, "k").size(), arraySize);
    QCOMPARE(JsonConverter::StringFromResponse(body, "k"), text);
    QCOMPARE(JsonConverter::IntFromResponse(body, "k"), number);
    QCOMPARE(JsonConverter::DataObjectFromDataResponse(body).size(), dataKeys);
}

void SignInReadersTest::serversOfTheBuiltInList()
{
    const QString body = R"({"servers": [
        {"id": 1, "name": "Россия", "url": "https://ru.local/api/", "email": "a@ru.local", "phone": "+7 800",
         "privacy_policy_url": "https://ru.local/p", "landing_url": "https://ru.local"},
        {"id": 2, "name": "Казахстан", "url": "https://kz.local/api/", "email": "", "phone": "",
         "privacy_policy_url": "", "landing_url": ""},
        {"id": 3, "name": "Беларусь", "url": "https://by.local/api/", "email": "", "phone": "",
         "privacy_policy_url": "", "landing_url": ""}
    ]})";

    const auto servers = JsonConverter::ServersFromResponse(body);

    // Must come before the indexing: QCOMPARE returns on a mismatch, so a short list ends the test
    // instead of being read past its end.
    QCOMPARE(servers.size(), size_t(3));
    QCOMPARE(servers[0]->id, 1);
    QCOMPARE(Q(servers[0]->name), QString("Россия"));
    QCOMPARE(Q(servers[0]->url), QString("https://ru.local/api/"));
    QCOMPARE(Q(servers[0]->email), QString("a@ru.local"));
    QCOMPARE(Q(servers[0]->phone), QString("+7 800"));
    QCOMPARE(Q(servers[0]->privacy_policy_url), QString("https://ru.local/p"));
    QCOMPARE(Q(servers[0]->landing_url), QString("https://ru.local"));
    QCOMPARE(Q(servers[1]->name), QString("Казахстан"));
    QCOMPARE(servers[2]->id, 3);
    // The body leaves these three keys out for all servers, so they must read as false, empty and
    // 0.
    for (const auto& server : servers) {
        QVERIFY(!server->is_primary);
        QVERIFY(server->phone_country_code.empty());
        QCOMPARE(server->phone_symbol_len, 0);
    }
}

void SignInReadersTest::serverWithEveryKey()
{
    // Two irregular inputs at once: an id given as text is not converted and reads as 0, and the
    // bare 7 still produces a server, so the size is 2.
    const auto servers = JsonConverter::ServersFromResponse(
        R"({"servers": [{"id": "4", "is_primary": true, "phone_country_code": "+7", "phone_symbol_len": 10}, 7]})");

    QCOMPARE(servers.size(), size_t(2));
    QCOMPARE(servers[0]->id, 0);
    QVERIFY(servers[0]->is_primary);
    QCOMPARE(Q(servers[0]->phone_country_code), QString("+7"));
    QCOMPARE(servers[0]->phone_symbol_len, 10);
    QVERIFY(servers[1]->name.empty());
    // A single object in place of the array is not taken as a list of one.
    QVERIFY(JsonConverter::ServersFromResponse(R"({"servers": {"id": 1}})").empty());
    QVERIFY(JsonConverter::ServersFromResponse("").empty());
}

void SignInReadersTest::playbackObjects()
{
    // The bare 5 in the middle must keep its place as an empty record, so the object with id 16
    // stays at index 2.
    const auto objects = JsonConverter::PlaybackObjectsFromResponse(R"({"objects": [
        {"id": 15, "name": "Кафе", "address": "ул. Ленина, 1", "code": "cafe-15", "contract_number": "Д-1",
         "image": "i.png", "logo": "l.png", "disable_player_control": true, "organization_name": "ООО \"Ромашка\""},
        5,
        {"id": 16, "disable_player_control": 1}
    ]})");

    QCOMPARE(objects.size(), size_t(3));
    QCOMPARE(objects[0]->id, 15);
    QCOMPARE(Q(objects[0]->name), QString("Кафе"));
    QCOMPARE(Q(objects[0]->address), QString("ул. Ленина, 1"));
    QCOMPARE(Q(objects[0]->code), QString("cafe-15"));
    QCOMPARE(Q(objects[0]->contract_number), QString("Д-1"));
    QCOMPARE(Q(objects[0]->image), QString("i.png"));
    QCOMPARE(Q(objects[0]->logo), QString("l.png"));
    QVERIFY(objects[0]->disable_player_control);
    QCOMPARE(Q(objects[0]->organization_name), QString("ООО \"Ромашка\""));
    QCOMPARE(objects[1]->id, 0);
    QVERIFY(objects[1]->name.empty() && objects[1]->code.empty());
    // The number 1 is not a JSON boolean and reads as false, not true.
    QVERIFY(!objects[2]->disable_player_control);
}

void SignInReadersTest::playbackObjectOfRegistration_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("code");

    QTest::newRow("object") << R"({"success": true, "object": {"id": 3, "code": "c3"}})" << 3 << "c3";
    QTest::newRow("missing") << R"({"success": true})" << 0 << "";
    // An array is not unwrapped: the id 3 inside it is ignored and the record stays empty.
    QTest::newRow("array") << R"({"object": [{"id": 3}]})" << 0 << "";
    QTest::newRow("not json") << "oops" << 0 << "";
}

void SignInReadersTest::playbackObjectOfRegistration()
{
    QFETCH(QString, body);
    QFETCH(int, id);
    QFETCH(QString, code);

    const auto object = JsonConverter::PlaybackObjectFromResponse(body);
    // The reader returns an object for bad bodies too, so callers can't detect failure by testing
    // for null; in these rows such a result has id 0 and an empty code.
    QVERIFY(object);
    QCOMPARE(object->id, id);
    QCOMPARE(Q(object->code), code);
    // No row sets this key, so it has to be false throughout.
    QVERIFY(!object->disable_player_control);
}

void SignInReadersTest::businessTypesAndMusicStyles()
{
    const auto types = JsonConverter::BusinessTypesFromResponse(R"({"business_types": [
        {"id": 1, "name": "Кафе", "image": "i", "icon_dark_theme": "d", "icon_light_theme": "l"},
        {"id": "2", "name": "Магазин"}
    ]})");
    QCOMPARE(types.size(), size_t(2));
    QCOMPARE(types[0]->id, 1);
    QCOMPARE(Q(types[0]->name), QString("Кафе"));
    QCOMPARE(Q(types[0]->image), QString("i"));
    QCOMPARE(Q(types[0]->icon_dark_theme), QString("d"));
    QCOMPARE(Q(types[0]->icon_light_theme), QString("l"));
    // One bad field doesn't discard the record: the id given as text becomes 0, while the name
    // beside it is still read.
    QCOMPARE(types[1]->id, 0);
    QCOMPARE(Q(types[1]->name), QString("Магазин"));

    // Both lists in this body have one element, so the id and name checks, not the size, prove
    // that the right key was read.
    const auto styles = JsonConverter::MusicStylesFromResponse(
        R"({"music_styles": [{"id": 9, "name": "Джаз", "image": "j"}], "business_types": [{}]})");
    QCOMPARE(styles.size(), size_t(1));
    QCOMPARE(styles[0]->id, 9);
    QCOMPARE(Q(styles[0]->name), QString("Джаз"));
    QCOMPARE(Q(styles[0]->image), QString("j"));
    QVERIFY(JsonConverter::MusicStylesFromResponse(R"({"music_styles": null})").empty());
}

void SignInReadersTest::singleTexts_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("code");

    QTest::newRow("both") << R"({"token": "abc.def", "code": "1234"})" << "abc.def" << "1234";
    // Numbers are not turned into text: the code 1234 without quotes reads as empty.
    QTest::newRow("numbers") << R"({"token": 12345, "code": 1234})" << "" << "";
    QTest::newRow("null") << R"({"token": null, "code": null})" << "" << "";
    QTest::newRow("missing") << R"({"success": true})" << "" << "";
    // The token is looked up only at the top level, so one inside "data" is not found.
    QTest::newRow("nested") << R"({"data": {"token": "abc"}})" << "" << "";
    QTest::newRow("not json") << "token=abc" << "" << "";
}

// Both readers answer with empty text for a null, a number, a missing key or a body that isn't
// JSON, so the result alone doesn't tell these cases apart.
void SignInReadersTest::singleTexts()
{
    QFETCH(QString, body);
    QFETCH(QString, token);
    QFETCH(QString, code);

    QCOMPARE(Q(JsonConverter::TokenFromResponse(body)), token);
    QCOMPARE(Q(JsonConverter::ConfirmationCodeFromResponse(body)), code);
}
