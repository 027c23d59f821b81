// Every screen as a desktop user meets it, through the real QML driven by a physical keyboard,
// the wheel and the scroll bar: Tab walks a form's controls and never leaves the screen shown,
// Enter in the last input sends the form as its button does, Space and Enter press the focused
// control, a dialog holds the keyboard and answers Escape and Enter, Escape and Alt+Left go back
// only where nothing typed is lost, and the lists scroll without a row being tapped.
#include "chat/REMOTING.h"
#include "comps/ALERT1_MSG.h"
#include "comps/ALERT2_MSG.h"
#include "comps/ALERT4_MSG.h"
#include "comps/ALERT_GIFT_CONFORM_MSG.h"
#include "comps/AlertDialog.h"
#include "comps/MobileLoading.h"
#include "lobbytest.h"
#include "model/HostLists.h"
#include "support/clientharness.h"
#include "support/eventorder.h"
#include "views/View.h"

#include <QAccessible>
#include <QQuickItem>
#include <QTest>
#include <QWheelEvent>

using clientharness::Client;
using clientharness::findVisibleItem;

Q_DECLARE_METATYPE(Qt::Key)
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

namespace {

void member()
{
    if (Model::USER->LTYPE != u"UU")
        lobbytest::logInDemo();
    Model::USER->EMAIL = QStringLiteral("demo@example.com");
    Model::USER->TEL = QStringLiteral("0912345678");
}

//! The open dialog stacked on top, or null.
AlertDialog *topDialog()
{
    AlertDialog *top = nullptr;
    for (AlertDialog *d : AlertDialog::instances())
        if (d->isOpen() && (!top || d->stackOrder() > top->stackOrder()))
            top = d;
    return top;
}

bool inside(const QQuickItem *item, const QQuickItem *root)
{
    for (; item; item = item->parentItem())
        if (item == root)
            return true;
    return false;
}

//! The first visible flickable under root that has more to show than fits.
QQuickItem *longFlickable(QQuickItem *root)
{
    if (!root || !root->isVisible())
        return nullptr;
    if (root->inherits("QQuickFlickable") && root->property("contentHeight").toReal() > root->height() + 20)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = longFlickable(child))
            return found;
    return nullptr;
}

} // namespace

class TestDesktopKeysQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void tabWalksTheForm_data();
    void tabWalksTheForm();
    void keysSendTheFormAsItsButton_data();
    void keysSendTheFormAsItsButton();
    void enterInThePasswordLogsIn();
    void enterStopsAtTheSavedNotice_data();
    void enterStopsAtTheSavedNotice();
    void dialogAnswersTheKeys_data();
    void dialogAnswersTheKeys();
    void backKeyOnlyWhereNothingIsLost_data();
    void backKeyOnlyWhereNothingIsLost();
    void listsScrollWithoutATap_data();
    void listsScrollWithoutATap();
    void hostListByKeyboardAlone();

private:
    QQuickWindow *window() const { return m_client->window(); }
    QQuickItem *focusItem() const { return window() ? window()->activeFocusItem() : nullptr; }
    //! The control holding the keyboard, by object name, else by what a screen reader calls it.
    static QString nameOf(QQuickItem *item)
    {
        if (!item)
            return QStringLiteral("<none>");
        if (!item->objectName().isEmpty())
            return item->objectName();
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(item);
        return a ? a->text(QAccessible::Name) : QString();
    }
    QString focused() const { return nameOf(focusItem()); }
    QQuickItem *screenItem(const QString &name) const { return findVisibleItem(window()->contentItem(), name); }
    //! Shows the screen a table row names; returns its root item's object name.
    QString open(const QString &which);
    //! A mouse click at the middle of the visible item of that name.
    bool clickItem(const QString &name);
    //! Types text into the named input, replacing what it holds.
    bool fill(const QString &field, const QString &text);
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(window(), k, mods); }
    void typeText(const QString &text)
    {
        for (const QChar ch : text)
            QTest::keyClick(window(), char(ch.toLatin1()));
    }
    //! Tab until the named control holds the keyboard.
    bool tabTo(const QString &name);
    void wheel(QQuickItem *over, int notches);

    std::unique_ptr<clientharness::WarningCatcher> m_catcher;
    std::unique_ptr<Client> m_client;
};

