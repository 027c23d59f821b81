// A web page of the service in the in-app web view.
#pragma once

#include "views/View.h"

#include <QRect>
#include <QUrl>

namespace web {
class WebView;
}

class APP_HTML : public View
{
    Q_OBJECT
    QML_NAMED_ELEMENT(APP_HTMLController)
    QML_UNCREATABLE("made by the home view")
    //! The page's web view; the QML makes the engine's view for it once a page is asked for.
    Q_PROPERTY(QObject *web READ webObject CONSTANT)
    //! "hidden", "loading" or "shown": where the web view stands.
    Q_PROPERTY(QString pageState READ pageState NOTIFY pageStateChanged)
    //! Height of the screen's area under the action bar, in layout units (the QML reports it).
    Q_PROPERTY(int areaHeight READ areaHeight WRITE setAreaHeight NOTIFY areaChanged)

public:
    explicit APP_HTML(QObject *parent = nullptr);
    ~APP_HTML() override;

    web::WebView *web() const { return m_web; }
    QObject *webObject() const;
    QString title() const override { return m_title; }
    bool keepsAwake() const override { return true; }
    QString pageState() const;

    int areaHeight() const { return m_areaHeight; }
    void setAreaHeight(int h);
    //! The device's density over the layout's 160; tests set their own.
    void setDensityRatioForTest(qreal k) { m_densityForTest = k; }
    //! The title the current page takes once it has loaded.
    QString TITLE_MSG() const { return m_titleMsg; }
    int W() const { return m_W; }
    int H() const { return m_H; }

    //! The page's area: the whole device width and the area under the action bar, in device pixels.
    static QRect viewportFor(int W, int H, int h, qreal k);

    void Handler_CON(const QString &key);
    void Handler_ACT(const QString &key);
    void LOAD_URL(const QUrl &address);
    //! Back: the blank page, the view off the display, then back through the home view.
    void back() override;
    void RESET_URL(const QUrl &address);
    void onLocationChanging(const QString &location);
    void handleLoad();
    void onError();

    static inline const LANGModel AS_001 =
        LANGModel(QStringLiteral("資料載入中請稍後.."), QStringLiteral("数据加载中请稍后.."));
    static inline const LANGModel AS_002 =
        LANGModel(QStringLiteral("資料載入中請稍後.."), QStringLiteral("数据加载中请稍后.."));
    static inline const LANGModel AS_003 =
        LANGModel(QStringLiteral("資料載入中請稍後.."), QStringLiteral("数据加载中请稍后.."));
    static inline const LANGModel AS_004 = LANGModel(QStringLiteral("服務條款"), QStringLiteral("服务条款"));

Q_SIGNALS:
    void pageStateChanged();
    void areaChanged();

private:
    void setTitle(const QString &title);
    void recordScreen();
    qreal densityRatio() const;
    void hide();

    web::WebView *m_web = nullptr;
    QString m_title = QStringLiteral("");
    QString m_titleMsg = QStringLiteral("");
    int m_W = 0;
    int m_H = 0;
    int m_areaHeight = 0;
    qreal m_densityForTest = 0;
};
