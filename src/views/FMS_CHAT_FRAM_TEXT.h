// The texts and conversions that more than one of the room's files uses: the log-in refusals the
// connection and the billing messages both report, the one-to-many price, the wait for a picture.
#pragma once

#include "model/Convert.h"
#include "model/LANGModel.h"

#include <QString>
#include <QVariant>

namespace fmschat {

inline const LANGModel T_VIDEO_WAIT(QStringLiteral("主持人視訊準備中"), QStringLiteral("主持人视讯准备中"));

// A log-in in the room refused: the connection's rejection and the billing messages word it alike.
inline const LANGModel T_203_2(QStringLiteral("會員登入失敗：帳號密碼錯誤請重新輸入。"),
                               QStringLiteral("会员登入失败：账号密码错误请重新输入。"));
inline const LANGModel T_203_3(QStringLiteral("會員登入失敗：帳號重覆登入"),
                               QStringLiteral("会员登入失败：账号重复登入"));
inline const LANGModel T_203_4(QStringLiteral("會員登入失敗：〔匿稱重覆〕請重新進入聊天室包廂。"),
                               QStringLiteral("会员登入失败：〔匿称重复〕请重新进入聊天室包厢。"));
inline const LANGModel T_203_5A(QStringLiteral("會員登入失敗：〔連線編號 "),
                                QStringLiteral("会员登入失败：〔联机编号 "));
inline const LANGModel T_203_6A(QStringLiteral("登入失敗：〔線上人數已達"), QStringLiteral("登入失败：〔在线人数已达"));
inline const LANGModel T_203_6B(QStringLiteral("人限制〕請重新進入聊天室包廂。"),
                                QStringLiteral("人限制〕请重新进入聊天室包厢。"));
inline const LANGModel T_203_200A(QStringLiteral("主持人 "), QStringLiteral("主持人 "));

// The one-to-many price, asked for by its button or by the join after a pay prompt.
inline const LANGModel T_PRICE2(QStringLiteral("和主持人[一對多]每分鐘"), QStringLiteral("和主持人[一对多]每分钟"));
inline const LANGModel T_POINT(QStringLiteral("點"), QStringLiteral("点"));

inline QString num(double v)
{
    return Convert::numberInFull(v);
}

inline QString text(const QVariant &v)
{
    return v.isValid() && !v.isNull() ? Convert::toText(v) : QString();
}

} // namespace fmschat
