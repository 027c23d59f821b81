// The display name and sex form.
#pragma once

#include "views/View.h"

class UID_UPDATE_NAME_FORM : public View
{
    Q_OBJECT
    QML_NAMED_ELEMENT(UID_UPDATE_NAME_FORMController)
    QML_UNCREATABLE("made by the home view")

public:
    explicit UID_UPDATE_NAME_FORM(QObject *parent = nullptr);

    static inline const LANGModel L_TITLE = LANGModel(QStringLiteral("修改暱稱/性別"), QStringLiteral("修改昵称/性别"));
};
