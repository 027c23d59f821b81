/*
 * Builds the chat log as list rows, each holding a line's kind, its rich text and its plain text.
 * R1() drops lines from filtered names, cuts and renders the rest, appends a row, trims the oldest
 * ones at the limit and starts a one-shot timer. When that fires, UPDATE() asks the view to scroll
 * to the end, provided auto-scroll is on; moved() turns that on or off from the positions the view
 * reports. m_number counts the lines without the top band, so it must change along with m_rows.
 */
#include "comps/WEBVIEW_RICHTEXT.h"

#include "comps/ServerText.h"
#include "model/Model.h"
#include "model/UserModel.h"

#include <QRegularExpression>
#include <QTime>

namespace {

QString esc(const QString &field)
{
    return field.toHtmlEscaped();
}

// Escapes nothing itself: the text must already have been through esc(), and the colour must be a
// constant or a colourOf() result. This also lets one run be nested in another.
QString run(const QString &colour, const QString &escapedText)
{
    return u"<span style=\"color:" + colour + u"\">" + escapedText + u"</span>";
}

QString stamp(const QString &time)
{
    return u" <span style=\"font-size:9px; color:#999999\">" + esc(time) + u"</span>";
}

QString nameColour(const QString &sex)
{
    return sex == u"1" ? QStringLiteral("#0000CC") : QStringLiteral("#CC0099");
}

// Spaces a server put in a line are shown as sent, not folded.
QString block(const QString &inner)
{
    return u"<div style=\"white-space:pre-wrap\">" + inner + u"</div>";
}

QString kindOf(const QString &ltime)
{
    // LTIME doubles as a type code: these five values mark special lines, and anything else,
    // "12:30:05" or an empty string, is an ordinary say line whose LTIME is its time.
    static const QStringList codes{QStringLiteral("9"), QStringLiteral("0"), QStringLiteral("-1"), QStringLiteral("1"),
                                   QStringLiteral("99")};
    return codes.contains(ltime) ? ltime : QStringLiteral("say");
}

} // namespace

WEBVIEW_RICHTEXT::WEBVIEW_RICHTEXT(QObject *parent) : QAbstractListModel(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(SCROLL_DELAY_MS);
    connect(&m_timer, &QTimer::timeout, this, &WEBVIEW_RICHTEXT::UPDATE);
    // The band at the very top, there until the log is first emptied.
    m_rows.append({QStringLiteral("top"), QString(), QString(), {}});
}

QString WEBVIEW_RICHTEXT::LTIME_RETURN()
{
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
}

SayModel WEBVIEW_RICHTEXT::bounded(const SayModel &line)
{
    SayModel b = line;
    b.SAY = ServerText::cut(line.SAY, ServerText::kSay);
    for (QString *f : {&b.LTIME, &b.SEX, &b.NAME, &b.COLOR, &b.TONAME})
        *f = ServerText::cut(*f, ServerText::kField);
    return b;
}

QString WEBVIEW_RICHTEXT::colourOf(const QString &text)
{
    // "ff8800" becomes "#FF8800"; "red" gives an empty string, and markup() then leaves the words
    // uncoloured.
    static const QRegularExpression hex(QStringLiteral("^#?([0-9A-Fa-f]{6})$"));
    const QRegularExpressionMatch m = hex.match(text);
    return m.hasMatch() ? u'#' + m.captured(1).toUpper() : QString();
}

QString WEBVIEW_RICHTEXT::markup(const SayModel &l, const QString &now)
{
    const QString kind = kindOf(l.LTIME);
    const QString prefix = esc(L_MSG.GET());
    if (kind == u"9")
        return block(run(QStringLiteral("#CC6600"), prefix + esc(l.SAY)) + stamp(now));
    if (kind == u"0")
        return block(run(QStringLiteral("#666666"), prefix + esc(l.SAY)) + stamp(now));
    if (kind == u"-1")
        return block(run(QStringLiteral("#999999"), prefix + u' ' + esc(l.NAME) + esc(L_LEFT.GET())) + stamp(now));
    // The name's own colour is a span nested inside the grey one.
    if (kind == u"1")
        return block(run(QStringLiteral("#666666"), prefix + run(nameColour(l.SEX), esc(l.NAME)) + esc(L_JOIN.GET())) +
                     stamp(now));
    if (kind == u"99")
        return QStringLiteral("<br>").repeated(13);
    const QString colour = colourOf(l.COLOR);
    const QString say = colour.isEmpty() ? esc(l.SAY) : run(colour, esc(l.SAY));
    return block(run(nameColour(l.SEX), esc(l.NAME)) + u" &gt; " + esc(l.TONAME) + u" : " + say +
                 (l.LTIME.isEmpty() ? QString() : stamp(l.LTIME)));
}