void TestDesktopKeysQml::init()
{
    m_catcher = std::make_unique<clientharness::WarningCatcher>();
    Client::Options o;
    o.size = QSize(800, 600);
    // Hosts enough that the online list is longer than the window.
    o.beforeStart = [](localservice::LocalService &s) {
        for (int n = 0; n < 30; ++n) {
            localservice::Host h;
            h.aid = u"b2" + QString::number(100 + n);
            h.name = u"Host " + QString::number(n);
            h.r4 = QStringLiteral("1");
            h.ar4 = QStringLiteral("0");
            s.state().addHost(h);
        }
    };
    m_client = std::make_unique<Client>(o);
    QVERIFY(m_client->started);
    QTRY_COMPARE(m_client->home()->state(), QStringLiteral("FMS_MENU"));
    QTRY_COMPARE(REMOTING::callsInFlight(), 0);
}

void TestDesktopKeysQml::cleanup()
{
    if (m_client)
        QTRY_COMPARE(REMOTING::callsInFlight(), 0);
    m_client.reset();
    View::setSoftKeyboardForTest(-1);
    const QStringList warnings = m_catcher ? m_catcher->warnings : QStringList();
    m_catcher.reset();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
}

QString TestDesktopKeysQml::open(const QString &which)
{
    const QString host = m_client->service->state().hosts().first().aid;
    struct Way
    {
        const char *name;
        QString key;
        const char *screen;
        bool member;
        bool tulipa;
    };
    const Way ways[] = {
        {"log-in", Model::CON_131, "UID_LOGON_FORM", false, false},
        {"recovery", Model::CON_109, "UID_PASSWORD_FORM", false, false},
        {"registration", Model::CON_135, "UID_REG1_FORM", false, false},
        {"registration 2", Model::CON_138, "UID_REG2_FORM", false, false},
        {"member hub", Model::CON_150, "UID_SETUP_FORM", true, false},
        {"name", Model::CON_142, "UID_UPDATE_NAME_FORM", true, false},
        {"mail and phone", Model::CON_145, "UID_UPDATE_FORM", true, false},
        {"password", Model::CON_117, "UID_UPDATE_PASSWORD_FORM", true, false},
        {"gift", Model::CON_245, "A_GIFT_FORM", true, false},
        {"board", Model::CON_147, "A_BBS_FORM", true, true},
        {"contact", Model::CON_140, "UID_CONTACTUS_FORM", true, true},
        {"abuse", Model::CON_127, "REPORT_ABUSE_FORM", true, true},
        {"host list", Model::CON_104, "FMS_FRAM", false, false},
        {"menu", Model::CON_130, "FMS_MENU", true, false},
        {"profile", Model::CON_240, "A_SHOW_FORM", false, false},
    };
    for (const Way &w : ways) {
        if (which != QLatin1String(w.name))
            continue;
        if (w.member)
            member();
        if (w.tulipa)
            Model::APP->VERSION = QStringLiteral("TULIPA");
        Model::PUT = QStringLiteral("FMS_LIST");
        Model::PUT_LEFT = QStringLiteral("FMS_LIST");
        Model::PUT_DATA = host;
        Model::setValue(w.key);
        const QString screen = QLatin1String(w.screen);
        if (!QTest::qWaitFor([&] { return screenItem(screen) != nullptr; }, 5000))
            return QString();
        if (!QTest::qWaitFor([] { return REMOTING::callsInFlight() == 0 && !topDialog(); }, 5000))
            return QString();
        // The keys that follow go to the screen once its slot has taken the keyboard.
        if (!QTest::qWaitFor(
                [&] {
                    QQuickItem *f = focusItem();
                    QQuickItem *root = screenItem(screen);
                    return f && root && (inside(f, root) || inside(root, f));
                },
                5000))
            return QString();
        return screen;
    }
    return QString();
}

bool TestDesktopKeysQml::clickItem(const QString &name)
{
    QQuickItem *item = findVisibleItem(window()->contentItem(), name);
    if (!item)
        return false;
    const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, at.toPoint());
    Client::settle();
    return true;
}

bool TestDesktopKeysQml::fill(const QString &field, const QString &text)
{
    if (!clickItem(field) || focused() != field)
        return false;
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_Delete);
    typeText(text);
    return focusItem()->property("text").toString() == text;
}

bool TestDesktopKeysQml::tabTo(const QString &name)
{
    for (int i = 0; i < 30 && focused() != name; ++i)
        key(Qt::Key_Tab);
    return focused() == name;
}

