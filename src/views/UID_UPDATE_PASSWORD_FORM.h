// The password change form.
#pragma once

#include "views/View.h"

class UID_UPDATE_PASSWORD_FORM : public View
{
    Q_OBJECT
    QML_NAMED_ELEMENT(UID_UPDATE_PASSWORD_FORMController)
    QML_UNCREATABLE("made by the home view")

public:
    explicit UID_UPDATE_PASSWORD_FORM(QObject *parent = nullptr);

    static inline const LANGModel L_TITLE = LANGModel(QStringLiteral("修改密碼"), QStringLiteral("修改密码"));
};
