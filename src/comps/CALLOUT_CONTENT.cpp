/*
 * Opens and closes the host switcher and turns its three tab buttons into a list state plus a load
 * key on the Model bus. The first opening fixes the geometry and builds the list; later ones only
 * raise the open flag, so the last tab and the first sizes stay.
 */
#include "comps/CALLOUT_CONTENT.h"

#include "comps/CALL_FMS_FRAM.h"
#include "model/FMS_SOUND.h"
#include "model/Model.h"

CALLOUT_CONTENT::CALLOUT_CONTENT(QObject *parent) : QObject(parent) {}

CALLOUT_CONTENT::~CALLOUT_CONTENT() = default;

void CALLOUT_CONTENT::open(int screenWidth, int screenHeight)
{
    if (!m_list) {
        GROUP_W = screenWidth - 15;
        GROUP_H = screenHeight - STATUS_BAR_H - ACTION_BAR_H - 15;
        GROUP_Y = STATUS_BAR_H + ACTION_BAR_H + 7;
        Q_EMIT geometryChanged();
        // The list has to exist before CON_264 is sent below, because its constructor registers
        // the handler that answers that key.
        m_list = new CALL_FMS_FRAM(this);
        Q_EMIT listChanged();
        m_list->setState(QStringLiteral("CALL_MY"));
        Model::setValue(Model::CON_264);
    }
    if (m_open)
        return;
    m_open = true;
    Q_EMIT openChanged();
}

void CALLOUT_CONTENT::close()
{
    if (!m_open)
        return;
    m_open = false;
    Q_EMIT openChanged();
}

void CALLOUT_CONTENT::BTNBAR_CHANGE(int index)
{
    FMS_SOUND::CLICK_START();
    m_tab = index;
    Q_EMIT tabChanged();
    if (!m_list)
        return;
    if (index == 0) {
        m_list->setState(QStringLiteral("CALL_LIST"));
        Model::setValue(Model::CON_263);
    } else if (index == 2) {
        m_list->setState(QStringLiteral("CALL_TRADE"));
        Model::setValue(Model::CON_265);
    } else {
        m_list->setState(QStringLiteral("CALL_MY"));
        Model::setValue(Model::CON_264);
    }
}

QString CALLOUT_CONTENT::buttonLabel(int index) const
{
    return index == 0 ? L_BTN0.GET() : index == 2 ? L_BTN2.GET() : L_BTN1.GET();
}