void TestDesktopKeysQml::wheel(QQuickItem *over, int notches)
{
    const QPointF local = over->mapToScene(QPointF(over->width() / 2, over->height() / 2));
    const QPoint global = window()->mapToGlobal(local.toPoint());
    QWheelEvent ev(local, global, QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                   false);
    // Each turn at its own time, as a hand gives them: the list reads its speed from the gaps.
    static quint64 at = 1000;
    at += 500;
    ev.setTimestamp(at);
    QCoreApplication::sendEvent(window(), &ev);
}

void TestDesktopKeysQml::tabWalksTheForm_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QStringList>("cycle");
    // In reading order: the action bar, then the form from top to bottom.
    QTest::newRow("log-in") << "log-in" << QStringList{"backButton", "FORGET_BTN",    "NICKNAME",
                                                       "PASSWORD",   "UID_LOGON_BTN", "FMS_BTN"};
    QTest::newRow("recovery") << "recovery"
                              << QStringList{"backButton", "NICKNAME", "UID_PASSWORD_NICKNAME_BTN", "EMAIL",
                                             "UID_PASSWORD_EMAIL_BTN"};
    QTest::newRow("registration") << "registration" << QStringList{"backButton", "BTN_NEXT",   "NICKNAME", "PASSWORD",
                                                                   "PASSWORDR",  "AGREE_RULE", "SHOW_RULE"};
    QTest::newRow("registration 2") << "registration 2" << QStringList{"backButton", "BTN_NEXT", "EMAIL", "TEL"};
    QTest::newRow("member hub") << "member hub" << QStringList{"backButton", "網名", "剩餘點數", "性別",
                                                               "登入密碼",   "電話", "電子信箱"};
    QTest::newRow("name") << "name" << QStringList{"backButton", "NAME", "BTNBAR_0", "BTNBAR_1", "UID_UPDATE_NAME_BTN"};
    QTest::newRow("mail and phone") << "mail and phone" << QStringList{"backButton", "EMAIL", "TEL", "UID_UPDATE_BTN"};
    QTest::newRow("password") << "password"
                              << QStringList{"backButton", "PASSWORD", "PASSWORD_A", "PASSWORD_B",
                                             "UID_UPDATE_PASSWORD_BTN"};
    QTest::newRow("gift") << "gift"
                          << QStringList{"backButton",  "BTN_NEXT",    "巧克力(50點)", "鮮花(100點)", "項鍊(150點)",
                                         "香水(200點)", "手錶(300點)", "鑽石(500點)",  "MEMO"};
    QTest::newRow("board") << "board" << QStringList{"backButton", "BTN_NEXT", "MEMO"};
    QTest::newRow("contact") << "contact" << QStringList{"backButton", "BTN_NEXT", "MEMO"};
    QStringList abuse{"backButton", "BTN_NEXT"};
    for (int n = 1; n <= 9; ++n)
        abuse << u"TYPE" + QString::number(n);
    QTest::newRow("abuse") << "abuse" << (abuse << QStringLiteral("MEMO"));
    QTest::newRow("host list") << "host list"
                               << QStringList{"BTN_MENU", "BTN_UPDATE", "FMS_FREE", "FMS_BUSY", "BTN_FAV",
                                              "BTN_AID",  "BTN_R4",     "BTN_NAME", "BTN_PAY5", "HOST_LIST"};
}

void TestDesktopKeysQml::tabWalksTheForm()
{
    QFETCH(QString, which);
    QFETCH(QStringList, cycle);
    const QString screen = open(which);
    QVERIFY2(!screen.isEmpty(), qPrintable(m_client->home()->state()));
    QQuickItem *root = screenItem(screen);
    QVERIFY2(tabTo(cycle.first()), qPrintable(focused()));
    QStringList walked;
    for (int i = 0; i < cycle.size(); ++i) {
        QQuickItem *f = focusItem();
        // Always a control on show on the screen shown, never one of a screen behind it.
        QVERIFY2(f && f->isVisible() && inside(f, root), qPrintable(focused()));
        walked << focused();
        key(Qt::Key_Tab);
    }
    QCOMPARE(walked.join(u" | "), cycle.join(u" | "));
    QCOMPARE(focused(), cycle.first());
    // Shift+Tab walks the same way back, as the platform sends it.
    QStringList back;
    for (int i = 0; i < cycle.size(); ++i) {
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY2(focusItem() && focusItem()->isVisible() && inside(focusItem(), root), qPrintable(focused()));
        back.prepend(focused());
    }
    QCOMPARE(back.join(u" | "), cycle.join(u" | "));
}

