// Each dialog and both rows loaded from the real QML module, shown offscreen, clicked, and saved as PNG.
#include "comps/ALERT1_MSG.h"
#include "comps/ALERT2_MSG.h"
#include "comps/ALERT4_MSG.h"
#include "comps/ALERT_HTML_MSG.h"
#include "comps/ALERT_UPDATE_MSG.h"
#include "comps/HListItemRenderer.h"
#include "comps/HMENU.h"
#include "comps/MobileLoading.h"
#include "model/AppModel.h"
#include "model/Comp.h"
#include "model/FmsModel.h"
#include "model/Model.h"
#include "model/UserModel.h"
#include "platform/web/browser.h"
#include "support/photoserver.h"
#include "ui/CachedImage.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJSValue>
#include <QPainter>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlListReference>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// Warnings of the running test. init() empties the list and cleanup() fails the test if it holds
// anything, so a QML binding error or a missing resource counts as a failure even when each check
// in the test passed.
QStringList g_warnings;
QtMessageHandler g_previous = nullptr;

// Keeps warning, critical and fatal messages and leaves debug and info out. It has to be a free
// function working on globals, because Qt takes a plain function pointer as message handler.
void collectWarnings(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_warnings.append(msg);
    // Each message is still passed to the handler installed before, so the list adds to the normal
    // test output instead of replacing it.
    if (g_previous)
        g_previous(type, ctx, msg);
}

// Depth-first search through the visual tree, parent before children, returning the first match in
// child order. isVisible() is the effective visibility, so an item under a hidden parent is not
// found either; tests rely on this to assert that a label or layer is not shown. A null root gives
// null, which lets calls be nested.
QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name && root->isVisible())
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *hit = findItem(child, name))
            return hit;
    return nullptr;
}

// Gathers the images in tree order and, unlike findItem(), takes hidden ones too. The root is
// dereferenced at once and must not be null.
void collectImages(QQuickItem *root, QList<CachedImage *> &out)
{
    if (auto *img = qobject_cast<CachedImage *>(root))
        out.append(img);
    for (QQuickItem *child : root->childItems())
        collectImages(child, out);
}

//! The dialog's pop-up by its object name, when shown.
QObject *findPopup(QObject *window, const QString &name)
{
    // Several objects may share the name. Only one that has an "opened" property besides being
    // visible is taken, which tells a pop-up from a plain item.
    for (QObject *o : window->findChildren<QObject *>(name))
        if (o->property("visible").toBool() && o->property("opened").isValid())
            return o;
    return nullptr;
}

QString screenshotDir()
{
    // NOVA_BINARY_DIR has to be a string literal from the build, since it is joined to the rest at
    // compile time. mkpath() also succeeds when the folder exists; if it fails, the save in
    // shoot() reports it.
    const QString dir = QStringLiteral(NOVA_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    return dir;
}

// Builds a fresh shared record on each call. The three numbers stand side by side and are easily
// swapped: PAY5 picks the mode, PAY6 ends up in the one-to-many price and PAY7 in the one-to-one
// price, as the tables in tst_rows.cpp show.
RoomPtr room(const QString &aid, const QString &name, const QString &r4, quint32 pay5, quint32 pay6, quint32 pay7,
             const QString &r3, const QString &ar4, const QString &photo)
{
    auto r = RoomPtr::create();
    r->AID = aid;
    r->NAME = name;
    r->R4 = r4;
    r->PAY5 = pay5;
    r->PAY6 = pay6;
    r->PAY7 = pay7;
    r->R3 = r3;
    r->AR4 = ar4;
    r->PHOTO = photo;
    return r;
}

// TYPE decides which of the other fields a row shows, so a record may carry texts that never
// appear.
MenuPtr menu(const QString &type, const QString &title, const QString &icon, const QString &desc)
{
    auto m = MenuPtr::create();
    m->TYPE = type;
    m->TITLE = title;
    m->ICON = icon;
    m->DESC = desc;
    return m;
}

} // namespace

// One engine serves all tests, while each test builds its own window from a QML snippet or loads
// the main window. The dialogs are driven from two sides: opened in C++ through Comp, then found
// by object name in the window and clicked with real mouse events, with the result read back from
// the controller.
class TstDialogsQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init() { g_warnings.clear(); }
    void cleanup();
    void dialog_data();
    void dialog();
    void mainWindowHoldsEveryDialog();
    void hostRows();
    void menuRows();
    void skins();
    void icons_data();
    void icons();

private:
    // The caller owns the returned window and must delete it. It is not among the engine's root
    // objects, so cleanup() does not reach it.
    QQuickWindow *makeWindow(const QByteArray &body, int w, int h);
    void shoot(QQuickWindow *window, const QString &name);
    void clickItem(QQuickWindow *window, QQuickItem *item);
    void openForTest(const QString &field);

    // Created once in initTestCase() and owned by this object as its QObject parent. Types and
    // components it has loaded stay loaded from one test to the next.
    QQmlApplicationEngine *m_engine = nullptr;
    // Declared before the server on purpose of order: members are destroyed in reverse, so the
    // server goes first and the folder it reads from is removed after it.
    QTemporaryDir m_tmp;
    std::unique_ptr<testsupport::PhotoServer> m_photos;
};

