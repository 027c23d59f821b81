// A member's way through the account screens across restarts of the client against the same store:
// log in by the form, change the password, start again and be logged in with the new one; and no
// password in the clear in anything the client wrote, with the key store there or gone.
#include "chat/remotingharness.h"
#include "model/UserModelDAO.h"
#include "support/clientharness.h"
#include "views/UID_LOGON_FORM.h"
#include "views/UID_UPDATE_PASSWORD_FORM.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using clientharness::Client;
using clientharness::filesHolding;

namespace {

Client::Options at(const QString &data, const QString &serviceData)
{
    Client::Options o;
    o.withWindow = false;
    o.dataDir = data;
    o.serviceDataDir = serviceData;
    return o;
}

bool logIn(Client &c, const QString &account, const QString &password)
{
    Model::setValue(Model::CON_131);
    UID_LOGON_FORM *form = c.home()->UID_LOGON_screen();
    form->setNICKNAME(account);
    form->setPASSWORD(password);
    form->UID_LOGON_BTN_CLICK();
    return QTest::qWaitFor([] { return Model::USER->LTYPE == u"UU"; }, 10000);
}

} // namespace

class TestMemberJourney : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { clientharness::SharedKeys::failing = false; }
    void newPasswordLogsInAtTheNextStart();
    void keyStoreGoneLogsInForThisRunAndStoresNothingInTheClear();
};

void TestMemberJourney::newPasswordLogsInAtTheNextStart()
{
    QTemporaryDir data, serviceData;
    const QString newPassword = QStringLiteral("n3wSecret77");
    {
        Client c(at(data.path(), serviceData.path()));
        QVERIFY(c.started);
        QVERIFY(logIn(c, QStringLiteral("demo"), QStringLiteral("demo1234")));
        QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
        QVERIFY(clientharness::rememberedAccount());

        Model::PUT = QStringLiteral("FMS_SETUP");
        Model::setValue(Model::CON_117);
        UID_UPDATE_PASSWORD_FORM *form = c.home()->UID_UPDATE_PASSWORD_screen();
        QVERIFY(form);
        form->setPASSWORD(QStringLiteral("demo1234"));
        form->setPASSWORD_A(newPassword);
        form->setPASSWORD_B(newPassword);
        harness::Recorder rec;
        form->UID_UPDATE_PASSWORD_BTN_CLICK();
        QTRY_VERIFY_WITH_TIMEOUT(rec.heard.contains(Model::ACT_122), 10000);
        QCOMPARE(Model::USER->UIDPASSWORD, newPassword);
        harness::drain();
    }
    {
        // The next start logs in by itself, with the password the member changed to.
        Client c(at(data.path(), serviceData.path()));
        QCOMPARE(c.home()->state(), QStringLiteral("UID_LOGON"));
        QCOMPARE(Model::getValue(Model::CON_132).toList().value(1).toString(), newPassword);
        QTRY_COMPARE_WITH_TIMEOUT(Model::USER->LTYPE, QStringLiteral("UU"), 10000);
        QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
        harness::drain();
    }
    // Neither password stands in the clear in anything the client wrote, the account store included.
    QVERIFY(!filesHolding(data.path(), QStringLiteral("SQLite format 3")).isEmpty());
    QCOMPARE(filesHolding(data.path(), QStringLiteral("demo1234")), QStringList());
    QCOMPARE(filesHolding(data.path(), newPassword), QStringList());
}

void TestMemberJourney::keyStoreGoneLogsInForThisRunAndStoresNothingInTheClear()
{
    QTemporaryDir data, serviceData;
    {
        clientharness::SharedKeys::failing = true;
        Client c(at(data.path(), serviceData.path()));
        QVERIFY(logIn(c, QStringLiteral("demo"), QStringLiteral("demo1234")));
        QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
        harness::drain();
    }
    QCOMPARE(filesHolding(data.path(), QStringLiteral("demo1234")), QStringList());
    {
        // Nothing could be sealed, so nothing was kept: the next start is a guest's.
        clientharness::SharedKeys::failing = false;
        Client c(at(data.path(), serviceData.path()));
        QCOMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
        QCOMPARE(Model::USER->LTYPE, QStringLiteral("U"));
    }
}

QTEST_MAIN(TestMemberJourney)
#include "tst_member_journey.moc"
