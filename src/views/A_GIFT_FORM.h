// The gift form.
#pragma once

#include "views/View.h"

class A_GIFT_FORM : public View
{
    Q_OBJECT
    QML_NAMED_ELEMENT(A_GIFT_FORMController)
    QML_UNCREATABLE("made by the home view")

public:
    explicit A_GIFT_FORM(QObject *parent = nullptr);

    static inline const LANGModel L_TITLE = LANGModel(QStringLiteral("贈送禮物"), QStringLiteral("赠送礼物"));
};
