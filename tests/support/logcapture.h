// Every line the client's log categories write while one of these lives, with all of them turned on.
#pragma once

#include <QLoggingCategory>
#include <QMutex>
#include <QStringList>

namespace support {

//! Turns every category of the client and the local service on, at every level, and keeps each
//! line as "category: text"; the lines still go on to the handler that was there before.
class LogCapture
{
public:
    LogCapture()
    {
        s_self = this;
        QLoggingCategory::setFilterRules(QStringLiteral("nova.*=true"));
        m_previous = qInstallMessageHandler(&LogCapture::handler);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
        s_self = nullptr;
    }
    QStringList lines() const
    {
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }
    //! The lines of one category.
    QStringList of(const QString &category) const { return lines().filter(category + u": "); }
    //! The lines of one category written as warnings.
    QStringList warningsOf(const QString &category) const
    {
        QMutexLocker lock(&m_mutex);
        QStringList out;
        const QString prefix = category + u": ";
        for (qsizetype i = 0; i < m_lines.size(); ++i)
            if (m_types.at(i) == QtWarningMsg && m_lines.at(i).startsWith(prefix))
                out << m_lines.at(i);
        return out;
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
    {
        if (LogCapture *self = s_self) {
            QMutexLocker lock(&self->m_mutex);
            self->m_lines << QString::fromUtf8(ctx.category ? ctx.category : "default") + u": " + msg;
            self->m_types << type;
        }
        if (s_self && s_self->m_previous)
            s_self->m_previous(type, ctx, msg);
    }
    static inline LogCapture *s_self = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_lines;
    QList<QtMsgType> m_types; // one a line
};

} // namespace support
