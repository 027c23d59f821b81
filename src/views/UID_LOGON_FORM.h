// The log-in form.
#pragma once

#include "views/View.h"

class UID_LOGON_FORM : public View
{
    Q_OBJECT
    QML_NAMED_ELEMENT(UID_LOGON_FORMController)
    QML_UNCREATABLE("made by the home view")

public:
    explicit UID_LOGON_FORM(QObject *parent = nullptr);

    static inline const LANGModel L_TITLE = LANGModel(QStringLiteral("會員登入"), QStringLiteral("会员登入"));
};