void TestDesktopKeysQml::keysSendTheFormAsItsButton_data()
{
    QTest::addColumn<QString>("which");
    //! Inputs filled first, as "FIELD=text".
    QTest::addColumn<QStringList>("typed");
    //! Where Enter is pressed; a multi-line input takes Ctrl+Enter, Enter being its new line.
    QTest::addColumn<QString>("enterIn");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("notice");
    //! The input that has the keyboard once the notice is closed.
    QTest::addColumn<QString>("focusAfter");
    QTest::newRow("log-in") << "log-in" << QStringList{"NICKNAME=demo", "PASSWORD=ab"} << "PASSWORD"
                            << "UID_LOGON_BTN"
                            << "請輸入您的會員密碼"
                            << "PASSWORD";
    QTest::newRow("recovery") << "recovery" << QStringList{"NICKNAME=", "EMAIL=nobody"} << "NICKNAME"
                              << "UID_PASSWORD_NICKNAME_BTN"
                              << "請輸入您的會員帳號"
                              << "NICKNAME";
    QTest::newRow("registration") << "registration" << QStringList{"NICKNAME=ab", "PASSWORD=pw12", "PASSWORDR=pw12"}
                                  << "PASSWORDR"
                                  << "BTN_NEXT"
                                  << "請輸入正確的會員帳號"
                                  << "NICKNAME";
    QTest::newRow("registration 2") << "registration 2" << QStringList{"EMAIL=a@b.cd", "TEL=12"} << "TEL"
                                    << "BTN_NEXT"
                                    << "請輸入您的[電話]"
                                    << "TEL";
    QTest::newRow("name") << "name" << QStringList{"NAME="} << "NAME"
                          << "UID_UPDATE_NAME_BTN"
                          << "請輸入您的[網名]"
                          << "NAME";
    QTest::newRow("mail and phone") << "mail and phone" << QStringList{"EMAIL=a@b.cd", "TEL=12"} << "TEL"
                                    << "UID_UPDATE_BTN"
                                    << "請輸入您的[電話]"
                                    << "TEL";
    QTest::newRow("password") << "password" << QStringList{"PASSWORD=old1", "PASSWORD_A=ab", "PASSWORD_B=ab"}
                              << "PASSWORD_B"
                              << "UID_UPDATE_PASSWORD_BTN"
                              << "新設密碼錯誤請確認資料是否正確"
                              << "PASSWORD_B";
    QTest::newRow("gift") << "gift" << QStringList{"MEMO=hi"} << "MEMO"
                          << "BTN_NEXT"
                          << "請選擇您要送的禮物再點選[下一步]"
                          << "MEMO";
    QTest::newRow("abuse") << "abuse" << QStringList{"MEMO=rude"} << "MEMO"
                           << "BTN_NEXT"
                           << "請選擇原因再點選[下一步]"
                           << "MEMO";
}

void TestDesktopKeysQml::keysSendTheFormAsItsButton()
{
    QFETCH(QString, which);
    QFETCH(QStringList, typed);
    QFETCH(QString, enterIn);
    QFETCH(QString, button);
    QFETCH(QString, notice);
    QFETCH(QString, focusAfter);
    const QString screen = open(which);
    QVERIFY(!screen.isEmpty());
    QQuickItem *root = screenItem(screen);
    auto fillAll = [&] {
        for (const QString &t : typed)
            if (!fill(t.section(u'=', 0, 0), t.section(u'=', 1)))
                return false;
        return true;
    };
    QVERIFY2(fillAll(), qPrintable(focused()));
    QVERIFY(clickItem(enterIn));
    const bool multiLine = focusItem()->inherits("QQuickTextEdit");
    key(Qt::Key_Return, multiLine ? Qt::ControlModifier : Qt::NoModifier);
    QTRY_VERIFY(Comp::ALERT1()->isOpen());
    QCOMPARE(Comp::ALERT1()->message(), notice);
    // The notice holds the keyboard: typing and Tab stay off the form behind it.
    QVERIFY2(!inside(focusItem(), root), qPrintable(focused()));
    key(Qt::Key_Tab);
    QVERIFY2(!inside(focusItem(), root), qPrintable(focused()));
    typeText(QStringLiteral("x"));
    // Enter closes a notice whose one button is its OK.
    key(Qt::Key_Return);
    QTRY_VERIFY(!Comp::ALERT1()->isOpen());
    QTRY_COMPARE(focused(), focusAfter);
    const QString before = focusItem()->property("text").toString();
    typeText(QStringLiteral("z"));
    QCOMPARE(focusItem()->property("text").toString(), before + u'z');

    // The button gives the same, pressed by Space and by Enter once the keyboard is on it.
    for (const Qt::Key press : {Qt::Key_Space, Qt::Key_Return}) {
        QVERIFY2(fillAll(), qPrintable(focused()));
        QVERIFY2(tabTo(button), qPrintable(focused()));
        key(press);
        QTRY_VERIFY(Comp::ALERT1()->isOpen());
        QCOMPARE(Comp::ALERT1()->message(), notice);
        // Escape closes it as its close button does.
        key(Qt::Key_Escape);
        QTRY_VERIFY(!Comp::ALERT1()->isOpen());
        QVERIFY2(focusItem() && focusItem()->isVisible() && inside(focusItem(), root), qPrintable(focused()));
    }
    QCOMPARE(m_client->home()->state(), m_client->home()->screen(m_client->home()->state())->name());
}