void TstDialogsQml::initTestCase()
{
    // Installed before anything else is set up. Messages from the setup itself do not count,
    // because init() clears the list before the first test.
    g_previous = qInstallMessageHandler(collectWarnings);
    QVERIFY(m_tmp.isValid());
    // A host photo served on loopback, loaded through the shared cache.
    QImage photo(135, 135, QImage::Format_RGB32);
    photo.fill(QColor(0xE8, 0x9A, 0xB0));
    {
        // The inner scope ends the painter before the image is saved.
        QPainter p(&photo);
        p.setBrush(QColor(0x8A, 0x3B, 0x5C));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPoint(67, 52), 26, 26);
        // The ellipse starts at y 88 and is 90 high, so it would end at 178; the image is 135 high
        // and the painter cuts off the rest.
        p.drawEllipse(QRect(22, 88, 91, 90));
    }
    QVERIFY(photo.save(m_tmp.filePath(QStringLiteral("host.jpg"))));
    // The server hands out files of the temporary folder: host.jpg exists there, and any other
    // name gives the tests a photo that fails to load.
    m_photos = std::make_unique<testsupport::PhotoServer>(testsupport::PhotoServer::folder(m_tmp.path()));
    QVERIFY(m_photos->isListening());

    // The model is reset and created before its APP object is written to, and before any QML is
    // loaded that could read it.
    Model::resetForTest();
    Model::getModel();
    Model::APP->VERSION = QStringLiteral("NOVA528");
    // Photo addresses built on this base lead to the loopback server, so the tests need no
    // network.
    Model::APP->A_PH_URL = m_photos->url();
    // Buttons are really clicked below. With an opener that does nothing, a click that leads to a
    // web address starts no browser on the test machine.
    web::SystemBrowser::setOpenerForTest([](const QUrl &) {});
    m_engine = new QQmlApplicationEngine(this);
    // The engine looks for a module in a folder of its own name below each import path, so "import
    // Nova" resolves to qrc:/Nova.
    m_engine->addImportPath(QStringLiteral("qrc:/"));
}

void TstDialogsQml::cleanup()
{
    // Runs after each test and each data row. The controllers come from Comp and outlive the
    // windows, so they are closed here, while a loaded window still exists, or an open state would
    // carry over to the next test.
    for (const auto &[field, d] : Comp::all())
        d->close();
    // Only mainWindowHoldsEveryDialog() loads a root object; for the other tests the list is
    // empty.
    for (QObject *o : m_engine->rootObjects())
        delete o;
    // Lets events still queued by the closing and deleting run, so that a warning they cause is
    // counted for this test and not lost when init() clears the list.
    QCoreApplication::processEvents();
    QVERIFY2(g_warnings.isEmpty(), qPrintable(g_warnings.join(u'\n')));
}

// Wraps the body in a window with the id "win", which the body may use in its bindings, for
// example win.width. Returns null if the QML does not compile or the window is not exposed in
// time, so each caller checks the result first.
QQuickWindow *TstDialogsQml::makeWindow(const QByteArray &body, int w, int h)
{
    const QByteArray qml = "import QtQuick\nimport QtQuick.Controls\nimport Nova\n"
                           "ApplicationWindow { id: win; width: " +
                           QByteArray::number(w) + "; height: " + QByteArray::number(h) +
                           "; visible: true; color: \"#6F8FAF\"\n" + body + "\n}\n";
    QQmlComponent component(m_engine);
    // The text is compiled from memory. The address names no real file; it is the base for
    // relative addresses and the name quoted in error messages.
    component.setData(qml, QUrl(QStringLiteral("qrc:/tests/Host.qml")));
    QObject *obj = component.create();
    if (!obj) {
        // The message also lands in g_warnings, so the failing test prints the QML error and not
        // just a null window.
        qWarning("%s", qPrintable(component.errorString()));
        return nullptr;
    }
    auto *window = qobject_cast<QQuickWindow *>(obj);
    // Mouse clicks and grabs need a window that is on screen and laid out, so nothing is handed
    // back before that.
    if (!QTest::qWaitForWindowExposed(window))
        return nullptr;
    return window;
}

