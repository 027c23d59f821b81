// The device list: Qt Multimedia's unless a test installed scripted devices.
#include "platform/capture/devices_p.h"
#include "platform/capture/scripted.h"

#include <optional>

namespace capture {

namespace {
// Holds the scripted device lists and decides, on each call, whether names and backends come from
// them or from Qt Multimedia. install() fills one shared optional, uninstall() empties it, and the
// functions in devices look at it first. Names and backends are drawn from the same list in the
// same order, so an index into the names also picks the matching backend.
struct Installed
{
    QList<ScriptedCamera> cameras;
    QList<ScriptedMicrophone> microphones;
};
std::optional<Installed> &installedDevices()
{
    static std::optional<Installed> devices;
    return devices;
}
} // namespace

void ScriptedDevices::install(const QList<ScriptedCamera> &cameras, const QList<ScriptedMicrophone> &microphones)
{
    installedDevices() = Installed{cameras, microphones};
}

void ScriptedDevices::uninstall()
{
    installedDevices().reset();
}

bool ScriptedDevices::installed()
{
    return installedDevices().has_value();
}

namespace devices {

QStringList cameraNames()
{
    // Tests whether lists were installed, not whether they hold anything: an installed empty list
    // means no cameras, with no fallback to Qt.
    if (!installedDevices())
        return qtCameraNames();
    QStringList names;
    for (const auto &c : installedDevices()->cameras)
        names << c.name;
    return names;
}

QStringList microphoneNames()
{
    if (!installedDevices())
        return qtMicrophoneNames();
    QStringList names;
    for (const auto &m : installedDevices()->microphones)
        names << m.name;
    return names;
}

std::unique_ptr<CameraBackend> makeCamera(int index)
{
    if (!installedDevices())
        return makeQtCamera(index);
    const auto &cams = installedDevices()->cameras;
    // QList::at() needs a valid index, so negative and too large ones are turned away first.
    if (index < 0 || index >= cams.size())
        return nullptr;
    return std::make_unique<ScriptedCameraBackend>(cams.at(index));
}

std::unique_ptr<MicrophoneBackend> makeMicrophone(int index)
{
    if (!installedDevices())
        return makeQtMicrophone(index);
    const auto &mics = installedDevices()->microphones;
    if (index < 0 || index >= mics.size())
        return nullptr;
    return std::make_unique<ScriptedMicrophoneBackend>(mics.at(index));
}

} // namespace devices
} // namespace capture
