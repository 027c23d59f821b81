// The engine's view of the web page screen: it loads what its adapter asks and tells it what the
// page does. Nothing here decides; the page's screen does.
import QtQuick
import QtWebEngine

WebEngineView {
    id: view
    objectName: "WEB_VIEW"
    focus: true
    property QtObject web: null

    // Every address the page moves to is heard (the page's "Location:" links among them); the
    // adapter says which the engine may follow, so it never hands one to another program itself.
    settings.unknownUrlSchemePolicy: WebEngineSettings.AllowAllUnknownUrlSchemes
    settings.javascriptCanOpenWindows: false
    Accessible.role: Accessible.Document
    Accessible.name: title

    onWebChanged: if (web) url = web.url

    Connections {
        target: view.web
        function onLoadRequested(address) { view.url = address }
    }
    onNavigationRequested: function(request) {
        if (view.web.reportNavigation(request.url, request.isMainFrame
                                      && request.navigationType !== WebEngineNavigationRequest.TypedNavigation))
            request.accept()
        else
            request.reject()
    }
    onLoadingChanged: function(info) {
        if (info.status === WebEngineLoadingInfo.LoadSucceededStatus)
            view.web.reportLoaded(info.url, true, "")
        else if (info.status === WebEngineLoadingInfo.LoadFailedStatus)
            view.web.reportLoaded(info.url, false, info.errorString)
    }
}