// The checks here return from this helper only: a failed grab marks the test as failed, but the
// caller carries on with its next line.
void TstDialogsQml::shoot(QQuickWindow *window, const QString &name)
{
    QCoreApplication::processEvents();
    // The short wait gives bindings and transitions that are still running time to settle before
    // the picture is taken.
    QTest::qWait(30);
    const QImage image = window->grabWindow();
    QVERIFY(!image.isNull());
    // The size is part of the name, so the passes of one test do not overwrite each other:
    // HMENU_320x480.png and HMENU_768x1024.png.
    const QString file = screenshotDir() + u'/' + name + u'_' + QString::number(window->width()) + u'x' +
                         QString::number(window->height()) + u".png";
    QVERIFY(image.save(file));
}

void TstDialogsQml::clickItem(QQuickWindow *window, QQuickItem *item)
{
    // The centre is mapped through all parents to window coordinates, so the click lands where the
    // item is drawn. An item covered by another does not get it, which is part of what the tests
    // check. The item must not be null.
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
}

// Opens a dialog through the facade with the texts a screen would pass.
void TstDialogsQml::openForTest(const QString &field)
{
    QObject *owner = this;
    // Both values are set again before each opening, so a dialog starts from the same state
    // whatever the previous click left behind.
    Model::USER->LTYPE = QStringLiteral("UU");
    Model::PUT_DATA = QStringLiteral("A1001");
    // Each field name needs its own branch, as the open calls differ in their arguments. There is
    // no final else: a dialog added to Comp without a branch here opens nothing, and dialog() then
    // times out waiting for its pop-up.
    if (field == u"ALERT1")
        Comp::ALERT1_MSG_OPEN(owner, QStringLiteral("帳號長度必須為4~12個字元,請重新輸入!"),
                              QStringLiteral("NICKNAME_ERR"));
    else if (field == u"ALERT2")
        Comp::ALERT2_MSG_OPEN(owner, QStringLiteral("請先登入會員才能使用 [我的最愛]"));
    else if (field == u"ALERT4") {
        // The dialog takes its title from this room, not from the message passed below, so the
        // room has to be set first. The tags in the name are there to show that they are displayed
        // as typed.
        Model::SET_FMS_LIST_DATA(room(QStringLiteral("A1001"), QStringLiteral("<b>小美</b> 的房間"),
                                      QStringLiteral("1"), 0, 20, 40, QStringLiteral("1"), QStringLiteral("0"),
                                      QString()));
        Comp::ALERT4_MSG_OPEN(owner, QStringLiteral("請選擇您要的功能"));
    } else if (field == u"ALERT_OPTION")
        Comp::ALERT_OPTION_MSG_OPEN(owner);
    else if (field == u"ALERT_GIFT_CONFORM")
        Comp::ALERT_GIFT_CONFORM_MSG_OPEN(owner, QStringLiteral("確定要贈送 [玫瑰花] 給主持人嗎? 需要 50 點"));
    else if (field == u"ALERT_PAY")
        Comp::ALERT_PAY_MSG_OPEN(owner, QStringLiteral("主持人目前正在一對多視訊中,付費即可進入包廂"));
    else if (field == u"ALERT_PAY2")
        Comp::ALERT_PAY2_MSG_OPEN(owner, QStringLiteral("付費一對多視訊才能發言"));
    else if (field == u"ALERT_PAY3")
        Comp::ALERT_PAY3_MSG_OPEN(owner, QStringLiteral("付費一對一視訊才能開啟您的攝影機"));
    else if (field == u"ALERT_PAY2_CONFORM")
        Comp::ALERT_PAY2_CONFORM_MSG_OPEN(owner, QStringLiteral("和主持人[一對多視訊]每分鐘30點"));
    else if (field == u"ALERT_PAY3_CONFORM")
        Comp::ALERT_PAY3_CONFORM_MSG_OPEN(owner, QStringLiteral("和主持人[一對一視訊]每分鐘60點"));
    else if (field == u"ALERT_FMS")
        Comp::ALERT_FMS_MSG_OPEN(owner, QStringLiteral("您目前沒有相關資料"));
    else if (field == u"ALERT_FMS_LIST")
        Comp::ALERT_FMS_LIST_MSG_OPEN(owner, QStringLiteral("FMS_TRADE"));
    else if (field == u"ALERT_UPDATE")
        Comp::ALERT_UPDATE_MSG_OPEN(
            owner, QVariantMap{{QStringLiteral("APK_MEMO"), QStringLiteral("<i>v0.0.55</i> 修正視訊問題\n新增禮物")},
                               {QStringLiteral("APK_URL"), QStringLiteral("https://dl.test/a.apk")}});
    else if (field == u"ALERT_RECONNECT")
        Comp::ALERT_RECONNECT_MSG_OPEN(owner, QStringLiteral("重新連線~返回上一頁!"), Model::ACT_278);
    else if (field == u"ML")
        Comp::LOADING_OPEN(owner);
    else if (field == u"ALERT_HTML")
        Comp::ALERT_HTML()->open(owner); // nothing opens it in the application; shown here to see it draw
}

