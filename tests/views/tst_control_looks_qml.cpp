// How the controls look as a desktop user meets them, read off the real window's pixels: every
// stop Tab reaches shows a mark (the forms', the dialogs', the action bars', the room's), a button
// hovered, pressed or focused keeps its label readable over what is drawn behind it, the action
// bars draw the pressed picture of their own skins, and the room's send button and input line are
// the shared push button and chat input.
#include "chat/REMOTING.h"
#include "comps/ALERT4_MSG.h"
#include "comps/AlertDialog.h"
#include "lobbytest.h"
#include "mediaservice.h"
#include "model/Comp.h"
#include "support/clientharness.h"
#include "support/roomports.h"
#include "views/FMS_CHAT_FRAM.h"
#include "views/View.h"

#include <QAccessible>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QStyleHints>
#include <QTest>
#include <cmath>

using clientharness::Client;
using clientharness::findVisibleItem;
using localservice::MediaService;

namespace {

//! Relative luminance of a colour, as the contrast of text on its background is measured.
double luminance(QRgb c)
{
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

double contrast(QRgb a, QRgb b)
{
    double la = luminance(a);
    double lb = luminance(b);
    if (la < lb)
        std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}

//! The colour most pixels of the image have: the background a label is drawn on.
QRgb commonest(const QImage &img)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ++counts[img.pixel(x, y) | 0xFF000000];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return best;
}

//! Pixels that stand out from the image's background by at least 3:1, the least a label or a
//! mark needs to be read.
int inkPixels(const QImage &img)
{
    const QRgb bg = commonest(img);
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += contrast(img.pixel(x, y), bg) >= 3.0 ? 1 : 0;
    return n;
}

//! Pixels that changed between two pictures of one place by at least 3:1.
int changedPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += contrast(a.pixel(x, y), b.pixel(x, y)) >= 3.0 ? 1 : 0;
    return n;
}

QRect sceneRect(QQuickItem *item, qreal dpr, int inset = 0)
{
    const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return QRect(int(r.x() * dpr), int(r.y() * dpr), int(r.width() * dpr), int(r.height() * dpr))
        .adjusted(inset, inset, -inset, -inset);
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

//! The QML type an item was made from, as its meta-object names it ("HButtonSkin_QMLTYPE_12").
QString typeOf(const QObject *o)
{
    return o ? QString::fromLatin1(o->metaObject()->className()) : QString();
}

} // namespace

class TestControlLooksQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void tabMarksEveryStop_data();
    void tabMarksEveryStop();
    void tabMarksEveryDialogButton();
    void buttonStaysReadable_data();
    void buttonStaysReadable();
    void barButtonShowsItsPressedPicture_data();
    void barButtonShowsItsPressedPicture();
    void roomSendsWithTheSharedButtonAndInput();
    void roomBarDrawsWithItsOwnSkins();

private:
    QQuickWindow *window() const { return m_client->window(); }
    QQuickItem *focusItem() const { return window() ? window()->activeFocusItem() : nullptr; }
    QString focused() const
    {
        QQuickItem *f = focusItem();
        return f ? f->objectName() : QStringLiteral("<none>");
    }
    QQuickItem *visibleItem(const QString &name) const { return findVisibleItem(window()->contentItem(), name); }
    //! Shows the screen a table row names and waits until it is still; false if it did not show.
    bool open(const QString &which);
    bool tabTo(const QString &name);
    //! Tabs once round the screen's stops and names those that showed no mark; the stops named in
    //! shots ("NAME=picture") are saved as pictures.
    QStringList unmarkedStops(const QStringList &shots = {});
    //! Into a host's room as the user meets it, and waits until its buttons are up.
    bool enterRoom(const QString &aid);
    QImage grab(QQuickItem *item, int inset = 0) const
    {
        return window()->grabWindow().copy(sceneRect(item, window()->devicePixelRatio(), inset));
    }
    //! Saves the window and, four times larger, the neighbourhood of the item, for a person to look at.
    void shoot(const QString &name, QQuickItem *item) const;

    std::unique_ptr<clientharness::WarningCatcher> m_catcher;
    std::unique_ptr<Client> m_client;
    std::unique_ptr<MediaService> m_media;
};

