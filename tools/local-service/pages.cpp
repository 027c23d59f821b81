// The service's web pages.
#include "pages.h"

namespace localservice {

namespace {

// Escapes the title, which fills both the title tag and the heading, but inserts body as it
// stands, so callers must escape every value they put into body.
QString frame(const QString &title, const QString &body)
{
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-Hant\"><head><meta charset=\"utf-8\">"
                          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                          "<title>%1</title></head><body style=\"font-family:sans-serif;margin:16px\">"
                          "<h1>%1</h1>%2</body></html>\n")
        .arg(title.toHtmlEscaped(), body);
}

// Decodes first and escapes second: "%3Cb%3E" becomes "<b>" and then "&lt;b&gt;". A missing key
// gives an empty string.
QString q(const QUrlQuery &query, const char *name)
{
    return query.queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded).toHtmlEscaped();
}

} // namespace

QByteArray servicePage(const QString &path, const QUrlQuery &query, const ServiceState &state, const QString &base)
{
    Q_UNUSED(base);
    const QString fid = q(query, "FID");
    QString html;
    // Paths match exactly, including case; anything else falls through with html still empty.
    if (path == u"/APK/APP/pay.phtml") {
        const QString who = q(query, "NICKNAME");
        QString member = QStringLiteral("（未登入）");
        // Looks up the unescaped nickname, since "A&B" escaped to "A&amp;B" would no longer match
        // the member; the escaped who is only for display.
        if (const auto m = state.memberByNickname(query.queryItemValue(QStringLiteral("NICKNAME"), QUrl::FullyDecoded)))
            member = who + QStringLiteral("，目前點數：") + QString::number(m->points);
        // The three-argument arg() substitutes in one pass, so a "%2" inside a nickname stays
        // text.
        html = frame(QStringLiteral("購買點數"),
                     QStringLiteral("<p id=\"member\">%1</p><p>推廣編號 <span id=\"fid\">%2</span>，版本 "
                                    "<span id=\"ver\">%3</span></p><ul><li>100 點</li><li>300 點</li>"
                                    "<li>500 點</li></ul>")
                         .arg(member, fid, q(query, "VER")));
    } else if (path == u"/APK/APP/rule.phtml") {
        html = frame(QStringLiteral("服務條款"),
                     QStringLiteral("<p>使用本服務即表示您同意遵守本條款。</p><p id=\"fid\">%1</p>").arg(fid));
    } else if (path == u"/APK/APP/app.phtml") {
        html = frame(QStringLiteral("使用說明"),
                     QStringLiteral("<p>選擇主播，點「視訊聊天」進入聊天室。</p><p id=\"fid\">%1</p>").arg(fid));
    } else if (path == u"/APK/APP/install.phtml") {
        html = frame(QStringLiteral("下載新版本"), QStringLiteral("<p>最新版本已可下載。</p>"));
    } else if (path == u"/") {
        html = frame(QStringLiteral("視訊聊天"), QStringLiteral("<p id=\"fid\">%1</p>").arg(fid));
    }
    // An unmatched path yields an empty array, the caller's sign that there is no page.
    return html.toUtf8();
}

} // namespace localservice
