// Hardware video encoders: the command lines they need, and what takes their place where they do
// not work.
#include "convert/HardwareEncoderCheck.h"
#include "convert/HardwareEncoders.h"
#include "tests/support/ProgramFolder.h"
#include "transcoder/TranscoderCommand.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <signal.h>

// The tests without the real prefix check plans and transcoder output as plain functions. The real
// ones start the transcoder that FfmpegPath gives, and they expect this machine to have no usable
// graphics device.
class HardwareEncodersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commandLines_data();
    void commandLines();
    void failureReasonIsTheTranscodersLine_data();
    void failureReasonIsTheTranscodersLine();
    void realEveryHardwareEncoderIsUnusableHere_data();
    void realEveryHardwareEncoderIsUnusableHere();
    void realAskersShareOneTestPerSession();
    void testStillRunningEndsWithTheCheck();
};

void HardwareEncodersTest::commandLines_data()
{
    QTest::addColumn<QString>("profileArguments");
    QTest::addColumn<bool>("usable");
    // The expected text has a leading blank and quoted paths, as ConversionCommand builds it from
    // the plan's input options, the input, the planned arguments and the output.
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("usesHardware");

    QTest::newRow("software encoder untouched")
        << " -c:v libx264 -s 640x480 -pix_fmt yuv420p -vf yadif" << false
        << " -y -i \"in.mkv\" -c:v libx264 -s 640x480 -pix_fmt yuv420p -vf yadif \"out.mp4\"" << "" << false;
    // With no -c:v or -vcodec there is no encoder to plan for, so even a usable check changes
    // nothing and usesHardware stays false.
    QTest::newRow("no encoder chosen") << " -b:v 800k" << true << " -y -i \"in.mkv\" -b:v 800k \"out.mp4\"" << ""
                                       << false;
    // vaapi needs its device named before -i and frames uploaded to it, so format=nv12,hwupload is
    // added as -vf right after the encoder switch.
    QTest::newRow("vaapi, nothing else")
        << " -c:v h264_vaapi -c:a aac" << true
        << " -y -vaapi_device /dev/dri/renderD128 -i \"in.mkv\" -c:v h264_vaapi -vf format=nv12,hwupload -c:a aac "
           "\"out.mp4\""
        << "" << true;
    // An existing -vf and -s are merged into one chain in this order: the profile's filters, then
    // scale=size=WxH, then the upload; -pix_fmt is dropped, as the chain sets the format itself.
    QTest::newRow("vaapi joins deinterlace and size into one chain")
        << " -c:v hevc_vaapi -s 1280x720 -b:v 2000k -pix_fmt yuv420p -vf yadif" << true
        << " -y -vaapi_device /dev/dri/renderD128 -i \"in.mkv\" -c:v hevc_vaapi "
           "-vf yadif,scale=size=1280x720,format=nv12,hwupload -b:v 2000k \"out.mp4\""
        << "" << true;
    QTest::newRow("qsv opens its device before the input")
        << " -vcodec h264_qsv -s 640x480" << true
        << " -y -init_hw_device qsv=hw -filter_hw_device hw -i \"in.mkv\" -vcodec h264_qsv "
           "-vf scale=size=640x480,format=nv12,hwupload \"out.mp4\""
        << "" << true;
    // Only a plain WxH size goes into the chain; any other -s value stays a separate argument
    // after it, so its text is never spliced into the filter string.
    QTest::newRow("vaapi keeps a size that is no WxH out of its filters")
        << " -c:v h264_vaapi -s 1x1,movie=/etc/passwd" << true
        << " -y -vaapi_device /dev/dri/renderD128 -i \"in.mkv\" -c:v h264_vaapi -vf format=nv12,hwupload "
           "-s 1x1,movie=/etc/passwd \"out.mp4\""
        << "" << true;
    // nvenc needs no device and no upload, so the arguments pass through unchanged, yet
    // usesHardware is still true.
    QTest::newRow("nvenc takes frames as they are")
        << " -c:v hevc_nvenc -s 640x480 -pix_fmt yuv420p" << true
        << " -y -i \"in.mkv\" -c:v hevc_nvenc -s 640x480 -pix_fmt yuv420p \"out.mp4\"" << "" << true;
    // An unusable encoder is swapped for the software encoder of the same codec, the other
    // switches stay as they are, and one note names the encoder, the reason and the substitute.
    QTest::newRow("unusable vaapi falls back to x264, filters as the profile has them")
        << " -c:v h264_vaapi -s 640x480 -pix_fmt yuv420p -vf yadif" << false
        << " -y -i \"in.mkv\" -c:v libx264 -s 640x480 -pix_fmt yuv420p -vf yadif \"out.mp4\""
        << "h264_vaapi is not usable here: No VA display found; converted with libx264" << false;
    // Quality switches are translated: -global_quality 25 becomes -crf 25 for libx265.
    QTest::newRow("unusable hevc qsv: x265 with its quality switch")
        << " -c:v hevc_qsv -global_quality 25" << false << " -y -i \"in.mkv\" -c:v libx265 -crf 25 \"out.mp4\""
        << "hevc_qsv is not usable here: No VA display found; converted with libx265" << false;
    // -rc vbr is dropped, and -cq 23 becomes -crf 23, which goes after the remaining switches such
    // as -b:a.
    QTest::newRow("unusable nvenc: constant quality without its rate control")
        << " -c:v h264_nvenc -rc vbr -cq 23 -b:a 128k" << false
        << " -y -i \"in.mkv\" -c:v libx264 -b:a 128k -crf 23 \"out.mp4\""
        << "h264_nvenc is not usable here: No VA display found; converted with libx264" << false;
    QTest::newRow("unusable vaapi with qp")
        << " -c:v hevc_vaapi -qp 28" << false << " -y -i \"in.mkv\" -c:v libx265 -crf 28 \"out.mp4\""
        << "hevc_vaapi is not usable here: No VA display found; converted with libx265" << false;
}

