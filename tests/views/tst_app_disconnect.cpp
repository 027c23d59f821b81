// The network-lost screen with no window: every popup closed in order on the first loss and on
// every later one, the reconnect prompt left, the keyboard focus taken, the busy indicator shown.
#include "comps/ALERT_RECONNECT_MSG.h"
#include "comps/AlertDialog.h"
#include "lobbytest.h"
#include "views/APP_DISCONNECT.h"

#include <QTest>

using lobbytest::Client;
using lobbytest::noWindow;

namespace {

//! A screen with a popup of its own over the others, as the room's host switcher is.
class SwitcherScreen : public View
{
public:
    explicit SwitcherScreen(QStringList *log) : View(QStringLiteral("SWITCHER_PROBE"), nullptr), m_log(log) {}
    // Writes to the same list as watchClosings(), so that the screen's turn can be compared with
    // the dialogs' closings in one sequence.
    void closeOverlays() override { m_log->append(QStringLiteral("HOST_SWITCHER")); }

private:
    // Not owned. The test declares the list before the screen, so the list is destroyed after it.
    QStringList *m_log;
};

// Opens the fourteen popups that a loss must close, in an order unlike closeOrder, so that closing
// them simply as they were opened would fail the test. A popup added here needs its place in
// closeOrder too. The reconnect prompt is left out because it has to stay open.
void openEveryPopup()
{
    const QString t = QStringLiteral("x");
    Comp::LOADING_OPEN(nullptr);
    Comp::ALERT1_MSG_OPEN(nullptr, t);
    Comp::ALERT2_MSG_OPEN(nullptr, t);
    Comp::ALERT4_MSG_OPEN(nullptr, t);
    Comp::ALERT_OPTION_MSG_OPEN(nullptr);
    Comp::ALERT_GIFT_CONFORM_MSG_OPEN(nullptr, t);
    Comp::ALERT_PAY_MSG_OPEN(nullptr, t);
    Comp::ALERT_PAY2_MSG_OPEN(nullptr, t);
    Comp::ALERT_PAY3_MSG_OPEN(nullptr, t);
    Comp::ALERT_PAY2_CONFORM_MSG_OPEN(nullptr, t);
    Comp::ALERT_PAY3_CONFORM_MSG_OPEN(nullptr, t);
    Comp::ALERT_FMS_MSG_OPEN(nullptr, t);
    Comp::ALERT_FMS_LIST_MSG_OPEN(nullptr, QStringLiteral("FMS_LIST"));
    Comp::ALERT_UPDATE_MSG_OPEN(nullptr, QVariantMap{{QStringLiteral("APK_MEMO"), t},
                                                     {QStringLiteral("APK_URL"), QStringLiteral("http://127.0.0.1/")}});
}

//! Every dialog's closing, by its facade name, into log.
void watchClosings(QObject *context, QStringList *log)
{
    // The connections end with context, which the tests declare after the list so that it goes
    // first. The init-captures copy the pair's parts, since a plain capture of a structured
    // binding is not allowed before C++20.
    for (const auto &[name, dialog] : Comp::all()) {
        QObject::connect(dialog, &AlertDialog::openChanged, context, [name = name, dialog = dialog, log] {
            // openChanged also comes on opening; only the change to closed is logged.
            if (!dialog->isOpen())
                log->append(name);
        });
    }
}

// Compared as a whole, so a missing, extra, repeated or misplaced closing fails. The screen's own
// popup comes last, after the fourteen dialogs.
const QStringList closeOrder{"ML",           "ALERT_FMS_LIST",
                             "ALERT_FMS",    "ALERT_GIFT_CONFORM",
                             "ALERT_OPTION", "ALERT_PAY",
                             "ALERT_PAY2",   "ALERT_PAY2_CONFORM",
                             "ALERT_PAY3",   "ALERT_PAY3_CONFORM",
                             "ALERT_UPDATE", "ALERT1",
                             "ALERT2",       "ALERT4",
                             "HOST_SWITCHER"};

} // namespace

// The tests drive the client by reporting the network lost or back through NET_STATUS() and read
// the result at once, with no waiting, so the whole reaction has to happen within the call.
class TestAppDisconnect : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void closesEveryPopupInOrderOnEachLoss_data();
    void closesEveryPopupInOrderOnEachLoss();
    void takesTheKeyboardFocus();
    void showsItsBusyIndicator();
    void aSecondLossReportWhileShownDoesNothing();
};

