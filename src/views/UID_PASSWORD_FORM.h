// Password recovery by account or e-mail.
#pragma once

#include "views/View.h"

class UID_PASSWORD_FORM : public View
{
    Q_OBJECT
    QML_NAMED_ELEMENT(UID_PASSWORD_FORMController)
    QML_UNCREATABLE("made by the home view")

public:
    explicit UID_PASSWORD_FORM(QObject *parent = nullptr);

    static inline const LANGModel L_TITLE = LANGModel(QStringLiteral("忘記密碼"), QStringLiteral("忘记密码"));
};