void TestControlLooksQml::init()
{
    // A desktop's platform asks for hover looks; the offscreen one does not, and the controls
    // read it as they are made.
    QGuiApplication::styleHints()->setUseHoverEffects(true);
    m_catcher = std::make_unique<clientharness::WarningCatcher>();
    Client::Options o;
    o.size = QSize(480, 640);
    m_client = std::make_unique<Client>(o);
    QVERIFY(m_client->started);
    QTRY_COMPARE(m_client->home()->state(), QStringLiteral("FMS_MENU"));
    QTRY_COMPARE(REMOTING::callsInFlight(), 0);
}

void TestControlLooksQml::cleanup()
{
    if (m_client && m_client->home() && m_client->home()->FMS_CHAT_screen())
        m_client->home()->FMS_CHAT_screen()->DISCONNECT();
    if (m_client)
        QTRY_COMPARE(REMOTING::callsInFlight(), 0);
    m_client.reset();
    m_media.reset();
    const QStringList warnings = m_catcher ? m_catcher->warnings : QStringList();
    m_catcher.reset();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
}

bool TestControlLooksQml::open(const QString &which)
{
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
        {"abuse", Model::CON_127, "REPORT_ABUSE_FORM", true, true},
        {"host list", Model::CON_104, "FMS_FRAM", false, false},
        {"menu", Model::CON_130, "FMS_MENU", true, false},
    };
    for (const Way &w : ways) {
        if (which != QLatin1String(w.name))
            continue;
        if (w.member && Model::USER->LTYPE != u"UU") {
            lobbytest::logInDemo();
            Model::USER->EMAIL = QStringLiteral("demo@example.com");
            Model::USER->TEL = QStringLiteral("0912345678");
        }
        if (w.tulipa)
            Model::APP->VERSION = QStringLiteral("TULIPA");
        Model::PUT = QStringLiteral("FMS_LIST");
        Model::PUT_LEFT = QStringLiteral("FMS_LIST");
        Model::PUT_DATA = m_client->service->state().hosts().first().aid;
        Model::setValue(w.key);
        const QString screen = QLatin1String(w.screen);
        return QTest::qWaitFor([&] { return visibleItem(screen) && REMOTING::callsInFlight() == 0 && !topDialog(); },
                               5000);
    }
    return false;
}

bool TestControlLooksQml::tabTo(const QString &name)
{
    for (int i = 0; i < 40 && focused() != name; ++i)
        QTest::keyClick(window(), Qt::Key_Tab);
    return focused() == name;
}

