/*
 * Checks the string, number and file helpers mostly through tables: a slot ending in _data fills
 * the rows and the slot of the same name runs once for each. Most expectations are literals, while
 * file digests are compared with the md5sum tool. The locale check needs a process of its own, so
 * main has a second role: under the probe name "russian-locale" it prints one line of numbers,
 * which numbersIgnoreTheLocale compares, instead of running the tests.
 */
#include "core/utilities/FileUtilities.h"
#include "core/utilities/MathUtils.h"
#include "core/utilities/StringUtils.h"
#include "support/SelfProbe.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <climits>
#include <set>

using namespace Core::Utilities;

namespace {

// The application object takes the C locale from the environment; in Russian the decimal
// separator is a comma, and the texts for the user must still carry a point.
int PrintNumbersInRussianLocale(int argc, char** argv)
{
    // Must come before the printing, since constructing it is what puts the locale from the
    // environment into force.
    QCoreApplication app(argc, argv);
    // The bare printf is the control value: it has to show a comma, or the points in the other
    // three would prove nothing. The size passed is 1610612736 bytes, one and a half gigabytes.
    printf("%.1f|%s|%s|%s\n", 2.5, StringUtils::StringFrequency(62.5f).c_str(),
           StringUtils::ContentSizeFromBytes(1024LL * 1024 * 1024 * 3 / 2).c_str(),
           StringUtils::ToStringWithPrecision(2.5f, 2).c_str());
    return 0;
}

} // namespace

