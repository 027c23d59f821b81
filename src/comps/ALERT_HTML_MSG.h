// The web-page dialog: made and sized with the others, never opened in this build.
#pragma once

#include "comps/AlertDialog.h"

class ALERT_HTML_MSG : public AlertDialog
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString url READ url NOTIFY urlChanged)

public:
    explicit ALERT_HTML_MSG(QObject *parent = nullptr);

    QString url() const { return m_url; }

    void LOAD_URL(QObject *owner, const QString &address);
    void RESET_URL(const QString &address);
    //! The menu button: back to the main menu, page blanked.
    Q_INVOKABLE void BTN_MENU_CLICK();

Q_SIGNALS:
    void urlChanged();

private:
    void setUrl(const QString &address);
    QString m_url = QStringLiteral("");
};