void HardwareEncodersTest::commandLines()
{
    QFETCH(QString, profileArguments);
    QFETCH(bool, usable);
    QFETCH(QString, commandLine);
    QFETCH(QString, note);
    QFETCH(bool, usesHardware);
    // Unusable rows all get this reason, and it is the one their expected notes quote.
    const EncoderUsability usability{usable, usable ? QString() : QStringLiteral("No VA display found")};
    const HardwareEncoderPlan plan = PlanHardwareEncoder(profileArguments, {}, usability);
    const TranscoderCommand command = ConversionCommand(plan.inputOptions, QStringLiteral("in.mkv"), {},
                                                        plan.profileArguments, QString(), QStringLiteral("out.mp4"));
    QCOMPARE(command.text, commandLine);
    QCOMPARE(plan.notes, note.isEmpty() ? QStringList() : QStringList{note});
    QCOMPARE(plan.usesHardware, usesHardware);
    // The words started are the words shown.
    QCOMPARE(command.arguments.join(QLatin1Char(' ')), QString(command.text).remove(QLatin1Char('"')).trimmed());
}

void HardwareEncodersTest::failureReasonIsTheTranscodersLine_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("reason");
    // What ffmpeg 5.1 printed here for a one-frame test encode.
    QTest::newRow("vaapi without a display")
        << "[AVHWDeviceContext @ 0x55a797421a80] No VA display found for device /dev/dri/renderD128.\n"
           "Device creation failed: -22.\n"
           "Failed to set value '/dev/dri/renderD128' for option 'vaapi_device': Invalid argument\n"
           "Error parsing global options: Invalid argument\n"
        << "No VA display found for device /dev/dri/renderD128";
    QTest::newRow("nvenc without its library")
        << "Input #0, lavfi, from 'color=c=black:s=64x64:d=0.04':\n"
           "  Duration: N/A, start: 0.000000, bitrate: N/A\n"
           "Stream mapping:\n"
           "  Stream #0:0 -> #0:0 (rawvideo (native) -> h264 (h264_nvenc))\n"
           "[h264_nvenc @ 0x55ffd855bc40] Cannot load libcuda.so.1\n"
           "Error initializing output stream 0:0 -- Error while opening encoder for output stream #0:0\n"
           "Conversion failed!\n"
        << "Cannot load libcuda.so.1";
    // With no tagged line, the reason is the line about setting the option, not the device's
    // error-code line before it nor the summary line after it.
    QTest::newRow("qsv device, untagged")
        << "Device creation failed: -542398533.\n"
           "Failed to set value 'qsv=hw' for option 'init_hw_device': Generic error in an external library\n"
           "Error parsing global options: Generic error in an external library\n"
        << "Failed to set value 'qsv=hw' for option 'init_hw_device': Generic error in an external library";
    QTest::newRow("encoder not built in") << "Unknown encoder 'h264_vaapi'\n" << "Unknown encoder 'h264_vaapi'";
    // Empty output gives an empty reason.
    QTest::newRow("nothing said") << "" << "";
}

void HardwareEncodersTest::failureReasonIsTheTranscodersLine()
{
    QFETCH(QString, output);
    QFETCH(QString, reason);
    QCOMPARE(EncoderFailureReason(output), reason);
}

