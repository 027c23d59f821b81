// Shared helpers of the media tests: FLV files made by ffmpeg, their tags, and waiting for the player.
#pragma once

#include "platform/media/flv.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace mediatest {

inline bool haveFfmpeg()
{
    return !QStandardPaths::findExecutable("ffmpeg").isEmpty();
}

//! Runs ffmpeg with args (output path last) and returns its standard error on failure.
inline QString runFfmpeg(const QStringList &args, int timeoutMs = 60000)
{
    QProcess p;
    p.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-nostdin", "-y"} + args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return "ffmpeg timed out";
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString::fromUtf8(p.readAllStandardError());
    return {};
}

inline QList<media::flv::Tag> readTags(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    media::flv::FileReader reader(&f);
    if (!reader.readHeader())
        return {};
    QList<media::flv::Tag> tags;
    while (auto tag = reader.next())
        tags.append(*tag);
    return tags;
}

inline int count(const QList<media::flv::Tag> &tags, quint8 type)
{
    return int(std::count_if(tags.begin(), tags.end(), [type](const auto &t) { return t.type == type; }));
}

} // namespace mediatest
