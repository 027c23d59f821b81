// Every dialog's buttons and close areas as one table, and the facade's opening rules; no window.
#include "comps/ALERT1_MSG.h"
#include "comps/ALERT2_MSG.h"
#include "comps/ALERT4_MSG.h"
#include "comps/ALERT_FMS_LIST_MSG.h"
#include "comps/ALERT_FMS_MSG.h"
#include "comps/ALERT_GIFT_CONFORM_MSG.h"
#include "comps/ALERT_HTML_MSG.h"
#include "comps/ALERT_OPTION_MSG.h"
#include "comps/ALERT_PAY2_CONFORM_MSG.h"
#include "comps/ALERT_PAY2_MSG.h"
#include "comps/ALERT_PAY3_CONFORM_MSG.h"
#include "comps/ALERT_PAY3_MSG.h"
#include "comps/ALERT_PAY_MSG.h"
#include "comps/ALERT_RECONNECT_MSG.h"
#include "comps/ALERT_UPDATE_MSG.h"
#include "comps/MobileLoading.h"
#include "model/AppModel.h"
#include "model/Comp.h"
#include "model/FmsModel.h"
#include "model/HostLists.h"
#include "model/Model.h"
#include "model/UserModel.h"
#include "platform/web/browser.h"
#include "support/nobrowser.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using Setup = QMap<QString, QString>;

// Splits a row's setup text into a map at semicolons, and each part at its first equals sign. A
// part with no equals sign becomes a flag: indexOf gives -1, left(-1) returns the whole part, and
// the value is a null string, so flags are read with contains(). "member;edition=TULIPA" gives
// member with no value and edition with TULIPA. Keys are trimmed but values are not, a repeated
// key keeps its last value, and a value cannot hold a semicolon.
Setup parse(const QString &spec)
{
    Setup s;
    for (const QString &pair : spec.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(u'=');
        s.insert(pair.left(eq).trimmed(), eq < 0 ? QString() : pair.mid(eq + 1));
    }
    return s;
}

// Makes a room record with just the fields these tests need. The AID has to equal Model::PUT_DATA
// for the host dialogs to find the record, which is why callers pass the same id to both.
RoomPtr host(const QString &aid, const QString &name, const QString &r4 = QStringLiteral("1"))
{
    auto r = RoomPtr::create();
    r->AID = aid;
    r->NAME = name;
    r->R4 = r4;
    return r;
}

// Records every key fired on the bus, the notice's own event and what the update offer hands the
// browser, in the order they happen.
class Recorder : public QObject
{
public:
    QStringList log;
    //! Also notes the room record's host at each key, to show when the record was reset.
    bool traceRoom = false;
    // Call this before opening the dialog, so that keys fired while it opens are logged too. The
    // three sources append to one list, which is what lets a row check their relative order. The
    // browser callback holds this recorder's address and is not tied to its lifetime, so the
    // opener has to be replaced once the recorder is gone; cleanup() does that.
    void attach()
    {
        for (const QString &key : Model::allKeys())
            Model::getModel()->addEventListener(key, this, &Recorder::onKey);
        connect(Comp::ALERT1(), &ALERT1_MSG::eventDispatched, this,
                [this](const QString &name) { log.append(u"ALERT1:" + name); });
        web::SystemBrowser::setOpenerForTest([this](const QUrl &url) { log.append(u"browser:" + url.toString()); });
    }
    // The host id is read while the key is being delivered. With traceRoom set, a room that is
    // reset between two keys shows up as FMS_CHAT_REMOVING_EVENT(H9) followed by CON_131(), which
    // a check made after the click could not tell apart from a reset before both keys.
    void onKey(const QString &key) { log.append(traceRoom ? key + u'(' + Model::FMS->AID + u')' : key); }
};

// A function-local static gives the same address on each call, so tests can compare a dialog's
// owner() with it, and it outlives the individual test functions that pass it.
QObject *theOwner()
{
    static QObject owner;
    return &owner;
}

//! Opens the named dialog through its facade opener the way its callers do.
void openByName(const QString &name, const Setup &s)
{
    // The text "msg" is what turns up in the expected lists, as in ALERT4(msg). Openers that take
    // no text leave the message empty, as in ALERT_FMS_LIST(). QFAIL at the end of the chain
    // returns from this function alone, which is why it must return void and why buttons() still
    // checks the dialog afterwards.
    QObject *owner = theOwner();
    const QString text = QStringLiteral("msg");
    if (name == u"ALERT1")
        Comp::ALERT1_MSG_OPEN(owner, text, s.value(QStringLiteral("event")));
    else if (name == u"ALERT2")
        Comp::ALERT2_MSG_OPEN(owner, text);
    else if (name == u"ALERT4")
        Comp::ALERT4_MSG_OPEN(owner, text, QStringLiteral("FMS_LIST"));
    else if (name == u"ALERT_OPTION")
        Comp::ALERT_OPTION_MSG_OPEN(owner);
    else if (name == u"ALERT_GIFT_CONFORM")
        Comp::ALERT_GIFT_CONFORM_MSG_OPEN(owner, text);
    else if (name == u"ALERT_PAY")
        Comp::ALERT_PAY_MSG_OPEN(owner, text);
    else if (name == u"ALERT_PAY2")
        Comp::ALERT_PAY2_MSG_OPEN(owner, text);
    else if (name == u"ALERT_PAY3")
        Comp::ALERT_PAY3_MSG_OPEN(owner, text);
    else if (name == u"ALERT_PAY2_CONFORM")
        Comp::ALERT_PAY2_CONFORM_MSG_OPEN(owner, text);
    else if (name == u"ALERT_PAY3_CONFORM")
        Comp::ALERT_PAY3_CONFORM_MSG_OPEN(owner, text);
    else if (name == u"ALERT_FMS")
        Comp::ALERT_FMS_MSG_OPEN(owner, text);
    else if (name == u"ALERT_FMS_LIST")
        Comp::ALERT_FMS_LIST_MSG_OPEN(owner, s.value(QStringLiteral("list"), QStringLiteral("FMS_LIST")));
    else if (name == u"ALERT_UPDATE")
        Comp::ALERT_UPDATE_MSG_OPEN(owner, QVariantMap{{QStringLiteral("APK_MEMO"), text},
                                                       {QStringLiteral("APK_URL"), s.value(QStringLiteral("url"))}});
    else if (name == u"ALERT_RECONNECT")
        Comp::ALERT_RECONNECT_MSG_OPEN(owner, text, Model::ACT_278);
    else if (name == u"ML")
        Comp::LOADING_OPEN(owner);
    else
        QFAIL(qPrintable(u"no opener for " + name));
}

// Finds a dialog by the field name it is listed under in Comp::all(). An unknown name gives
// nullptr, so a caller that takes the name from a table should verify the result before using it.
AlertDialog *byName(const QString &name)
{
    for (const auto &[field, d] : Comp::all())
        if (field == name)
            return d;
    return nullptr;
}

// Lists the open dialogs in the order of Comp::all(), not in stacking order, each with its message
// in brackets. Comparing this list with the expected one also catches a dialog that was left open
// by mistake, or one that opened with the wrong text.
QStringList openDialogs()
{
    QStringList open;
    for (const auto &[field, d] : Comp::all())
        if (d->isOpen())
            open.append(field + u'(' + d->message() + u')');
    return open;
}

} // namespace

