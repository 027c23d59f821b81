// The platform's key store as a desktop user meets it: slow while its own prompt waits for a
// person, refusing, or never answering. The client started with its real QML module against the
// local service, read and driven through what a screen reader sees.
#include "comps/MobileLoading.h"
#include "support/clientharness.h"
#include "support/logcapture.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>

using clientharness::Client;

namespace {

const QString kAccount = QStringLiteral("demo");
const QString kPassword = QStringLiteral("demo1234");

//! The shared in-memory key store behind a platform's pace: each answer comes after a delay, as
//! when the store's own unlock prompt waits for the person at the machine; or it refuses (the
//! prompt was cancelled); or it never answers (nobody is there); or it answers when the test
//! lets it (release()).
class SlowKeys final : public store::KeyStore
{
public:
    enum class Mode
    {
        Answers,
        Refuses,
        Silent,
        Held
    };
    static inline Mode mode = Mode::Answers;
    static inline int delayMs = 3000;
    static inline std::atomic_int asked = 0;
    static inline std::atomic_int answers = 0;
    //! Runs just before each answer is given, so a test sees the window as the answer finds it.
    static inline std::function<void()> beforeAnswer;

    static void reset(Mode m, int delay)
    {
        mode = m;
        delayMs = delay;
        asked = 0;
        answers = 0;
        beforeAnswer = nullptr;
        s_held.clear();
    }
    //! Gives the answers held, and those asked for meanwhile.
    static void release()
    {
        while (!s_held.isEmpty())
            s_held.takeFirst()();
    }

    void read(const QString &n, ReadDone done) override
    {
        later([n, done] {
            if (mode == Mode::Refuses)
                return done(Status::Failed, {});
            clientharness::SharedKeys::keys().read(n, done);
        });
    }
    void write(const QString &n, const QByteArray &v, Done done) override
    {
        later([n, v, done] {
            if (mode == Mode::Refuses)
                return done(Status::Failed);
            clientharness::SharedKeys::keys().write(n, v, done);
        });
    }
    void remove(const QString &n, Done done) override
    {
        later([n, done] {
            if (mode == Mode::Refuses)
                return done(Status::Failed);
            clientharness::SharedKeys::keys().remove(n, done);
        });
    }

private:
    void later(std::function<void()> answer)
    {
        ++asked;
        if (mode == Mode::Silent)
            return;
        auto give = [answer] {
            if (beforeAnswer)
                beforeAnswer();
            ++answers;
            answer();
        };
        if (mode == Mode::Held)
            s_held.append(give);
        else
            QTimer::singleShot(delayMs, &m_life, give);
    }
    QObject m_life;
    static inline QList<std::function<void()>> s_held;
};

//! Notes, as the scene of the window's first frame is handed to the renderer (the GUI thread
//! waits meanwhile), how many answers the key store had given by then and whether the loading
//! overlay was part of it.
class FirstFrame : public QObject
{
public:
    std::atomic_bool synced = false;
    std::atomic_int answersBefore = -1;
    std::atomic_bool overlayOpen = false;

    bool eventFilter(QObject *o, QEvent *e) override
    {
        auto *w = qobject_cast<QQuickWindow *>(o);
        if (w && e->type() == QEvent::PlatformSurface && !m_watching) {
            m_watching = true;
            connect(
                w, &QQuickWindow::beforeSynchronizing, w,
                [this] {
                    if (synced.exchange(true))
                        return;
                    answersBefore = SlowKeys::answers.load();
                    overlayOpen = Comp::ML()->isOpen();
                },
                Qt::DirectConnection);
        }
        return false;
    }

private:
    bool m_watching = false;
};

//! Remembers the demo member in the store in folder, as a run before this one did after its log-in.
void rememberDemo(const QString &folder)
{
    Client::Options o = Client::Options::noWindow();
    o.dataDir = folder;
    Client first(o);
    UserModel u;
    u.U_ID = QStringLiteral("1");
    u.NICKNAME = kAccount;
    u.UIDPASSWORD = kPassword;
    Model::DAO->create(u);
}

//! The rows of table USER in folder's store, read past the client.
int storedRows(const QString &folder)
{
    int n = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("look"));
        db.setDatabaseName(folder + u"/TAV_USER.db");
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT COUNT(*) FROM USER")) && q.next())
                n = q.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("look"));
    return n;
}

//! A client on folder whose key store is SlowKeys, waited for up to keyWait.
Client::Options slowKeysOn(const QString &folder, std::chrono::milliseconds keyWait = UserModelDAO::KEY_WAIT)
{
    Client::Options o;
    o.dataDir = folder;
    o.beforeStart = [folder, keyWait](localservice::LocalService &) {
        UserModelDAO::setDefaultsForTest(
            folder, [] { return std::make_unique<SlowKeys>(); }, keyWait);
    };
    return o;
}

