// The edition's contact form and the host's message board as a screen-reader user meets them,
// over the real AT-SPI bus against the local service: reached from the member menu's row and the
// host-actions dialog's button, filled from the keyboard, sent by the Press action, the notice
// read from the accessible tree.
#include "lobbytest.h"
#include "model/HostLists.h"
#include "screenreader.h"
#include "support/atspi.h"
#include "views/A_BBS_FORM.h"
#include "views/UID_CONTACTUS_FORM.h"

#include <QTest>

using clientharness::Client;
using namespace atspi;

namespace {

using screenreader::kOk;

//! A member of the edition that has both forms, logged in as the log-in form would.
void tulipaMember(Client &c)
{
    // The client was built as another edition: it becomes TULIPA here, and the member's rows,
    // which the menu built at its first entry, are built again at the next one, as a TULIPA
    // build has them from the start.
    Model::APP->VERSION = QStringLiteral("TULIPA");
    Model::MAIN_MENU_MEMBER_DATA().clear();
    Model::MAIN_MENU_MEMBER_DATA().clearSort();
    screenreader::logIn(c, QStringLiteral("writer"), QStringLiteral("pw123456"));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
}

} // namespace

class TestMessageFormsQml : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void contactFromTheMenuRow();
    void boardFromTheHostDialog();
};

void TestMessageFormsQml::contactFromTheMenuRow()
{
    clientharness::WarningCatcher catcher;
    Client c;
    QVERIFY(c.started);
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    Reader at;
    QVERIFY(at.started());
    tulipaMember(c);
    ATSPI_SHOWN(at, QStringLiteral("客服中心"), Button);
    PRESS(at, QStringLiteral("客服中心"));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("UID_CONTACTUS"));
    ATSPI_SHOWN(at, QStringLiteral("留言:"), Text);
    // The message input has the keyboard as the form shows.
    QVERIFY2(QTest::qWaitFor([&] { return at.find(QStringLiteral("留言:"), Text).focused; }, 5000),
             qPrintable(at.names()));
    // Back leaves it for the menu, and the row brings it back.
    PRESS(at, QStringLiteral("返回"));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    PRESS(at, QStringLiteral("客服中心"));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("UID_CONTACTUS"));
    FILL(at, c, QStringLiteral("留言:"), Text, QStringLiteral("hello"));
    QTRY_COMPARE(c.home()->UID_CONTACTUS_screen()->MEMO(), QStringLiteral("hello"));
    c.screenshot(QStringLiteral("uid_contactus"));
    const int stored = c.service->state().count(QStringLiteral("MESSAGE"));
    PRESS(at, QStringLiteral("送出"));
    ATSPI_SHOWN(at, QStringLiteral("設定完成"), Label);
    QCOMPARE(c.service->state().count(QStringLiteral("MESSAGE")), stored + 1);
    PRESS(at, kOk);
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    QVERIFY2(catcher.warnings.isEmpty(), qPrintable(catcher.warnings.join(u'\n')));
}

void TestMessageFormsQml::boardFromTheHostDialog()
{
    clientharness::WarningCatcher catcher;
    Client c;
    QVERIFY(c.started);
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    Reader at;
    QVERIFY(at.started());
    tulipaMember(c);
    const QString host = c.service->state().hosts().first().name;
    PRESS(at, QStringLiteral("目前在線主持人"));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_FRAM"));
    ATSPI_SHOWN(at, host, Button);
    PRESS(at, host);
    ATSPI_SHOWN(at, QStringLiteral("留言給女友"), Button);
    PRESS(at, QStringLiteral("留言給女友"));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("A_BBS"));
    QCOMPARE(Model::PUT_DATA, c.service->state().hosts().first().aid);
    FILL(at, c, QStringLiteral("留言:"), Text, QStringLiteral("see you"));
    QTRY_COMPARE(c.home()->A_BBS_screen()->MEMO(), QStringLiteral("see you"));
    c.screenshot(QStringLiteral("a_bbs"));
    const int stored = c.service->state().count(QStringLiteral("MESSAGE"));
    PRESS(at, QStringLiteral("送出"));
    ATSPI_SHOWN(at, QStringLiteral("設定完成"), Label);
    QCOMPARE(c.service->state().count(QStringLiteral("MESSAGE")), stored + 1);
    PRESS(at, kOk);
    // Back to the list the host was tapped in.
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_FRAM"));
    QCOMPARE(Model::currentState, QStringLiteral("FMS_LIST"));
    QVERIFY2(catcher.warnings.isEmpty(), qPrintable(catcher.warnings.join(u'\n')));
}

QTEST_MAIN(TestMessageFormsQml)
#include "tst_message_forms_qml.moc"
