// The own-camera preview: frames on the sink while attached, and the affine transform as a matrix.
#include "platform/capture/scripted.h"
#include "platform/media/preview.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

using namespace media;

// Checks that a Preview runs the camera attached to it, passes its pictures to the sink, and turns
// six transform numbers into a matrix. Attaching starts a camera and attaching another, or null,
// stops the one before, both within the call. Pictures come later through the event loop, so the
// sink is polled for them.
class TestPreview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { capture::ScriptedDevices::uninstall(); }

    void matrixMapsPointsAsTheTransformSays_data()
    {
        // t holds a, b, c, d, tx, ty, and a point maps to x' = a*x + c*y + tx, y' = b*x + d*y +
        // ty. In the clockwise row (120, 0) gives x' = 0 - 0 + 90 = 90 and y' = 120 + 0 + 0 = 120.
        QTest::addColumn<QList<qreal>>("t");
        QTest::addColumn<QPointF>("in");
        QTest::addColumn<QPointF>("out");
        // A quarter turn clockwise of a 120 x 90 picture into a 90 x 120 box, and its mirrors.
        QTest::newRow("clockwise") << QList<qreal>{0, 1, -1, 0, 90, 0} << QPointF(120, 0) << QPointF(90, 120);
        QTest::newRow("anticlockwise") << QList<qreal>{0, -1, 1, 0, 0, 120} << QPointF(0, 90) << QPointF(90, 120);
        QTest::newRow("mirrored top to bottom")
            << QList<qreal>{0, -1, -1, 0, 90, 120} << QPointF(0, 0) << QPointF(90, 120);
        QTest::newRow("mirrored left to right")
            << QList<qreal>{0, 1, 1, 0, 0, 0} << QPointF(120, 90) << QPointF(90, 120);
    }
    void matrixMapsPointsAsTheTransformSays()
    {
        QFETCH(QList<qreal>, t);
        QFETCH(QPointF, in);
        QFETCH(QPointF, out);
        Preview preview;
        QSignalSpy changed(&preview, &Preview::transformChanged);
        preview.setTransform(t[0], t[1], t[2], t[3], t[4], t[5]);
        QCOMPARE(changed.count(), 1);
        // Setting the same numbers again must not signal a change.
        preview.setTransform(t[0], t[1], t[2], t[3], t[4], t[5]);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(preview.matrix().map(in), out);
        QCOMPARE(preview.tx(), t[4]);
    }

    void showsTheAttachedCameraOnly()
    {
        capture::ScriptedDevices::install({{"front", capture::Position::Front}, {"back", capture::Position::Back}}, {});
        std::unique_ptr<capture::Camera> front(capture::Camera::getCamera(0)), back(capture::Camera::getCamera(1));
        // The two modes differ so that the size of the picture on the sink tells which camera it
        // came from.
        front->setMode(160, 120, 20);
        back->setMode(320, 240, 20);
        QVideoSink sink;
        Preview preview;
        preview.setVideoSink(&sink);
        preview.attachCamera(front.get());
        QVERIFY(front->isActive());
        QTRY_COMPARE(sink.videoFrame().size(), QSize(160, 120));
        preview.attachCamera(back.get());
        QVERIFY(!front->isActive());
        QTRY_COMPARE(sink.videoFrame().size(), QSize(320, 240));
        // Checked without waiting: detaching empties the sink itself, so the last picture does not
        // stay on show.
        preview.attachCamera(nullptr);
        QVERIFY(!back->isActive());
        QVERIFY(!sink.videoFrame().isValid());
    }
};

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    TestPreview test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_preview.moc"
