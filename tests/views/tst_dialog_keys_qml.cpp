// Every dialog as a desktop user meets it over a paid visit, through the real QML and keys sent to
// the window: Escape never does more than close (it never leaves the room, spends or stops paid
// video, reconnects or sends anything), Enter does nothing behind the user's back, and no key
// reaches the room behind the dialog, whose stop button holds the keyboard before it opens.
#include "chat/REMOTING.h"
#include "comps/ALERT1_MSG.h"
#include "comps/ALERT2_MSG.h"
#include "comps/ALERT4_MSG.h"
#include "comps/ALERT_FMS_LIST_MSG.h"
#include "comps/ALERT_FMS_MSG.h"
#include "comps/ALERT_GIFT_CONFORM_MSG.h"
#include "comps/ALERT_OPTION_MSG.h"
#include "comps/ALERT_PAY2_CONFORM_MSG.h"
#include "comps/ALERT_PAY2_MSG.h"
#include "comps/ALERT_PAY3_CONFORM_MSG.h"
#include "comps/ALERT_PAY3_MSG.h"
#include "comps/ALERT_PAY_MSG.h"
#include "comps/ALERT_RECONNECT_MSG.h"
#include "comps/ALERT_UPDATE_MSG.h"
#include "comps/AlertDialog.h"
#include "comps/CALLOUT_CONTENT.h"
#include "comps/MobileLoading.h"
#include "mediaservice.h"
#include "platform/net/reachability.h"
#include "support/clientharness.h"
#include "support/roomports.h"
#include "views/FMS_CHAT_FRAM.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

using clientharness::Client;
using clientharness::findVisibleItem;
using localservice::MediaService;

namespace {

// 美美: room mode 1, one-to-many 15 points a minute, one-to-one 50.
const QString kPaid = QStringLiteral("a1002");

//! Every key a press could fire on its way out of the room, into a payment or onto the network.
QStringList watchedKeys()
{
    return {Model::FMS_CHAT_REMOVING_EVENT,
            Model::CON_104,
            Model::CON_105,
            Model::CON_127,
            Model::CON_130,
            Model::CON_131,
            Model::CON_135,
            Model::CON_147,
            Model::CON_205,
            Model::CON_206,
            Model::CON_207,
            Model::CON_208,
            Model::CON_218,
            Model::CON_219,
            Model::CON_223,
            Model::CON_224,
            Model::CON_225,
            Model::CON_226,
            Model::CON_230,
            Model::CON_240,
            Model::CON_241,
            Model::CON_245,
            Model::CON_247,
            Model::CON_248,
            Model::CON_249,
            Model::CON_250,
            Model::CON_251,
            Model::CON_254,
            Model::CON_255,
            Model::CON_256,
            Model::CON_260,
            Model::CON_263,
            Model::CON_264,
            Model::CON_265,
            Model::CON_271,
            Model::CON_280,
            Model::NET_112,
            Model::ACT_278};
}

//! The keys fired on the bus, in order.
struct KeySpy
{
    explicit KeySpy(const QStringList &keys) : m_keys(keys)
    {
        for (const QString &k : keys)
            Model::getModel()->addEventListener(k, this, "spy", [this](const QString &key) { fired << key; });
    }
    ~KeySpy()
    {
        for (const QString &k : std::as_const(m_keys))
            Model::getModel()->removeEventListener(k, this, "spy");
    }
    QStringList fired;

private:
    QStringList m_keys;
};

} // namespace

class TestDialogKeysQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void keysNeverDoMoreThanTheDialogSays_data();
    void keysNeverDoMoreThanTheDialogSays();