void TestControlLooksQml::shoot(const QString &name, QQuickItem *item) const
{
    const QString dir = QStringLiteral(NOVA_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    const QImage all = window()->grabWindow();
    all.save(dir + u"/looks_" + name + u".png");
    if (!item)
        return;
    const QRect near = sceneRect(item, window()->devicePixelRatio()).adjusted(-12, -8, 12, 8).intersected(all.rect());
    const QImage part = all.copy(near);
    part.scaled(part.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .save(dir + u"/looks_" + name + u"_zoom.png");
}

void TestControlLooksQml::tabMarksEveryStop_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QStringList>("shots");
    // Each screen's stops are all looked at; the named ones are also saved as pictures.
    QTest::newRow("log-in") << "log-in"
                            << QStringList{"UID_LOGON_BTN=focus_form_button", "backButton=focus_bar_back",
                                           "FORGET_BTN=focus_bar_button"};
    QTest::newRow("recovery") << "recovery" << QStringList();
    QTest::newRow("registration") << "registration" << QStringList{"AGREE_RULE=focus_check_box"};
    QTest::newRow("registration 2") << "registration 2" << QStringList();
    QTest::newRow("member hub") << "member hub" << QStringList();
    QTest::newRow("name") << "name" << QStringList{"BTNBAR_0=focus_sex_choice"};
    QTest::newRow("mail and phone") << "mail and phone" << QStringList();
    QTest::newRow("password") << "password" << QStringList();
    QTest::newRow("gift") << "gift" << QStringList();
    QTest::newRow("abuse") << "abuse" << QStringList();
    QTest::newRow("host list") << "host list" << QStringList{"BTN_MENU=focus_bar_menu"};
    QTest::newRow("menu") << "menu" << QStringList();
}

QStringList TestControlLooksQml::unmarkedStops(const QStringList &shots)
{
    // Once round the screen's stops, the window as it looks at each.
    QList<QQuickItem *> stops;
    QList<QImage> looks;
    QTest::keyClick(window(), Qt::Key_Tab);
    QQuickItem *first = focusItem();
    if (!first)
        return {QStringLiteral("<no stop at all>")};
    for (QQuickItem *at = first; stops.size() < 40;) {
        stops << at;
        looks << window()->grabWindow();
        QTest::keyClick(window(), Qt::Key_Tab);
        at = focusItem();
        if (!at)
            return {QStringLiteral("<Tab left the window>")};
        if (at == first)
            break;
    }
    if (stops.size() < 2 || stops.size() >= 40)
        return {QStringLiteral("<%1 stops>").arg(stops.size())};
    const qreal dpr = window()->devicePixelRatio();
    QStringList unmarked;
    for (int i = 0; i < stops.size(); ++i) {
        QQuickItem *stop = stops[i];
        // An input shows its cursor, which blinks.
        if (stop->inherits("QQuickTextInput") || stop->inherits("QQuickTextEdit"))
            continue;
        QAccessibleInterface *reading = QAccessible::queryAccessibleInterface(stop);
        const QString name = !stop->objectName().isEmpty() ? stop->objectName()
                             : reading                     ? reading->text(QAccessible::Name)
                                                           : QString::fromLatin1(stop->metaObject()->className());
        // Against the same place while the keyboard is half the round away: a mark may be drawn
        // just outside the control, as the terms link's is.
        const QRect place = sceneRect(stop, dpr).adjusted(-4, -4, 4, 4).intersected(looks[i].rect());
        const QImage marked = looks[i].copy(place);
        const QImage elsewhere = looks[(i + stops.size() / 2) % stops.size()].copy(place);
        const int changed = changedPixels(marked, elsewhere);
        // A push button's mark goes round it.
        const bool push = stop->inherits("QQuickAbstractButton") && !stop->property("checkable").toBool();
        const int needed = push ? int(2 * (stop->width() + stop->height())) * 3 / 4 : 40;
        if (changed < needed)
            unmarked << QStringLiteral("%1 (%2 of %3 pixels)").arg(name).arg(changed).arg(needed);
        for (const QString &shot : shots)
            if (shot.section(u'=', 0, 0) == name) {
                const QString dir = QStringLiteral(NOVA_BINARY_DIR "/screenshots");
                QDir().mkpath(dir);
                looks[i].save(dir + u"/looks_" + shot.section(u'=', 1) + u".png");
                const QImage part = looks[i].copy(place.adjusted(-8, -4, 8, 4).intersected(looks[i].rect()));
                part.scaled(part.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                    .save(dir + u"/looks_" + shot.section(u'=', 1) + u"_zoom.png");
            }
    }
    return unmarked;
}

void TestControlLooksQml::tabMarksEveryStop()
{
    QFETCH(QString, which);
    QFETCH(QStringList, shots);
    QVERIFY(open(which));
    const QStringList unmarked = unmarkedStops(shots);
    QVERIFY2(unmarked.isEmpty(), qPrintable(u"no mark: " + unmarked.join(u", ")));
}

void TestControlLooksQml::tabMarksEveryDialogButton()
{
    QVERIFY(open(QStringLiteral("host list")));
    Model::PUT_DATA = m_client->service->state().hosts().first().aid;
    Comp::ALERT4_MSG_OPEN(m_client->home()->screen(QStringLiteral("FMS_FRAM")), QStringLiteral("請選擇您要的操作!"));
    QVERIFY(Comp::ALERT4()->isOpen());
    QStringList buttons;
    for (const QVariant &b : Comp::ALERT4()->buttons())
        buttons << b.toMap().value(QStringLiteral("name")).toString();
    QVERIFY(buttons.size() >= 4);
    QTRY_VERIFY(visibleItem(buttons.first()));
    // Each button Tab reaches, against the same button once Tab has moved on: a ring of it changed.
    QHash<QString, int> changed;
    QQuickItem *last = nullptr;
    QImage lastLook;
    for (int round = 0; round < buttons.size() * 3 && changed.size() < buttons.size(); ++round) {
        QTest::keyClick(window(), Qt::Key_Tab);
        QQuickItem *now = focusItem();
        if (last && last != now)
            changed[last->objectName()] = changedPixels(lastLook, grab(last));
        last = now && buttons.contains(now->objectName()) ? now : nullptr;
        if (!last)
            continue;
        lastLook = grab(last);
        if (changed.isEmpty())
            shoot(QStringLiteral("focus_dialog_button"), last);
    }
    QStringList reached = changed.keys();
    reached.sort();
    buttons.sort();
    QCOMPARE(reached, buttons);
    for (const QString &b : std::as_const(buttons)) {
        QQuickItem *item = visibleItem(b);
        const int ring = int(2 * (item->width() + item->height()));
        QVERIFY2(
            changed.value(b) >= ring * 3 / 4,
            qPrintable(QStringLiteral("%1: %2 pixels changed, a ring is %3").arg(b).arg(changed.value(b)).arg(ring)));
    }
    Comp::ALERT4()->close();
}

void TestControlLooksQml::buttonStaysReadable_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("look");
    for (const char *look : {"hovered", "pressed", "focused"}) {
        const QByteArray l = QByteArray(", ") + look;
        QTest::newRow(QByteArray("log-in back" + l).constData()) << "log-in"
                                                                 << "backButton" << look;
        QTest::newRow(QByteArray("log-in forgotten" + l).constData()) << "log-in"
                                                                      << "FORGET_BTN" << look;
        QTest::newRow(QByteArray("registration next" + l).constData()) << "registration"
                                                                       << "BTN_NEXT" << look;
        QTest::newRow(QByteArray("menu list" + l).constData()) << "menu"
                                                               << "BTN_LIST" << look;
        // A form's push button, dark on its light face in every look.
        QTest::newRow(QByteArray("log-in submit" + l).constData()) << "log-in"
                                                                   << "UID_LOGON_BTN" << look;
    }
}

void TestControlLooksQml::buttonStaysReadable()
{
    QFETCH(QString, which);
    QFETCH(QString, button);
    QFETCH(QString, look);
    QVERIFY(open(which));
    QQuickItem *item = visibleItem(button);
    QVERIFY(item);
    auto *label = qvariant_cast<QQuickItem *>(item->property("contentItem"));
    QVERIFY(label);
    // The label's own area, clear of the button's edge where a mark is drawn.
    const int inset = 3;
    const int atRest = inkPixels(grab(label, inset));
    QVERIFY2(atRest >= 10, qPrintable(QString::number(atRest)));

    const QPoint middle = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    const QPoint away(window()->width() / 2, window()->height() - 10);
    if (look == u"hovered") {
        QTest::mouseMove(window(), middle);
        QTRY_VERIFY(item->property("hovered").toBool());
    } else if (look == u"pressed") {
        QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, middle);
        QTRY_VERIFY(item->property("pressed").toBool());
    } else {
        QVERIFY2(tabTo(button), qPrintable(focused()));
    }
    const QImage shown = grab(label, inset);
    if (button == u"BTN_NEXT")
        shoot(u"bar_" + look, item);
    else if (button == u"UID_LOGON_BTN")
        shoot(u"form_" + look, item);
    const int ink = inkPixels(shown);
    if (look == u"pressed") {
        // Let go away from it: the screen stays as it was.
        QTest::mouseMove(window(), away);
        QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, away);
    }
    // The label stands out from what is drawn behind it about as well as at rest.
    QVERIFY2(ink * 2 >= atRest, qPrintable(QStringLiteral("%1 readable pixels, %2 at rest").arg(ink).arg(atRest)));
}

