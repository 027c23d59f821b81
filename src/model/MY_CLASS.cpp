#include "model/MY_CLASS.h"

#include "model/AppModel.h"
#include "model/Model.h"
#include "model/UserModel.h"

#include <limits>

namespace {

QList<PublishPtr> makeSlots(quint32 maxIndex, bool video, bool pay, bool payNu)
{
    QList<PublishPtr> list;
    list.reserve(int(maxIndex) + 1);
    for (quint32 i = 0; i <= maxIndex; ++i) {
        auto slot = PublishPtr::create();
        slot->NAME = QStringLiteral("");
        slot->CONNECT_ID = QStringLiteral("");
        slot->STAT = QStringLiteral("-9");
        slot->VIEW = QStringLiteral("1");
        if (video)
            slot->TYPE_PAY = QStringLiteral("");
        if (pay) {
            slot->TYPE_PAY = QStringLiteral("1");
            slot->CLIENT_STAT = 0;
            if (payNu)
                slot->NU = 0;
        }
        list.append(slot);
    }
    return list;
}

} // namespace

MY_CLASS::MY_CLASS(UserModel *, RoomModel *, QObject *)
{
    UserModel *user = Model::USER;
    const AppModel *app = Model::APP;
    if (!user || !app)
        return;
    user->CAM_SHOW = makeSlots(app->CAM_SHOW_MAX, false, false, false);
    user->MIC_SHOW = makeSlots(app->CAM_SHOW_MAX, false, false, false);
    user->VIDEO_SHOW = makeSlots(app->VIDEO_SHOW_MAX, true, false, false);
    user->AUDIO_SHOW = makeSlots(app->AUDIO_SHOW_MAX, false, false, false);
    user->PAY_SHOW = makeSlots(app->PAY_SHOW_MAX, false, true, true);
    user->PAY_SHOW3 = makeSlots(app->PAY_SHOW3_MAX, false, true, false);
}

double MY_CLASS::RETURN_SEC()
{
    if (s_clock)
        return s_clock();
    // The local time of a whole second of UTC is worked out once: a reading costs a few
    // microseconds, and a reload stamps, and the busy check ages, every host of a list that may
    // hold 100k. Offsets from UTC are whole seconds and change only at the start of a second, so
    // within one second of UTC the local date and time differ by the milliseconds alone, and the
    // sum below is the very one RETURN_SEC(local) makes.
    thread_local qint64 second = std::numeric_limits<qint64>::min();
    thread_local double atSecond = 0;
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    const qint64 s = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    if (s != second) {
        atSecond = RETURN_SEC(QDateTime::fromMSecsSinceEpoch(s * 1000, Qt::LocalTime));
        second = s;
    }
    return atSecond + double(ms - s * 1000) / 1000.0;
}

void MY_CLASS::setClockForTest(std::function<double()> clock)
{
    s_clock = std::move(clock);
}

double MY_CLASS::RETURN_SEC(const QDateTime &local)
{
    const QDate d = local.date();
    const QTime t = local.time();
    return double(d.year() - 2006) * 365 * 86400 + double(d.month() - 1) * 31 * 86400 + double(d.day()) * 86400 +
           double(t.hour()) * 3600 + double(t.minute()) * 60 + double(t.second()) + double(t.msec()) / 1000.0;
}
