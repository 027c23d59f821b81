// A web page of the service in the in-app web view.
#pragma once

#include "views/View.h"

class APP_HTML : public View
{
    Q_OBJECT
    QML_NAMED_ELEMENT(APP_HTMLController)
    QML_UNCREATABLE("made by the home view")

public:
    explicit APP_HTML(QObject *parent = nullptr);

    static inline const LANGModel L_TITLE = LANGModel(QStringLiteral(""), QStringLiteral(""));
};
