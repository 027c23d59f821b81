// The room's chat log: one styled block per line, newest last, trimmed to a bounded length.
#pragma once

#include "model/LANGModel.h"
#include "model/SayModel.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class FmsModel;

//! A list model of finished line records (not a web view). Every field a server sent is escaped
//! before it goes into the block's markup, so no field can restyle or restructure a line.
//!
//! The QML ListView reports its scroll position through moved() and scrolls to the end on
//! scrollToEnd(); the log decides when, so it runs the same with no QML loaded.
class WEBVIEW_RICHTEXT : public QAbstractListModel
{
    Q_OBJECT
    QML_NAMED_ELEMENT(WEBVIEW_RICHTEXTLog)
    QML_UNCREATABLE("held by the room")
    Q_PROPERTY(int NUMBER READ number NOTIFY numberChanged)
    Q_PROPERTY(bool SCROLL_B READ autoScroll NOTIFY autoScrollChanged)

public:
    enum Role
    {
        KindRole = Qt::UserRole + 1, //!< "top", "9", "0", "-1", "1", "99" or "say"
        MarkupRole,                  //!< the block's rich text, fields escaped
        PlainRole,                   //!< the same line as plain text, for screen readers
        RuleRole,                    //!< whether a rule stands above the block
    };

    explicit WEBVIEW_RICHTEXT(QObject *parent = nullptr);

    static constexpr int MAX_LINES = 250;
    static constexpr int TRIM_LINES = 50;
    static constexpr int SCROLL_DELAY_MS = 700;
    static constexpr int SYSTEM_FONT_SIZE = 15;

    //! Adds one line; room is not read.
    void R1(FmsModel *room, const SayPtr &line);
    //! Takes one line out again (a line that turned out not to have been sent); false when gone.
    bool remove(const SayPtr &line);
    void RESET();
    void UPDATE();
    static QString LTIME_RETURN();

    int number() const { return m_number; }
    bool autoScroll() const { return m_autoScroll; }
    bool scrollPending() const { return m_timer.isActive(); }

    //! The list's vertical position changed. byUser: the user moves it (a drag, the wheel, the
    //! scroll bar); a move of the user's away from the bottom holds the list where it is left.
    Q_INVOKABLE void moved(qreal contentY, qreal visibleHeight, qreal contentHeight, bool byUser);

    //! The text block of a line as the list shows it (tests, the screen reader's text).
    static QString markup(const SayModel &line, const QString &now);
    static QString plain(const SayModel &line, const QString &now);
    //! The line as the log lays it out: each field cut to a length no person writes.
    static SayModel bounded(const SayModel &line);
    //! "#RRGGBB" for six hex digits with or without "#", else empty.
    static QString colourOf(const QString &text);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    static inline const LANGModel L_MSG = LANGModel(QStringLiteral("訊息 : "), QStringLiteral("讯息 : "));
    static inline const LANGModel L_LEFT = LANGModel(QStringLiteral(" 離開聊天室"), QStringLiteral(" 离开聊天室"));
    static inline const LANGModel L_JOIN = LANGModel(QStringLiteral(" 進入聊天室"), QStringLiteral(" 进入聊天室"));

Q_SIGNALS:
    void numberChanged();
    void autoScrollChanged();
    //! The list should show its newest line now.
    void scrollToEnd();

private:
    struct Row
    {
        QString kind;
        QString markup;
        QString plain;
        SayPtr source;
    };
    void setAutoScroll(bool on);

    QList<Row> m_rows;
    int m_number = 0;
    bool m_autoScroll = true;
    QTimer m_timer;
};
