// The member-data hub.
#pragma once

#include "views/View.h"

class UID_SETUP_FORM : public View
{
    Q_OBJECT
    QML_NAMED_ELEMENT(UID_SETUP_FORMController)
    QML_UNCREATABLE("made by the home view")

public:
    explicit UID_SETUP_FORM(QObject *parent = nullptr);

    static inline const LANGModel L_TITLE = LANGModel(QStringLiteral("會員資料"), QStringLiteral("会员资料"));
};