void TestControlLooksQml::barButtonShowsItsPressedPicture_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("skin");
    QTest::newRow("log-in back") << "log-in"
                                 << "backButton"
                                 << "NAVIGATION_CONTENT_BUTTON_SKIN";
    QTest::newRow("log-in forgotten") << "log-in"
                                      << "FORGET_BTN"
                                      << "ACTION_CONTENT_BUTTON_SKIN";
    QTest::newRow("registration next") << "registration"
                                       << "BTN_NEXT"
                                       << "ACTION_CONTENT_BUTTON_SKIN";
    QTest::newRow("host list menu") << "host list"
                                    << "BTN_MENU"
                                    << "NAVIGATION_CONTENT_BUTTON_SKIN";
    QTest::newRow("menu list") << "menu"
                               << "BTN_LIST"
                               << "ACTION_CONTENT_BUTTON_SKIN";
}

void TestControlLooksQml::barButtonShowsItsPressedPicture()
{
    QFETCH(QString, which);
    QFETCH(QString, button);
    QFETCH(QString, skin);
    QVERIFY(open(which));
    QQuickItem *item = visibleItem(button);
    QVERIFY(item);
    auto *background = qvariant_cast<QQuickItem *>(item->property("background"));
    QVERIFY2(typeOf(background).startsWith(skin + u"_QML"), qPrintable(typeOf(background)));
    // Up, the skin draws nothing behind the button.
    QVERIFY(!findVisibleItem(background, QStringLiteral("TransparentButton_down")));
    const QImage up = grab(item);
    const QPoint middle = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, middle);
    QTRY_VERIFY(findVisibleItem(background, QStringLiteral("TransparentButton_down")));
    const QImage down = grab(item);
    if (button == u"BTN_NEXT")
        shoot(QStringLiteral("bar_pressed_picture"), item);
    const QPoint away(window()->width() / 2, window()->height() - 10);
    QTest::mouseMove(window(), away);
    QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, away);
    QTRY_VERIFY(!findVisibleItem(background, QStringLiteral("TransparentButton_down")));
    // The picture is on the screen, not only in the tree: most of the button's face changed.
    int differing = 0;
    for (int y = 0; y < up.height(); ++y)
        for (int x = 0; x < up.width(); ++x)
            differing += up.pixel(x, y) != down.pixel(x, y) ? 1 : 0;
    QVERIFY2(differing * 2 >= up.width() * up.height(), qPrintable(QString::number(differing)));
}