class UtilitiesTest : public QObject {
    Q_OBJECT

private slots:
    // The hours part appears only from 3600 seconds on. Each part is padded to two digits but may
    // grow wider, as 360000 seconds gives "100:00:00".
    void durations_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0 << "00:00";
        QTest::newRow("one digit") << 5 << "00:05";
        QTest::newRow("ten") << 10 << "00:10";
        QTest::newRow("last of the first minute") << 59 << "00:59";
        QTest::newRow("one minute") << 60 << "01:00";
        QTest::newRow("minute and second") << 61 << "01:01";
        QTest::newRow("ten minutes") << 600 << "10:00";
        QTest::newRow("last before an hour") << 3599 << "59:59";
        QTest::newRow("one hour") << 3600 << "01:00:00";
        QTest::newRow("hours minutes seconds") << 3 * 3600 + 7 * 60 + 9 << "03:07:09";
        QTest::newRow("ten hours") << 36000 << "10:00:00";
        QTest::newRow("one hundred hours") << 360000 << "100:00:00";
        QTest::newRow("negative") << -5 << "-00:05";
        QTest::newRow("negative hour") << -3661 << "-01:01:01";
        // 596523 hours take 2147482800 of the 2147483647 seconds, and the remaining 847 are 14:07.
        QTest::newRow("largest") << INT_MAX << "596523:14:07";
        // The magnitude is one more than INT_MAX, so it can't be had by negating the int. The
        // extra second turns 14:07 into 14:08.
        QTest::newRow("smallest") << INT_MIN << "-596523:14:08";
    }

    void durations()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(StringUtils::StringDurationFromSeconds(seconds)), text);
    }

    // Kilobytes and megabytes are cut to whole numbers, while gigabytes are rounded to one decimal
    // and lose a trailing ".0". Negative input stays in bytes with its sign.
    void contentSizes_data()
    {
        QTest::addColumn<qlonglong>("bytes");
        QTest::addColumn<QString>("text");
        const qlonglong gigabyte = 1024LL * 1024 * 1024;
        QTest::newRow("zero") << 0LL << "0 байт";
        QTest::newRow("negative") << -5LL << "-5 байт";
        QTest::newRow("last bytes") << 1023LL << "1023 байт";
        QTest::newRow("one kilobyte") << 1024LL << "1 Кб";
        QTest::newRow("kilobytes truncate") << 2047LL << "1 Кб";
        // 1048575 / 1024 is just under 1024. Rounding would show "1024 Кб" instead of moving on to
        // megabytes.
        QTest::newRow("last kilobytes") << 1048575LL << "1023 Кб";
        QTest::newRow("one megabyte") << 1048576LL << "1 Мб";
        QTest::newRow("last megabytes") << gigabyte - 1 << "1023 Мб";
        QTest::newRow("one gigabyte") << gigabyte << "1 Гб";
        QTest::newRow("one and a half") << gigabyte * 3 / 2 << "1.5 Гб";
        // Exactly 1.25 must go up to 1.3. Printing 1.25 with one decimal under the usual
        // round-half-to-even gives 1.2, so plain formatting is not enough here.
        QTest::newRow("half a tenth rounds up") << gigabyte * 5 / 4 << "1.3 Гб";
        QTest::newRow("just below half a tenth") << gigabyte * 5 / 4 - 2000 << "1.2 Гб";
        QTest::newRow("ten") << gigabyte * 10 << "10 Гб";
        // LLONG_MAX is one byte short of 2^63, and 2^63 / 2^30 is 2^33, or 8589934592. Rounding up
        // the last byte must not overflow.
        QTest::newRow("largest") << LLONG_MAX << "8589934592 Гб";
    }

    void contentSizes()
    {
        QFETCH(qlonglong, bytes);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(StringUtils::ContentSizeFromBytes(bytes)), text);
    }

    // The unit goes by the magnitude, so -2000 becomes kilohertz while -999.5 stays in hertz. The
    // steps are at 1000 and 1000000, both inclusive.
    void frequencies_data()
    {
        QTest::addColumn<float>("hertz");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0f << "0 Гц";
        QTest::newRow("60") << 60.0f << "60 Гц";
        QTest::newRow("62.5") << 62.5f << "62.5 Гц";
        QTest::newRow("999") << 999.0f << "999 Гц";
        QTest::newRow("1000") << 1000.0f << "1 кГц";
        QTest::newRow("14000") << 14000.0f << "14 кГц";
        QTest::newRow("2500") << 2500.0f << "2.5 кГц";
        QTest::newRow("-2000") << -2000.0f << "-2 кГц";
        QTest::newRow("-999.5") << -999.5f << "-999.5 Гц";
        QTest::newRow("one million") << 1000000.0f << "1 мГц";
        QTest::newRow("2.5 million") << 2500000.0f << "2.5 мГц";
    }

    void frequencies()
    {
        QFETCH(float, hertz);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(StringUtils::StringFrequency(hertz)), text);
    }

    // Zeroes are cut only after a decimal point, and the point goes too when nothing is left
    // behind it: "100.000000" gives "100", but "1000" has no point and stays whole.
    void trailingZeroes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        QTest::newRow("half") << "2.500000" << "2.5";
        QTest::newRow("whole") << "3.000000" << "3";
        QTest::newRow("zero") << "0.000000" << "0";
        QTest::newRow("tens kept before the point") << "100.000000" << "100";
        QTest::newRow("nothing to cut") << "1.25" << "1.25";
        QTest::newRow("negative") << "-0.500000" << "-0.5";
        QTest::newRow("no point stays") << "1000" << "1000";
        QTest::newRow("empty") << "" << "";
    }

    void trailingZeroes()
    {
        QFETCH(QString, text);
        QFETCH(QString, result);
        QCOMPARE(QString::fromStdString(StringUtils::RemoveTrailingZeroes(text.toStdString())), result);
    }

    void smallTexts()
    {
        QCOMPARE(StringUtils::ToStringWithPrecision(2.5f, 2), std::string("2.50"));
        QCOMPARE(StringUtils::ToStringWithPrecision(-1.0f / 3, 3), std::string("-0.333"));
        // Precision 0 rounds to the nearest whole number and prints no point; truncation would
        // give 7.
        QCOMPARE(StringUtils::ToStringWithPrecision(7.6f, 0), std::string("8"));

        // The separator appears only when both parts are present, so a missing title or artist
        // leaves no stray dash.
        QCOMPARE(StringUtils::TrackDisplayString("Весна", "Оркестр"), std::string("Весна - Оркестр"));
        QCOMPARE(StringUtils::TrackDisplayString("Весна", ""), std::string("Весна"));
        QCOMPARE(StringUtils::TrackDisplayString("", "Оркестр"), std::string("Оркестр"));
        QCOMPARE(StringUtils::TrackDisplayString("", ""), std::string());

        // Covers the six ASCII blanks: space, tab, carriage return, line feed, vertical tab and
        // form feed.
        QCOMPARE(StringUtils::RemoveSpaces(" +7 (495)\t123-45-67\r\n\v\f"), std::string("+7(495)123-45-67"));
        QCOMPARE(StringUtils::RemoveSpaces("Нижний Новгород"), std::string("НижнийНовгород"));
        // Only ASCII letters are lowered. The Cyrillic capital stays, as its UTF-8 bytes must pass
        // through untouched.
        QCOMPARE(StringUtils::ToLowerCase("HTTPS://Example.ORG/Путь"), std::string("https://example.org/Путь"));
        QCOMPARE(StringUtils::SlashesToBackSlashes("/a/b//c"), std::string("\\a\\b\\\\c"));
    }

    // Each row states both answers for one pair of strings. An empty part matches at either end,
    // even of an empty text.
    void prefixesAndSuffixes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("part");
        QTest::addColumn<bool>("starts");
        QTest::addColumn<bool>("ends");
        QTest::newRow("empty part") << "music/a.mp3" << "" << true << true;
        QTest::newRow("both empty") << "" << "" << true << true;
        QTest::newRow("scheme") << "https://host/a.mp3" << "https:" << true << false;
        QTest::newRow("extension") << "music/a.mp3" << ".mp3" << false << true;
        QTest::newRow("whole text") << "a.mp3" << "a.mp3" << true << true;
        // A part longer than the text must give false without reading outside the text.
        QTest::newRow("longer part") << "mp3" << ".mp3" << false << false;
        QTest::newRow("longer part, same start") << "http" << "https:" << false << false;
        QTest::newRow("in the middle") << "xhttp:x" << "http:" << false << false;
    }

    void prefixesAndSuffixes()
    {
        QFETCH(QString, text);
        QFETCH(QString, part);
        QFETCH(bool, starts);
        QFETCH(bool, ends);
        QCOMPARE(StringUtils::StringStartsWith(text.toStdString(), part.toStdString()), starts);
        QCOMPARE(StringUtils::StringEndsWith(text.toStdString(), part.toStdString()), ends);
    }

    void httpsToHttp_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("result");
        QTest::newRow("https") << "https://127.0.0.1/a" << "http://127.0.0.1/a";
        QTest::newRow("bare scheme") << "https:" << "http:";
        QTest::newRow("http stays") << "http://127.0.0.1/a" << "http://127.0.0.1/a";
        // Only a scheme at the very start is changed; the same letters further on belong to the
        // address and stay.
        QTest::newRow("https further on") << "ftp://x/https://y" << "ftp://x/https://y";
        QTest::newRow("capitals stay") << "HTTPS://x" << "HTTPS://x";
        QTest::newRow("empty") << "" << "";
    }

    void httpsToHttp()
    {
        QFETCH(QString, url);
        QFETCH(QString, result);
        QCOMPARE(QString::fromStdString(StringUtils::MoveHttpsToHttp(url.toStdString())), result);
    }

    void replaceAll_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("result");
        QTest::newRow("quotes doubled") << "'a'" << "'" << "''" << "''a''";
        // The search goes on behind the inserted text: three letters become six. Searching the
        // insertion again would find "a" each time and never end.
        QTest::newRow("inserted text not searched") << "aaa" << "a" << "aa" << "aaaaaa";
        QTest::newRow("no overlap") << "aaaa" << "aa" << "b" << "bb";
        QTest::newRow("removed") << "a-b-c" << "-" << "" << "abc";
        QTest::newRow("no match") << "abc" << "x" << "y" << "abc";
        QTest::newRow("multi-byte") << "ёлка ёж" << "ё" << "е" << "елка еж";
        // An empty pattern matches at every position, so it needs its own answer: the text comes
        // back unchanged.
        QTest::newRow("empty from leaves the text") << "abc" << "" << "x" << "abc";
    }

    void replaceAll()
    {
        QFETCH(QString, text);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, result);
        const std::string replaced = StringUtils::ReplaceAll(text.toStdString(), from.toStdString(), to.toStdString());
        QCOMPARE(QString::fromStdString(replaced), result);
    }

    void randomLetters()
    {
        QCOMPARE(StringUtils::RandomLettersString(0), std::string());
        // A negative length counts as zero. It must not reach a size type, where it would turn
        // into a huge number.
        QCOMPARE(StringUtils::RandomLettersString(-3), std::string());
        const std::string letters = StringUtils::RandomLettersString(2000);
        QCOMPARE(letters.size(), size_t(2000));
        const std::set<char> used(letters.begin(), letters.end());
        for (const char c : used)
            QVERIFY2((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'), std::string(1, c).c_str());
        // 2000 draws leave hardly any of the 52 letters out.
        QVERIFY2(used.size() >= 50, qPrintable(QString::number(used.size())));
    }

    // The result lies from 0 to divisor - 1 also for negative values, where the % of C++ keeps the
    // sign: -11 % 5 is -1, and adding 5 gives 4.
    void mod_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("divisor");
        QTest::addColumn<int>("result");
        QTest::newRow("inside") << 3 << 5 << 3;
        QTest::newRow("wraps") << 7 << 5 << 2;
        QTest::newRow("minus one") << -1 << 5 << 4;
        QTest::newRow("minus divisor") << -5 << 5 << 0;
        QTest::newRow("far below") << -11 << 5 << 4;
        QTest::newRow("one element") << -7 << 1 << 0;
        QTest::newRow("large divisor") << -1 << INT_MAX << INT_MAX - 1;
        // 2147483648 leaves 2 when divided by 3, so the remainder of INT_MIN is -2, and adding 3
        // gives 1.
        QTest::newRow("smallest value") << INT_MIN << 3 << 1;
        // A zero divisor answers 0; a plain % by zero would be undefined behaviour.
        QTest::newRow("empty list") << -1 << 0 << 0;
    }

    void mod()
    {
        QFETCH(int, value);
        QFETCH(int, divisor);
        QFETCH(int, result);
        QCOMPARE(MathUtils::Mod(value, divisor), result);
    }

    void equal()
    {
        // Neither 5.1 nor 0.1 has an exact binary form, so the small extra keeps rounding from
        // deciding the result.
        QVERIFY(MathUtils::Equal(5.0, 5.1, 0.1 + 1e-12));
        QVERIFY(MathUtils::Equal(-3.0, -3.05, 0.1));
        QVERIFY(MathUtils::Equal(1.0, 1.0, 0.0));
        QVERIFY(!MathUtils::Equal(5.0, 5.2, 0.1));
        QVERIFY(!MathUtils::Equal(-1.0, 1.0, 1.5));
        // These values are exact in binary and differ by just the tolerance, which shows that the
        // bound itself counts as equal.
        QVERIFY(MathUtils::Equal(0.25, 0.5, 0.25));
    }

    void numbersIgnoreTheLocale()
    {
        // The locale is compiled into a temporary directory, so the test needs the localedef tool
        // but no installed Russian locale. The directory must outlive the probe, which loads the
        // locale from it.
        QTemporaryDir locales;
        QProcess localedef;
        localedef.start("localedef", {"-i", "ru_RU", "-f", "UTF-8", locales.filePath("ru_RU.UTF-8")});
        QVERIFY(localedef.waitForFinished(60000));
        QCOMPARE(localedef.exitCode(), 0);

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // LOCPATH tells glibc where to look for locales, and LC_ALL overrides the other locale
        // variables. Both go into a copy of the environment, so this process keeps its own.
        environment.insert("LOCPATH", locales.path());
        environment.insert("LC_ALL", "ru_RU.UTF-8");
        const TestSupport::ProbeRun run = TestSupport::RunProbeIn("russian-locale", environment);

        QVERIFY2(run.exitCode == 0, run.errors.constData());
        // The comma in the first number confirms that the locale took effect; the other three must
        // carry a point all the same.
        QCOMPARE(QString::fromUtf8(run.output), QString("2,5|62.5 Гц|1.5 Гб|2.50\n"));
    }

    // The sizes sit on and just past a 10240-byte block, and the last leaves a partial block of
    // 123 bytes after 37 full ones.
    void md5OfFiles_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("empty") << 0;
        QTest::newRow("one byte") << 1;
        QTest::newRow("one block") << 10240;
        QTest::newRow("one block and a byte") << 10241;
        QTest::newRow("several blocks") << 10240 * 37 + 123;
    }

    // Against md5sum, on a path with blanks and Cyrillic letters.
    void md5OfFiles()
    {
        QFETCH(int, size);
        QTemporaryDir dir;
        const QString path = dir.filePath("трек №1 (копия).mp3");
        QByteArray content(size, Qt::Uninitialized);
        // Seeded with the size, so a row has the same content in every run and a failure can be
        // repeated.
        QRandomGenerator random(size);
        for (char& byte : content)
            byte = char(random.generate());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing flushes Qt's buffer; otherwise both md5sum and the helper could read a shortened
        // file.
        file.close();

        QProcess md5sum;
        md5sum.start("md5sum", {path});
        QVERIFY(md5sum.waitForFinished());
        const QByteArray expected = md5sum.readAllStandardOutput().left(32);
        // md5sum prints 32 hex digits before the file name. Without this check, empty output from
        // the tool would match the empty string that FileContentsMd5 returns on failure.
        QCOMPARE(expected.size(), 32);
        QCOMPARE(QByteArray::fromStdString(FileUtilities::FileContentsMd5(path.toStdString())), expected);
    }

    // An empty file has a digest of its own and must not be mistaken for a failed read, which
    // gives an empty string.
    void md5OfEmptyFile()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath("empty"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QCOMPARE(FileUtilities::FileContentsMd5(file.fileName().toStdString()),
                 std::string("d41d8cd98f00b204e9800998ecf8427e"));
    }

    void md5OfWhatCannotBeRead()
    {
        QTemporaryDir dir;
        QCOMPARE(FileUtilities::FileContentsMd5(dir.filePath("missing.mp3").toStdString()), std::string());
        QCOMPARE(FileUtilities::FileContentsMd5(""), std::string());
        // On Linux a directory can be opened for reading with fopen and fails only at the read, so
        // a successful open is not enough to go by.
        QCOMPARE(FileUtilities::FileContentsMd5(dir.path().toStdString()), std::string());
    }
};

int main(int argc, char** argv)
{
    // Decided before anything else is set up: the probe's output is compared exactly, so no test
    // report may mix with it, and the probe creates its own application object.
    if (TestSupport::ProbeName() == "russian-locale")
        return PrintNumbersInRussianLocale(argc, argv);
    QCoreApplication app(argc, argv);
    UtilitiesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "UtilitiesTest.moc"