void HardwareEncodersTest::realEveryHardwareEncoderIsUnusableHere_data()
{
    // This machine has no graphics device: every test encode fails, and says why.
    QTest::addColumn<QString>("encoder");
    QTest::addColumn<QString>("reason");
    QTest::newRow("h264_vaapi") << "h264_vaapi" << "No VA display found for device /dev/dri/renderD128";
    QTest::newRow("hevc_vaapi") << "hevc_vaapi" << "No VA display found for device /dev/dri/renderD128";
    QTest::newRow("h264_nvenc") << "h264_nvenc" << "Cannot load libcuda.so.1";
    QTest::newRow("hevc_nvenc") << "hevc_nvenc" << "Cannot load libcuda.so.1";
    const QString qsv = QStringLiteral("Failed to set value 'qsv=hw' for option 'init_hw_device': "
                                       "Generic error in an external library");
    QTest::newRow("h264_qsv") << "h264_qsv" << qsv;
    QTest::newRow("hevc_qsv") << "hevc_qsv" << qsv;
}

void HardwareEncodersTest::realEveryHardwareEncoderIsUnusableHere()
{
    QFETCH(QString, encoder);
    QFETCH(QString, reason);
    HardwareEncoderCheck check;
    QSignalSpy checked(&check, &HardwareEncoderCheck::checked);
    // request only starts the test encode and returns, so the check's answer arrives later through
    // the checked signal.
    check.request(FfmpegPath(), encoder);
    QVERIFY(!check.result(FfmpegPath(), encoder)); // the answer comes from the event loop
    QVERIFY(checked.wait(20000));
    QCOMPARE(check.result(FfmpegPath(), encoder), (EncoderUsability{false, reason}));
    // The signal's second argument names the encoder that was tested.
    QCOMPARE(checked.first().at(1).toString(), encoder);
}

void HardwareEncodersTest::realAskersShareOneTestPerSession()
{
    HardwareEncoderCheck check;
    QSignalSpy checked(&check, &HardwareEncoderCheck::checked);
    const QString encoder = QStringLiteral("h264_vaapi");
    check.request(FfmpegPath(), encoder);
    // A second request for the same pair while its test runs joins that test, so only one test is
    // started.
    check.request(FfmpegPath(), encoder); // while the first test runs
    QCOMPARE(check.testsStarted(), 1);
    QVERIFY(checked.wait(20000));
    // The extra wait gives a late second checked signal time to arrive before the count of one is
    // taken as final.
    QTest::qWait(100);
    QCOMPARE(checked.size(), 1);
    // Known for the rest of the session: asking again tests nothing.
    check.request(FfmpegPath(), encoder);
    QCOMPARE(check.testsStarted(), 1);
    QVERIFY(check.result(FfmpegPath(), encoder));
    // Another transcoder is tested on its own.
    check.request(QStringLiteral("/nonexistent/transcoder"), encoder);
    QCOMPARE(check.testsStarted(), 2);
    QVERIFY(checked.wait(20000));
    QVERIFY(!check.result(QStringLiteral("/nonexistent/transcoder"), encoder)->usable);
    // The session's own check belongs to the application.
    QCOMPARE(HardwareEncoderCheck::shared(), HardwareEncoderCheck::shared());
    QCOMPARE(HardwareEncoderCheck::shared()->parent(), QCoreApplication::instance());
}

void HardwareEncodersTest::testStillRunningEndsWithTheCheck()
{
    // A transcoder that hangs, as a driver can: the session ends while its test still runs.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString pidFile = folder.filePath(QStringLiteral("pid"));
    const QString transcoder = folder.filePath(QStringLiteral("hangs"));
    QFile script(transcoder);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The script writes its own pid to a file, and exec then replaces the shell with sleep under
    // that same pid, so the pid read back is the process the check must end.
    script.write(QStringLiteral("#!/bin/sh\necho $$ > '%1'\nexec sleep 60\n").arg(pidFile).toUtf8());
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    // Destroying the check while its process runs must not give Qt's warning about a process
    // destroyed while still running; any such warning fails the test.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Destroyed while process")));
    auto check = std::make_unique<HardwareEncoderCheck>();
    check->request(transcoder, QStringLiteral("h264_vaapi"));
    // Waits until the script has started and written its pid.
    QTRY_VERIFY(QFileInfo(pidFile).size() > 0);
    QFile pidText(pidFile);
    QVERIFY(pidText.open(QIODevice::ReadOnly));
    const pid_t pid = pid_t(pidText.readAll().trimmed().toLong());
    QVERIFY(pid > 0);
    // Signal 0 only probes, so 0 means the process exists and is still running.
    QCOMPARE(::kill(pid, 0), 0);
    // Destroying the check must stop the hung test encode before the destructor returns.
    check.reset();
    QCOMPARE(::kill(pid, 0), -1); // killed and reaped, not left behind
}

QTEST_GUILESS_MAIN(HardwareEncodersTest)
#include "tst_hardwareencoders.moc"
