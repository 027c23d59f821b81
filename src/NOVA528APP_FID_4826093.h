// The application: sets the device language, the constants of this build, and fires the start signal.
#pragma once

#include <QColor>
#include <QLocale>
#include <QObject>
#include <QString>

class QQmlApplicationEngine;
class NOVA528APP_HOME;

class NOVA528APP_FID_4826093 : public QObject
{
    Q_OBJECT

public:
    explicit NOVA528APP_FID_4826093(QObject *parent = nullptr);
    ~NOVA528APP_FID_4826093() override;

    //! The application's initialise event: records the device language.
    void initialize();
    //! The application's creation-complete event: the build constants in their order, then ACT_280.
    void creationComplete();
    //! Runs the whole start-up and, when withWindow, shows the root window.
    void start(bool withWindow = true);

    QQmlApplicationEngine *engine() const { return m_engine; }
    NOVA528APP_HOME *home() const { return m_home; }

    //! Maps a device locale onto "en", "zh-TW" or "zh-CN": any English is "en"; Chinese in the
    //! Simplified script (mainland, Singapore, plain "zh") is "zh-CN"; Chinese in the Traditional
    //! script (Taiwan, Hong Kong, Macao) is "zh-TW". Other languages keep their code, which the
    //! texts then show in Traditional Chinese; the C locale names no language and gives "zh-TW".
    static QString normaliseLanguage(const QLocale &locale);
    static QString normaliseLanguage(const QString &name) { return normaliseLanguage(QLocale(name)); }

    //! What the window's graphics must be before the QGuiApplication exists: the in-app web page's
    //! engine shares the window's OpenGL context. The engine itself is loaded with the first page,
    //! not linked in, so a start that opens no page pays nothing for it. On Linux the engine is also
    //! told here to hand a page's content to a screen reader.
    static void prepareGraphics();

    //! Points a test's client at a local service on a free port: web and gateway host, photo host
    //! and the network monitor's probe address, used in place of the build's. Empty restores them.
    static void setServiceForTest(const QString &webHost, const QString &photoHost, const QString &probeUrl);
    static QString webHost();
    static QString photoHost();
    static QString probeUrl();

    // Settings of the application itself.
    static constexpr int LAYOUT_DPI = 160;
    static inline const QString SPLASH_SCALE_MODE = QStringLiteral("zoom");
    static inline const QColor BACKGROUND_COLOR = QColor(0, 0, 0);

private:
    QQmlApplicationEngine *m_engine = nullptr;
    NOVA528APP_HOME *m_home = nullptr;
    bool m_created = false;
};
