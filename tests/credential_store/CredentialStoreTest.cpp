/*
 * Tests CredentialStore against a secret service, partly in this process and partly in child
 * processes. The executable has two roles: main() runs the probes when a probe name is set and the
 * tests otherwise. Tests that need a fresh process, another directory or another session bus start
 * a probe through RunProbeIn, hand it values in environment variables and take exit code 0 as
 * success. Entries live in the service and outlast a process, so cleanup() removes both kinds
 * after each test.
 */
#include "core/database/CredentialStore.h"
#include "support/AppLog.h"
#include "support/NoSecretService.h"
#include "support/SecretServiceDaemon.h"
#include "support/SelfProbe.h"
#include "support/StoredSecrets.h"
#include "support/UnlockDialogs.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <memory>
#include <optional>
#include <utility>

using Core::DataBase::CredentialStore;
using TestSupport::LogText;
using Entry = CredentialStore::Entry;
using ReadResult = CredentialStore::ReadResult;

// Lets Entry be a column type for QTest::addColumn and QFETCH. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(CredentialStore::Entry)

namespace {

const char kSecretVariable[] = "TEST_SECRET";
const char kExpectedVariable[] = "TEST_EXPECTED";

// A new UUID on each call, so a value found later cannot be left over from an earlier run, and a
// search of files for it cannot match by chance.
std::string RandomSecret()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

} // namespace

// Probes: each runs in a process of its own (RunProbeIn).
class CredentialStoreProbes : public QObject {
    Q_OBJECT

private slots:
    void refusedWithoutService()
    {
        const std::string secret = qEnvironmentVariable(kSecretVariable).toStdString();
        // The log may already hold text; only what is appended after this point is examined.
        const QString logBefore = LogText();

        QVERIFY(!CredentialStore::Write(Entry::Token, secret));
        // A marker value: a read that fails must leave the caller's string alone.
        std::string read = "unchanged";
        QCOMPARE(TestSupport::ReadSecret(Entry::Token, read), ReadResult::Failed);
        QCOMPARE(read, std::string("unchanged"));
        QVERIFY(!CredentialStore::Remove(Entry::Token));

        const QString logged = LogText().mid(logBefore.size());
        // Entries are counted by the blank line that "\n\n" makes. Three calls are refused above,
        // yet only one entry may appear, the one about saving.
        QCOMPARE(logged.count("\n\n"), 1);
        QVERIFY2(logged.contains("Не удалось сохранить данные входа в хранилище учётных данных системы"),
                 qPrintable(logged));
    }

    // TEST_EXPECTED holds the token this process must find, or is unset when it must find none.
    void readsToken()
    {
        std::string read;
        const ReadResult result = TestSupport::ReadSecret(Entry::Token, read);
        // Unset and empty differ here: only an unset variable means that no token may be found.
        if (!qEnvironmentVariableIsSet(kExpectedVariable)) {
            QCOMPARE(result, ReadResult::NotFound);
            return;
        }
        QCOMPARE(result, ReadResult::Found);
        QCOMPARE(read, qEnvironmentVariable(kExpectedVariable).toStdString());
    }

    // On a bus that shows the desktop's unlock dialog: the store is opened elsewhere while a read
    // of its locked entry is on its way, and a dialog the read put up is cancelled afterwards.
    void readWhileTheStoreOpens()
    {
        TestSupport::SecretServiceDaemon keyring;
        QVERIFY(keyring.Start());
        // The entry has to be written while the collection is still open; it is locked only
        // afterwards, so that the read below meets a locked entry.
        QVERIFY(CredentialStore::Write(Entry::Token, "stored token"));
        QCOMPARE(keyring.LockLoginCollection(), QString());

        // Shared with the callback, which may still arrive after a failed check has ended this
        // slot; a captured local would be gone by then. The optional stays empty until the answer
        // comes.
        const auto answer = std::make_shared<std::optional<std::pair<ReadResult, std::string>>>();
        CredentialStore::Read(Entry::Token, [answer](ReadResult result, std::string read) {
            *answer = std::make_pair(result, std::move(read));
        });
        // A dialog that the read puts up comes within seconds.
        static_cast<void>(QTest::qWaitFor(
            [&] { return answer->has_value() || !TestSupport::UnlockDialogWindows().isEmpty(); }, 10000));
        // Reached with the read answered, with a dialog showing, or after 10 seconds with neither,
        // as the wait's result is discarded. The unlock does not go through the dialog, so a read
        // still pending sees the store open behind it.
        QCOMPARE(keyring.UnlockLoginCollection(), QString());
        QVERIFY(TestSupport::CancelUnlockDialogs());
        QTRY_VERIFY_WITH_TIMEOUT(answer->has_value(), 15000);
        // Found and Failed are both acceptable, depending on how the read and the unlock
        // overlapped. NotFound is not, because a caller would take it to mean that nothing was
        // ever saved.
        QVERIFY2((*answer)->first != ReadResult::NotFound, "the entry of a store opened meanwhile was taken as absent");
        if ((*answer)->first == ReadResult::Found)
            QCOMPARE((*answer)->second, std::string("stored token"));

        // However the first read ended, cancelling the dialog must not have harmed the entry or
        // locked it away from a new read.
        std::string read;
        QCOMPARE(TestSupport::ReadSecret(Entry::Token, read), ReadResult::Found);
        QCOMPARE(read, std::string("stored token"));
    }
};

class CredentialStoreTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row, also after a failed one, so
    // no entry leaks into the next.
    void cleanup()
    {
        CredentialStore::Remove(Entry::Password);
        CredentialStore::Remove(Entry::Token);
    }

    void roundTrip_data()
    {
        QTest::addColumn<Entry>("entry");
        QTest::addColumn<QString>("secret");
        // Five secrets for each of two entries make ten rows. The empty one must come back as
        // Found with an empty string, not as NotFound. The long one has 4097 characters but 4098
        // bytes in UTF-8, since its last letter takes two.
        const QList<QPair<const char*, QString>> secrets = {
            {"plain", "s3cret"},
            {"quotes, percent, semicolon", "a'b\"c%1d;DROP TABLE user;--"},
            {"cyrillic", "пароль Ёжик"},
            {"empty", ""},
            {"long token", QString(4096, 'x') + "Я"},
        };
        for (const auto& [name, secret] : secrets) {
            QTest::addRow("password, %s", name) << Entry::Password << secret;
            QTest::addRow("token, %s", name) << Entry::Token << secret;
        }
    }

    void roundTrip()
    {
        QFETCH(Entry, entry);
        QFETCH(QString, secret);

        QVERIFY(CredentialStore::Write(entry, secret.toStdString()));
        // Differs from every secret in the rows, so even the empty row shows that the read stored
        // its result.
        std::string read = "unchanged";
        QCOMPARE(TestSupport::ReadSecret(entry, read), ReadResult::Found);
        QCOMPARE(QString::fromStdString(read), secret);
    }

    void writeReplacesOnlyItsEntry()
    {
        QVERIFY(CredentialStore::Write(Entry::Password, "first password"));
        QVERIFY(CredentialStore::Write(Entry::Token, "first token"));
        QVERIFY(CredentialStore::Write(Entry::Token, "second token"));

        std::string password;
        std::string token;
        QCOMPARE(TestSupport::ReadSecret(Entry::Password, password), ReadResult::Found);
        QCOMPARE(TestSupport::ReadSecret(Entry::Token, token), ReadResult::Found);
        QCOMPARE(password, std::string("first password"));
        QCOMPARE(token, std::string("second token"));
    }

    void removeLeavesNoEntry()
    {
        QVERIFY(CredentialStore::Write(Entry::Password, "password"));
        QVERIFY(CredentialStore::Write(Entry::Token, "token"));

        QVERIFY(CredentialStore::Remove(Entry::Token));
        std::string read = "unchanged";
        QCOMPARE(TestSupport::ReadSecret(Entry::Token, read), ReadResult::NotFound);
        QCOMPARE(read, std::string("unchanged"));
        // The same string is reused, so its marker had to be checked before this read overwrites
        // it.
        QCOMPARE(TestSupport::ReadSecret(Entry::Password, read), ReadResult::Found);
        QVERIFY2(CredentialStore::Remove(Entry::Token), "removing an absent entry");
    }

    // A new process must find the entry in the service itself.
    void entryOutlivesTheProcess()
    {
        const std::string token = RandomSecret();
        QVERIFY(CredentialStore::Write(Entry::Token, token));

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The child compares what it reads with this value, so a token cached in this process
        // cannot make the test pass.
        environment.insert(kExpectedVariable, QString::fromStdString(token));
        const TestSupport::ProbeRun probe = TestSupport::RunProbeIn("readsToken", environment);
        // The child's output becomes the failure message, which shows the check that failed inside
        // the probe.
        QVERIFY2(probe.exitCode == 0, probe.output + probe.errors);
    }

    // A copy of the player in another directory has a database of its own, and entries of its own.
    void entriesBelongToTheApplicationDirectory()
    {
        // Without an entry for this directory, the copy would find nothing even if both shared
        // their entries.
        QVERIFY(CredentialStore::Write(Entry::Token, RandomSecret()));
        QTemporaryDir otherDirectory;
        QVERIFY(otherDirectory.isValid());
        const QString copy = otherDirectory.filePath("credential_store");
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Removed in case the surrounding environment sets it: readsToken() expects NotFound only
        // when it is unset.
        environment.remove(kExpectedVariable);
        const TestSupport::ProbeRun probe = TestSupport::RunProbeIn("readsToken", environment, copy);
        QVERIFY2(probe.exitCode == 0, probe.output + probe.errors);
    }

    void readWhileTheStoreOpens()
    {
        // A separate bus keeps the locking and the dialogs of the probe away from the service the
        // other tests use.
        TestSupport::NoSecretService bus(TestSupport::NoSecretService::Kind::BusWithUnlockDialog);
        QVERIFY(bus.IsReady());
        const TestSupport::ProbeRun probe =
            TestSupport::RunProbeIn("readWhileTheStoreOpens", bus.Environment(), QString(), 60);
        QVERIFY2(probe.exitCode == 0, probe.output + probe.errors);
    }

    void noSecretService_data()
    {
        TestSupport::NoSecretService::AddKindRows();
    }

    void noSecretService()
    {
        QFETCH(TestSupport::NoSecretService::Kind, kind);
        TestSupport::NoSecretService service(kind);
        QVERIFY(service.IsReady());
        const QByteArray secret = QByteArray::fromStdString(RandomSecret());
        // Built from the service's environment and not from this process's own, so that the probe
        // meets the bus under test.
        QProcessEnvironment environment = service.Environment();
        environment.insert(kSecretVariable, secret);

        const TestSupport::ProbeRun probe = TestSupport::RunProbeIn("refusedWithoutService", environment);
        QVERIFY2(probe.exitCode == 0, probe.output + probe.errors);

        // Checked once the probe has ended: a refused secret must not have been written to a file
        // as a substitute for the store.
        QCOMPARE(service.FilesHolding(secret), QStringList());
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Has to be decided before the tests are run: a child that ran CredentialStoreTest would start
    // further children of its own.
    if (!TestSupport::ProbeName().isEmpty()) {
        CredentialStoreProbes probes;
        return TestSupport::ExecProbeTest(&probes);
    }
    CredentialStoreTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "CredentialStoreTest.moc"
