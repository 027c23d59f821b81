// Registration, step 1: account and password.
#pragma once

#include "views/View.h"

class UID_REG1_FORM : public View
{
    Q_OBJECT
    QML_NAMED_ELEMENT(UID_REG1_FORMController)
    QML_UNCREATABLE("made by the home view")

public:
    explicit UID_REG1_FORM(QObject *parent = nullptr);

    static inline const LANGModel L_TITLE = LANGModel(QStringLiteral("會員註冊"), QStringLiteral("会员注册"));
};