// Drives the dialogs through the Comp facade without a window. The table tests set up the Model,
// open a dialog by name, press one control and compare the keys fired, the Model fields and the
// dialogs still open. The other tests cover reopening, stacking, the update address, prices and
// languages. The Model, the dialogs and the browser opener are shared between tests, so init() has
// to reset them before each row.
class TstDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each data row, not just once per function. The edition and photo
    // address are assigned after the resets, so that every row starts from them; a row that needs
    // another edition overrides VERSION itself. The photo address is the prefix expected in the
    // host picture checks.
    void init()
    {
        Model::resetForTest();
        Comp::resetForTest();
        web::SystemBrowser::setOpenerForTest({});
        Model::getModel();
        Model::APP->VERSION = QStringLiteral("NOVA528");
        Model::APP->A_PH_URL = QStringLiteral("http://photo.test");
    }
    // Runs after each row, including a failed one. Openers installed by the tests capture a local
    // list or a Recorder by address, so leaving one installed would keep a callback that points at
    // a destroyed object.
    void cleanup() { web::SystemBrowser::setOpenerForTest({}); }

    void buttons_data();
    void buttons();
    void buttonsOfEachState_data();
    void buttonsOfEachState();
    void everyInstanceMadeOnceTogether();
    void reopenTwiceKeepsOneWithLatestText();
    void buttonWhoseKeyReopensTheDialogLeavesItOpen();
    void hostActionsOpener_data();
    void hostActionsOpener();
    void hostActionsTitleClearedWhenHostUnknown();
    void updateOfferOpensOnlyWebAddresses_data();
    void updateOfferOpensOnlyWebAddresses();
    void updateOfferWithNoBrowserShowsTheAddressInTheApp_data();
    void updateOfferWithNoBrowserShowsTheAddressInTheApp();
    void overlayStacksOverDialogAndUncoversIt();
    void closingClosedDialogIsHarmless();
    void priceText_data();
    void priceText();
    void textsFollowDeviceLanguage();
    void texts_data();
    void texts();
};

