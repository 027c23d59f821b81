// The chat input skin's prompt handling and measured size.
#include "comps/HTextInputSkinChat.h"

#include <QFontMetricsF>

void HTextInputSkinChat::setPrompt(const QString &prompt)
{
    if (prompt == m_prompt)
        return;
    m_prompt = prompt;
    Q_EMIT promptChanged();
}

void HTextInputSkinChat::setFocused(bool focused)
{
    if (focused == m_focused)
        return;
    m_focused = focused;
    if (focused) {
        // The prompt has to be stored before setPrompt() overwrites it, since the loss of focus
        // restores it from m_kept alone.
        m_kept = m_prompt;
        setPrompt(QStringLiteral(""));
    } else {
        setPrompt(m_kept);
    }
    Q_EMIT focusedChanged();
}

void HTextInputSkinChat::setFont(const QFont &font)
{
    if (font == m_font)
        return;
    m_font = font;
    Q_EMIT sizeChanged();
}

void HTextInputSkinChat::setMaxChars(int n)
{
    if (n == m_maxChars)
        return;
    m_maxChars = n;
    Q_EMIT sizeChanged();
}

void HTextInputSkinChat::setDensity(int dpi)
{
    if (dpi == m_density)
        return;
    m_density = dpi;
    Q_EMIT sizeChanged();
}

QString HTextInputSkinChat::borderSource() const
{
    // Border files are picked for 160, 240 and 320; any other density, such as 480, falls back to
    // the 160 one.
    const int d = m_density == 320 || m_density == 240 ? m_density : 160;
    return u"qrc:/Nova/icons/textinput/HTextInput_border_chat" + QString::number(d) + u".svg";
}

qreal HTextInputSkinChat::measuredWidth() const
{
    if (m_maxChars <= 0)
        return defaultWidth();
    // pixelSize() is -1 for a font sized in points, so the point size stands in then.
    const qreal size = m_font.pixelSize() > 0 ? m_font.pixelSize() : m_font.pointSizeF();
    // 16 pixels and 20 characters give 14 * 20 + 5 + 5 + 4 = 294; sizes under 3 count as 1 per
    // character.
    return qMax<qreal>(1, size - 2) * m_maxChars + paddingLeft() + paddingRight() + fieldAllowance;
}

qreal HTextInputSkinChat::measuredHeight() const
{
    const QFontMetricsF fm(m_font);
    return fm.boundingRect(QStringLiteral("Wj")).height() + paddingTop() + paddingBottom();
}