//! Types into the input the screen reader names, as a user would: a tap, then the keys.
void typeInto(Client &c, const QString &name, const QString &text)
{
    QVERIFY2(c.click(name, QAccessible::EditableText), qPrintable(c.shownNames().join(u", ")));
    for (const QChar ch : text)
        QTest::keyClick(c.window(), char(ch.toLatin1()));
}

void logInByHand(Client &c)
{
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    Model::setValue(Model::CON_131);
    QVERIFY(c.waitFor(QStringLiteral("帳號"), 5000, QAccessible::EditableText));
    typeInto(c, QStringLiteral("帳號"), kAccount);
    typeInto(c, QStringLiteral("密碼"), kPassword);
    QVERIFY(c.waitClickable(QStringLiteral("登入"), QAccessible::Button));
    QVERIFY(c.click(QStringLiteral("登入"), QAccessible::Button));
}

//! True when the loading overlay shows to a screen reader.
bool overlayShown(const Client &c)
{
    return Comp::ML()->isOpen() && c.find(Comp::ML()->readerName(), QAccessible::Dialog);
}

//! What the window showed as the key store gave its first answer.
struct AtFirstAnswer
{
    bool overlay = false;
    QString state;
    QString memberType;
};

//! Notes it in at, and saves the window as shot, once *client is made.
void noteFirstAnswer(Client *const *client, AtFirstAnswer *at, const QString &shot)
{
    SlowKeys::beforeAnswer = [=] {
        if (SlowKeys::answers > 0 || !*client)
            return;
        at->overlay = overlayShown(**client);
        at->state = (*client)->home()->state();
        at->memberType = Model::USER->LTYPE;
        (*client)->screenshot(shot);
    };
}

} // namespace

class TestKeyStoreWaitQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { SlowKeys::reset(SlowKeys::Mode::Answers, 3000); }
    void startDrawsAtOnceAndLogsInWhenTheKeyStoreAnswers();
    void logInWaitsForTheKeyStoreUnderTheOverlay();
    void logOutWhileTheStoreWaitsEndsThatLogIn();
    void keyStoreWithoutAnswerRemembersNothing_data();
    void keyStoreWithoutAnswerRemembersNothing();
};