private:
    FMS_CHAT_FRAM *room() const { return m_client->home()->FMS_CHAT_screen(); }
    QQuickWindow *window() const { return m_client->window(); }
    QString shown() const { return m_client->shownNames().join(u", "); }
    QString focused() const
    {
        QQuickItem *f = window()->activeFocusItem();
        return f ? f->objectName() + u' ' + QString::fromLatin1(f->metaObject()->className())
                 : QStringLiteral("<none>");
    }
    void key(Qt::Key k) { QTest::keyClick(window(), k); }
    //! Whether the keyboard is in a pop-up shown over the screen.
    bool keyboardInDialog() const
    {
        for (QQuickItem *i = window()->activeFocusItem(); i; i = i->parentItem())
            if (i->inherits("QQuickPopupItem"))
                return i->isVisible();
        return false;
    }
    //! In the paid host's room as the demo member, joined and not paying.
    void enterTheRoom();
    //! Paid one-to-many, billed, with the keyboard on its stop button.
    void payOneToMany();
    //! Opens the dialog a row names, as the room, the lists or the home view open it.
    bool open(const QString &dialog);
    bool isOpen(const QString &dialog) const;
    //! A tap at the middle of the visible item of that object name.
    bool tapItem(const QString &name);

    std::unique_ptr<clientharness::WarningCatcher> m_catcher;
    std::unique_ptr<Client> m_client;
    std::unique_ptr<MediaService> m_media;
};

void TestDialogKeysQml::init()
{
    m_catcher = std::make_unique<clientharness::WarningCatcher>();
    Client::Options o;
    o.size = QSize(800, 600);
    m_client = std::make_unique<Client>(o);
    QVERIFY(m_client->started);
    QVERIFY(m_client->window());
    QTRY_COMPARE(m_client->home()->state(), QStringLiteral("FMS_MENU"));
    QTRY_COMPARE(REMOTING::callsInFlight(), 0);
    MediaService::Options mo;
    mo.ports = roomports::tenFree();
    // A short billed minute: the next one comes within the row.
    mo.minuteMs = 500;
    mo.hostAnswerMs = 20;
    mo.hostStreams = false;
    m_media = std::make_unique<MediaService>(&m_client->service->state(), mo);
    QString error;
    QVERIFY2(m_media->start(&error), qPrintable(error));
    m_client->service->attachMedia(m_media.get());
    Model::FMS->PORT_LIST = roomports::portList(m_media->ports());
}

void TestDialogKeysQml::cleanup()
{
    if (m_client && m_client->home() && room())
        room()->DISCONNECT();
    if (m_client)
        QTRY_COMPARE(REMOTING::callsInFlight(), 0);
    m_client.reset();
    m_media.reset();
    const QStringList warnings = m_catcher ? m_catcher->warnings : QStringList();
    m_catcher.reset();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
}

bool TestDialogKeysQml::tapItem(const QString &name)
{
    QQuickItem *item = findVisibleItem(window()->contentItem(), name);
    if (!item || !item->isEnabled())
        return false;
    const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, at.toPoint());
    return true;
}

void TestDialogKeysQml::enterTheRoom()
{
    Client &c = *m_client;
    Model::setValue(Model::CON_132, QVariantList{QStringLiteral("demo"), QStringLiteral("demo1234")});
    QTRY_COMPARE_WITH_TIMEOUT(Model::USER->LTYPE, QStringLiteral("UU"), 5000);
    QTRY_COMPARE(REMOTING::callsInFlight(), 0);
    Model::PUT_LEFT = QStringLiteral("FMS_LIST");
    Model::PUT_DATA = kPaid;
    Model::setValue(Model::CON_105);
    QVERIFY2(c.waitFor(QStringLiteral("一對多"), 8000, QAccessible::Button), qPrintable(shown()));
    QTRY_VERIFY_WITH_TIMEOUT(room()->state().startsWith(u"DEFAULT"), 8000);
    QTRY_COMPARE_WITH_TIMEOUT(m_media->clientCount(kPaid), 1, 5000);
    QTRY_COMPARE(REMOTING::callsInFlight(), 0);
    // The row's buttons take their widths for the room mode; a tap goes where they are drawn once
    // the next frame has laid them out.
    QVERIFY2(c.waitClickable(QStringLiteral("一對多"), QAccessible::Button, 8000), qPrintable(shown()));
}