bool TestControlLooksQml::enterRoom(const QString &aid)
{
    MediaService::Options mo;
    mo.ports = roomports::tenFree();
    mo.hostAnswerMs = 20;
    m_media = std::make_unique<MediaService>(&m_client->service->state(), mo);
    QString error;
    if (!m_media->start(&error)) {
        qWarning("media service: %s", qPrintable(error));
        return false;
    }
    m_client->service->attachMedia(m_media.get());
    Model::FMS->PORT_LIST = roomports::portList(m_media->ports());
    Model::PUT_DATA = aid;
    Model::setValue(Model::CON_105);
    FMS_CHAT_FRAM *room = m_client->home()->FMS_CHAT_screen();
    return QTest::qWaitFor(
               [&] { return room && room->state().startsWith(u"DEFAULT") && visibleItem(QStringLiteral("SAY_BTN")); },
               8000) &&
           QTest::qWaitFor([&] { return m_media->clientCount(aid) == 1; }, 5000);
}

void TestControlLooksQml::roomSendsWithTheSharedButtonAndInput()
{
    Client &c = *m_client;
    QVERIFY2(enterRoom(QStringLiteral("a1001")), qPrintable(c.shownNames().join(u", ")));
    QQuickItem *say = visibleItem(QStringLiteral("SAY"));
    QQuickItem *send = visibleItem(QStringLiteral("SAY_BTN"));
    QVERIFY(say && send);

    // The send button is the shared push button: pressed, its skin shows the pressed strokes.
    auto *skin = qvariant_cast<QQuickItem *>(send->property("background"));
    QVERIFY2(typeOf(skin).startsWith(u"HButtonSkin_QML"), qPrintable(typeOf(skin)));
    const QPoint middle = send->mapToScene(QPointF(send->width() / 2, send->height() / 2)).toPoint();
    QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, middle);
    QTRY_COMPARE(skin->state(), QStringLiteral("down"));
    QVERIFY(findVisibleItem(skin, QStringLiteral("hldownstroke1")));
    const QPoint away(window()->width() / 2, 5);
    QTest::mouseMove(window(), away);
    QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, away);

    // The input is the chat input: its prompt goes while it has the keyboard and comes back after.
    const QString prompt = say->property("placeholderText").toString();
    QVERIFY(!prompt.isEmpty());
    QVERIFY(c.click(c.home()->FMS_CHAT_screen()->label(QStringLiteral("SAY")), QAccessible::EditableText));
    QTRY_VERIFY(say->hasActiveFocus());
    QCOMPARE(say->property("placeholderText").toString(), QString());
    QVERIFY2(tabTo(QStringLiteral("SAY_BTN")), qPrintable(focused()));
    QCOMPARE(say->property("placeholderText").toString(), prompt);

    // Every stop of the room shows the keyboard is on it, the send button and the row's buttons too.
    const QStringList unmarked =
        unmarkedStops({QStringLiteral("SAY_BTN=focus_room_send"), QStringLiteral("BTN_FMS_LIST=focus_room_row")});
    QVERIFY2(unmarked.isEmpty(), qPrintable(u"no mark: " + unmarked.join(u", ")));
}