// Follows the same branches as markup(), so a new kind has to be added to both; nothing is escaped
// because this is not rich text.
QString WEBVIEW_RICHTEXT::plain(const SayModel &l, const QString &now)
{
    const QString kind = kindOf(l.LTIME);
    const QString prefix = L_MSG.GET();
    if (kind == u"9" || kind == u"0")
        return prefix + l.SAY + u' ' + now;
    if (kind == u"-1")
        return prefix + u' ' + l.NAME + L_LEFT.GET() + u' ' + now;
    if (kind == u"1")
        return prefix + l.NAME + L_JOIN.GET() + u' ' + now;
    if (kind == u"99")
        return QString();
    return l.NAME + u" > " + l.TONAME + u" : " + l.SAY + (l.LTIME.isEmpty() ? QString() : u' ' + l.LTIME);
}

void WEBVIEW_RICHTEXT::R1(FmsModel *, const SayPtr &line)
{
    if (!line)
        return;
    if (Model::USER && Model::USER->FILTER.contains(line->NAME))
        return;
    const QString now = LTIME_RETURN();
    const SayModel shown = bounded(*line);
    const int at = int(m_rows.size());
    beginInsertRows({}, at, at);
    // The row keeps the caller's pointer, not the cut copy, because remove() finds a line by
    // identity.
    m_rows.append({kindOf(shown.LTIME), markup(shown, now), plain(shown, now), line});
    endInsertRows();
    ++m_number;
    // The 250th line takes the count back to 200: with the band at row 0, rows 1 to 50 go, without
    // it rows 0 to 49.
    if (m_number >= MAX_LINES) {
        // The top band, while there, stays above the lines.
        const int first = (!m_rows.isEmpty() && m_rows.first().kind == u"top") ? 1 : 0;
        beginRemoveRows({}, first, first + TRIM_LINES - 1);
        m_rows.remove(first, TRIM_LINES);
        endRemoveRows();
        m_number -= TRIM_LINES;
    }
    Q_EMIT numberChanged();
    // A running timer is not restarted, so a steady stream of lines cannot keep putting the scroll
    // off; a burst shares one.
    if (!m_timer.isActive())
        m_timer.start();
}

bool WEBVIEW_RICHTEXT::remove(const SayPtr &line)
{
    for (int i = 0; i < m_rows.size(); ++i) {
        // The top band has no source; the null check keeps a null argument from matching and
        // removing it.
        if (m_rows.at(i).source && m_rows.at(i).source == line) {
            beginRemoveRows({}, i, i);
            m_rows.remove(i);
            endRemoveRows();
            --m_number;
            Q_EMIT numberChanged();
            return true;
        }
    }
    return false;
}

void WEBVIEW_RICHTEXT::RESET()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
    m_number = 0;
    Q_EMIT numberChanged();
    // An emptied list is at its bottom, whether or not the view reports a move.
    setAutoScroll(true);
}

void WEBVIEW_RICHTEXT::UPDATE()
{
    if (m_autoScroll)
        Q_EMIT scrollToEnd();
}

void WEBVIEW_RICHTEXT::moved(qreal contentY, qreal visibleHeight, qreal contentHeight, bool byUser)
{
    // The half pixel absorbs rounding: 600 + 400 against 1000.3 still counts as the bottom. A move
    // away from it without byUser leaves auto-scroll as it was.
    const bool atBottom = contentY + visibleHeight >= contentHeight - 0.5;
    if (atBottom)
        setAutoScroll(true);
    else if (byUser)
        setAutoScroll(false);
}

void WEBVIEW_RICHTEXT::setAutoScroll(bool on)
{
    if (m_autoScroll == on)
        return;
    m_autoScroll = on;
    Q_EMIT autoScrollChanged();
}

int WEBVIEW_RICHTEXT::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant WEBVIEW_RICHTEXT::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &r = m_rows.at(index.row());
    switch (role) {
    case KindRole:
        return r.kind;
    case MarkupRole:
        return r.markup;
    case PlainRole:
        return r.plain;
    case RuleRole:
        return r.kind != u"top";
    default:
        return {};
    }
}

QHash<int, QByteArray> WEBVIEW_RICHTEXT::roleNames() const
{
    return {{KindRole, "kind"}, {MarkupRole, "markup"}, {PlainRole, "plain"}, {RuleRole, "rule"}};
}
