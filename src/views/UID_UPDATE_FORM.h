// The e-mail and phone form.
#pragma once

#include "views/View.h"

class UID_UPDATE_FORM : public View
{
    Q_OBJECT
    QML_NAMED_ELEMENT(UID_UPDATE_FORMController)
    QML_UNCREATABLE("made by the home view")

public:
    explicit UID_UPDATE_FORM(QObject *parent = nullptr);

    static inline const LANGModel L_TITLE = LANGModel(QStringLiteral("修改E-MAIL/電話"), QStringLiteral("修改E-MAIL/电话"));
};