// The number is how many rounds the loop makes: with 2, the second round starts by returning from
// the first loss.
void TestAppDisconnect::closesEveryPopupInOrderOnEachLoss_data()
{
    QTest::addColumn<int>("losses");
    QTest::newRow("first loss: the screen's set-up") << 1;
    QTest::newRow("a later loss: its handler") << 2;
}

void TestAppDisconnect::closesEveryPopupInOrderOnEachLoss()
{
    QFETCH(int, losses);
    Client c(noWindow());
    QVERIFY(c.started);
    QStringList log;
    SwitcherScreen switcher(&log);
    QObject watch;
    watchClosings(&watch, &log);
    for (int i = 0; i < losses; ++i) {
        if (i > 0) {
            // Back, confirmed: the last screen comes back, then the next loss.
            c.home()->NET_STATUS(true);
            QVERIFY(Comp::ALERT_RECONNECT()->isOpen());
            Comp::ALERT_RECONNECT()->closeArea();
            QCOMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
        }
        openEveryPopup();
        // Opened along with the others to show that the loss passes it over.
        Comp::ALERT_RECONNECT_MSG_OPEN(nullptr, QStringLiteral("重新連線~返回上一頁!"), Model::ACT_278);
        // Drops whatever was logged during the set-up and the return from the round before, so
        // that only closings caused by the loss are compared.
        log.clear();
        c.home()->NET_STATUS(false);
        QCOMPARE(c.home()->state(), QStringLiteral("APP_DISCONNECT"));
        QCOMPARE(log, closeOrder);
        // The reconnect prompt is the way on; it stays.
        QVERIFY(Comp::ALERT_RECONNECT()->isOpen());
        // Closed by hand, so that finding it open in the next round proves that NET_STATUS(true)
        // opened it.
        Comp::ALERT_RECONNECT_MSG_CLOSE();
    }
    QVERIFY(c.home()->APP_DISCONNECT_screen());
}

void TestAppDisconnect::takesTheKeyboardFocus()
{
    Client c(noWindow());
    QVERIFY(c.started);
    for (int loss = 0; loss < 2; ++loss) {
        if (loss > 0) {
            c.home()->NET_STATUS(true);
            Comp::ALERT_RECONNECT()->closeArea();
        }
        View *logon = c.home()->screen(QStringLiteral("UID_LOGON"));
        QVERIFY(logon);
        // Set again in each round, because the loss before has emptied it. An empty name means
        // that no field has the focus.
        logon->setFocusField(QStringLiteral("NICKNAME"));
        // The web page fires the key itself, with no report of the monitor behind it.
        Model::setValue(Model::ACT_276);
        QCOMPARE(c.home()->state(), QStringLiteral("APP_DISCONNECT"));
        QCOMPARE(logon->focusField(), QString());
    }
}

void TestAppDisconnect::showsItsBusyIndicator()
{
    Client c(noWindow());
    QVERIFY(c.started);
    c.home()->NET_STATUS(false);
    // Fetched after the loss, since the first loss is what sets the screen up.
    APP_DISCONNECT *s = c.home()->APP_DISCONNECT_screen();
    QVERIFY(s);
    QVERIFY(s->isShown());
    QVERIFY(s->loading());
    QCOMPARE(s->text1(), QStringLiteral("網路異常"));
    QCOMPARE(s->text2(), QStringLiteral("請確認網路連接狀態後再試一次"));
}

void TestAppDisconnect::aSecondLossReportWhileShownDoesNothing()
{
    Client c(noWindow());
    QVERIFY(c.started);
    c.home()->NET_STATUS(false);
    // The network is back but the prompt is not confirmed, so the network-lost screen is still
    // shown when the next loss is reported.
    c.home()->NET_STATUS(true);
    QVERIFY(Comp::ALERT_RECONNECT()->isOpen());
    QStringList log;
    QObject watch;
    // Connected once the prompt is open, so any closing in the log can come only from the second
    // report.
    watchClosings(&watch, &log);
    c.home()->NET_STATUS(false);
    QCOMPARE(c.home()->state(), QStringLiteral("APP_DISCONNECT"));
    QVERIFY(log.isEmpty());
    QVERIFY(Comp::ALERT_RECONNECT()->isOpen());
}

QTEST_MAIN(TestAppDisconnect)
#include "tst_app_disconnect.moc"