void TestDesktopKeysQml::enterInThePasswordLogsIn()
{
    QVERIFY(!open(QStringLiteral("log-in")).isEmpty());
    lobbytest::KeySpy spy({Model::CON_132});
    QVERIFY(fill(QStringLiteral("NICKNAME"), QStringLiteral("demo")));
    // Enter in the account moves to the password, Enter there logs in.
    key(Qt::Key_Return);
    QCOMPARE(focused(), QStringLiteral("PASSWORD"));
    typeText(QStringLiteral("demo1234"));
    key(Qt::Key_Return);
    QCOMPARE(spy.fired, QStringList{Model::CON_132});
    QTRY_COMPARE(Model::USER->LTYPE, QStringLiteral("UU"));
    // The log-in began at the online list, and returns there.
    QTRY_COMPARE(m_client->home()->state(), QStringLiteral("FMS_FRAM"));
}

void TestDesktopKeysQml::enterStopsAtTheSavedNotice_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("form");
    //! The inputs typed, as "FIELD=text".
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("notice");
    QTest::newRow("mail and phone") << "電話"
                                    << "UID_UPDATE_FORM" << QStringList{"EMAIL=new@example.com", "TEL=0911222333"}
                                    << "UID_UPDATE_BTN"
                                    << "修改完成";
    QTest::newRow("password") << "登入密碼"
                              << "UID_UPDATE_PASSWORD_FORM"
                              << QStringList{"PASSWORD=demo1234", "PASSWORD_A=pass5678", "PASSWORD_B=pass5678"}
                              << "UID_UPDATE_PASSWORD_BTN"
                              << "密碼修改完成";
}

void TestDesktopKeysQml::enterStopsAtTheSavedNotice()
{
    QFETCH(QString, row);
    QFETCH(QString, form);
    QFETCH(QStringList, typed);
    QFETCH(QString, button);
    QFETCH(QString, notice);
    Client &c = *m_client;
    QVERIFY(!open(QStringLiteral("menu")).isEmpty());
    // A first visit to the hub, left by its back button from the keyboard: the button is the
    // control last used there.
    QVERIFY2(c.waitFor(QStringLiteral("帳號資料")), qPrintable(c.shownNames().join(u", ")));
    QVERIFY(c.click(QStringLiteral("帳號資料")));
    QTRY_VERIFY(screenItem(QStringLiteral("UID_SETUP_FORM")) != nullptr);
    QVERIFY2(tabTo(QStringLiteral("backButton")), qPrintable(focused()));
    key(Qt::Key_Return);
    QTRY_COMPARE(m_client->home()->state(), QStringLiteral("FMS_MENU"));
    // A later visit: the form by a tap on the hub's row, filled and sent by Tab and Enter.
    QVERIFY2(c.waitFor(QStringLiteral("帳號資料")), qPrintable(c.shownNames().join(u", ")));
    QVERIFY(c.click(QStringLiteral("帳號資料")));
    QTRY_VERIFY(screenItem(QStringLiteral("UID_SETUP_FORM")) != nullptr);
    QVERIFY2(c.waitFor(row, 5000, QAccessible::Button), qPrintable(c.shownNames().join(u", ")));
    QVERIFY(c.click(row, QAccessible::Button));
    QTRY_VERIFY(screenItem(form) != nullptr);
    for (const QString &t : typed) {
        QVERIFY2(tabTo(t.section(u'=', 0, 0)), qPrintable(focused()));
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_Delete);
        typeText(t.section(u'=', 1));
    }
    QVERIFY2(tabTo(button), qPrintable(focused()));
    key(Qt::Key_Return);
    QTRY_VERIFY(Comp::ALERT1()->isOpen());
    QCOMPARE(Comp::ALERT1()->message(), notice);
    QTRY_COMPARE(m_client->home()->state(), QStringLiteral("UID_SETUP"));
    QTRY_VERIFY(!Comp::ML()->isOpen());
    QTRY_COMPARE(REMOTING::callsInFlight(), 0);
    QQuickItem *hub = screenItem(QStringLiteral("UID_SETUP_FORM"));
    QVERIFY(hub);
    // The notice over the hub holds the keyboard, though the hub took its focus back on showing.
    QTRY_VERIFY2(focusItem() && !inside(focusItem(), hub), qPrintable(focused()));
    lobbytest::KeySpy spy(
        {Model::CON_280, Model::CON_130, Model::CON_142, Model::CON_117, Model::CON_145, Model::CON_230});
    // Enter closes the notice and goes no further.
    key(Qt::Key_Return);
    QVERIFY(!Comp::ALERT1()->isOpen());
    QCOMPARE(spy.fired, QStringList());
    QCOMPARE(m_client->home()->state(), QStringLiteral("UID_SETUP"));
    QTRY_VERIFY2(focusItem() && (inside(focusItem(), hub) || inside(hub, focusItem())), qPrintable(focused()));
}

