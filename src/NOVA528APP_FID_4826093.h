// The application: sets the device language, the constants of this build, and fires the start signal.
#pragma once

#include <QObject>
#include <QString>

class QQmlApplicationEngine;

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

    //! Maps a platform locale name onto "en", "zh-TW" or "zh-CN"; other languages keep their code.
    static QString normaliseLanguage(const QString &bcp47);

private:
    QQmlApplicationEngine *m_engine = nullptr;
};