// One row per button or close area: the opener's state, the control, then every key fired (and
// the notice's event, the browser hand-off) in order, the Model fields after, and which dialogs
// are open at the end.
void TstDialogs::buttons_data()
{
    // The setup column is in the form parse() reads. The control column is a button name, except
    // for the words closeArea and CANCEL, which buttons() maps to their own calls. The fields
    // column holds name=value pairs separated by semicolons, and an empty one checks nothing.
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QStringList>("fired");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QStringList>("openAfter");

    const QString area = QStringLiteral("closeArea");
    const QStringList none;
    // In the rows that use it, this key comes before the key that leads to the next screen, so the
    // room is told to close before the screen changes.
    const QString leave = QStringLiteral("FMS_CHAT_REMOVING_EVENT");

    // Notice.
    QTest::newRow("ALERT1 button, no event") << "ALERT1"
                                             << ""
                                             << "CLICK" << none << "" << none;
    QTest::newRow("ALERT1 button with event") << "ALERT1"
                                              << "event=NICKNAME_ERR"
                                              << "CLICK" << QStringList{"ALERT1:NICKNAME_ERR"} << "" << none;
    // Order matters here: the notice's own event has to come before CON_241. The close area gives
    // the same result as the button, so dismissing the notice does not lose the event.
    QTest::newRow("ALERT1 close area on profile")
        << "ALERT1"
        << "event=PASSWORD_ERR;state=A_SHOW" << area << QStringList{"ALERT1:PASSWORD_ERR", "CON_241"} << "" << none;
    QTest::newRow("ALERT1 button on profile") << "ALERT1"
                                              << "state=A_SHOW"
                                              << "CLICK" << QStringList{"CON_241"} << "" << none;
    // Log-in prompt.
    QTest::newRow("ALERT2 log in") << "ALERT2"
                                   << "fmsAid=H9"
                                   << "UID_LOGON_BTN" << QStringList{leave, "CON_131"} << "FMS.AID=" << none;
    // Tells apart the moments of the reset: the leave key must still see host H9, since listeners
    // may need the room being left, while the log-in key must already see an empty host.
    QTest::newRow("ALERT2 log in resets the room between the keys")
        << "ALERT2"
        << "fmsAid=H9;traceRoom"
        << "UID_LOGON_BTN" << QStringList{"FMS_CHAT_REMOVING_EVENT(H9)", "CON_131()"} << "FMS.AID=" << none;
    QTest::newRow("ALERT2 register resets the room between the keys")
        << "ALERT2"
        << "fmsAid=H9;traceRoom"
        << "UID_REG_BTN" << QStringList{"FMS_CHAT_REMOVING_EVENT(H9)", "CON_135()"} << "FMS.AID=" << none;
    QTest::newRow("ALERT2 register") << "ALERT2"
                                     << "fmsAid=H9"
                                     << "UID_REG_BTN" << QStringList{leave, "CON_135"} << "FMS.AID=" << none;
    QTest::newRow("ALERT2 cancel from favourites") << "ALERT2"
                                                   << "left=FMS_MY" << area << QStringList{"CON_251"} << "" << none;
    QTest::newRow("ALERT2 cancel from paid hosts") << "ALERT2"
                                                   << "left=FMS_TRADE" << area << QStringList{"CON_255"} << "" << none;
    // Two conditions act independently. Coming from the online list gives CON_260, and being on
    // the profile adds CON_241 after it.
    QTest::newRow("ALERT2 cancel from online list on profile")
        << "ALERT2"
        << "left=FMS_LIST;state=A_SHOW" << area << QStringList{"CON_260", "CON_241"} << "" << none;
    // The busy list has no key of its own on cancel, so nothing is fired, unlike the favourites,
    // paid and online lists.
    QTest::newRow("ALERT2 cancel from busy list") << "ALERT2"
                                                  << "left=FMS_BUSY" << area << none << "" << none;
    // Room notice.
    QTest::newRow("ALERT_FMS to favourites") << "ALERT_FMS"
                                             << "left=FMS_MY"
                                             << "FMS_LIST_BTN" << QStringList{leave, "CON_250"} << "" << none;
    QTest::newRow("ALERT_FMS to paid hosts") << "ALERT_FMS"
                                             << "left=FMS_TRADE"
                                             << "FMS_LIST_BTN" << QStringList{leave, "CON_254"} << "" << none;
    // The button picks its key from Model::PUT_LEFT: FMS_MY gives CON_250, FMS_TRADE gives CON_254
    // and FMS_BUSY gives CON_256. The following rows show that the online list, a registration
    // screen and an empty value give CON_104.
    QTest::newRow("ALERT_FMS to busy list") << "ALERT_FMS"
                                            << "left=FMS_BUSY"
                                            << "FMS_LIST_BTN" << QStringList{leave, "CON_256"} << "" << none;
    QTest::newRow("ALERT_FMS online list") << "ALERT_FMS"
                                           << "left=FMS_LIST"
                                           << "FMS_LIST_BTN" << QStringList{leave, "CON_104"} << "" << none;
    QTest::newRow("ALERT_FMS from registration") << "ALERT_FMS"
                                                 << "left=UID_REG1"
                                                 << "FMS_LIST_BTN" << QStringList{leave, "CON_104"} << "" << none;
    QTest::newRow("ALERT_FMS no list") << "ALERT_FMS"
                                       << ""
                                       << "FMS_LIST_BTN" << QStringList{leave, "CON_104"} << "" << none;
    // The close area just dismisses the notice. Neither the leave key nor a list key is fired,
    // even though a list is remembered.
    QTest::newRow("ALERT_FMS close area") << "ALERT_FMS"
                                          << "left=FMS_MY" << area << none << "" << none;
    // Update offer.
    QTest::newRow("ALERT_UPDATE update") << "ALERT_UPDATE"
                                         << "url=https://dl.test/app.apk"
                                         << "UPDATE_BTN" << QStringList{"browser:https://dl.test/app.apk"}
                                         << "URL=https://dl.test/app.apk" << none;
    // The URL field keeps the offered address after the dialog has closed, and nothing reaches the
    // browser unless UPDATE_BTN is pressed.
    QTest::newRow("ALERT_UPDATE later") << "ALERT_UPDATE"
                                        << "url=http://dl.test/a"
                                        << "LATER_BTN" << none << "URL=http://dl.test/a" << none;
    QTest::newRow("ALERT_UPDATE close area")
        << "ALERT_UPDATE"
        << "url=http://dl.test/a" << area << none << "URL=http://dl.test/a" << none;
    // Reconnect prompt.
    QTest::newRow("ALERT_RECONNECT on network-lost screen") << "ALERT_RECONNECT"
                                                            << "state=APP_DISCONNECT"
                                                            << "CLICK" << QStringList{"ACT_278"} << "" << none;
    QTest::newRow("ALERT_RECONNECT close area on network-lost screen")
        << "ALERT_RECONNECT"
        << "state=APP_DISCONNECT" << area << QStringList{"ACT_278"} << "" << none;
    // The reconnect key depends on the current state. Outside APP_DISCONNECT the same button
    // closes the prompt and fires nothing, so a prompt answered late does not start a reconnect
    // from another screen.
    QTest::newRow("ALERT_RECONNECT elsewhere") << "ALERT_RECONNECT"
                                               << "state=FMS_MENU"
                                               << "CLICK" << none << "" << none;
    // Loading overlay.
    QTest::newRow("ML cancel") << "ML"
                               << ""
                               << "CANCEL" << none << "" << none;
    // List chooser.
    QTest::newRow("ALERT_FMS_LIST online") << "ALERT_FMS_LIST"
                                           << "list=FMS_MY"
                                           << "FMS_LIST_BTN" << QStringList{"CON_104"} << "" << none;
    QTest::newRow("ALERT_FMS_LIST favourites") << "ALERT_FMS_LIST"
                                               << "list=FMS_LIST"
                                               << "FMS_MY_BTN" << QStringList{"CON_250"} << "" << none;
    QTest::newRow("ALERT_FMS_LIST paid hosts") << "ALERT_FMS_LIST"
                                               << "list=FMS_BUSY"
                                               << "FMS_TRADE_BTN" << QStringList{"CON_254"} << "" << none;
    // FMS_LIST_BTN is not among the buttons shown in the FMS_BUSY state. Clicking a button that is
    // not shown must do nothing at all: no key is fired and the chooser stays open, which is why
    // it appears in the last column.
    QTest::newRow("ALERT_FMS_LIST hidden button") << "ALERT_FMS_LIST"
                                                  << "list=FMS_BUSY"
                                                  << "FMS_LIST_BTN" << none << "" << QStringList{"ALERT_FMS_LIST()"};
    QTest::newRow("ALERT_FMS_LIST close area") << "ALERT_FMS_LIST"
                                               << "list=FMS_TRADE" << area << none << "" << none;
    // Host actions, member.
    QTest::newRow("ALERT4 chat") << "ALERT4"
                                 << "member"
                                 << "CHAT_BTN" << QStringList{"CON_105"} << "" << none;
    QTest::newRow("ALERT4 profile") << "ALERT4"
                                    << "member"
                                    << "A_SHOW_BTN" << QStringList{"CON_240"} << "" << none;
    QTest::newRow("ALERT4 add favourite") << "ALERT4"
                                          << "member"
                                          << "A_MY_BTN" << QStringList{"CON_248"} << "" << none;
    QTest::newRow("ALERT4 remove favourite") << "ALERT4"
                                             << "member;fav"
                                             << "MOVE_A_MY_BTN" << QStringList{"CON_249"} << "" << none;
    QTest::newRow("ALERT4 gift") << "ALERT4"
                                 << "member"
                                 << "A_GIFT_BTN" << QStringList{"CON_245"} << "" << none;
    QTest::newRow("ALERT4 message (TULIPA)") << "ALERT4"
                                             << "member;edition=TULIPA"
                                             << "A_BBS_BTN" << QStringList{"CON_147"} << "" << none;
    QTest::newRow("ALERT4 report (TULIPA)") << "ALERT4"
                                            << "member;edition=TULIPA"
                                            << "REPORT_ABUSE_BTN" << QStringList{"CON_127"} << "" << none;
    // The abuse button belongs to the ABUSE_ states, and this edition opens in MY0. The click is
    // ignored and the dialog stays open with its text.
    QTest::newRow("ALERT4 report hidden in NOVA528") << "ALERT4"
                                                     << "member"
                                                     << "REPORT_ABUSE_BTN" << none << "" << QStringList{"ALERT4(msg)"};
    // Host actions, guest.
    QTest::newRow("ALERT4 guest chat") << "ALERT4"
                                       << ""
                                       << "CHAT_BTN" << QStringList{"CON_105"} << "" << none;
    QTest::newRow("ALERT4 guest profile") << "ALERT4"
                                          << ""
                                          << "A_SHOW_BTN" << QStringList{"CON_240"} << "" << none;
    // A guest's click fires no key. The host dialog closes and the log-in prompt opens with a text
    // naming the feature, so the last column holds ALERT2 and not ALERT4. Chat and profile, in the
    // rows above, work for guests as they do for members.
    QTest::newRow("ALERT4 guest add favourite")
        << "ALERT4"
        << ""
        << "A_MY_BTN" << none << "" << QStringList{"ALERT2(請先登入會員才能使用 [我的最愛])"};
    QTest::newRow("ALERT4 guest remove favourite")
        << "ALERT4"
        << "fav"
        << "MOVE_A_MY_BTN" << none << "" << QStringList{"ALERT2(請先登入會員才能使用 [我的最愛])"};
    QTest::newRow("ALERT4 guest gift") << "ALERT4"
                                       << ""
                                       << "A_GIFT_BTN" << none << ""
                                       << QStringList{"ALERT2(請先登入會員才能使用 [送禮])"};
    // The message and report buttons show a guest the same text as the gift button, AS_002. A
    // change to that text therefore shows in all three.
    QTest::newRow("ALERT4 guest message")
        << "ALERT4"
        << "edition=TULIPA"
        << "A_BBS_BTN" << none << "" << QStringList{"ALERT2(請先登入會員才能使用 [送禮])"};
    QTest::newRow("ALERT4 guest report") << "ALERT4"
                                         << "edition=TULIPA"
                                         << "REPORT_ABUSE_BTN" << none << ""
                                         << QStringList{"ALERT2(請先登入會員才能使用 [送禮])"};
    QTest::newRow("ALERT4 guest remove favourite, Simplified")
        << "ALERT4"
        << "fav;lang=zh-CN"
        << "MOVE_A_MY_BTN" << none << "" << QStringList{"ALERT2(请先登入会员才能使用 [我的最爱])"};
    // AS_002 has no English text, so the Traditional one is expected. The prompt's text is picked
    // from the language at the time of the click.
    QTest::newRow("ALERT4 guest gift, English")
        << "ALERT4"
        << "lang=en"
        << "A_GIFT_BTN" << none << "" << QStringList{"ALERT2(請先登入會員才能使用 [送禮])"};
    QTest::newRow("ALERT4 close from favourites") << "ALERT4"
                                                  << "left=FMS_MY" << area << QStringList{"CON_251"} << "" << none;
    QTest::newRow("ALERT4 close from paid hosts") << "ALERT4"
                                                  << "left=FMS_TRADE" << area << QStringList{"CON_255"} << "" << none;
    QTest::newRow("ALERT4 close from online list") << "ALERT4"
                                                   << "left=FMS_LIST" << area << QStringList{"CON_260"} << "" << none;
    // As with the log-in prompt, closing after coming from the busy list fires nothing, while the
    // three other lists each have a key.
    QTest::newRow("ALERT4 close from busy list") << "ALERT4"
                                                 << "left=FMS_BUSY" << area << none << "" << none;
    // In-room options.
    QTest::newRow("ALERT_OPTION add favourite") << "ALERT_OPTION"
                                                << "member"
                                                << "ALERT_FAV" << QStringList{"CON_248"} << "" << none;
    QTest::newRow("ALERT_OPTION remove favourite") << "ALERT_OPTION"
                                                   << "member;fav"
                                                   << "MOVE_A_MY_BTN" << QStringList{"CON_249"} << "" << none;
    // Gift, purchase and report take the user away from the room, so the leave key comes first.
    // Adding or removing a favourite, above, fires its key alone because the user stays in the
    // room.
    QTest::newRow("ALERT_OPTION gift") << "ALERT_OPTION"
                                       << "member"
                                       << "ALERT_GIFT" << QStringList{leave, "CON_245"} << "" << none;
    QTest::newRow("ALERT_OPTION buy points") << "ALERT_OPTION"
                                             << "member"
                                             << "ALERT_BUY" << QStringList{leave, "CON_230"} << "" << none;
    QTest::newRow("ALERT_OPTION report (TULIPA)") << "ALERT_OPTION"
                                                  << "member;edition=TULIPA"
                                                  << "ALERT_REPORT" << QStringList{leave, "CON_127"} << "" << none;
    QTest::newRow("ALERT_OPTION close area") << "ALERT_OPTION"
                                             << "member" << area << none << "" << none;
    // Gift confirmation.
    QTest::newRow("ALERT_GIFT_CONFORM confirm") << "ALERT_GIFT_CONFORM"
                                                << ""
                                                << "GIFT_OK_BTN" << QStringList{"CON_247"} << "" << none;
    QTest::newRow("ALERT_GIFT_CONFORM cancel") << "ALERT_GIFT_CONFORM"
                                               << ""
                                               << "GIFT_NO_BTN" << none << "" << none;
    QTest::newRow("ALERT_GIFT_CONFORM close area") << "ALERT_GIFT_CONFORM"
                                                   << "" << area << none << "" << none;
    // Pay prompts.
    QTest::newRow("ALERT_PAY pay") << "ALERT_PAY"
                                   << ""
                                   << "PAY_BTN" << QStringList{"NET_112"} << "PAY_AUTO=1" << none;
    QTest::newRow("ALERT_PAY other host")
        << "ALERT_PAY"
        << ""
        << "FMS_LIST_ALL_UPDATE_BTN" << QStringList{leave, "CON_104"} << "PAY_AUTO=0" << none;
    QTest::newRow("ALERT_PAY later") << "ALERT_PAY"
                                     << ""
                                     << "CLOSE" << none << "PAY_AUTO=0" << none;
    // The close area is not the same as the later button. It acts like choosing another host,
    // leaving the room and going to the list, whereas CLOSE just dismisses the prompt.
    QTest::newRow("ALERT_PAY close area") << "ALERT_PAY"
                                          << "" << area << QStringList{leave, "CON_104"} << "PAY_AUTO=0" << none;
    // No key is fired at this step; the follow-up dialog carries the price. The setup pay6=30
    // becomes the number 30.0 in FMS->PAY6, and the text must show it as 30, without a decimal
    // point.
    QTest::newRow("ALERT_PAY2 pay") << "ALERT_PAY2"
                                    << "pay6=30"
                                    << "PAY_BTN" << none << "PAY_AUTO=1"
                                    << QStringList{"ALERT_PAY2_CONFORM(和主持人[一對多視訊]每分鐘30點)"};
    // With no price in the setup, PAY6 is 0 and the confirmation still opens, showing 0 points.
    QTest::newRow("ALERT_PAY2 pay, no price yet")
        << "ALERT_PAY2"
        << ""
        << "PAY_BTN" << none << "PAY_AUTO=1" << QStringList{"ALERT_PAY2_CONFORM(和主持人[一對多視訊]每分鐘0點)"};
    QTest::newRow("ALERT_PAY2 other host")
        << "ALERT_PAY2"
        << ""
        << "FMS_LIST_ALL_UPDATE_BTN" << QStringList{leave, "CON_104"} << "PAY_AUTO=0" << none;
    QTest::newRow("ALERT_PAY2 later") << "ALERT_PAY2"
                                      << ""
                                      << "CLOSE" << none << "PAY_AUTO=0" << none;
    QTest::newRow("ALERT_PAY2 close area") << "ALERT_PAY2"
                                           << "" << area << QStringList{leave, "CON_104"} << "PAY_AUTO=0" << none;
    // This prompt reads PAY7, not PAY6, and names the one-to-one video. A fractional price keeps
    // its fraction, so 12.5 is shown as 12.5.
    QTest::newRow("ALERT_PAY3 pay") << "ALERT_PAY3"
                                    << "pay7=12.5"
                                    << "PAY_BTN" << none << "PAY_AUTO=1"
                                    << QStringList{"ALERT_PAY3_CONFORM(和主持人[一對一視訊]每分鐘12.5點)"};
    // The price sentence stays Traditional even with the device set to Simplified Chinese, unlike
    // the button labels.
    QTest::newRow("ALERT_PAY3 pay, Simplified")
        << "ALERT_PAY3"
        << "pay7=60;lang=zh-CN"
        << "PAY_BTN" << none << "PAY_AUTO=1" << QStringList{"ALERT_PAY3_CONFORM(和主持人[一對一視訊]每分鐘60點)"};
    QTest::newRow("ALERT_PAY3 other host")
        << "ALERT_PAY3"
        << ""
        << "FMS_LIST_ALL_UPDATE_BTN" << QStringList{leave, "CON_104"} << "PAY_AUTO=0" << none;
    QTest::newRow("ALERT_PAY3 later") << "ALERT_PAY3"
                                      << ""
                                      << "CLOSE" << none << "PAY_AUTO=0" << none;
    QTest::newRow("ALERT_PAY3 close area") << "ALERT_PAY3"
                                           << "" << area << QStringList{leave, "CON_104"} << "PAY_AUTO=0" << none;
    // Price confirmations.
    QTest::newRow("ALERT_PAY2_CONFORM start") << "ALERT_PAY2_CONFORM"
                                              << ""
                                              << "OK_BTN" << QStringList{"CON_205"} << "" << none;
    QTest::newRow("ALERT_PAY2_CONFORM cancel") << "ALERT_PAY2_CONFORM"
                                               << ""
                                               << "NO_BTN" << QStringList{"CON_218"} << "" << none;
    // Here the close area counts as a cancel and fires the same key as NO_BTN. The other
    // confirmation follows the same pattern with its own pair: CON_207 to start and CON_219 to
    // cancel.
    QTest::newRow("ALERT_PAY2_CONFORM close area") << "ALERT_PAY2_CONFORM"
                                                   << "" << area << QStringList{"CON_218"} << "" << none;
    QTest::newRow("ALERT_PAY3_CONFORM start") << "ALERT_PAY3_CONFORM"
                                              << ""
                                              << "OK_BTN" << QStringList{"CON_207"} << "" << none;
    QTest::newRow("ALERT_PAY3_CONFORM cancel") << "ALERT_PAY3_CONFORM"
                                               << ""
                                               << "NO_BTN" << QStringList{"CON_219"} << "" << none;
    QTest::newRow("ALERT_PAY3_CONFORM close area") << "ALERT_PAY3_CONFORM"
                                                   << "" << area << QStringList{"CON_219"} << "" << none;
}