void TstDialogsQml::dialog_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("type");
    // The rows come from Comp itself, so a new dialog gets a row without any change here.
    for (const auto &[field, d] : Comp::all()) {
        // The class name serves three ends in dialog(): it is the QML type to instantiate, the
        // object name of the pop-up, and the file name of the picture.
        QString type = QString::fromLatin1(d->metaObject()->className());
        QTest::newRow(qPrintable(field)) << field << type;
    }
}

// Opens one dialog at both sizes, checks its texts and saves a picture; in the small window it
// also clicks every button and the close areas. Each size gets a new window, while the controller
// stays the same throughout.
void TstDialogsQml::dialog()
{
    QFETCH(QString, field);
    QFETCH(QString, type);
    AlertDialog *controller = nullptr;
    for (const auto &[f, d] : Comp::all())
        if (f == field)
            controller = d;
    QVERIFY(controller);

    for (const QSize size : {QSize(320, 480), QSize(768, 1024)}) {
        // The window holds a label as page content and one instance of the dialog's QML type. The
        // instance finds its controller by itself; nothing is passed to it here.
        QQuickWindow *window =
            makeWindow("Label { anchors.centerIn: parent; text: \"畫面\"; font.pixelSize: 40; color: \"white\" }\n" +
                           type.toUtf8() + " {}",
                       size.width(), size.height());
        QVERIFY(window);
        openForTest(field);
        // The pop-up follows the controller through events, so its appearance is polled instead of
        // checked at once.
        QTRY_VERIFY(findPopup(window, type) != nullptr);
        if (field == u"ALERT4") {
            QQuickItem *title = findItem(window->contentItem(), QStringLiteral("TITLE"));
            QVERIFY(title);
            QCOMPARE(title->property("text").toString(), QStringLiteral("<b>小美</b> 的房間"));
            // findItem() sees visible items only, so this states that the label L is not displayed
            // while TITLE is.
            QVERIFY(!findItem(window->contentItem(), QStringLiteral("L")));
            auto *photo = window->contentItem()->findChild<CachedImage *>();
            QVERIFY(photo);
            QTRY_COMPARE(photo->status(), CachedImage::Error); // no such photo on the server: placeholder
        }
        // Texts that may come from a server are never read as markup.
        for (const QString &label : {QStringLiteral("POP_MSG"), QStringLiteral("L"), QStringLiteral("TITLE")}) {
            // Not every dialog has all three labels; one that is missing or hidden is passed over.
            if (QQuickItem *text = findItem(window->contentItem(), label))
                QCOMPARE(text->property("textFormat").toInt(), int(Qt::PlainText));
        }
        shoot(window, type);

        if (size.width() == 320) {
            // Every button of the dialog, clicked where it is drawn, reaches the controller.
            QSignalSpy clicked(controller, &AlertDialog::buttonClicked);
            // The controller lists its own buttons. The next two conditions replace that list for
            // the overlay and the HTML dialog, each of which is tested through one named item.
            QStringList names = controller->buttonNames();
            if (field == u"ML")
                names = {QStringLiteral("CANCEL")};
            if (field == u"ALERT_HTML")
                names = {QStringLiteral("BTN_MENU")};
            for (const QString &name : names) {
                // Each click closes the dialog, as checked at the end of the loop, so it is opened
                // anew for every name. For the first name the call goes to a dialog that is
                // already open.
                openForTest(field);
                QTRY_VERIFY(controller->isOpen());
                QQuickItem *button = nullptr;
                // The assignment is part of the polled condition, so the button is looked up again
                // on each try until it is visible.
                QTRY_VERIFY((button = findItem(window->contentItem(), name)) != nullptr);
                clickItem(window, button);
                QTRY_COMPARE(clicked.size(), 1);
                // Taking the signal out empties the spy, so the next button is again expected to
                // bring the count to exactly 1.
                QCOMPARE(clicked.takeFirst().at(0).toString(), name);
                QTRY_VERIFY(!controller->isOpen());
                controller->close();
            }
            // The title strip, and the backdrop where the dialog has two close areas.
            if (controller->closeAreas() > 0) {
                // This spy is not emptied between the two clicks: the count is 1 after the strip,
                // and 2 after the backdrop if the dialog has two close areas, otherwise still 1.
                QSignalSpy closes(controller, &AlertDialog::closeAreaClicked);
                openForTest(field);
                QQuickItem *strip = nullptr;
                QTRY_VERIFY((strip = findItem(window->contentItem(), QStringLiteral("titleCloseArea"))) != nullptr);
                clickItem(window, strip);
                QTRY_COMPARE(closes.size(), 1);
                controller->close();
                openForTest(field);
                // Waiting for the strip makes sure the reopened dialog is drawn before the click
                // beside it.
                QTRY_VERIFY(findItem(window->contentItem(), QStringLiteral("titleCloseArea")) != nullptr);
                // Four pixels in from the bottom left corner, (4, 476) in this window, is a spot
                // on the backdrop outside the dialog's panel.
                QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(4, window->height() - 4));
                QTRY_COMPARE(closes.size(), controller->closeAreas() >= 2 ? 2 : 1);
                controller->close();
            }
        }
        // All controllers are closed, not just the one under test, in case a click has opened
        // another; it would otherwise be open in the next window.
        for (const auto &[f, d] : Comp::all())
            d->close();
        delete window;
    }
}