void TestDesktopKeysQml::dialogAnswersTheKeys_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<Qt::Key>("press");
    QTest::addColumn<bool>("stays");
    // Escape closes a dialog where closing is all it asks for; every dialog is in tst_dialog_keys_qml.
    QTest::newRow("notice, Escape") << "notice" << Qt::Key_Escape << false;
    QTest::newRow("notice, Enter") << "notice" << Qt::Key_Return << false;
    QTest::newRow("host actions, Escape") << "host actions" << Qt::Key_Escape << false;
    // A dialog of choices takes Enter only on the choice the keyboard is on.
    QTest::newRow("host actions, Enter") << "host actions" << Qt::Key_Return << true;
    QTest::newRow("gift price, Escape") << "gift price" << Qt::Key_Escape << false;
    // Spending points is never the default.
    QTest::newRow("gift price, Enter") << "gift price" << Qt::Key_Return << true;
    QTest::newRow("log-in asked, Escape") << "log-in asked" << Qt::Key_Escape << false;
    QTest::newRow("log-in asked, Enter") << "log-in asked" << Qt::Key_Return << true;
    // The loading overlay's Escape is its cancel label.
    QTest::newRow("loading, Escape") << "loading" << Qt::Key_Escape << false;
    QTest::newRow("loading, Enter") << "loading" << Qt::Key_Return << true;
}

void TestDesktopKeysQml::dialogAnswersTheKeys()
{
    QFETCH(QString, dialog);
    QFETCH(Qt::Key, press);
    QFETCH(bool, stays);
    QVERIFY(!open(QStringLiteral("host list")).isEmpty());
    QTRY_VERIFY(Model::FMS_LIST_DATA().length() > 0);
    QQuickItem *root = screenItem(QStringLiteral("FMS_FRAM"));
    View *owner = m_client->home()->screen(QStringLiteral("FMS_FRAM"));
    lobbytest::KeySpy spy({Model::CON_105, Model::CON_240, Model::CON_246, Model::CON_131, Model::CON_135});
    AlertDialog *d = nullptr;
    if (dialog == u"notice") {
        Comp::ALERT1_MSG_OPEN(owner, QStringLiteral("通知"));
        d = Comp::ALERT1();
    } else if (dialog == u"host actions") {
        Comp::ALERT4_MSG_OPEN(owner, QStringLiteral("請選擇您要的操作!"));
        d = Comp::ALERT4();
    } else if (dialog == u"gift price") {
        Comp::ALERT_GIFT_CONFORM_MSG_OPEN(owner, QStringLiteral("100"));
        d = Comp::ALERT_GIFT_CONFORM();
    } else if (dialog == u"log-in asked") {
        Comp::ALERT2_MSG_OPEN(owner, QStringLiteral("請先登入"));
        d = Comp::ALERT2();
    } else {
        Comp::LOADING_OPEN(owner);
        d = Comp::ML();
    }
    QVERIFY(d->isOpen());
    // The keyboard is the dialog's, on none of its buttons yet.
    QTRY_VERIFY2(focusItem() && !inside(focusItem(), root), qPrintable(focused()));
    key(press);
    if (stays) {
        // A close, or anything fired, could only be queued by now.
        QVERIFY(support::postedBeforeNowDelivered());
        QVERIFY(d->isOpen());
    } else {
        QTRY_VERIFY(!d->isOpen());
    }
    // Nothing was entered, sent or asked for behind the user's back.
    QCOMPARE(spy.fired, QStringList());
    if (d->isOpen()) {
        // Tab walks the dialog's own buttons, never the screen behind.
        for (int i = 0; i < 8; ++i) {
            key(Qt::Key_Tab);
            QVERIFY2(!inside(focusItem(), root), qPrintable(focused()));
        }
        if (dialog == u"loading")
            Comp::LOADING_CLOSE();
        else
            d->close();
    }
    QTRY_VERIFY(!topDialog());
    // The keyboard is back on the screen shown.
    QTRY_VERIFY2(focusItem() && (inside(focusItem(), root) || inside(root, focusItem())), qPrintable(focused()));
}

