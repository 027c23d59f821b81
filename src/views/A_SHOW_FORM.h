// A host's profile with its photo pages and gifts.
#pragma once

#include "views/View.h"

class A_SHOW_FORM : public View
{
    Q_OBJECT
    QML_NAMED_ELEMENT(A_SHOW_FORMController)
    QML_UNCREATABLE("made by the home view")

public:
    explicit A_SHOW_FORM(QObject *parent = nullptr);

    static inline const LANGModel L_TITLE = LANGModel(QStringLiteral("主持人資料"), QStringLiteral("主持人资料"));
};