// The single-dialog test builds its own host, so only this one shows that the application's main
// window contains the dialogs and stacks them properly.
void TstDialogsQml::mainWindowHoldsEveryDialog()
{
    // The window becomes a root object of the engine; cleanup() deletes it, so there is no delete
    // here.
    m_engine->load(QUrl(QStringLiteral("qrc:/Nova/Main.qml")));
    QCOMPARE(m_engine->rootObjects().size(), 1);
    auto *window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Two dialogs and the overlay stacked in the order opened.
    Comp::ALERT_FMS_MSG_OPEN(this, QStringLiteral("您目前沒有相關資料"));
    Comp::ALERT2_MSG_OPEN(this, QStringLiteral("請先登入會員才能使用 [送禮]"));
    Comp::LOADING_OPEN(this);
    QObject *fms = nullptr, *login = nullptr, *loading = nullptr;
    QTRY_VERIFY((fms = findPopup(window, QStringLiteral("ALERT_FMS_MSG"))) != nullptr);
    QTRY_VERIFY((login = findPopup(window, QStringLiteral("ALERT2_MSG"))) != nullptr);
    QTRY_VERIFY((loading = findPopup(window, QStringLiteral("MobileLoading"))) != nullptr);
    // The order on screen is read from z, which must rise strictly with the order of opening:
    // message, login, overlay.
    QVERIFY(fms->property("z").toReal() < login->property("z").toReal());
    QVERIFY(login->property("z").toReal() < loading->property("z").toReal());
    shoot(window, QStringLiteral("Main_stacked"));
    // The overlay's cancel label uncovers the dialogs beneath.
    clickItem(window, findItem(window->contentItem(), QStringLiteral("CANCEL")));
    // Cancel must close the overlay alone; the dialog opened just before it stays open.
    QTRY_VERIFY(!Comp::ML()->isOpen());
    QVERIFY(Comp::ALERT2()->isOpen());
    // Rotation: the frame follows the window's size.
    window->resize(480, 320);
    QTRY_COMPARE(login->property("width").toReal(), 480.0);
    QTRY_COMPARE(login->property("height").toReal(), 320.0);
    // A size the home view gives a dialog wins over the window's.
    Comp::ALERT2()->setWidth(300);
    Comp::ALERT2()->setHeight(200);
    QTRY_COMPARE(login->property("width").toReal(), 300.0);
    QTRY_COMPARE(login->property("height").toReal(), 200.0);
    // The controller outlives this window, so a size left at 300 by 200 would stick to it. Zero is
    // put back for both.
    Comp::ALERT2()->setWidth(0);
    Comp::ALERT2()->setHeight(0);
}

