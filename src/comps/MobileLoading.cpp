// The loading overlay's busy indicator and cancel label.
#include "comps/MobileLoading.h"

MobileLoading::MobileLoading(QObject *parent) : AlertDialog(nullptr, 0, false, parent)
{
    // Escape is the cancel label, always shown: it only hides the overlay.
    setEscape([this] { cancel(); });
}

void MobileLoading::setLoading(bool on)
{
    if (m_loading == on)
        return;
    m_loading = on;
    Q_EMIT loadingChanged();
}

void MobileLoading::cancel()
{
    Q_EMIT buttonClicked(QStringLiteral("CANCEL"));
    close();
}
