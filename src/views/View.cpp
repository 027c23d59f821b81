/*
 * Implements what the screens share: a registry of live views, change-guarded state, focus
 * requests, and the ways back. Derived screens fire keys on the Model bus to navigate, and the
 * return helpers choose the key from Model::PUT, PUT_LEFT and PUT_DATA.
 */
#include "views/View.h"

#include "model/HostLists.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QList>
#include <QRectF>

namespace {
// A function-local static is built on first call, so the list exists before the first View
// registers, whatever the order of static initialisation.
QList<View *> &registry()
{
    static QList<View *> list;
    return list;
}
} // namespace

View::View(const QString &name, const LANGModel *title, QObject *parent) : QObject(parent), m_name(name), m_title(title)
{
    setObjectName(name);
    registry().append(this);
}

View::~View()
{
    // Without this, instances() would hand out a dangling pointer.
    registry().removeAll(this);
}

const QList<View *> &View::instances()
{
    return registry();
}

void View::setState(const QString &state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

void View::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    Q_EMIT shownChanged();
    shownEvent(shown);
}

QString View::title() const
{
    return m_title ? m_title->GET() : QString();
}

void View::setFocusField(const QString &field)
{
    // A null name, as clearFocus() passes, is stored as the empty string.
    m_focusField = field.isNull() ? QStringLiteral("") : field;
    Q_EMIT focusFieldChanged();
    Q_EMIT focusRequested(m_focusField);
}

void View::back()
{
    hook();
    fire(Model::CON_280);
}

bool View::backKey()
{
    // On false DesktopKeys lets the key travel on; otherwise the virtual back() runs the screen's
    // own override.
    if (!backShown() || backLosesInput())
        return false;
    back();
    return true;
}

bool View::softKeyboardShown()
{
    if (s_softKeyboardForTest >= 0)
        return s_softKeyboardForTest == 1;
    // The input method belongs to the GUI application, so a run without one answers false before
    // asking for it.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    const QInputMethod *im = QGuiApplication::inputMethod();
    return im && (im->isVisible() || !im->keyboardRectangle().isEmpty());
}

RoomPtr View::roomForReturn(const QString &aid)
{
    for (RoomList *list : {&Model::FMS_LIST_DATA(), &Model::FMS_MY_DATA(), &Model::FMS_TRADE_DATA()}) {
        for (const RoomPtr &room : list->rows())
            if (room && room->AID == aid)
                return room;
    }
    return {};
}

bool View::returnIntoRoom()
{
    const RoomPtr room = roomForReturn(Model::PUT_DATA);
    if (!room)
        return false;
    fire(Model::CON_105, QVariant::fromValue(room));
    return true;
}

void View::returnToTheHost()
{
    // PUT is tested before PUT_LEFT: with PUT at A_SHOW and PUT_LEFT at FMS_MY, CON_240 is fired,
    // not CON_250.
    if (Model::PUT == u"FMS_CHAT_FRAM")
        returnIntoRoom(); // no list holds the host: the form stays, its back still leads out
    else if (Model::PUT == u"A_SHOW")
        fire(Model::CON_240);
    else if (Model::PUT_LEFT == u"FMS_MY")
        fire(Model::CON_250);
    else if (Model::PUT_LEFT == u"FMS_TRADE")
        fire(Model::CON_254);
    else
        fire(Model::CON_104);
}

QString View::markupText(const QString &value)
{
    QString out;
    out.reserve(value.size());
    // One pass over the source, so the ampersands that the replacements add are not escaped again.
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'&':
            out += u"&amp;";
            break;
        case u'<':
            out += u"&lt;";
            break;
        case u'>':
            out += u"&gt;";
            break;
        case u'"':
            out += u"&quot;";
            break;
        case u'\'':
            out += u"&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}