// The six records cover the combinations that change the picture of a row: available, busy and
// offline hosts, several modes, and a photo that loads, one that is missing and one without an
// address.
void TstDialogsQml::hostRows()
{
    const QString photo = m_photos->url(QStringLiteral("/host.jpg"));
    const QString missing = m_photos->url(QStringLiteral("/none.jpg"));
    const QVariantList rooms = {
        QVariant::fromValue(room(QStringLiteral("A1001"), QStringLiteral("小美 <b>Amy</b>"), QStringLiteral("1"), 0, 20,
                                 40, QStringLiteral("1"), QStringLiteral("0"), photo)),
        QVariant::fromValue(room(QStringLiteral("A1002"), QStringLiteral("琪琪"), QStringLiteral("1"), 2, 0, 30,
                                 QStringLiteral("0"), QStringLiteral("1"), missing)),
        QVariant::fromValue(room(QStringLiteral("A1003"), QStringLiteral("Lulu"), QStringLiteral("1"), 4, 25, 0,
                                 QStringLiteral("1"), QStringLiteral("2"), photo)),
        QVariant::fromValue(room(QStringLiteral("A1004"), QStringLiteral("雯雯"), QStringLiteral("2"), 3, 30, 60,
                                 QStringLiteral("0"), QStringLiteral(""), photo)),
        QVariant::fromValue(room(QStringLiteral("A1005"), QStringLiteral("娜娜"), QStringLiteral("3"), 1, 30, 60,
                                 QStringLiteral("1"), QStringLiteral("0"), QString())),
        QVariant::fromValue(room(QStringLiteral("A1006"), QStringLiteral("小雪"), QStringLiteral("0"), 5, 10, 20,
                                 QStringLiteral("0"), QStringLiteral("1"), photo)),
    };
    for (const QSize size : {QSize(320, 480), QSize(768, 1024)}) {
        // The required properties are how the Repeater hands modelData and index to its delegate.
        // The index goes into the object name, so the rows can be found as row0 to row5.
        QQuickWindow *window = makeWindow("property var rooms: []\n"
                                          "Column { width: parent.width; Repeater { model: win.rooms;"
                                          " HListItemRenderer { objectName: \"row\" + index; width: win.width;"
                                          " record: modelData; required property var modelData;"
                                          " required property int index } } }",
                                          size.width(), size.height());
        QVERIFY(window);
        // The records go in after the window exists; the Repeater starts from an empty list and
        // builds the rows on this change.
        window->setProperty("rooms", rooms);
        QQuickItem *first = nullptr;
        QTRY_VERIFY((first = findItem(window->contentItem(), QStringLiteral("row0"))) != nullptr);
        QList<CachedImage *> images;
        collectImages(window->contentItem(), images);
        // Tree order need not be screen order. Sorted by their height in the window, the image at
        // index i belongs to row i, which the checks below depend on.
        std::sort(images.begin(), images.end(), [](CachedImage *a, CachedImage *b) {
            return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
        });
        // One photo item per row, including the row with no address.
        QCOMPARE(images.size(), 6);
        QTRY_COMPARE(images.at(0)->status(), CachedImage::Ready);
        QTRY_COMPARE(images.at(1)->status(), CachedImage::Error);
        QVERIFY(images.at(1)->showPlaceholder());
        // Row 4 has an empty address. That is the Null state and not an error, as nothing was
        // requested.
        QCOMPARE(images.at(4)->status(), CachedImage::Null);
        // Every row has an LSTAT, so the search starts inside row3. Should the row be missing, the
        // inner null makes the outer call return null and the next line fails cleanly.
        auto *lstat = findItem(findItem(window->contentItem(), QStringLiteral("row3")), QStringLiteral("LSTAT"));
        QVERIFY(lstat);
        QCOMPARE(lstat->property("text").toString(), QStringLiteral("一對多聊天中"));
        // A server's markup in a name is shown as the characters it is.
        auto *name = findItem(first, QStringLiteral("L1"));
        QCOMPARE(name->property("textFormat").toInt(), int(Qt::PlainText));
        shoot(window, QStringLiteral("HListItemRenderer"));
        delete window;
    }
}

void TstDialogsQml::menuRows()
{
    // Row 1 has a title too long for the narrow window, and the last row has a type HMENU does not
    // know.
    const QVariantList rows = {
        QVariant::fromValue(menu(QStringLiteral("1"), QStringLiteral("訪客1234567"),
                                 QStringLiteral("icons/sex/ICON_SEX_F_16.svg"), QStringLiteral("點數: 0"))),
        QVariant::fromValue(menu(QStringLiteral("2"),
                                 QStringLiteral("主持人列表 — 一段很長很長很長很長很長很長很長很長的標題"), QString(),
                                 QString())),
        QVariant::fromValue(menu(QStringLiteral("3"), QStringLiteral("線上主持人"),
                                 QStringLiteral("icons/chat/ICON_CHAT_LIST_21.svg"), QString())),
        QVariant::fromValue(menu(QStringLiteral("4"), QStringLiteral("購買點數"),
                                 QStringLiteral("icons/chat/ICON_CHAT_GIFT_21.svg"), QStringLiteral("儲值"))),
        QVariant::fromValue(menu(QStringLiteral("3"), QStringLiteral("使用說明"), QString(), QString())),
        QVariant::fromValue(menu(QStringLiteral("9"), QStringLiteral("hidden"), QString(), QString())),
    };
    for (const QSize size : {QSize(320, 480), QSize(768, 1024)}) {
        QQuickWindow *window = makeWindow("property var rows: []\n"
                                          "Column { width: parent.width; spacing: 1; Repeater { model: win.rows;"
                                          " HMENU { objectName: \"menu\" + index; width: win.width;"
                                          " record: modelData; required property var modelData;"
                                          " required property int index } } }",
                                          size.width(), size.height());
        QVERIFY(window);
        window->setProperty("rows", rows);
        QQuickItem *title = nullptr;
        QTRY_VERIFY((title = findItem(window->contentItem(), QStringLiteral("menu1"))) != nullptr);
        // Type 2 makes a section title and type 3 an entry; the state name carries that difference
        // to the drawing.
        QCOMPARE(title->state(), QStringLiteral("TITLE"));
        QVERIFY(findItem(title, QStringLiteral("BACKGROUND")));
        QCOMPARE(findItem(window->contentItem(), QStringLiteral("menu2"))->state(), QStringLiteral("ITEM"));
        shoot(window, QStringLiteral("HMENU"));
        delete window;
    }
}

