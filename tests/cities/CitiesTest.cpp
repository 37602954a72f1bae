/*
 * Checks the list of 1210 city names in two places, as raw bytes of the Qt resource and as loaded
 * by CitiesHelper, and then the prefix search over it. The format test keeps the resource to one
 * trimmed name per line in sorted order. The search tests go through the single CitiesHelper
 * instance and compare whole result lists, so both the matches and their order count.
 */
#include "core/utilities/CitiesHelper.h"

#include <QFile>
#include <QtTest>

using Core::Utilities::CitiesHelper;

namespace {

QStringList ToList(const std::vector<std::string>& names)
{
    QStringList list;
    for (const auto& name : names)
        list << QString::fromStdString(name);
    return list;
}

// Russian alphabetical order with "ё" taken as "е".
QString SortKey(const QString& name)
{
    // Lower case comes first, so that "Ё" is folded too. Without the folding, "ё" (U+0451) would
    // compare after "я" (U+044F), and "Орёл" would be expected behind other names in "Ор".
    return name.toLower().replace(QChar(u'ё'), QChar(u'е'));
}

} // namespace

class CitiesTest : public QObject {
    Q_OBJECT

private slots:
    void resourceForm()
    {
        QFile file(":/raw/cities.txt");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(!bytes.contains('\r'));
        QVERIFY(bytes.endsWith('\n'));
        // The text ends with a line feed, so splitting gives one empty piece too many: 1210 line
        // feeds make 1211 pieces, and mid() drops the last.
        const QStringList names = QString::fromUtf8(bytes).split('\n').mid(0, bytes.count('\n'));
        QCOMPARE(names.size(), 1210);
        QCOMPARE(names.first(), QString("Абаза"));
        QCOMPARE(names.last(), QString("Яхрома"));
        int withComma = 0;
        for (int i = 0; i < names.size(); ++i) {
            const QString& name = names[i];
            QVERIFY2(!name.isEmpty(), qPrintable(QString("empty line %1").arg(i + 1)));
            QVERIFY2(name.size() <= 25, qPrintable(name));
            QVERIFY2(name.trimmed() == name, qPrintable(name));
            QVERIFY2(!name.contains("  "), qPrintable(name));
            // Equal neighbours pass, so this checks the order and not that names are unique.
            if (i > 0)
                QVERIFY2(SortKey(names[i - 1]) <= SortKey(name),
                         qPrintable(names[i - 1] + " before " + name));
            if (name.contains(", "))
                ++withComma;
        }
        // One line holds two names, "Алма-Ата, Алматы", and counts as a single entry.
        QCOMPARE(withComma, 1);
    }

    void oneInstanceWithTheWholeList()
    {
        CitiesHelper* helper = CitiesHelper::GetInstance();
        QCOMPARE(CitiesHelper::GetInstance(), helper);
        QCOMPARE(helper->cities.size(), size_t(1210));
        QCOMPARE(helper->cities.front(), std::string("Абаза"));
        QCOMPARE(helper->cities.back(), std::string("Яхрома"));
    }

    void suitableCities_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("cities");
        const QStringList ab {"Абаза", "Абай", "Абакан", "Абдулино", "Абинск", "Абовян"};
        QTest::newRow("small letters") << "аб" << ab;
        QTest::newRow("capitals") << "АБ" << ab;
        QTest::newRow("mixed") << "аБаК" << QStringList {"Абакан"};
        QTest::newRow("two names in one") << "алма" << QStringList {"Алма-Ата, Алматы"};
        QTest::newRow("blank counts") << "нижний " << QStringList {"Нижний Ломов", "Нижний Новгород", "Нижний Тагил"};
        QTest::newRow("hyphen counts") << "усть-к" << QStringList {"Усть-Каменогорск", "Усть-Катав", "Усть-Кут"};
        QTest::newRow("whole name") << "Яхрома" << QStringList {"Яхрома"};
        QTest::newRow("ё is its own letter") << "орё" << QStringList {"Орёл"};
        QTest::newRow("е does not find ё") << "орел" << QStringList {};
        QTest::newRow("capital Ё") << "КОРОЛЁ" << QStringList {"Королёв"};
        QTest::newRow("no match") << "qwerty" << QStringList {};
        QTest::newRow("one blank") << " " << QStringList {};
        QTest::newRow("empty") << "" << QStringList {};
        // 26 characters, one more than the 25 that resourceForm allows, so a prefix longer than
        // the name it is compared with must simply not match.
        QTest::newRow("longer than any name") << "Петропавловск-Камчатский-2" << QStringList {};
    }

    void suitableCities()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, cities);
        QCOMPARE(ToList(CitiesHelper::GetInstance()->SuitableCities(typed.toStdString())), cities);
    }

    void oneLetterFindsEveryNameInOrder()
    {
        const auto& all = CitiesHelper::GetInstance()->cities;
        QStringList expected;
        for (const auto& name : all)
            if (QString::fromStdString(name).startsWith(u'К'))
                expected << QString::fromStdString(name);
        // Guards against a comparison of two nearly empty lists.
        QVERIFY(expected.size() > 100);
        QCOMPARE(ToList(CitiesHelper::GetInstance()->SuitableCities("к")), expected);
    }
};

QTEST_GUILESS_MAIN(CitiesTest)

#include "CitiesTest.moc"