void TestKeyStoreWaitQml::startDrawsAtOnceAndLogsInWhenTheKeyStoreAnswers()
{
    QTemporaryDir data;
    rememberDemo(data.path());
    clientharness::WarningCatcher catcher;
    SlowKeys::reset(SlowKeys::Mode::Answers, 3000);
    AtFirstAnswer at;
    Client *client = nullptr;
    noteFirstAnswer(&client, &at, QStringLiteral("start_waiting_for_the_key_store_320x480"));
    FirstFrame watch;
    qApp->installEventFilter(&watch);
    Client c(slowKeysOn(data.path()));
    client = &c;
    qApp->removeEventFilter(&watch);
    QVERIFY(c.started);
    QTRY_VERIFY(watch.synced);
    // The first frame did not wait for the key store, and showed the wait.
    QCOMPARE(watch.answersBefore.load(), 0);
    QVERIFY(watch.overlayOpen);
    // The remembered member is logged in once it answers, and the menu follows.
    QTRY_VERIFY_WITH_TIMEOUT(SlowKeys::answers > 0, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(Model::USER->LTYPE, QStringLiteral("UU"), 10000);
    QCOMPARE(Model::USER->NICKNAME, kAccount);
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    QVERIFY(!Comp::ML()->isOpen());
    // Meanwhile the loading overlay said that something was under way.
    QVERIFY(at.overlay);
    QCOMPARE(at.state, QStringLiteral("DEFAULT1"));
    QVERIFY2(catcher.warnings.isEmpty(), qPrintable(catcher.warnings.join(u'\n')));
}

void TestKeyStoreWaitQml::logInWaitsForTheKeyStoreUnderTheOverlay()
{
    QTemporaryDir data;
    clientharness::WarningCatcher catcher;
    SlowKeys::reset(SlowKeys::Mode::Answers, 3000);
    AtFirstAnswer at;
    Client *client = nullptr;
    noteFirstAnswer(&client, &at, QStringLiteral("UID_LOGON_FORM_waiting_for_the_key_store_320x480"));
    Client c(slowKeysOn(data.path()));
    client = &c;
    QVERIFY(c.started);
    logInByHand(c);
    QTRY_COMPARE_WITH_TIMEOUT(Model::USER->LTYPE, QStringLiteral("UU"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(c.home()->state(), QStringLiteral("FMS_MENU"), 15000);
    QVERIFY(SlowKeys::answers > 0);
    QVERIFY(!Comp::ML()->isOpen());
    // The log-in had succeeded and the form waited for the store under the overlay.
    QCOMPARE(at.memberType, QStringLiteral("UU"));
    QCOMPARE(at.state, QStringLiteral("UID_LOGON"));
    QVERIFY(at.overlay);
    // And the account is remembered, sealed.
    QCOMPARE(storedRows(data.path()), 1);
    QVERIFY(clientharness::filesHolding(data.path(), kPassword).isEmpty());
    QVERIFY2(catcher.warnings.isEmpty(), qPrintable(catcher.warnings.join(u'\n')));
}

void TestKeyStoreWaitQml::logOutWhileTheStoreWaitsEndsThatLogIn()
{
    QTemporaryDir data;
    clientharness::WarningCatcher catcher;
    SlowKeys::reset(SlowKeys::Mode::Held, 0);
    Client c(slowKeysOn(data.path()));
    QVERIFY(c.started);
    logInByHand(c);
    QTRY_COMPARE_WITH_TIMEOUT(Model::USER->LTYPE, QStringLiteral("UU"), 10000);
    // The store's prompt is up; the member takes the overlay away, goes back, logs out and opens
    // the host list.
    QVERIFY(SlowKeys::asked > 0);
    QVERIFY2(c.waitFor(QStringLiteral("取消"), 5000, QAccessible::Button), qPrintable(c.shownNames().join(u", ")));
    QVERIFY(c.click(QStringLiteral("取消"), QAccessible::Button));
    QTRY_VERIFY(!Comp::ML()->isOpen());
    QVERIFY(c.click(QStringLiteral("返回"), QAccessible::Button));
    QVERIFY2(c.waitFor(QStringLiteral("登出帳號"), 5000, QAccessible::Button), qPrintable(c.shownNames().join(u", ")));
    QVERIFY(c.click(QStringLiteral("登出帳號"), QAccessible::Button));
    QTRY_COMPARE(Model::USER->LTYPE, QStringLiteral("U"));
    QVERIFY2(c.waitFor(QStringLiteral("目前在線主持人"), 5000, QAccessible::Button),
             qPrintable(c.shownNames().join(u", ")));
    QVERIFY(c.click(QStringLiteral("目前在線主持人"), QAccessible::Button));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_FRAM"));
    // Now the store answers: the member who left is not remembered, and the log-in's way on is
    // not taken any more.
    SlowKeys::release();
    QVERIFY(SlowKeys::answers > 0);
    QCOMPARE(SlowKeys::answers.load(), SlowKeys::asked.load());
    QCOMPARE(c.home()->state(), QStringLiteral("FMS_FRAM"));
    QVERIFY(!Comp::ML()->isOpen());
    QCOMPARE(storedRows(data.path()), 0);
    QVERIFY(clientharness::filesHolding(data.path(), kPassword).isEmpty());
    QVERIFY2(catcher.warnings.isEmpty(), qPrintable(catcher.warnings.join(u'\n')));
}

void TestKeyStoreWaitQml::keyStoreWithoutAnswerRemembersNothing_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("atStart");
    QTest::newRow("refused at start") << int(SlowKeys::Mode::Refuses) << true;
    QTest::newRow("no answer at start") << int(SlowKeys::Mode::Silent) << true;
    QTest::newRow("refused at log-in") << int(SlowKeys::Mode::Refuses) << false;
    QTest::newRow("no answer at log-in") << int(SlowKeys::Mode::Silent) << false;
}

void TestKeyStoreWaitQml::keyStoreWithoutAnswerRemembersNothing()
{
    QFETCH(int, mode);
    QFETCH(bool, atStart);
    QTemporaryDir data;
    if (atStart)
        rememberDemo(data.path());
    support::LogCapture log;
    SlowKeys::reset(SlowKeys::Mode(mode), 500);
    // Nobody answers a silent store's prompt: the wait for it is made short here.
    Client c(slowKeysOn(data.path(), std::chrono::milliseconds(1500)));
    QVERIFY(c.started);
    if (atStart) {
        // The start goes on as a guest on the menu, and keeps the row for a later run.
        QTRY_COMPARE_WITH_TIMEOUT(c.home()->state(), QStringLiteral("FMS_MENU"), 15000);
        QCOMPARE(Model::USER->LTYPE, QStringLiteral("U"));
        QCOMPARE(storedRows(data.path()), 1);
    } else {
        logInByHand(c);
        QTRY_COMPARE_WITH_TIMEOUT(Model::USER->LTYPE, QStringLiteral("UU"), 10000);
        // The log-in goes on to the menu; nothing is remembered.
        QTRY_COMPARE_WITH_TIMEOUT(c.home()->state(), QStringLiteral("FMS_MENU"), 15000);
        QCOMPARE(storedRows(data.path()), 0);
    }
    QVERIFY(!Comp::ML()->isOpen());
    QVERIFY2(!log.warningsOf(QStringLiteral("nova.store")).isEmpty(),
             "the key store's failure was not logged as a warning");
    // The password is neither stored nor written nor shown in the clear.
    QVERIFY(clientharness::filesHolding(data.path(), kPassword).isEmpty());
    const QStringList clear = log.lines().filter(kPassword);
    QVERIFY2(clear.isEmpty(), qPrintable(clear.join(u'\n')));
    QVERIFY(!c.shownNames().join(u' ').contains(kPassword));
}

CLIENT_TEST_MAIN(TestKeyStoreWaitQml)
#include "tst_keystore_wait_qml.moc"