void TstDialogs::buttons()
{
    QFETCH(QString, dialog);
    QFETCH(QString, setup);
    QFETCH(QString, control);
    QFETCH(QStringList, fired);
    QFETCH(QString, fields);
    QFETCH(QStringList, openAfter);

    const Setup s = parse(setup);
    // Sets the state that the openers and buttons read. Settings the row leaves out get a default
    // here, so no row relies on what an earlier one left. LTYPE "UU" makes the user a member and
    // "U" a guest, for whom some host actions lead to the log-in prompt.
    Model::USER->LTYPE = s.contains(QStringLiteral("member")) ? QStringLiteral("UU") : QStringLiteral("U");
    Model::APP->VERSION = s.value(QStringLiteral("edition"), QStringLiteral("NOVA528"));
    Model::PUT_LEFT = s.value(QStringLiteral("left"));
    Model::currentState = s.value(QStringLiteral("state"));
    Model::SYS_LANG = s.value(QStringLiteral("lang"), QStringLiteral("zh-TW"));
    // H1 is the chosen host. The favourite record added below has the same id, which is what makes
    // a dialog count the host as a favourite.
    Model::PUT_DATA = QStringLiteral("H1");
    Model::FMS->AID = s.value(QStringLiteral("fmsAid"), QStringLiteral("H1"));
    Model::FMS->PAY6 = s.value(QStringLiteral("pay6"), QStringLiteral("0")).toDouble();
    Model::FMS->PAY7 = s.value(QStringLiteral("pay7"), QStringLiteral("0")).toDouble();
    if (s.contains(QStringLiteral("fav")))
        Model::SET_FMS_MY_DATA(host(QStringLiteral("H1"), QStringLiteral("Amy")));

    // The state is complete before the recorder is attached, and the dialog opens after that. Keys
    // fired by opening would therefore appear in the log and fail the row, while the setup calls
    // above are not recorded.
    Recorder rec;
    rec.traceRoom = s.contains(QStringLiteral("traceRoom"));
    rec.attach();
    openByName(dialog, s);
    AlertDialog *d = byName(dialog);
    // An unknown dialog name has to stop the row here, because the pointer is used straight
    // afterwards.
    QVERIFY(d);
    QVERIFY(d->isOpen());

    // The two special words are tested first, since they are not button names. cancel() is called
    // on the overlay itself because it is not one of the named buttons click() takes.
    if (control == u"closeArea")
        d->closeArea();
    else if (control == u"CANCEL")
        Comp::ML()->cancel();
    else
        d->click(control);

    QCOMPARE(rec.log, fired);
    for (const QString &f : fields.split(u';', Qt::SkipEmptyParts)) {
        const QString name = f.section(u'=', 0, 0);
        const QString want = f.section(u'=', 1);
        QString got;
        if (name == u"PAY_AUTO")
            got = Model::PAY_AUTO;
        else if (name == u"FMS.AID")
            got = Model::FMS->AID;
        else if (name == u"URL")
            got = Comp::ALERT_UPDATE()->URL;
        else
            QFAIL(qPrintable(u"unknown field " + name));
        // The comparison is made inside the loop, so the first field that differs ends the row.
        QCOMPARE(got, want);
    }
    QCOMPARE(openDialogs(), openAfter);
    // A follow-up dialog opens over the dialog whose button opened it.
    for (const auto &[field, other] : Comp::all())
        if (other != d && other->isOpen())
            QCOMPARE(other->owner(), d);
}

