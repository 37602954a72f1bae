#include "support/PlayReportsFixture.h"

#include "core/database/DbManager.h"
#include "core/networking/ServerConnection.h"
#include "core/settings/Settings.h"
#include "core/statistics/Manager.h"
#include "support/AppLog.h"
#include "support/PlayReports.h"

#include <QtTest>

using namespace TestSupport;

QJsonObject PlayReportsFixture::ServiceState() const
{
    return StandInState();
}

void PlayReportsFixture::initTestCase()
{
    service = std::make_unique<StandInService>();
    QVERIFY(service->IsRunning());
}

void PlayReportsFixture::init()
{
    Core::Settings::SwitchToDefault();
    ClearLog();
    // Must come before the sending attempt below, which expects to find no stored reports.
    QVERIFY(Core::DataBase::DbManager::GetInstance()->InitEmptyDataBase());
    service->SetState(ServiceState());
    // An attempt on the empty table clears what earlier tests left owed, and shows that none runs.
    Core::Networking::ServerConnection connection(StandInServer(*service), StandInObject(), kStandInToken);
    Core::Statistics::Manager::TryToSendStoredReports(&connection);
    QCOMPARE(LogEntries(), QStringList{QString::fromUtf8(
                               "Попытка отправки сохраненных отчётов о проигрывании: Сохраненных отчетов нет.")});
    // The attempt may leave traces of its own, so requests and log are cleared once its log entry
    // has been compared.
    service->ClearRequests();
    ClearLog();
}
