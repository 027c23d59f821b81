// The visits the fault tests break: each screen that waits on a gateway call, brought to the tap
// that makes the call, with what the user reads when the call fails and what shows when it works.
// Everything is found and tapped by the names a screen reader gives it.
#pragma once

#include "comps/MobileLoading.h"
#include "mediaservice.h"
#include "model/AppModel.h"
#include "model/Comp.h"
#include "model/UserModel.h"
#include "tst_a_show_support.h"
#include "views_web/NOVA528APP_HOME.h"

#include <QTest>
#include <memory>

namespace faultvisits {

using clientharness::Client;

//! The screens whose call is broken.
enum class Visit
{
    List,           //!< the online list's refresh
    Profile,        //!< a host's profile, from the list
    Gift,           //!< a member's gift, from the profile
    LogIn,          //!< the log-in form
    Registration,   //!< the second registration form's submit
    Recovery,       //!< the password recovery by account
    NameChange,     //!< the member's display name form
    ContactChange,  //!< the member's e-mail and phone form
    PasswordChange, //!< the member's password form
    AbuseReport,    //!< the abuse report of the TULIPA edition
};

inline const char *name(Visit v)
{
    switch (v) {
    case Visit::List:
        return "host list";
    case Visit::Profile:
        return "profile";
    case Visit::Gift:
        return "gift";
    case Visit::LogIn:
        return "log-in";
    case Visit::Registration:
        return "registration";
    case Visit::Recovery:
        return "password recovery";
    case Visit::NameChange:
        return "name change";
    case Visit::ContactChange:
        return "contact change";
    case Visit::PasswordChange:
        return "password change";
    case Visit::AbuseReport:
        return "abuse report";
    }
    return "";
}

inline QList<Visit> allVisits()
{
    return {Visit::List, Visit::Profile, Visit::Gift, Visit::LogIn, Visit::Registration};
}

//! The account forms that wait on a call, besides the log-in and the registration.
inline QList<Visit> accountVisits()
{
    return {Visit::Recovery, Visit::NameChange, Visit::ContactChange, Visit::PasswordChange, Visit::AbuseReport};
}

//! A member's form: the demo member logged in, with the contact details the forms show.
inline bool member()
{
    if (!profiletest::logInAsDemo())
        return false;
    Model::USER->EMAIL = QStringLiteral("demo@example.com");
    Model::USER->TEL = QStringLiteral("0912345678");
    return true;
}

//! What the user reads when the visit's call fails on the way: each screen's own words.
inline QString failureText(Visit v)
{
    switch (v) {
    case Visit::List:
    case Visit::LogIn:
        return QStringLiteral("網路連線異常!");
    case Visit::Profile:
        return QStringLiteral("資料錯誤");
    case Visit::Gift:
        return QStringLiteral("送禮失敗");
    case Visit::Registration:
        return QStringLiteral("註冊失敗");
    case Visit::Recovery:
        return QStringLiteral("密碼查詢失敗請確認資料是否正確");
    case Visit::NameChange:
        return QStringLiteral("設定失敗請確認資料是否正確");
    case Visit::ContactChange:
        return QStringLiteral("修改失敗");
    case Visit::PasswordChange:
        return QStringLiteral("密碼修改失敗請確認資料是否正確");
    case Visit::AbuseReport:
        return QStringLiteral("檢舉不當使用失敗");
    }
    return {};
}

//! A media server for the client's rooms on a free port, without the hosts' streams, with the room
//! connection pointed at it; null, the test failed, when it cannot start.
inline std::unique_ptr<localservice::MediaService> roomMedia(Client &c)
{
    localservice::MediaService::Options mo;
    mo.ports = {0};
    mo.hostStreams = false;
    auto media = std::make_unique<localservice::MediaService>(&c.service->state(), mo);
    QString error;
    if (!media->start(&error)) {
        QTest::qFail(qPrintable(u"media server: " + error), __FILE__, __LINE__);
        return nullptr;
    }
    Model::FMS->PORT_LIST = {QString::number(media->ports().at(0))};
    return media;
}

//! "NAME:message" of every dialog open now, the loading overlay among them.
inline QStringList openDialogs()
{
    QStringList out;
    for (const auto &[name, dialog] : Comp::all())
        if (dialog->isOpen())
            out << name + u':' + dialog->message();
    return out;
}

inline QString shown(const Client &c)
{
    return c.shownNames().join(u", ");
}

//! A tap on the named control once it takes one, whatever its role; false when it never does.
inline bool tapAny(Client &c, const QString &label)
{
    return c.waitClickable(label, QAccessible::NoRole, 5000) && c.click(label);
}

//! Types into the input the screen reader names, as a user would: a tap, then the keys.
inline bool typeInto(Client &c, const QString &label, const QString &text)
{
    if (!c.waitFor(label, 5000, QAccessible::EditableText) || !c.click(label, QAccessible::EditableText))
        return false;
    for (const QChar ch : text)
        QTest::keyClick(c.window(), ch.toLatin1());
    return true;
}

//! The loading overlay on display, read as the user meets it: its cancel label.
inline bool overlayShown(const Client &c)
{
    return Comp::ML()->isOpen() && c.find(QStringLiteral("取消"), QAccessible::Button) != nullptr;
}

inline bool overlayGone(const Client &c)
{
    return !Comp::ML()->isOpen() && c.find(QStringLiteral("取消"), QAccessible::Button) == nullptr;
}

//! How the screen shows that it waits: the overlay, or the list's busy label in place of its
//! refresh button.
inline bool waiting(const Client &c, Visit v)
{
    if (v == Visit::List)
        return c.find(QStringLiteral("載入中")) != nullptr && c.find(QStringLiteral("重新整理")) == nullptr;
    return overlayShown(c);
}

inline bool doneWaiting(const Client &c, Visit v)
{
    if (v == Visit::List)
        return c.find(QStringLiteral("載入中")) == nullptr && c.find(QStringLiteral("重新整理")) != nullptr &&
               overlayGone(c);
    return overlayGone(c);
}

#define FAULT_VERIFY(cond, c) QVERIFY2(cond, qPrintable(faultvisits::shown(c)))

//! The demo member logged in and the online list loaded, through the home view's routes.
inline void memberOnTheList(Client &c)
{
    QVERIFY(profiletest::logInAsDemo());
    Model::setValue(Model::CON_130);
    Model::setValue(Model::CON_104);
    QTRY_VERIFY(Model::FMS_LIST_DATA().length() > 0);
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_FRAM"));
}

//! The button whose one tap makes the visit's call.
inline QString actButton(Visit v)
{
    switch (v) {
    case Visit::List:
        return QStringLiteral("重新整理");
    case Visit::Profile:
        return QStringLiteral("詳細資料");
    case Visit::Gift:
        return QStringLiteral("確定送禮");
    case Visit::LogIn:
        return QStringLiteral("登入");
    case Visit::Registration:
        return QStringLiteral("送出");
    case Visit::Recovery:
        return QStringLiteral("輸入帳號,查詢密碼");
    case Visit::NameChange:
        return QStringLiteral("會員設定網名");
    case Visit::ContactChange:
        return QStringLiteral("會員修改資料");
    case Visit::PasswordChange:
        return QStringLiteral("會員修改密碼");
    case Visit::AbuseReport:
        return QStringLiteral("下一步");
    }
    return {};
}

//! Brings the client to the point where one tap makes the visit's call.
inline void prepare(Client &c, Visit v)
{
    QVERIFY(profiletest::settled(c));
    switch (v) {
    case Visit::List:
        Model::setValue(Model::CON_104);
        QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_FRAM"));
        FAULT_VERIFY(c.waitFor(QStringLiteral("小雨")), c);
        FAULT_VERIFY(c.waitFor(QStringLiteral("重新整理"), 5000, QAccessible::Button), c);
        break;
    case Visit::Profile:
        Model::setValue(Model::CON_104);
        QTRY_VERIFY(Model::FMS_LIST_DATA().length() > 0);
        // A profile first, and back: the first showing opens no overlay (the screen is made
        // after its request went), every later one waits under it.
        FAULT_VERIFY(profiletest::tap(c, QStringLiteral("Amy")), c);
        FAULT_VERIFY(profiletest::tap(c, QStringLiteral("詳細資料")), c);
        FAULT_VERIFY(c.waitFor(QStringLiteral("Amy個人資料")), c);
        FAULT_VERIFY(profiletest::tap(c, QStringLiteral("返回")), c);
        QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_FRAM"));
        FAULT_VERIFY(profiletest::tap(c, QStringLiteral("小雨")), c);
        FAULT_VERIFY(c.waitFor(QStringLiteral("詳細資料"), 5000, QAccessible::Button), c);
        break;
    case Visit::Gift:
        memberOnTheList(c);
        FAULT_VERIFY(profiletest::tap(c, QStringLiteral("美美")), c);
        FAULT_VERIFY(profiletest::tap(c, QStringLiteral("詳細資料")), c);
        FAULT_VERIFY(c.waitFor(QStringLiteral("美美個人資料")), c);
        FAULT_VERIFY(profiletest::tap(c, QStringLiteral("贈送禮物")), c);
        QTRY_COMPARE(c.home()->state(), QStringLiteral("A_GIFT"));
        FAULT_VERIFY(profiletest::tap(c, QStringLiteral("香水(200點)")), c);
        FAULT_VERIFY(profiletest::tap(c, QStringLiteral("下一步")), c);
        FAULT_VERIFY(c.waitFor(QStringLiteral("確定送禮"), 5000, QAccessible::Button), c);
        break;
    case Visit::LogIn:
        Model::setValue(Model::CON_131);
        FAULT_VERIFY(typeInto(c, QStringLiteral("帳號"), QStringLiteral("demo")), c);
        FAULT_VERIFY(typeInto(c, QStringLiteral("密碼"), QStringLiteral("demo1234")), c);
        FAULT_VERIFY(c.waitFor(QStringLiteral("登入"), 5000, QAccessible::Button), c);
        break;
    case Visit::Registration:
        Model::setValue(Model::CON_135);
        FAULT_VERIFY(typeInto(c, QStringLiteral("帳號"), QStringLiteral("newbie7")), c);
        FAULT_VERIFY(typeInto(c, QStringLiteral("密碼"), QStringLiteral("pass7777")), c);
        FAULT_VERIFY(typeInto(c, QStringLiteral("密碼確認"), QStringLiteral("pass7777")), c);
        FAULT_VERIFY(c.click(QStringLiteral("同意服務條款"), QAccessible::CheckBox), c);
        FAULT_VERIFY(profiletest::tap(c, QStringLiteral("下一步")), c);
        QTRY_COMPARE(c.home()->state(), QStringLiteral("UID_REG2"));
        FAULT_VERIFY(typeInto(c, QStringLiteral("電子郵件"), QStringLiteral("newbie7@example.com")), c);
        FAULT_VERIFY(typeInto(c, QStringLiteral("行動電話"), QStringLiteral("0912777777")), c);
        FAULT_VERIFY(c.waitFor(QStringLiteral("送出"), 5000, QAccessible::Button), c);
        break;
    case Visit::Recovery:
        Model::setValue(Model::CON_109);
        FAULT_VERIFY(typeInto(c, QStringLiteral("請輸入您的帳號"), QStringLiteral("demo")), c);
        FAULT_VERIFY(c.waitFor(QStringLiteral("輸入帳號,查詢密碼"), 5000, QAccessible::Button), c);
        break;
    case Visit::NameChange:
        QVERIFY(member());
        Model::setValue(Model::CON_142);
        FAULT_VERIFY(c.waitFor(QStringLiteral("會員設定網名"), 5000, QAccessible::Button), c);
        break;
    case Visit::ContactChange:
        QVERIFY(member());
        Model::setValue(Model::CON_145);
        FAULT_VERIFY(c.waitFor(QStringLiteral("會員修改資料"), 5000, QAccessible::Button), c);
        break;
    case Visit::PasswordChange:
        QVERIFY(member());
        Model::setValue(Model::CON_117);
        FAULT_VERIFY(typeInto(c, QStringLiteral("舊密碼"), QStringLiteral("demo1234")), c);
        FAULT_VERIFY(typeInto(c, QStringLiteral("新密碼"), QStringLiteral("n3wpass99")), c);
        FAULT_VERIFY(typeInto(c, QStringLiteral("確認密碼"), QStringLiteral("n3wpass99")), c);
        FAULT_VERIFY(c.waitFor(QStringLiteral("會員修改密碼"), 5000, QAccessible::Button), c);
        break;
    case Visit::AbuseReport:
        QVERIFY(member());
        Model::APP->VERSION = QStringLiteral("TULIPA");
        Model::PUT_DATA = QStringLiteral("a1001");
        Model::setValue(Model::CON_127);
        FAULT_VERIFY(c.waitFor(QStringLiteral("此為詐騙帳號"), 5000, QAccessible::CheckBox), c);
        FAULT_VERIFY(c.click(QStringLiteral("此為詐騙帳號"), QAccessible::CheckBox), c);
        FAULT_VERIFY(c.waitFor(QStringLiteral("下一步"), 5000, QAccessible::Button), c);
        break;
    }
    // What the screen asked for as it came is answered, so a fault scripted next meets the
    // visit's own call; and the tap goes where the control rests once it has moved in.
    FAULT_VERIFY(QTest::qWaitFor([] { return REMOTING::callsInFlight() == 0; }, 5000), c);
    FAULT_VERIFY(c.waitClickable(actButton(v), QAccessible::Button, 5000), c);
}

//! The one tap that makes the call.
inline void act(Client &c, Visit v)
{
    const QString button = actButton(v);
    FAULT_VERIFY(c.waitClickable(button, QAccessible::Button, 5000), c);
    FAULT_VERIFY(c.click(button, QAccessible::Button), c);
}

//! Where the user is left once the failure notice is dismissed: nothing was taken as done.
inline void afterFailure(Client &c, Visit v)
{
    switch (v) {
    case Visit::List:
        QCOMPARE(c.home()->state(), QStringLiteral("FMS_FRAM"));
        // What was on the list stays on it.
        FAULT_VERIFY(c.find(QStringLiteral("小雨")), c);
        break;
    case Visit::Profile:
        // A profile that cannot be shown goes back to the list it was asked from.
        QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_FRAM"));
        break;
    case Visit::Gift:
        QCOMPARE(c.home()->state(), QStringLiteral("A_GIFT"));
        QCOMPARE(Model::USER->UP2_AC, 1000.0);
        break;
    case Visit::LogIn:
        QCOMPARE(c.home()->state(), QStringLiteral("UID_LOGON"));
        QCOMPARE(Model::USER->LTYPE, QStringLiteral("U"));
        break;
    case Visit::Registration:
        QCOMPARE(c.home()->state(), QStringLiteral("UID_REG2"));
        QCOMPARE(Model::USER->LTYPE, QStringLiteral("U"));
        break;
    case Visit::Recovery:
        QCOMPARE(c.home()->state(), QStringLiteral("UID_PASSWORD"));
        break;
    case Visit::NameChange:
        QCOMPARE(c.home()->state(), QStringLiteral("UID_UPDATE_NAME"));
        break;
    case Visit::ContactChange:
        QCOMPARE(c.home()->state(), QStringLiteral("UID_UPDATE"));
        break;
    case Visit::PasswordChange:
        QCOMPARE(c.home()->state(), QStringLiteral("UID_UPDATE_PASSWORD"));
        QCOMPARE(Model::USER->UIDPASSWORD, QStringLiteral("demo1234"));
        break;
    case Visit::AbuseReport:
        QCOMPARE(c.home()->state(), QStringLiteral("REPORT_ABUSE"));
        break;
    }
}

//! The same visit tried again from where the failure left the user, with the fault gone: it
//! works, and the screen says so.
inline void retrySucceeds(Client &c, Visit v)
{
    switch (v) {
    case Visit::List:
        act(c, v);
        QTRY_VERIFY(doneWaiting(c, v));
        FAULT_VERIFY(c.waitFor(QStringLiteral("美美")), c);
        break;
    case Visit::Profile:
        FAULT_VERIFY(profiletest::tap(c, QStringLiteral("小雨")), c);
        FAULT_VERIFY(profiletest::tap(c, QStringLiteral("詳細資料")), c);
        FAULT_VERIFY(c.waitFor(QStringLiteral("小雨個人資料")), c);
        QTRY_VERIFY(overlayGone(c));
        QCOMPARE(c.home()->state(), QStringLiteral("A_SHOW"));
        break;
    case Visit::Gift:
        // The choice is made again: a form shown anew starts with none.
        FAULT_VERIFY(profiletest::tap(c, QStringLiteral("香水(200點)")), c);
        FAULT_VERIFY(profiletest::tap(c, QStringLiteral("下一步")), c);
        FAULT_VERIFY(profiletest::tap(c, QStringLiteral("確定送禮")), c);
        FAULT_VERIFY(c.waitFor(QStringLiteral("您贈送禮物已經完成")), c);
        QTRY_COMPARE(c.home()->state(), QStringLiteral("A_SHOW"));
        break;
    case Visit::LogIn:
        act(c, v);
        QTRY_COMPARE_WITH_TIMEOUT(Model::USER->LTYPE, QStringLiteral("UU"), 5000);
        QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
        FAULT_VERIFY(c.waitFor(QStringLiteral("登出帳號")), c);
        QTRY_VERIFY(overlayGone(c));
        break;
    case Visit::Registration:
        act(c, v);
        FAULT_VERIFY(c.waitFor(QStringLiteral("註冊成功")), c);
        QTRY_COMPARE(c.home()->state(), QStringLiteral("UID_UPDATE_NAME"));
        QCOMPARE(Model::USER->LTYPE, QStringLiteral("UU"));
        QVERIFY(overlayGone(c));
        break;
    case Visit::Recovery:
        act(c, v);
        FAULT_VERIFY(c.waitFor(QStringLiteral("您的會員帳號及密碼我們已經寄至您的E-Mail !!")), c);
        QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
        QTRY_VERIFY(overlayGone(c));
        break;
    case Visit::NameChange:
        act(c, v);
        FAULT_VERIFY(c.waitFor(QStringLiteral("設定完成")), c);
        QTRY_VERIFY(overlayGone(c));
        break;
    case Visit::ContactChange:
        act(c, v);
        FAULT_VERIFY(c.waitFor(QStringLiteral("修改完成")), c);
        QTRY_VERIFY(overlayGone(c));
        break;
    case Visit::PasswordChange:
        // The form empties its fields after a failure; they are typed again.
        FAULT_VERIFY(c.waitFor(QStringLiteral("舊密碼"), 5000, QAccessible::EditableText), c);
        if (c.find(QStringLiteral("舊密碼"), QAccessible::EditableText)->text(QAccessible::Value).isEmpty()) {
            FAULT_VERIFY(typeInto(c, QStringLiteral("舊密碼"), QStringLiteral("demo1234")), c);
            FAULT_VERIFY(typeInto(c, QStringLiteral("新密碼"), QStringLiteral("n3wpass99")), c);
            FAULT_VERIFY(typeInto(c, QStringLiteral("確認密碼"), QStringLiteral("n3wpass99")), c);
        }
        act(c, v);
        FAULT_VERIFY(c.waitFor(QStringLiteral("密碼修改完成")), c);
        QTRY_COMPARE(Model::USER->UIDPASSWORD, QStringLiteral("n3wpass99"));
        QTRY_VERIFY(overlayGone(c));
        break;
    case Visit::AbuseReport:
        act(c, v);
        FAULT_VERIFY(c.waitFor(QStringLiteral("您檢舉不當使用已經送出,我們會盡快處理.")), c);
        QTRY_VERIFY(overlayGone(c));
        break;
    }
}

} // namespace faultvisits

Q_DECLARE_METATYPE(faultvisits::Visit)