// Each row names the setup, the state the opener must choose and the labels in display order. The
// labels are the Traditional Chinese ones and the test does not set a language, so it relies on
// the one in force after the reset.
void TstDialogs::buttonsOfEachState_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("labels");

    QTest::newRow("host actions MY0") << "ALERT4"
                                      << ""
                                      << "MY0" << QStringList{"視訊聊天", "詳細資料", "加入最愛", "贈送禮物"};
    QTest::newRow("host actions MY1") << "ALERT4"
                                      << "fav"
                                      << "MY1" << QStringList{"視訊聊天", "詳細資料", "移除最愛", "贈送禮物"};
    // The host dialog's state is built from two facts: the edition adds the ABUSE_ prefix and its
    // two extra buttons, and the favourite record decides between MY0 and MY1, which swaps the add
    // button for the remove button.
    QTest::newRow("host actions ABUSE_MY0")
        << "ALERT4"
        << "edition=TULIPA"
        << "ABUSE_MY0" << QStringList{"視訊聊天", "詳細資料", "加入最愛", "贈送禮物", "留言給女友", "檢舉不當使用"};
    QTest::newRow("host actions ABUSE_MY1")
        << "ALERT4"
        << "edition=TULIPA;fav"
        << "ABUSE_MY1" << QStringList{"視訊聊天", "詳細資料", "移除最愛", "贈送禮物", "留言給女友", "檢舉不當使用"};
    // The options dialog marks the other edition instead: NOVA528 has the prefix and three
    // buttons, while TULIPA has the plain MY0 or MY1 and a fourth button for reports. The same
    // state name therefore means different buttons in the two dialogs.
    QTest::newRow("options NOVA528_MY0") << "ALERT_OPTION"
                                         << ""
                                         << "NOVA528_MY0" << QStringList{"加入最愛", "贈送禮物", "購買點數"};
    QTest::newRow("options NOVA528_MY1") << "ALERT_OPTION"
                                         << "fav"
                                         << "NOVA528_MY1" << QStringList{"移除最愛", "贈送禮物", "購買點數"};
    QTest::newRow("options MY0") << "ALERT_OPTION"
                                 << "edition=TULIPA"
                                 << "MY0" << QStringList{"加入最愛", "贈送禮物", "購買點數", "檢舉不當使用"};
    QTest::newRow("options MY1") << "ALERT_OPTION"
                                 << "edition=TULIPA;fav"
                                 << "MY1" << QStringList{"移除最愛", "贈送禮物", "購買點數", "檢舉不當使用"};
    // The chooser leaves out the list the user is already on. The busy list has no button of its
    // own, so its state shows the same two buttons as the online list.
    QTest::newRow("chooser FMS_LIST") << "ALERT_FMS_LIST"
                                      << "list=FMS_LIST"
                                      << "FMS_LIST" << QStringList{"我的最愛", "已消費主持人"};
    QTest::newRow("chooser FMS_MY") << "ALERT_FMS_LIST"
                                    << "list=FMS_MY"
                                    << "FMS_MY" << QStringList{"主持人列表", "已消費主持人"};
    QTest::newRow("chooser FMS_TRADE") << "ALERT_FMS_LIST"
                                       << "list=FMS_TRADE"
                                       << "FMS_TRADE" << QStringList{"主持人列表", "我的最愛"};
    QTest::newRow("chooser FMS_BUSY") << "ALERT_FMS_LIST"
                                      << "list=FMS_BUSY"
                                      << "FMS_BUSY" << QStringList{"我的最愛", "已消費主持人"};
    // From here on the state column is empty, which makes the test skip the state check and
    // compare just the labels.
    QTest::newRow("notice") << "ALERT1"
                            << ""
                            << "" << QStringList{"確認"};
    QTest::newRow("log-in prompt") << "ALERT2"
                                   << ""
                                   << "" << QStringList{"我已經是會員,登入會員", "我還不是會員,註冊會員"};
    QTest::newRow("room notice") << "ALERT_FMS"
                                 << ""
                                 << "" << QStringList{"選擇其他主持人"};
    QTest::newRow("update offer") << "ALERT_UPDATE"
                                  << ""
                                  << "" << QStringList{"立即升級程式", "先不要升級"};
    QTest::newRow("reconnect prompt") << "ALERT_RECONNECT"
                                      << ""
                                      << "" << QStringList{"確認"};
    QTest::newRow("gift confirmation") << "ALERT_GIFT_CONFORM"
                                       << ""
                                       << "" << QStringList{"確定送禮", "取消送禮"};
    QTest::newRow("pay prompt") << "ALERT_PAY3"
                                << ""
                                << "" << QStringList{"付費進入包廂", "選擇其他主持人", "等一下再決定"};
    QTest::newRow("price confirmation") << "ALERT_PAY2_CONFORM"
                                        << ""
                                        << "" << QStringList{"確定開始", "取消"};
}

void TstDialogs::buttonsOfEachState()
{
    QFETCH(QString, dialog);
    QFETCH(QString, setup);
    QFETCH(QString, state);
    QFETCH(QStringList, labels);
    const Setup s = parse(setup);
    Model::APP->VERSION = s.value(QStringLiteral("edition"), QStringLiteral("NOVA528"));
    Model::PUT_DATA = QStringLiteral("H1");
    if (s.contains(QStringLiteral("fav")))
        Model::SET_FMS_MY_DATA(host(QStringLiteral("H1"), QStringLiteral("Amy")));
    // The edition and the favourite record have to be in place before this call, because the
    // opener picks the state from them.
    openByName(dialog, s);
    AlertDialog *d = byName(dialog);
    if (!state.isEmpty())
        QCOMPARE(d->state(), state);
    // Collects labels through buttonNames(), so the comparison covers which buttons the current
    // state shows, their order and their texts at once.
    QStringList shown;
    for (const QString &name : d->buttonNames())
        shown.append(d->buttonLabel(name));
    QCOMPARE(shown, labels);
}

// Checks that the dialogs are created together and that opening two of them neither adds nor
// replaces one.
void TstDialogs::everyInstanceMadeOnceTogether()
{
    const auto first = Comp::all();
    // The facade's list and the dialog class's own list must agree on 16. Adding or removing a
    // dialog means changing both numbers.
    QCOMPARE(first.size(), 16);
    QCOMPARE(AlertDialog::instances().size(), 16);
    Comp::ALERT1_MSG_OPEN(theOwner(), QStringLiteral("a"));
    Comp::LOADING_OPEN(theOwner());
    // The entries hold pointers, so equality here means the same objects are still in use, not
    // just the same names.
    QCOMPARE(Comp::all(), first);
    QCOMPARE(Comp::MA(), nullptr);
    // Fresh instances start in their documented states.
    QCOMPARE(Comp::ALERT4()->state(), QStringLiteral("ABUSE_MY0"));
    // These states hold before any opening. ALERT4 starts in ABUSE_MY0 even though init() sets
    // NOVA528, which shows that the edition is applied by the opener and not when the dialog is
    // made.
    QCOMPARE(Comp::ALERT_OPTION()->state(), QStringLiteral("NOVA528_MY0"));
    QCOMPARE(Comp::ALERT_FMS_LIST()->state(), QStringLiteral("FMS_LIST"));
}

