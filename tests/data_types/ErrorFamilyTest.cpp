/*
 * Checks the texts and the yes-or-no questions that an error answers when it is held through its
 * base type, as callers hold it. The tables carry shared pointers to Error that point at network,
 * API, JSON or plain errors, so a row exercises the derived behaviour behind the common interface.
 * Predicates() condenses the answers into a string of digits, which shows in a single comparison
 * that the expected predicate is true and the others are false.
 */
#include "ErrorFamilyTest.h"

#include "core/data_types/ApiError.h"
#include "core/data_types/Error.h"
#include "core/data_types/JsonDeserializationError.h"
#include "core/data_types/NetworkError.h"

#include <QTest>

#include <memory>

using namespace Core::DataTypes;

// Qt must know the pointer type as a metatype before addColumn and QFETCH can carry it through a
// test table.
Q_DECLARE_METATYPE(std::shared_ptr<Error>)

namespace {

// Changes the given object and hands the same pointer back as a base pointer, which lets a row
// build a derived error in one expression. The pointer must not be null.
std::shared_ptr<Error> WithMessage(std::shared_ptr<Error> error, const std::string& message)
{
    error->message = message;
    return error;
}

// The place of a digit is the place of its call in the list: 403003 answers the third call alone
// and gives "0010000". Reordering the calls would shift the digits in the rows of
// predicatesOfApiCodes_data.
QString Predicates(const Error& error)
{
    QString answers;
    for (bool answer : {error.IsWrongTokenError(), error.IsNoCertificateError(),
                        error.IsAccountIsBlockedError(), error.IsPlayerControlDisabledError(),
                        error.IsCurrentIntervalNotFoundError(), error.IsObjectExportedError(),
                        error.IsMalformedRequestError()})
        answers += answer ? '1' : '0';
    return answers;
}

} // namespace

void ErrorFamilyTest::toStringPrefixes_data()
{
    QTest::addColumn<std::shared_ptr<Error>>("error");
    QTest::addColumn<QString>("text");

    QTest::newRow("error") << WithMessage(std::make_shared<Error>(), "x") << "Error: x";
    QTest::newRow("network") << WithMessage(std::make_shared<NetworkError>(), "x") << "Network error: x";
    QTest::newRow("api") << WithMessage(std::make_shared<ApiError>(), "x") << "Ошибка: x";
    QTest::newRow("json") << WithMessage(std::make_shared<JsonDeserializationError>(), "x")
                          << "Json Deserialization error: x";
    // The prefix ends in a blank, and it is not trimmed when nothing follows.
    QTest::newRow("empty message keeps the blank") << WithMessage(std::make_shared<ApiError>(), "")
                                                   << "Ошибка: ";
    // The message's own leading blank stays beside that of the prefix, hence two blanks after the
    // colon.
    QTest::newRow("message unchanged") << WithMessage(std::make_shared<NetworkError>(), " Нет связи ")
                                       << "Network error:  Нет связи ";
}

void ErrorFamilyTest::toStringPrefixes()
{
    QFETCH(std::shared_ptr<Error>, error);
    QFETCH(QString, text);

    QCOMPARE(QString::fromStdString(error->ToString()), text);
}

void ErrorFamilyTest::predicatesOfApiCodes_data()
{
    QTest::addColumn<int>("code");
    // One digit per predicate: wrong token, no certificate, blocked, control disabled,
    // interval not found, exported, malformed request.
    QTest::addColumn<QString>("answers");

    QTest::newRow("wrong token") << 403010 << "1000000";
    QTest::newRow("no certificate") << 403008 << "0100000";
    QTest::newRow("blocked") << 403003 << "0010000";
    QTest::newRow("control disabled") << 403001 << "0001000";
    QTest::newRow("no current interval") << 404007 << "0000100";
    QTest::newRow("exported") << 403013 << "0000010";
    QTest::newRow("malformed request") << 400000 << "0000001";
    QTest::newRow("no code") << 0 << "0000000";
    QTest::newRow("server error") << 500 << "0000000";
    // The six-digit code counts as a whole: neither the bare status 403 nor 403011, which shares
    // its first digits, answers a predicate.
    QTest::newRow("http status alone") << 403 << "0000000";
    QTest::newRow("other api code") << 403011 << "0000000";
}

void ErrorFamilyTest::predicatesOfApiCodes()
{
    QFETCH(int, code);
    QFETCH(QString, answers);

    auto apiError = std::make_shared<ApiError>();
    apiError->code = code;
    // The code can be set only on the derived type, but the questions are asked through the base.
    const std::shared_ptr<Error> error = apiError;
    QCOMPARE(Predicates(*error), answers);
}

void ErrorFamilyTest::otherErrorsAnswerNoPredicate_data()
{
    QTest::addColumn<std::shared_ptr<Error>>("error");

    // Messages that look like the codes must not matter.
    QTest::newRow("error") << WithMessage(std::make_shared<Error>(), "403010");
    QTest::newRow("network") << WithMessage(std::make_shared<NetworkError>(), "403003");
    QTest::newRow("json") << WithMessage(std::make_shared<JsonDeserializationError>(), "403013");
    QTest::newRow("database") << Error::CreateDataBaseError();
}

void ErrorFamilyTest::otherErrorsAnswerNoPredicate()
{
    QFETCH(std::shared_ptr<Error>, error);

    QCOMPARE(Predicates(*error), QString("0000000"));
}

void ErrorFamilyTest::localFailureFactories()
{
    const auto database = Error::CreateDataBaseError();
    QCOMPARE(QString::fromStdString(database->message), QString("Ошибка чтения/записи базы данных"));
    QCOMPARE(QString::fromStdString(database->ToString()), QString("Error: Ошибка чтения/записи базы данных"));
    const auto file = Error::CreateReadFileError();
    QCOMPARE(QString::fromStdString(file->message), QString("Ошибка чтения файла"));

    // Each factory call must build a new object: a text changed by one caller may not reach the
    // next one.
    database->message = "changed";
    file->message = "changed";
    // The first object is still alive here, so its address cannot have been reused and unequal
    // pointers do mean two objects.
    QVERIFY(Error::CreateDataBaseError() != database);
    QCOMPARE(QString::fromStdString(Error::CreateDataBaseError()->message),
             QString("Ошибка чтения/записи базы данных"));
    QCOMPARE(QString::fromStdString(Error::CreateReadFileError()->message), QString("Ошибка чтения файла"));
}