void TestDialogKeysQml::payOneToMany()
{
    Client &c = *m_client;
    QSignalSpy billed(m_media.get(), &MediaService::billed);
    QVERIFY(c.click(QStringLiteral("一對多"), QAccessible::Button));
    QVERIFY2(c.waitFor(QStringLiteral("確定開始"), 3000, QAccessible::Button), qPrintable(shown()));
    QVERIFY(c.click(QStringLiteral("確定開始"), QAccessible::Button));
    QTRY_COMPARE_WITH_TIMEOUT(room()->state(), QStringLiteral("PAY2"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(billed.size() >= 1, 5000);
    QVERIFY2(c.waitFor(QStringLiteral("停止一對多"), 3000, QAccessible::Button), qPrintable(shown()));
    // The keyboard on the stop button: a key that reached the room would end the paid video.
    for (int i = 0;
         i < 30 && window()->activeFocusItem() && window()->activeFocusItem()->objectName() != u"BTN_PAY2_CLOSE"; ++i)
        key(Qt::Key_Tab);
    QVERIFY2(window()->activeFocusItem() && window()->activeFocusItem()->objectName() == u"BTN_PAY2_CLOSE",
             qPrintable(focused()));
}

bool TestDialogKeysQml::open(const QString &dialog)
{
    Client &c = *m_client;
    FMS_CHAT_FRAM *r = room();
    if (dialog == u"notice") {
        Comp::ALERT1_MSG_OPEN(r, QStringLiteral("會員登入完成"));
    } else if (dialog == u"log-in prompt") {
        Comp::ALERT2_MSG_OPEN(r, QStringLiteral("請先登入會員才能使用[其他功能]"));
    } else if (dialog == u"host actions") {
        Comp::ALERT4_MSG_OPEN(r, QStringLiteral("請選擇您要的操作!"));
    } else if (dialog == u"in-room options") {
        // The action bar's options button, shown while paying.
        if (!tapItem(QStringLiteral("BTN_OPTION2")))
            return false;
    } else if (dialog == u"gift confirmation") {
        Comp::ALERT_GIFT_CONFORM_MSG_OPEN(r, QStringLiteral("確定要送出 鮮花(100點) 嗎?"));
    } else if (dialog == u"pay prompt") {
        Comp::ALERT_PAY_MSG_OPEN(r, QStringLiteral("您的點數不足無法使用[一對一]請購買點數"));
    } else if (dialog == u"one-to-many pay prompt") {
        Comp::ALERT_PAY2_MSG_OPEN(r, QStringLiteral("您必需啟動[一對多]付費才能發言"));
    } else if (dialog == u"one-to-one pay prompt") {
        // The own camera's toggle outside one-to-one.
        if (!c.click(QStringLiteral("開啟視訊"), QAccessible::Button) &&
            !c.click(QStringLiteral("關閉視訊"), QAccessible::Button))
            return false;
    } else if (dialog == u"one-to-many price") {
        Comp::ALERT_PAY2_MSG_OPEN(r, QStringLiteral("您必需啟動[一對多]付費才能發言"));
        if (!c.waitFor(QStringLiteral("付費進入包廂"), 3000, QAccessible::Button) ||
            !c.click(QStringLiteral("付費進入包廂"), QAccessible::Button))
            return false;
    } else if (dialog == u"one-to-one price") {
        if (!c.click(QStringLiteral("開啟視訊"), QAccessible::Button) &&
            !c.click(QStringLiteral("關閉視訊"), QAccessible::Button))
            return false;
        if (!c.waitFor(QStringLiteral("付費進入包廂"), 3000, QAccessible::Button) ||
            !c.click(QStringLiteral("付費進入包廂"), QAccessible::Button))
            return false;
    } else if (dialog == u"room notice") {
        Comp::ALERT_FMS_MSG_OPEN(r, QStringLiteral("主持人 美美 離線，系統將自動登出包廂，請重新邀請其他主持人!"));
    } else if (dialog == u"list chooser") {
        Comp::ALERT_FMS_LIST_MSG_OPEN(r, QStringLiteral("FMS_LIST"));
    } else if (dialog == u"update prompt") {
        Comp::ALERT_UPDATE_MSG_OPEN(
            m_client->home(), QVariantMap{{QStringLiteral("APK_MEMO"), QStringLiteral("新版本 v0.0.55")},
                                          {QStringLiteral("APK_URL"), QStringLiteral("http://127.0.0.1:9/x.apk")}});
    } else if (dialog == u"loading overlay") {
        Comp::LOADING_OPEN(r);
    } else if (dialog == u"host switcher") {
        if (!tapItem(QStringLiteral("BTN_FAV")))
            return false;
    } else if (dialog == u"reconnect prompt") {
        // The network back while the network-lost screen shows.
        m_client->home()->MONITOR()->probe();
    } else {
        return false;
    }
    return QTest::qWaitFor([&] { return isOpen(dialog); }, 5000);
}

bool TestDialogKeysQml::isOpen(const QString &dialog) const
{
    if (dialog == u"host switcher")
        return room()->callout() && room()->callout()->isOpen();
    const QList<QPair<const char *, AlertDialog *>> dialogs{
        {"notice", Comp::ALERT1()},
        {"log-in prompt", Comp::ALERT2()},
        {"host actions", Comp::ALERT4()},
        {"in-room options", Comp::ALERT_OPTION()},
        {"gift confirmation", Comp::ALERT_GIFT_CONFORM()},
        {"pay prompt", Comp::ALERT_PAY()},
        {"one-to-many pay prompt", Comp::ALERT_PAY2()},
        {"one-to-one pay prompt", Comp::ALERT_PAY3()},
        {"one-to-many price", Comp::ALERT_PAY2_CONFORM()},
        {"one-to-one price", Comp::ALERT_PAY3_CONFORM()},
        {"room notice", Comp::ALERT_FMS()},
        {"list chooser", Comp::ALERT_FMS_LIST()},
        {"update prompt", Comp::ALERT_UPDATE()},
        {"loading overlay", Comp::ML()},
        {"reconnect prompt", Comp::ALERT_RECONNECT()},
    };
    for (const auto &[name, d] : dialogs)
        if (dialog == QLatin1String(name))
            return d->isOpen();
    return false;
}

void TestDialogKeysQml::keysNeverDoMoreThanTheDialogSays_data()
{
    QTest::addColumn<QString>("dialog");
    //! "paying": billed one-to-many; "joined": in the room, not paying; "network lost": the
    //! network-lost screen after a paid visit, the network back.
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("escapeCloses");
    QTest::addColumn<bool>("enterCloses");
    QTest::addColumn<QStringList>("enterFires");
    const QStringList none;
    // Its one button only closes it.
    QTest::newRow("notice") << "notice"
                            << "paying" << true << true << none;
    // Both buttons leave the room; its close area would ask the list behind to refresh.
    QTest::newRow("log-in prompt") << "log-in prompt"
                                   << "paying" << true << false << none;
    QTest::newRow("host actions") << "host actions"
                                  << "paying" << true << false << none;
    QTest::newRow("in-room options") << "in-room options"
                                     << "paying" << true << false << none;
    // "取消送禮" only closes.
    QTest::newRow("gift confirmation") << "gift confirmation"
                                       << "paying" << true << false << none;
    // "等一下再決定" only closes; the close area leaves the room.
    QTest::newRow("pay prompt") << "pay prompt"
                                << "paying" << true << false << none;
    QTest::newRow("one-to-many pay prompt") << "one-to-many pay prompt"
                                            << "paying" << true << false << none;
    QTest::newRow("one-to-one pay prompt") << "one-to-one pay prompt"
                                           << "paying" << true << false << none;
    // No button only closes a price: "取消" tells the room, which stops showing what it bills.
    QTest::newRow("one-to-many price") << "one-to-many price"
                                       << "paying" << false << false << none;
    QTest::newRow("one-to-one price") << "one-to-one price"
                                      << "paying" << false << false << none;
    // Its button leaves the room; the close area only closes.
    QTest::newRow("room notice") << "room notice"
                                 << "paying" << true << false << none;
    QTest::newRow("list chooser") << "list chooser"
                                  << "paying" << true << false << none;
    // "先不要升級" only closes; the update opens the browser.
    QTest::newRow("update prompt") << "update prompt"
                                   << "paying" << true << false << none;
    // The cancel label only hides the overlay.
    QTest::newRow("loading overlay") << "loading overlay"
                                     << "paying" << true << false << none;
    // Its button shows only while not paying.
    QTest::newRow("host switcher") << "host switcher"
                                   << "joined" << true << false << none;
    // Every control of it reconnects: Escape leaves it, Enter is its "確認", which enters the room
    // again (the room's key heard inside the reconnect's own).
    QTest::newRow("reconnect prompt") << "reconnect prompt"
                                      << "network lost" << false << true << QStringList{Model::CON_105, Model::ACT_278};
}

void TestDialogKeysQml::keysNeverDoMoreThanTheDialogSays()
{
    QFETCH(QString, dialog);
    QFETCH(QString, where);
    QFETCH(bool, escapeCloses);
    QFETCH(bool, enterCloses);
    QFETCH(QStringList, enterFires);
    Client &c = *m_client;
    enterTheRoom();
    if (QTest::currentTestFailed())
        return;
    if (where != u"joined") {
        payOneToMany();
        if (QTest::currentTestFailed())
            return;
    }
    if (where == u"network lost") {
        Q_EMIT c.home()->MONITOR()->reported(false);
        QTRY_COMPARE(c.home()->state(), QStringLiteral("APP_DISCONNECT"));
        QTRY_COMPARE_WITH_TIMEOUT(m_media->clientCount(kPaid), 0, 5000);
    }
    const QString screen = c.home()->state();
    const QString roomState = room()->state();
    QVERIFY2(open(dialog), qPrintable(shown()));
    // Open, the keyboard in it, and what its opening asked for answered (the switcher asks for the
    // lists): a call after a key is the key's.
    QVERIFY2(QTest::qWaitFor([&] { return keyboardInDialog(); }, 5000), qPrintable(focused()));
    QTRY_COMPARE(REMOTING::callsInFlight(), 0);
    QSignalSpy ended(m_media.get(), &MediaService::paidEnded);
    QSignalSpy billed(m_media.get(), &MediaService::billed);
    KeySpy spy(watchedKeys());

    key(Qt::Key_Escape);
    QCOMPARE(isOpen(dialog), !escapeCloses);
    QCOMPARE(spy.fired, QStringList());
    QCOMPARE(REMOTING::callsInFlight(), 0);
    QCOMPARE(c.home()->state(), screen);
    if (where != u"network lost")
        QCOMPARE(room()->state(), roomState);

    // Enter, Space and a letter with none of the dialog's buttons under the keyboard: Space and
    // the letter reach nothing, the stop button behind least of all.
    if (!isOpen(dialog))
        QVERIFY2(open(dialog), qPrintable(shown()));
    // Open, the keyboard in it, and what its opening asked for answered (the switcher asks for the
    // lists): a call after a key is the key's.
    QVERIFY2(QTest::qWaitFor([&] { return keyboardInDialog(); }, 5000), qPrintable(focused()));
    QTRY_COMPARE(REMOTING::callsInFlight(), 0);
    spy.fired.clear();
    key(Qt::Key_Space);
    QTest::keyClick(window(), 'q');
    QVERIFY(isOpen(dialog));
    QCOMPARE(spy.fired, QStringList());
    key(Qt::Key_Return);
    QCOMPARE(isOpen(dialog), !enterCloses);
    QCOMPARE(spy.fired, enterFires);
    if (enterFires.isEmpty()) {
        QCOMPARE(REMOTING::callsInFlight(), 0);
        QCOMPARE(c.home()->state(), screen);
    }

    if (where == u"network lost") {
        // Only the prompt's own confirmation took the user back into the room.
        QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_CHAT"));
        return;
    }
    // The visit goes on as it was: the room still in it and, when paying, billed at the next minute.
    QCOMPARE(room()->state(), roomState);
    QVERIFY(room()->isOpen());
    QCOMPARE(m_media->clientCount(kPaid), 1);
    if (where == u"paying") {
        QTRY_VERIFY_WITH_TIMEOUT(billed.size() >= 1, 3000);
        QCOMPARE(ended.size(), 0);
        QCOMPARE(room()->state(), QStringLiteral("PAY2"));
    }
}

QTEST_MAIN(TestDialogKeysQml)
#include "tst_dialog_keys_qml.moc"