// Opening a dialog that is already open updates its text and event in place, but keeps its first
// owner and its place in the stack.
void TstDialogs::reopenTwiceKeepsOneWithLatestText()
{
    Recorder rec;
    rec.attach();
    Comp::ALERT1_MSG_OPEN(theOwner(), QStringLiteral("first"), QStringLiteral("EMAIL_ERR"));
    // Kept so that the second opening can be shown not to raise the dialog. The second owner is a
    // different object for the same reason: without it, an owner that changed could not be
    // noticed.
    const int order = Comp::ALERT1()->stackOrder();
    QObject other;
    Comp::ALERT1_MSG_OPEN(&other, QStringLiteral("second"));
    QCOMPARE(Comp::ALERT1()->message(), QStringLiteral("second"));
    QCOMPARE(Comp::ALERT1()->owner(), theOwner());
    QCOMPARE(Comp::ALERT1()->stackOrder(), order);
    // The second opening gave no event, so EMAIL_ERR from the first must be gone. The click then
    // logs nothing, which proves that the old event cannot be sent for the new text.
    QCOMPARE(Comp::ALERT1()->EVENT, QString());
    Comp::ALERT1()->click(QStringLiteral("CLICK"));
    QCOMPARE(rec.log, QStringList());
}

// The busy list's screen answers the room notice's key by opening the room notice again; the
// new notice must stay on the screen.
void TstDialogs::buttonWhoseKeyReopensTheDialogLeavesItOpen()
{
    QObject screen;
    // This listener runs inside the click below. For the new notice to survive, the dialog has to
    // close itself before it fires the key; closing afterwards would take down the notice that was
    // just opened.
    Model::getModel()->addEventListener(Model::CON_256, &screen, "reopen", [&screen](const QString &) {
        Comp::ALERT_FMS_MSG_OPEN(&screen, QStringLiteral("您目前沒有相關資料"));
    });
    // FMS_BUSY makes the button fire CON_256, the key the listener above waits for.
    Model::PUT_LEFT = QStringLiteral("FMS_BUSY");
    Comp::ALERT_FMS_MSG_OPEN(theOwner(), QStringLiteral("room closed"));
    Comp::ALERT_FMS()->click(QStringLiteral("FMS_LIST_BTN"));
    QVERIFY(Comp::ALERT_FMS()->isOpen());
    QCOMPARE(Comp::ALERT_FMS()->message(), QStringLiteral("您目前沒有相關資料"));
    // Proves a real close and reopen. A dialog that was still open would have kept theOwner() and
    // just changed its text, as in the reopening test above.
    QCOMPARE(Comp::ALERT_FMS()->owner(), &screen);

    // The same for the notice whose event handler opens a notice of its own.
    connect(Comp::ALERT1(), &ALERT1_MSG::eventDispatched, &screen,
            [&screen](const QString &) { Comp::ALERT1_MSG_OPEN(&screen, QStringLiteral("again")); });
    Comp::ALERT1_MSG_OPEN(theOwner(), QStringLiteral("wrong"), QStringLiteral("TEL_ERR"));
    // Dispatches TEL_ERR, and the handler reopens the notice while closeArea() is still running.
    // The notice opened there has no event, so the same order of closing first and dispatching
    // second is what keeps "again" on the screen.
    Comp::ALERT1()->closeArea();
    QVERIFY(Comp::ALERT1()->isOpen());
    QCOMPARE(Comp::ALERT1()->message(), QStringLiteral("again"));
}

// Each row gives one edition and favourite setting with the state expected in both dialogs, since
// the two name their states differently. PEARL35 is expected to behave like NOVA528, so it is
// TULIPA alone among these editions that shows the report button.
void TstDialogs::hostActionsOpener_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<bool>("favourite");
    QTest::addColumn<QString>("hostState");
    QTest::addColumn<QString>("optionsState");
    QTest::newRow("NOVA528") << "NOVA528" << false << "MY0"
                             << "NOVA528_MY0";
    QTest::newRow("NOVA528 favourite") << "NOVA528" << true << "MY1"
                                       << "NOVA528_MY1";
    QTest::newRow("TULIPA") << "TULIPA" << false << "ABUSE_MY0"
                            << "MY0";
    QTest::newRow("TULIPA favourite") << "TULIPA" << true << "ABUSE_MY1"
                                      << "MY1";
    QTest::newRow("PEARL35") << "PEARL35" << false << "MY0"
                             << "NOVA528_MY0";
}

void TstDialogs::hostActionsOpener()
{
    QFETCH(QString, edition);
    QFETCH(bool, favourite);
    QFETCH(QString, hostState);
    QFETCH(QString, optionsState);
    Model::APP->VERSION = edition;
    Model::PUT_DATA = QStringLiteral("A77");
    // The list record supplies the name for the title. The favourite record, added separately
    // below, affects the state.
    Model::SET_FMS_LIST_DATA(host(QStringLiteral("A77"), QStringLiteral("Lulu")));
    if (favourite)
        Model::SET_FMS_MY_DATA(host(QStringLiteral("A77"), QStringLiteral("Lulu")));
    // The third argument is a value no state is named after; the expected state still comes from
    // the edition and the favourite record.
    Comp::ALERT4_MSG_OPEN(theOwner(), QStringLiteral("choose"), QStringLiteral("ignored"));
    QCOMPARE(Comp::ALERT4()->A_PH_SOURCE(), QStringLiteral("http://photo.test/A_PH/A77/1-200x200.jpg"));
    QCOMPARE(Comp::ALERT4()->title(), QStringLiteral("Lulu"));
    QCOMPARE(Comp::ALERT4()->state(), hostState);
    QCOMPARE(Comp::ALERT4()->message(), QStringLiteral("choose"));
    Comp::ALERT_OPTION_MSG_OPEN(theOwner());
    QCOMPARE(Comp::ALERT_OPTION()->state(), optionsState);
}

// The same dialog object is used for one host after another, so a name left from the previous host
// must not appear above the next one.
void TstDialogs::hostActionsTitleClearedWhenHostUnknown()
{
    Model::SET_FMS_LIST_DATA(host(QStringLiteral("A1"), QStringLiteral("Mimi")));
    Model::PUT_DATA = QStringLiteral("A1");
    Comp::ALERT4_MSG_OPEN(theOwner(), QStringLiteral("x"));
    QCOMPARE(Comp::ALERT4()->title(), QStringLiteral("Mimi"));
    // The dialog is closed first so that the second opening is a full one and not an update of an
    // open dialog.
    Comp::ALERT4_MSG_CLOSE();
    Model::PUT_DATA = QStringLiteral("A2");
    Comp::ALERT4_MSG_OPEN(theOwner(), QStringLiteral("y"));
    QVERIFY(Comp::ALERT4()->isOpen());
    // There is no record for A2, so the title has to become empty instead of staying Mimi. The
    // picture address needs just the id and is still built.
    QCOMPARE(Comp::ALERT4()->title(), QString());
    QCOMPARE(Comp::ALERT4()->A_PH_SOURCE(), QStringLiteral("http://photo.test/A_PH/A2/1-200x200.jpg"));
}

// An address is handed to the browser when it has an http or https scheme and a host. The other
// rows are refused.
void TstDialogs::updateOfferOpensOnlyWebAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opened");
    QTest::newRow("https") << "https://dl.example.com/nova.apk" << true;
    QTest::newRow("http") << "http://dl.example.com/p?x=1" << true;
    // The scheme is matched without regard to case, so capitals do not cause a refusal.
    QTest::newRow("upper-case scheme") << "HTTPS://dl.example.com/a" << true;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("intent") << "intent://scan/#Intent;scheme=zxing;end" << false;
    // The scheme is right but the host part is empty, which is enough for a refusal. A test on the
    // scheme alone would let this row through.
    QTest::newRow("no host") << "http:///nohost" << false;
    QTest::newRow("empty") << "" << false;
    // A relative address has no scheme and is not completed with a server name.
    QTest::newRow("relative") << "/APK/app.apk" << false;
}

