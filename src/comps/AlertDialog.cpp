// Shared dialog behaviour: the open flag and stacking, the buttons of each view state.
#include "comps/AlertDialog.h"

#include "comps/ServerText.h"

#include <QVariantMap>

namespace {
QList<AlertDialog *> &registry()
{
    // Never destroyed: dialogs outlive static destruction order at exit.
    static auto *list = new QList<AlertDialog *>;
    return *list;
}
// Grows with every real opening and is never reset, so a higher number means opened later.
int s_openCounter = 0;
} // namespace

// The title is kept as a pointer, so it must outlive the dialog; the subclasses pass static
// members. A null title reads as an empty string.
AlertDialog::AlertDialog(const LANGModel *title, int closeAreas, bool hasMessage, QObject *parent)
    : QObject(parent), m_title(title), m_closeAreas(closeAreas), m_hasMessage(hasMessage)
{
    registry().append(this);
}

AlertDialog::~AlertDialog()
{
    // Without this, instances() would hand out a dangling pointer.
    registry().removeAll(this);
}

const QList<AlertDialog *> &AlertDialog::instances()
{
    return registry();
}

void AlertDialog::open(QObject *owner)
{
    // Opening an open dialog changes nothing: it keeps its first owner and its place in the stack.
    // With A opened as 1 and B as 2, a second open of A leaves it at 1.
    if (m_open)
        return;
    m_owner = owner;
    m_open = true;
    m_stackOrder = ++s_openCounter;
    Q_EMIT openChanged();
}

void AlertDialog::close()
{
    if (!m_open)
        return;
    // The flag and owner are cleared before the signal, so a listener sees the dialog closed and
    // may open it again.
    m_open = false;
    m_owner = nullptr;
    Q_EMIT openChanged();
}

QString AlertDialog::title() const
{
    return m_title ? m_title->GET() : QStringLiteral("");
}

void AlertDialog::setMessage(const QString &text)
{
    // Many notices carry a server's text.
    m_message = ServerText::cut(text, ServerText::kMessage);
    Q_EMIT contentChanged();
}

void AlertDialog::setWidth(qreal w)
{
    // qFuzzyCompare is relative and fails against zero; adding 1 to both sides lets a size of 0
    // compare properly.
    if (qFuzzyCompare(w + 1, m_width + 1))
        return;
    m_width = w;
    Q_EMIT sizeChanged();
}

void AlertDialog::setHeight(qreal h)
{
    if (qFuzzyCompare(h + 1, m_height + 1))
        return;
    m_height = h;
    Q_EMIT sizeChanged();
}

void AlertDialog::setState(const QString &state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

void AlertDialog::addButton(const QString &name, const LANGModel *label, std::function<void()> handler)
{
    m_buttons.append({name, label, std::move(handler)});
}

void AlertDialog::addState(const QString &state, const QStringList &buttons)
{
    m_states.append({state, buttons});
}

const AlertDialog::Button *AlertDialog::find(const QString &name) const
{
    for (const auto &b : m_buttons)
        if (b.name == name)
            return &b;
    return nullptr;
}

// Without states every button shows, in the order added; otherwise the first entry matching the
// current state decides.
QStringList AlertDialog::buttonNames() const
{
    if (m_states.isEmpty()) {
        QStringList all;
        for (const auto &b : m_buttons)
            all.append(b.name);
        return all;
    }
    for (const auto &s : m_states)
        if (s.first == m_state)
            return s.second;
    // A state the dialog does not know: offer every button rather than an empty box.
    QStringList all;
    for (const auto &b : m_buttons)
        all.append(b.name);
    return all;
}

QString AlertDialog::buttonLabel(const QString &name) const
{
    const Button *b = find(name);
    return b && b->label ? b->label->GET() : QString();
}

QVariantList AlertDialog::buttons() const
{
    QVariantList out;
    for (const QString &name : buttonNames())
        out.append(QVariantMap{{QStringLiteral("name"), name}, {QStringLiteral("label"), buttonLabel(name)}});
    return out;
}

void AlertDialog::click(const QString &name)
{
    // A click on a button that the current state does not show is dropped.
    if (!buttonNames().contains(name))
        return;
    const Button *b = find(name);
    if (!b)
        return;
    Q_EMIT buttonClicked(name);
    // The handler may reach this dialog again through the bus; run a copy.
    const auto handler = b->handler;
    handler();
}

void AlertDialog::closeArea()
{
    // The signal goes out even when no cancel handler is set; with no close areas nothing happens.
    if (m_closeAreas <= 0)
        return;
    Q_EMIT closeAreaClicked();
    const auto handler = m_cancel;
    if (handler)
        handler();
}

// Returns whether the key was used: false when closed or when no Escape handler was set, so the
// caller can pass the key on.
bool AlertDialog::escapeKey()
{
    if (!m_open || !m_escape)
        return false;
    // The handler may reach this dialog again through the bus; run a copy.
    const auto handler = m_escape;
    handler();
    return true;
}

bool AlertDialog::enterKey()
{
    // The Enter button must also belong to the current state; it then runs through click(), so
    // buttonClicked is emitted as for a tap.
    if (!m_open || m_enterButton.isEmpty() || !buttonNames().contains(m_enterButton))
        return false;
    click(m_enterButton);
    return true;
}