void TstDialogsQml::skins()
{
    QQuickWindow *window = makeWindow(
        "Column { anchors.centerIn: parent; spacing: 10\n"
        " HButton { objectName: \"up\"; text: \"登入會員\"; width: 200 }\n"
        " HButton { objectName: \"disabled\"; text: \"送出\"; enabled: false; width: 200 }\n"
        " HButton { objectName: \"square\"; text: \"確認\"; cornerRadius: 0; chromeColor: \"#3366CC\"; width: 200 }\n"
        " HTextInputSkinChat { objectName: \"chat\"; prompt: \"請輸入聊天內容\" }\n"
        " Row { spacing: 4\n"
        "  ICON_SEX_F_16 {} ICON_SEX_F2_16 {} ICON_SEX_M_16 {} ICON_SEX_M2_16 {}\n"
        "  ICON_SORT_SEARCH_21 {} ICON_SORT_AID_21 {} ICON_SORT_AID2_21 {} ICON_SORT_R4_21 {} ICON_SORT_R42_21 {}\n"
        "  ICON_SORT_NAME_21 {} ICON_SORT_NAME2_21 {} ICON_SORT_PAY5_21 {} ICON_SORT_PAY52_21 {} ICON_SORT_FAV2_21 {} "
        "}\n"
        " Row { spacing: 4\n"
        "  ICON_CHAT_CAM {} ICON_CHAT_CAM2 {} ICON_CHAT_MIC {} ICON_CHAT_MIC2 {} ICON_CHAT_TURN {} ICON_CHAT_TURN2 {}\n"
        "  ICON_BAR_REFRESH_32 {} ICON_BAR_MENU_32 {} }\n"
        " Row { spacing: 4\n"
        "  ICON_CHAT_LIST_21 {} ICON_CHAT_PAY2_21 {} ICON_CHAT_PAY3_21 {} ICON_CHAT_FAV_21 {} ICON_CHAT_GIFT_21 {}\n"
        "  ICON_CHAT_MORE_21 {} ICON_CHAT_GO_21 {} ICON_BTN_BACK {} ICON_ALERT_CLOSE {} }\n"
        " ToolButton { objectName: \"bar\"; id: barButton; icon.source: \"qrc:/Nova/icons/ICON_BTN_BACK.svg\";"
        " background: NAVIGATION_CONTENT_BUTTON_SKIN { control: barButton } }\n"
        "}",
        768, 1024);
    QVERIFY(window);
    QQuickItem *up = findItem(window->contentItem(), QStringLiteral("up"));
    QVERIFY(up);
    // A control's background property holds the skin item, whose state name tells which look is
    // active.
    auto *upSkin = qvariant_cast<QQuickItem *>(up->property("background"));
    QCOMPARE(upSkin->state(), QStringLiteral("up"));
    auto *disabledSkin = qvariant_cast<QQuickItem *>(
        findItem(window->contentItem(), QStringLiteral("disabled"))->property("background"));
    QCOMPARE(disabledSkin->state(), QStringLiteral("disabled"));
    QCOMPARE(disabledSkin->opacity(), 0.5);
    // Press and release are sent apart, because the down look exists only while the button is
    // held.
    const QPointF c = up->mapToScene(QPointF(up->width() / 2, up->height() / 2));
    QTest::mousePress(window, Qt::LeftButton, {}, c.toPoint());
    QTRY_COMPARE(upSkin->state(), QStringLiteral("down"));
    // In the down state one highlight layer replaces the other; findItem() ignores the hidden one.
    QVERIFY(findItem(upSkin, QStringLiteral("hldownstroke1")));
    QVERIFY(!findItem(upSkin, QStringLiteral("highlightStroke")));
    QTest::mouseRelease(window, Qt::LeftButton, {}, c.toPoint());
    auto *square =
        qvariant_cast<QQuickItem *>(findItem(window->contentItem(), QStringLiteral("square"))->property("background"));
    QCOMPARE(findItem(square, QStringLiteral("fill"))->property("radius").toReal(), 0.0);
    // The chrome colour tints the highlight layers too, not only fill, shadow and border.
    const auto firstStop = [](QQuickItem *skin, const QString &layer) {
        // A Rectangle's gradient is a script value to C++, so it is unwrapped to the object first,
        // and its stops are then read through a list reference.
        QObject *gradient = findItem(skin, layer)->property("gradient").value<QJSValue>().toQObject();
        QQmlListReference stops(gradient, "stops");
        // Without stops the colour is invalid. If both skins lacked them the two colours would be
        // equal, and the check below would fail instead of passing by accident.
        return stops.count() > 0 ? stops.at(0)->property("color").value<QColor>() : QColor();
    };
    for (const QString &layer : {QStringLiteral("fill"), QStringLiteral("highlight")})
        QVERIFY2(firstStop(square, layer) != firstStop(upSkin, layer), qPrintable(layer));

    // The chat input's prompt is blanked while it has focus and comes back after.
    QQuickItem *chat = findItem(window->contentItem(), QStringLiteral("chat"));
    QCOMPARE(chat->property("placeholderText").toString(), QStringLiteral("請輸入聊天內容"));
    QCOMPARE(chat->width(), 300.0);
    chat->forceActiveFocus();
    QTRY_COMPARE(chat->property("placeholderText").toString(), QString());
    // This prompt is set while the field has focus and is dropped: the one remembered when focus
    // came is restored.
    chat->setProperty("prompt", QStringLiteral("changed while typing"));
    up->forceActiveFocus();
    QTRY_COMPARE(chat->property("placeholderText").toString(), QStringLiteral("請輸入聊天內容"));
    shoot(window, QStringLiteral("skins_and_icons"));
    delete window;
}