void TestDesktopKeysQml::backKeyOnlyWhereNothingIsLost_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Qt::Key>("press");
    QTest::addColumn<Qt::KeyboardModifiers>("mods");
    QTest::addColumn<bool>("goesBack");
    const auto none = Qt::KeyboardModifiers(Qt::NoModifier);
    const auto alt = Qt::KeyboardModifiers(Qt::AltModifier);
    QTest::newRow("log-in, Escape") << "log-in"
                                    << "" << Qt::Key_Escape << none << true;
    // The log-in form keeps what was typed for the next time.
    QTest::newRow("log-in typed, Alt+Left") << "log-in"
                                            << "NICKNAME=demo" << Qt::Key_Left << alt << true;
    QTest::newRow("member hub, Escape") << "member hub"
                                        << "" << Qt::Key_Escape << none << true;
    QTest::newRow("profile, Alt+Left") << "profile"
                                       << "" << Qt::Key_Left << alt << true;
    QTest::newRow("password, Escape") << "password"
                                      << "" << Qt::Key_Escape << none << true;
    // The next showing empties the three fields: the back button only, on purpose.
    QTest::newRow("password typed, Escape") << "password"
                                            << "PASSWORD=old1" << Qt::Key_Escape << none << false;
    QTest::newRow("gift typed, Alt+Left") << "gift"
                                          << "MEMO=hi" << Qt::Key_Left << alt << false;
    QTest::newRow("mail and phone typed, Escape") << "mail and phone"
                                                  << "TEL=0999999999" << Qt::Key_Escape << none << false;
    // The contact form keeps its text until it is sent.
    QTest::newRow("contact typed, Escape") << "contact"
                                           << "MEMO=hi" << Qt::Key_Escape << none << true;
    // No back button: the keys do nothing.
    QTest::newRow("host list, Escape") << "host list"
                                       << "" << Qt::Key_Escape << none << false;
    QTest::newRow("menu, Alt+Left") << "menu"
                                    << "" << Qt::Key_Left << alt << false;
}

void TestDesktopKeysQml::backKeyOnlyWhereNothingIsLost()
{
    QFETCH(QString, which);
    QFETCH(QString, typed);
    QFETCH(Qt::Key, press);
    QFETCH(Qt::KeyboardModifiers, mods);
    QFETCH(bool, goesBack);
    QVERIFY(!open(which).isEmpty());
    const QString state = m_client->home()->state();
    if (!typed.isEmpty())
        QVERIFY(fill(typed.section(u'=', 0, 0), typed.section(u'=', 1)));
    key(press, mods);
    if (goesBack) {
        QTRY_VERIFY(m_client->home()->state() != state);
    } else {
        // A step back could only be queued by now.
        QVERIFY(support::postedBeforeNowDelivered());
        QCOMPARE(m_client->home()->state(), state);
    }
    if (!typed.isEmpty() && !goesBack)
        QCOMPARE(focusItem()->property("text").toString(), typed.section(u'=', 1));
}

void TestDesktopKeysQml::listsScrollWithoutATap_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("how");
    for (const char *which : {"host list", "menu", "gift", "profile"})
        for (const char *how : {"wheel", "scroll bar", "keys"})
            QTest::addRow("%s, %s", which, how) << QString::fromLatin1(which) << QString::fromLatin1(how);
}

