// The loading overlay: a busy indicator over the dimmed screen, and a cancel label.
#pragma once

#include "comps/AlertDialog.h"

class MobileLoading : public AlertDialog
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool LOADING READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString cancelLabel READ cancelLabel CONSTANT)
    Q_PROPERTY(QString readerName READ readerName CONSTANT)

public:
    explicit MobileLoading(QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    void setLoading(bool on);
    QString cancelLabel() const { return L_001.GET(); }
    //! What a screen reader announces the overlay by. It shows no title, so this is the wait text
    //! the web page screen shows while its page loads.
    QString readerName() const { return L_READER.GET(); }

    //! The cancel label: takes the overlay away and nothing else; the request goes on.
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void loadingChanged();

private:
    bool m_loading = false;
    static inline const LANGModel L_001 =
        langText(QStringLiteral("取消"), QStringLiteral("取消"), QStringLiteral("Cancel"));
    static inline const LANGModel L_READER =
        langText(QStringLiteral("資料載入中請稍後.."), QStringLiteral("数据加载中请稍后.."));
};