void TestControlLooksQml::roomBarDrawsWithItsOwnSkins()
{
    lobbytest::logInDemo();
    Client &c = *m_client;
    // 美美 sells one-to-many video: the member buys it, and the room's bar takes its stop button.
    QVERIFY2(enterRoom(QStringLiteral("a1002")), qPrintable(c.shownNames().join(u", ")));
    QVERIFY(c.click(QStringLiteral("一對多"), QAccessible::Button));
    QVERIFY2(c.waitFor(QStringLiteral("確定開始"), 5000, QAccessible::Button), qPrintable(c.shownNames().join(u", ")));
    QVERIFY(c.click(QStringLiteral("確定開始"), QAccessible::Button));
    QTRY_COMPARE_WITH_TIMEOUT(c.home()->FMS_CHAT_screen()->state(), QStringLiteral("PAY2"), 8000);
    // The bar laid out for the paid video, its buttons where they rest.
    QVERIFY(c.waitClickable(QStringLiteral("停止一對多"), QAccessible::Button));

    struct Bar
    {
        const char *name;
        const char *skin;
    };
    for (const Bar &b : {Bar{"BTN_PAY2_CLOSE", "NAVIGATION_CONTENT_BUTTON_SKIN_CHAT"},
                         Bar{"BTN_OPTION2", "ACTION_CONTENT_BUTTON_SKIN"}}) {
        const QString name = QLatin1String(b.name);
        QQuickItem *item = visibleItem(name);
        QVERIFY2(item, b.name);
        auto *background = qvariant_cast<QQuickItem *>(item->property("background"));
        QVERIFY2(typeOf(background).startsWith(QLatin1String(b.skin) + u"_QML"), qPrintable(typeOf(background)));
        auto *label = qvariant_cast<QQuickItem *>(item->property("contentItem"));
        const int atRest = inkPixels(grab(label, 3));
        QVERIFY2(atRest >= 10, b.name);
        // Pressed: the pressed picture behind a label that still reads; let go away from it, so
        // that the paid video goes on.
        const QPoint middle = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, middle);
        QTRY_VERIFY(findVisibleItem(background, QStringLiteral("TransparentButton_down")));
        const int pressed = inkPixels(grab(label, 3));
        if (name == u"BTN_PAY2_CLOSE")
            shoot(QStringLiteral("room_bar_pressed"), item);
        const QPoint away(window()->width() / 2, window()->height() - 60);
        QTest::mouseMove(window(), away);
        QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, away);
        QTRY_VERIFY(!findVisibleItem(background, QStringLiteral("TransparentButton_down")));
        QVERIFY2(pressed * 2 >= atRest, qPrintable(QStringLiteral("%1: %2 of %3").arg(name).arg(pressed).arg(atRest)));
    }
    QCOMPARE(c.home()->FMS_CHAT_screen()->state(), QStringLiteral("PAY2"));
    QVERIFY(!topDialog());
}

QTEST_MAIN(TestControlLooksQml)
#include "tst_control_looks_qml.moc"