void TestDesktopKeysQml::listsScrollWithoutATap()
{
    QFETCH(QString, which);
    QFETCH(QString, how);
    // A phone's window, so that every list is longer than it.
    m_client->resize(QSize(320, 360));
    const QString screen = open(which);
    QVERIFY(!screen.isEmpty());
    if (which == u"host list")
        QTRY_VERIFY(Model::FMS_LIST_DATA().length() > 30);
    QQuickItem *root = screenItem(screen);
    QQuickItem *view = nullptr;
    QTRY_VERIFY((view = longFlickable(root)) != nullptr);
    const QString state = m_client->home()->state();
    lobbytest::KeySpy spy({Model::CON_105, Model::CON_240, Model::CON_245, Model::CON_150, Model::CON_131,
                           Model::CON_271, Model::CON_140});
    const qreal startY = view->property("contentY").toReal();
    if (how == u"wheel") {
        for (int i = 0; i < 3; ++i) {
            wheel(view, -1);
            QTRY_VERIFY_WITH_TIMEOUT(!view->property("moving").toBool(), 3000);
        }
    } else if (how == u"scroll bar") {
        // The bar's handle at the right edge near the top, pulled halfway down.
        const QPoint from = view->mapToScene(QPointF(view->width() - 3, 12)).toPoint();
        const QPoint to = view->mapToScene(QPointF(view->width() - 3, view->height() / 2)).toPoint();
        QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, from);
        for (int step = 1; step <= 8; ++step)
            QTest::mouseMove(window(), from + (to - from) * step / 8, 10);
        QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, to);
    } else {
        // The keyboard on the list itself, or on the first control inside the page.
        for (int i = 0; i < 30 && (!inside(focusItem(), view) || focusItem()->inherits("QQuickTextEdit")); ++i)
            key(Qt::Key_Tab);
        QVERIFY2(inside(focusItem(), view), qPrintable(focused()));
        key(Qt::Key_PageDown);
        if (view->inherits("QQuickItemView")) {
            const int after = view->property("currentIndex").toInt();
            QVERIFY2(after > 0, qPrintable(QString::number(after)));
            key(Qt::Key_Up);
            QCOMPARE(view->property("currentIndex").toInt(), after - 1);
            key(Qt::Key_Down);
            QCOMPARE(view->property("currentIndex").toInt(), after);
        }
    }
    // A list may glide to where the keys put it.
    QTRY_VERIFY2(
        view->property("contentY").toReal() > startY + 20,
        qPrintable(QString::number(view->property("contentY").toReal()) + u" from " + QString::number(startY)));
    // Scrolling is not a tap on the row it passed over: a tap's answer would be queued by now.
    QVERIFY(support::postedBeforeNowDelivered());
    QVERIFY(!topDialog());
    QCOMPARE(spy.fired, QStringList());
    QCOMPARE(m_client->home()->state(), state);
    if (how == u"keys") {
        key(Qt::Key_PageUp);
        key(Qt::Key_Home);
        QTRY_COMPARE(view->property("contentY").toReal(), view->property("originY").toReal());
        key(Qt::Key_End);
        QTRY_VERIFY(view->property("atYEnd").toBool());
    }
    m_client->screenshot(u"desktop_" + screen + u'_' + QString(how).replace(u' ', u'_'));
}

void TestDesktopKeysQml::hostListByKeyboardAlone()
{
    QVERIFY(!open(QStringLiteral("host list")).isEmpty());
    QTRY_VERIFY(Model::FMS_LIST_DATA().length() > 30);
    QVERIFY(tabTo(QStringLiteral("HOST_LIST")));
    QQuickItem *list = focusItem();
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    const int row = list->property("currentIndex").toInt();
    const QString aid = Model::FMS_LIST_DATA().rows().at(row)->AID;
    m_client->screenshot(QStringLiteral("desktop_FMS_FRAM_keyboard_row"));
    // Enter taps the row the keyboard is on: the host actions for that host.
    key(Qt::Key_Return);
    QTRY_VERIFY(Comp::ALERT4()->isOpen());
    QCOMPARE(Model::PUT_DATA, aid);
    Client::settle(100);
    m_client->screenshot(QStringLiteral("desktop_ALERT4_keyboard"));
    // Tab to the profile's button, Enter presses it.
    QVERIFY2(tabTo(QStringLiteral("A_SHOW_BTN")), qPrintable(focused()));
    key(Qt::Key_Return);
    QTRY_COMPARE(m_client->home()->state(), QStringLiteral("A_SHOW"));
    QTRY_COMPARE(REMOTING::callsInFlight(), 0);
    // Escape is the profile's back button: the list again.
    key(Qt::Key_Escape);
    QTRY_COMPARE(m_client->home()->state(), QStringLiteral("FMS_FRAM"));
}

QTEST_MAIN(TestDesktopKeysQml)
#include "tst_desktop_keys_qml.moc"
