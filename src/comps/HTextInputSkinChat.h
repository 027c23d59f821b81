// What the chat input's skin decides: the prompt hidden while typing, its size and border by density.
#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class HTextInputSkinChat : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(HTextInputSkinChatLogic)
    Q_PROPERTY(QString prompt READ prompt WRITE setPrompt NOTIFY promptChanged)
    Q_PROPERTY(bool focused READ focused WRITE setFocused NOTIFY focusedChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY sizeChanged)
    Q_PROPERTY(int maxChars READ maxChars WRITE setMaxChars NOTIFY sizeChanged)
    Q_PROPERTY(int density READ density WRITE setDensity NOTIFY sizeChanged)
    Q_PROPERTY(QString borderSource READ borderSource NOTIFY sizeChanged)
    Q_PROPERTY(int borderThickness READ borderThickness NOTIFY sizeChanged)
    Q_PROPERTY(int defaultWidth READ defaultWidth NOTIFY sizeChanged)
    Q_PROPERTY(qreal measuredWidth READ measuredWidth NOTIFY sizeChanged)
    Q_PROPERTY(qreal measuredHeight READ measuredHeight NOTIFY sizeChanged)
    Q_PROPERTY(int paddingLeft READ paddingLeft CONSTANT)
    Q_PROPERTY(int paddingRight READ paddingRight CONSTANT)
    Q_PROPERTY(int paddingTop READ paddingTop CONSTANT)
    Q_PROPERTY(int paddingBottom READ paddingBottom CONSTANT)

public:
    explicit HTextInputSkinChat(QObject *parent = nullptr) : QObject(parent) {}

    //! The hint shown while the input is empty; empty while the input has focus.
    QString prompt() const { return m_prompt; }
    void setPrompt(const QString &prompt);
    bool focused() const { return m_focused; }
    //! A focus gain keeps the prompt and blanks it; the loss puts the kept one back.
    void setFocused(bool focused);

    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    int maxChars() const { return m_maxChars; }
    void setMaxChars(int n);
    //! The application's layout density; this application lays out at 160.
    int density() const { return m_density; }
    void setDensity(int dpi);

    QString borderSource() const;
    int borderThickness() const { return m_density == 320 ? 2 : 1; }
    int defaultWidth() const { return m_density == 320 ? 600 : m_density == 240 ? 440 : 300; }
    qreal measuredWidth() const;
    qreal measuredHeight() const;

    int paddingLeft() const { return 5; }
    int paddingRight() const { return 5; }
    int paddingTop() const { return 4; }
    int paddingBottom() const { return 4; }
    //! The text field's own fixed allowance beyond its characters.
    static constexpr int fieldAllowance = 4;

Q_SIGNALS:
    void promptChanged();
    void focusedChanged();
    void sizeChanged();

private:
    QString m_prompt = QStringLiteral("");
    QString m_kept = QStringLiteral("");
    bool m_focused = false;
    QFont m_font;
    int m_maxChars = 0;
    int m_density = 160;
};