void TstDialogs::updateOfferOpensOnlyWebAddresses()
{
    QFETCH(QString, address);
    QFETCH(bool, opened);
    QStringList handed;
    // The callback stands in for the browser and records addresses in a local list by reference,
    // so nothing is opened on the machine running the test. cleanup() removes it after the row.
    web::SystemBrowser::setOpenerForTest([&](const QUrl &u) { handed.append(u.toString()); });
    Comp::ALERT_UPDATE_MSG_OPEN(theOwner(), QVariantMap{{QStringLiteral("APK_MEMO"), QStringLiteral("<b>new</b>")},
                                                        {QStringLiteral("APK_URL"), address}});
    // The memo is kept as given, markup included.
    QCOMPARE(Comp::ALERT_UPDATE()->message(), QStringLiteral("<b>new</b>"));
    // The expected warning has to be registered before the click that causes it. Qt Test also
    // fails the row if the warning does not arrive, so this checks that a refusal is reported.
    if (!opened)
        QTest::ignoreMessage(QtWarningMsg, "update address refused: not an http or https address");
    Comp::ALERT_UPDATE()->click(QStringLiteral("UPDATE_BTN"));
    QCOMPARE(handed.size(), opened ? 1 : 0);
    // The dialog closes whether the address was opened or refused.
    QVERIFY(!Comp::ALERT_UPDATE()->isOpen());
}

void TstDialogs::updateOfferWithNoBrowserShowsTheAddressInTheApp_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("page");
    QTest::newRow("https") << "https://dl.example.com/nova.apk"
                           << "https://dl.example.com/nova.apk";
    // Blanks around the address are removed before it is shown, and the query part is kept.
    QTest::newRow("spaces around") << " http://dl.example.com/p?x=1 "
                                   << "http://dl.example.com/p?x=1";
    QTest::newRow("file is still refused") << "file:///etc/passwd"
                                           << "";
}

// When no browser is available, an accepted address goes to a page inside the app through CON_271,
// with the address and a title as the key's value.
void TstDialogs::updateOfferWithNoBrowserShowsTheAddressInTheApp()
{
    QFETCH(QString, address);
    QFETCH(QString, page);
    // Held in a local variable for the whole body, so it is in place when the button is clicked.
    support::NoBrowser noBrowser;
    QVariantList shown;
    int fired = 0;
    // The callback captures local variables by reference but is registered for the test object,
    // which outlives them. The value is read during the key, when the dialog has just set it.
    Model::getModel()->addEventListener(Model::CON_271, this, "page", [&](const QString &) {
        ++fired;
        shown = Model::getValue(Model::CON_271).toList();
    });
    Comp::ALERT_UPDATE_MSG_OPEN(theOwner(), QVariantMap{{QStringLiteral("APK_MEMO"), QStringLiteral("m")},
                                                        {QStringLiteral("APK_URL"), address}});
    if (page.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, "update address refused: not an http or https address");
    Comp::ALERT_UPDATE()->click(QStringLiteral("UPDATE_BTN"));
    // Removed before the first check, because a failing check returns at once and would leave the
    // callback with references to variables that no longer exist.
    Model::getModel()->removeEventListener(Model::CON_271, this, "page");
    QVERIFY(!Comp::ALERT_UPDATE()->isOpen());
    // An empty expected page marks a refused address. Having no browser must not turn a refusal
    // into a page, so the key may not have fired.
    if (page.isEmpty()) {
        QCOMPARE(fired, 0);
        return;
    }
    QCOMPARE(fired, 1);
    // The list holds the trimmed address first and the title second. The title is the same text as
    // the update button's Traditional label.
    QCOMPARE(shown, (QVariantList{page, QStringLiteral("立即升級程式")}));
}

// A higher stackOrder() lies on top. Whatever opens last goes over the rest, and closing the
// overlay leaves the dialog beneath it open.
void TstDialogs::overlayStacksOverDialogAndUncoversIt()
{
    Comp::ALERT1_MSG_OPEN(theOwner(), QStringLiteral("n"));
    Comp::LOADING_OPEN(theOwner());
    QVERIFY(Comp::ML()->loading());
    QVERIFY(Comp::ML()->stackOrder() > Comp::ALERT1()->stackOrder());
    const int overlayOrder = Comp::ML()->stackOrder();
    // Opening the overlay again while it shows must not raise it, the same rule as for the other
    // dialogs.
    Comp::LOADING_OPEN(theOwner());
    QCOMPARE(Comp::ML()->stackOrder(), overlayOrder);
    // A prompt opened while loading goes above the overlay, so it can be answered before loading
    // ends.
    Comp::ALERT2_MSG_OPEN(theOwner(), QStringLiteral("p"));
    QVERIFY(Comp::ALERT2()->stackOrder() > overlayOrder);
    Comp::LOADING_CLOSE();
    QVERIFY(!Comp::ML()->isOpen());
    QVERIFY(Comp::ALERT1()->isOpen());
    // The cancel label fires nothing and the pending answer's close finds it closed.
    Comp::LOADING_OPEN(theOwner());
    Comp::ML()->cancel();
    Comp::LOADING_CLOSE();
    QVERIFY(!Comp::ML()->isOpen());
}

// Callers may close a dialog without checking whether it is open. The spy shows that such a close
// on ALERT_PAY emits no openChanged, and the loop at the end checks that none of the dialogs has
// opened.
void TstDialogs::closingClosedDialogIsHarmless()
{
    QSignalSpy spy(Comp::ALERT_PAY(), &AlertDialog::openChanged);
    Comp::ALERT_PAY_MSG_CLOSE();
    Comp::ALERT1_MSG_CLOSE();
    Comp::ALERT2_MSG_CLOSE();
    Comp::ALERT4_MSG_CLOSE();
    Comp::ALERT_OPTION_MSG_CLOSE();
    Comp::ALERT_GIFT_CONFORM_MSG_CLOSE();
    Comp::ALERT_PAY2_MSG_CLOSE();
    Comp::ALERT_PAY3_MSG_CLOSE();
    Comp::ALERT_PAY2_CONFORM_MSG_CLOSE();
    Comp::ALERT_PAY3_CONFORM_MSG_CLOSE();
    Comp::ALERT_FMS_MSG_CLOSE();
    Comp::ALERT_FMS_LIST_MSG_CLOSE();
    Comp::ALERT_UPDATE_MSG_CLOSE();
    Comp::ALERT_RECONNECT_MSG_CLOSE();
    QCOMPARE(spy.count(), 0);
    // The field name is passed as the message because a bare failure would not say which dialog
    // was open.
    for (const auto &[field, d] : Comp::all())
        QVERIFY2(!d->isOpen(), qPrintable(field));
}

// Prices must read as plain numbers: no sign on zero, no trailing decimals and no exponent.
// QString::number with its default six digits would give 1.23457e+06 for 1234567 and 1e+07 for the
// last row.
void TstDialogs::priceText_data()
{
    QTest::addColumn<double>("points");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "0";
    // Negative zero equals zero in comparisons but can still print with a minus sign, so it has
    // its own row.
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("integral") << 30.0 << "30";
    QTest::newRow("fraction") << 2.5 << "2.5";
    QTest::newRow("large integral") << 1234567.0 << "1234567";
    QTest::newRow("100000, once 1e+05") << 100000.0 << "100000";
    QTest::newRow("1e7") << 1e7 << "10000000";
}

void TstDialogs::priceText()
{
    QFETCH(double, points);
    QFETCH(QString, text);
    // priceText is static, so the rule is checked without opening a dialog.
    QCOMPARE(ALERT_PAY_MSG::priceText(points), text);
}