// Every icon class in its folder at its listed view size.
void TstDialogsQml::icons_data()
{
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<qreal>("height");
    // The parameters are qreal, so whole numbers such as 16 reach the table as the type its
    // columns were declared with.
    const auto row = [](const char *icon, const char *folder, qreal w, qreal h) {
        QTest::newRow(icon) << QString::fromLatin1(icon) << QString::fromLatin1(folder) << w << h;
    };
    for (const char *sex : {"ICON_SEX_F_16", "ICON_SEX_F2_16", "ICON_SEX_M_16", "ICON_SEX_M2_16"})
        row(sex, "icons/sex/", 16, 16);
    for (const char *sort :
         {"ICON_SORT_SEARCH_21", "ICON_SORT_AID_21", "ICON_SORT_AID2_21", "ICON_SORT_R4_21", "ICON_SORT_R42_21",
          "ICON_SORT_NAME_21", "ICON_SORT_NAME2_21", "ICON_SORT_PAY5_21", "ICON_SORT_PAY52_21"})
        row(sort, "icons/sort/", 21, 21);
    // The only icon whose width is not a whole number. Printed with the six digits
    // QString::number() uses by default it stays "21.0005", so the text search in icons() still
    // matches.
    row("ICON_SORT_FAV2_21", "icons/sort/", 21.0005, 21);
    for (const char *chat :
         {"ICON_CHAT_CAM", "ICON_CHAT_CAM2", "ICON_CHAT_MIC", "ICON_CHAT_MIC2", "ICON_CHAT_TURN", "ICON_CHAT_TURN2"})
        row(chat, "icons/chat/", 32, 32);
    for (const char *chat : {"ICON_CHAT_LIST_21", "ICON_CHAT_PAY2_21", "ICON_CHAT_PAY3_21", "ICON_CHAT_FAV_21",
                             "ICON_CHAT_GIFT_21", "ICON_CHAT_MORE_21", "ICON_CHAT_GO_21"})
        row(chat, "icons/chat/", 21, 21);
    row("ICON_BAR_REFRESH_32", "icons/bar/", 32, 32);
    // This icon lies directly in icons/, unlike the other bar icon.
    row("ICON_BAR_MENU_32", "icons/", 32, 32);
    row("ICON_BTN_BACK", "icons/", 18, 18);
    row("ICON_ALERT_CLOSE", "icons/", 21, 21);
}

void TstDialogsQml::icons()
{
    QFETCH(QString, icon);
    QFETCH(QString, folder);
    QFETCH(qreal, width);
    QFETCH(qreal, height);
    QQmlComponent component(m_engine);
    // The component is a single instance of the icon, so the created object is the icon itself and
    // needs no window.
    component.setData("import Nova\n" + icon.toLatin1() + " {}\n", QUrl(QStringLiteral("qrc:/tests/Icon.qml")));
    std::unique_ptr<QObject> item(component.create());
    QVERIFY2(item, qPrintable(component.errorString()));
    QCOMPARE(item->property("width").toReal(), width);
    QCOMPARE(item->property("height").toReal(), height);
    const QString source = item->property("source").toUrl().toString();
    // For ICON_SEX_F_16 this is qrc:/Nova/icons/sex/ICON_SEX_F_16.svg: class name and file name
    // have to agree.
    QCOMPARE(source, u"qrc:/Nova/" + folder + icon + u".svg");
    // The drawing itself declares the same view size.
    QFile svg(u":/Nova/" + folder + icon + u".svg");
    QVERIFY(svg.open(QIODevice::ReadOnly));
    const QByteArray head = svg.readAll();
    // The drawing has to contain the two attributes in this very form, for example width="16"
    // height="16", with one space between them. Other spacing or order fails even if the size is
    // right.
    const QString size = u"width=\"" + QString::number(width) + u"\" height=\"" + QString::number(height) + u'"';
    QVERIFY2(head.contains(size.toUtf8()), qPrintable(size));
}

// Creates the application object and runs the slots in the order declared. The moc include after
// it is needed because the Q_OBJECT class lives in a .cpp file.
QTEST_MAIN(TstDialogsQml)
#include "tst_dialogs_qml.moc"
