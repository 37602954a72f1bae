/*
 * Compares the platform text and system name from DeviceInfoHelper with what the running machine
 * should give. Most values come from QSysInfo at run time, but the kernel type and system name are
 * fixed, so the test passes only on Debian Linux.
 */
#include "core/utilities/DeviceInfoHelper.h"

#include <QSysInfo>
#include <QtTest>

using Core::Utilities::DeviceInfoHelper;

class DeviceInfoTest : public QObject {
    Q_OBJECT

private slots:
    void platformInfoHasSevenLabelledLines()
    {
        const QString info = QString::fromStdString(DeviceInfoHelper::GetPlatformInfo());
        QVERIFY(info.endsWith('\n'));
        // Without dropping the final newline, split would add an empty eighth element and the list
        // comparison below would fail.
        const QStringList lines = info.chopped(1).split('\n');
        const QStringList expected {
            "buildAbi: " + QSysInfo::buildAbi(),
            "currentCpuArch: " + QSysInfo::currentCpuArchitecture(),
            "kernelType: " + QSysInfo::kernelType(),
            "kernalVersion: " + QSysInfo::kernelVersion(),
            "prettyProductName: " + QSysInfo::prettyProductName(),
            "productType: " + QSysInfo::productType(),
            "productVersion: " + QSysInfo::productVersion(),
        };
        QCOMPARE(lines, expected);
        QCOMPARE(QSysInfo::kernelType(), QString("linux"));
    }

    void operatingSystemIsThisPlatform()
    {
        QCOMPARE(DeviceInfoHelper::GetOsInfo(), std::string("Debian"));
    }
};

QTEST_GUILESS_MAIN(DeviceInfoTest)

#include "DeviceInfoTest.moc"