// The language is switched after the dialogs exist, so the texts have to be looked up when they
// are asked for and not stored at creation.
void TstDialogs::textsFollowDeviceLanguage()
{
    Model::SYS_LANG = QStringLiteral("zh-CN");
    QCOMPARE(Comp::ALERT1()->title(), QStringLiteral("系统提醒"));
    QCOMPARE(Comp::ALERT_GIFT_CONFORM()->buttonLabel(QStringLiteral("GIFT_OK_BTN")), QStringLiteral("确定送禮"));
    Model::SYS_LANG = QStringLiteral("en");
    QCOMPARE(Comp::ALERT1()->buttonLabel(QStringLiteral("CLICK")), QStringLiteral("OK"));
    // The title has no English text, so it falls back to the Traditional one, while the button
    // above does have one. One dialog can therefore show both languages.
    QCOMPARE(Comp::ALERT1()->title(), QStringLiteral("系統提醒"));
    QCOMPARE(Comp::ML()->cancelLabel(), QStringLiteral("Cancel"));
    // The price texts are the same in every language.
    Model::FMS->PAY6 = 8;
    // The language is still English here. A PAY6 of 8 passes through the pay button and appears in
    // the Traditional sentence as 8點.
    Comp::ALERT_PAY2_MSG_OPEN(theOwner(), QStringLiteral("p"));
    Comp::ALERT_PAY2()->click(QStringLiteral("PAY_BTN"));
    QCOMPARE(Comp::ALERT_PAY2_CONFORM()->message(), QStringLiteral("和主持人[一對多視訊]每分鐘8點"));
}

// Every fixed text of every dialog, slot by slot: an empty English slot shows the Traditional text.
void TstDialogs::texts_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("zhTW");
    QTest::addColumn<QString>("zhCN");
    QTest::addColumn<QString>("en");

    // Leaving out the last argument states that the text has no English version, and the
    // Traditional text is then expected for English too. The dialog and element also form the
    // row's name, so a failure points to the exact text.
    const auto row = [](const char *dialog, const char *element, const char *tw, const char *cn,
                        const char *en = nullptr) {
        QTest::addRow("%s %s", dialog, element)
            << QString::fromUtf8(dialog) << QString::fromUtf8(element) << QString::fromUtf8(tw) << QString::fromUtf8(cn)
            << QString::fromUtf8(en ? en : tw);
    };
    row("ALERT1", "title", "系統提醒", "系统提醒");
    row("ALERT1", "CLICK", "確認", "确认", "OK");
    row("ALERT2", "title", "系統提醒", "系统提醒");
    row("ALERT2", "UID_LOGON_BTN", "我已經是會員,登入會員", "我已经是会员,登入会员");
    row("ALERT2", "UID_REG_BTN", "我還不是會員,註冊會員", "我还不是会员,注册会员");
    row("ALERT_FMS", "title", "訊息", "讯息");
    row("ALERT_FMS", "FMS_LIST_BTN", "選擇其他主持人", "选择其他主持人");
    row("ALERT_UPDATE", "title", "系統提醒", "系统提醒");
    row("ALERT_UPDATE", "UPDATE_BTN", "立即升級程式", "立即升级程序");
    row("ALERT_UPDATE", "LATER_BTN", "先不要升級", "先不要升级");
    row("ALERT_RECONNECT", "title", "系統提醒", "系统提醒");
    row("ALERT_RECONNECT", "CLICK", "確認", "确认", "OK");
    row("ML", "cancel", "取消", "取消", "Cancel");
    row("ALERT_FMS_LIST", "title", "選擇列表", "选择列表");
    row("ALERT_FMS_LIST", "FMS_LIST_BTN", "主持人列表", "主持人列表");
    row("ALERT_FMS_LIST", "FMS_MY_BTN", "我的最愛", "我的最爱");
    row("ALERT_FMS_LIST", "FMS_TRADE_BTN", "已消費主持人", "已消费主持人");
    row("ALERT4", "CHAT_BTN", "視訊聊天", "视讯聊天");
    row("ALERT4", "A_SHOW_BTN", "詳細資料", "详细资料");
    row("ALERT4", "A_MY_BTN", "加入最愛", "加入最爱");
    row("ALERT4", "MOVE_A_MY_BTN", "移除最愛", "移除最爱");
    row("ALERT4", "A_GIFT_BTN", "贈送禮物", "赠送礼物");
    row("ALERT4", "A_BBS_BTN", "留言給女友", "留言给女友");
    row("ALERT4", "REPORT_ABUSE_BTN", "檢舉不當使用", "检举不当使用");
    // AS_001 and AS_002 are the log-in prompt texts shown to guests. They are static members of
    // ALERT4_MSG and not button labels, so texts() reads them in their own way.
    row("ALERT4", "AS_001", "請先登入會員才能使用 [我的最愛]", "请先登入会员才能使用 [我的最爱]");
    row("ALERT4", "AS_002", "請先登入會員才能使用 [送禮]", "请先登入会员才能使用 [送礼]");
    row("ALERT_OPTION", "title", "功能選項", "功能选项");
    row("ALERT_OPTION", "ALERT_FAV", "加入最愛", "加入最爱");
    row("ALERT_OPTION", "MOVE_A_MY_BTN", "移除最愛", "移除最爱");
    row("ALERT_OPTION", "ALERT_GIFT", "贈送禮物", "赠送礼物");
    row("ALERT_OPTION", "ALERT_BUY", "購買點數", "购买点数");
    row("ALERT_OPTION", "ALERT_REPORT", "檢舉不當使用", "检举不当使用");
    // Some texts in this dialog are the same in both Chinese columns, or differ in part, as 确定送禮
    // does. The table compares them exactly as shown.
    row("ALERT_GIFT_CONFORM", "title", "送禮確認", "送禮確認");
    row("ALERT_GIFT_CONFORM", "GIFT_OK_BTN", "確定送禮", "确定送禮");
    row("ALERT_GIFT_CONFORM", "GIFT_NO_BTN", "取消送禮", "取消送禮");
    // The three pay prompts must share these texts, so a change to one of them has to be made in
    // all three.
    for (const char *pay : {"ALERT_PAY", "ALERT_PAY2", "ALERT_PAY3"}) {
        row(pay, "title", "訊息", "讯息");
        row(pay, "PAY_BTN", "付費進入包廂", "付费进入包厢");
        row(pay, "FMS_LIST_ALL_UPDATE_BTN", "選擇其他主持人", "选择其他主持人");
        row(pay, "CLOSE", "等一下再決定", "等一下再决定");
    }
    for (const char *conform : {"ALERT_PAY2_CONFORM", "ALERT_PAY3_CONFORM"}) {
        row(conform, "title", "消費確認", "消费确认");
        row(conform, "OK_BTN", "確定開始", "确定开始");
        row(conform, "NO_BTN", "取消", "取消");
    }
}

// Reads the element in the three languages one after another from the same dialog, without opening
// it.
void TstDialogs::texts()
{
    QFETCH(QString, dialog);
    QFETCH(QString, element);
    AlertDialog *d = byName(dialog);
    QVERIFY(d);
    // A function and not a stored string, because the text has to be fetched again after each
    // change of language. Names that are not buttons are handled first; the rest go to
    // buttonLabel().
    const auto shown = [&]() -> QString {
        if (element == u"title")
            return d->title();
        if (element == u"cancel")
            return Comp::ML()->cancelLabel();
        if (element == u"AS_001")
            return ALERT4_MSG::AS_001.GET();
        if (element == u"AS_002")
            return ALERT4_MSG::AS_002.GET();
        return d->buttonLabel(element);
    };
    QFETCH(QString, zhTW);
    QFETCH(QString, zhCN);
    QFETCH(QString, en);
    for (const auto &[language, want] :
         {std::pair{QStringLiteral("zh-TW"), zhTW}, std::pair{QStringLiteral("zh-CN"), zhCN},
          std::pair{QStringLiteral("en"), en}}) {
        // Has to be set before shown() is called, since the lookup uses the language in force at
        // that moment.
        Model::SYS_LANG = language;
        QCOMPARE(shown().toUtf8(), want.toUtf8());
    }
}

// Runs with a core application alone, so no display is needed. A test that creates a window would
// need a different main macro.
QTEST_GUILESS_MAIN(TstDialogs)
#include "tst_dialogs.moc"
