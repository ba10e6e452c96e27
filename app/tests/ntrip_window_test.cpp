#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "app/correction_replay.h"
#include "app/correction_sink.h"
#include "console/sentence_link.h"
#include "app/ntrip_dialog.h"
#include "app/ntrip_feature.h"
#include "app/tests/gui_test_support.h"
#include "app/tests/test_output.h"
#include "link/time_index.h"
#include "rtcm/tests/rtcm_samples.h"
#include "tests/test_caster.h"

namespace {

// A receiver's link as a sink: keeps the frames, or refuses them.
struct RecordingSink : CorrectionSink {
    std::string written;
    int frames = 0;
    std::string refusal;
    bool Write(const std::string& frame, std::string* whyNot) override
    {
        if (!refusal.empty()) {
            *whyNot = refusal;
            return false;
        }
        written += frame;
        ++frames;
        return true;
    }
};

QByteArray Corrections(int station, int seconds)
{
    std::string bytes = StationFrame(station, 4075580.1234, 931853.5678, 4801568.9012);
    for (int s = 0; s < seconds; ++s)
        bytes += MsmFrame(1074, station, 9) + MsmFrame(1094, station, 7);
    return QByteArray::fromStdString(bytes);
}

SourceTable Streams()
{
    // Three bases, 1 km, 300 km and 6000 km from a receiver at 50.1, 8.6.
    return ParseSourceTable(
        "STR;NEAR;Frankfurt;RTCM 3.3;1005(10),1074(1);2;GPS+GLO;NET;DEU;50.109;8.6;1;0;x;none;B;N;9600;\r\n"
        "STR;MID;Munich;RTCM 3.3;1005(10),1074(1);2;GPS;NET;DEU;48.14;11.58;0;0;x;none;B;N;9600;\r\n"
        "STR;FAR;Boston;RTCM 3.2;1005(10);2;GPS+GAL;NET;USA;42.36;-71.06;0;0;x;none;N;N;9600;\r\n"
        "CAS;caster.test;2101;Test;Tests;0;DEU;50;8;0.0.0.0;0;\r\nENDSOURCETABLE\r\n");
}

// The receiver's link as the window has it, in each of its states.
struct FakeLink : SentenceLink {
    bool open = true;
    bool playback = false;
    std::string refusal;
    long accepts = -2;  // bytes a write takes; -2: all
    std::string written;
    bool IsOpen() const override { return open; }
    bool IsPlayback() const override { return playback; }
    std::string Refusal() const override { return refusal; }
    long Write(const void* data, size_t size) override
    {
        const long n = accepts == -2 ? static_cast<long>(size) : accepts;
        if (n > 0)
            written.append(static_cast<const char*>(data), static_cast<size_t>(n));
        return n;
    }
};

TEST(NtripWindow, TheLinkSinkTakesWholeFramesOrSaysWhyNot)
{
    const std::string frame = MsmFrame(1074, 1, 4);
    const struct {
        const char* name;
        bool open, playback;
        std::string refusal;
        long accepts;
        const char* why;
    } cases[] = {
        {"a receiver", true, false, "", -2, ""},
        {"no receiver", false, false, "", -2, "no receiver is connected"},
        {"a playback", true, true, "", -2, "a playback takes no corrections"},
        {"gpsd", true, false, "gpsd takes no writes", -2, "gpsd takes no writes"},
        {"a short write", true, false, "", 5, "the receiver did not take the whole frame"},
        {"a failed write", true, false, "", -1, "the receiver did not take the whole frame"},
    };
    for (const auto& c : cases) {
        FakeLink link;
        link.open = c.open;
        link.playback = c.playback;
        link.refusal = c.refusal;
        link.accepts = c.accepts;
        SentenceLinkCorrectionSink sink(link);
        std::string why;
        EXPECT_EQ(sink.Write(frame, &why), std::string(c.why).empty()) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
        if (why.empty()) {
            EXPECT_EQ(link.written, frame) << c.name;
        }
    }
}

TEST(NtripWindow, DialogSortsByDistanceFiltersAndTakesAStream)
{
    NtripDialogValues initial;
    initial.casterText = "ntrip://caster.test/";
    NtripDialog dialog(initial, Geodetic{50.1, 8.6, 100.0});
    dialog.ShowSourceTable(Streams());
    QSortFilterProxyModel* proxy = dialog.Proxy();
    ASSERT_EQ(proxy->rowCount(), 3);
    const auto cell = [&](int row, int column) { return proxy->index(row, column).data().toString(); };
    EXPECT_EQ(cell(0, NtripDialog::kMount), "NEAR");
    EXPECT_EQ(cell(1, NtripDialog::kMount), "MID");
    EXPECT_EQ(cell(2, NtripDialog::kMount), "FAR");
    EXPECT_EQ(cell(0, NtripDialog::kDistance), "1.0");
    EXPECT_EQ(cell(1, NtripDialog::kDistance), "307.9");
    dialog.show();
    SaveTestPicture(dialog, QStringLiteral("ntrip-dialog"));

    dialog.Filter()->setText("gal");
    ASSERT_EQ(proxy->rowCount(), 1);
    EXPECT_EQ(cell(0, NtripDialog::kMount), "FAR");
    dialog.Filter()->clear();
    proxy->sort(NtripDialog::kMount, Qt::AscendingOrder);
    EXPECT_EQ(cell(0, NtripDialog::kMount), "FAR");

    // NEAR wants the receiver's position: taking it turns GGA on.
    const QModelIndex near = proxy->match(proxy->index(0, 0), Qt::DisplayRole, "NEAR").value(0);
    emit dialog.TableView()->doubleClicked(near);
    EXPECT_EQ(dialog.Values().casterText, "ntrip://caster.test/NEAR");
    EXPECT_EQ(dialog.Values().gga, NtripDialogValues::Gga::Receiver);
}

TEST(NtripWindow, CredentialsTypedIntoTheCasterMoveToTheirFieldsAndAreSavedOnlyWhenAsked)
{
    NtripDialog dialog({}, std::nullopt);
    dialog.findChild<QLineEdit*>()->setText("ntrip://me:p%40ss@caster.test:2102/MP");
    dialog.accept();
    const NtripDialogValues v = dialog.Values();
    EXPECT_EQ(v.casterText, "ntrip://caster.test:2102/MP");
    EXPECT_EQ(v.user, "me");
    EXPECT_EQ(v.password, "p@ss");

    for (bool remember : {false, true}) {
        NtripDialogValues saved = v;
        saved.rememberPassword = remember;
        WriteNtripSettings(saved);
        QSettings settings;
        EXPECT_EQ(settings.contains("NTRIP/Password"), remember);
        const NtripDialogValues read = ReadNtripSettings();
        EXPECT_EQ(read.password, remember ? "p@ss" : "");
        EXPECT_EQ(read.user, "me");
    }
}

TEST(NtripWindow, DialogFetchesTheSourceTableFromACaster)
{
    TestCaster caster;
    caster.mountpoints["ALPHA"] = {};
    caster.mountpoints["BETA"] = {};
    NtripDialogValues initial;
    initial.casterText = QString("ntrip://127.0.0.1:%1/").arg(caster.Port());
    NtripDialog dialog(initial, std::nullopt);
    dialog.findChild<QPushButton*>("fetch")->click();
    ASSERT_TRUE(WaitFor([&] { return dialog.Proxy()->rowCount() == 2; }, 5000));
    EXPECT_EQ(dialog.Proxy()->index(0, NtripDialog::kMount).data().toString(), "ALPHA");
}

TEST(NtripWindow, FramesReachTheSinkTheStatusAndARecordingThatPlaysBack)
{
    QTemporaryDir dir;
    TestCaster caster;
    const QByteArray data = Corrections(77, 3);
    caster.mountpoints["MP"] = {data, QByteArray::fromStdString(MsmFrame(1074, 77, 9)), 200, false};
    RecordingSink sink;
    QStringList told;
    NtripFeature feature(nullptr, sink, [&](Severity, const QString& text, const QString&) { told << text; });
    const std::string recording = dir.filePath("session.nmea").toStdString();
    feature.StartRecording(recording);
    NtripDialogValues values;
    values.casterText = QString("ntrip://127.0.0.1:%1/MP").arg(caster.Port());
    feature.Start(values);
    ASSERT_TRUE(WaitFor([&] { return sink.frames >= 12; }, 5000));
    EXPECT_TRUE(QByteArray::fromStdString(sink.written).startsWith(data));

    feature.Refresh();
    const NtripStatusFigures figures = feature.Figures();
    EXPECT_EQ(figures.state, "streaming");
    EXPECT_TRUE(QString::fromStdString(NtripPaneText(figures)).startsWith("NTRIP MP streaming"));
    feature.ShowStatus();
    QTreeWidget* tree = feature.StatusWindow()->Tree();
    QStringList labels;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        labels << tree->topLevelItem(i)->text(0);
    for (const char* row : {"Message 1005", "Message 1074", "Message 1094", "Base station", "Baseline", "Satellites GPS",
                            "Satellites Galileo", "Age of corrections"})
        EXPECT_TRUE(labels.contains(row)) << row;
    SaveTestPicture(*feature.StatusWindow(), QStringLiteral("ntrip-status"));

    // A receiver that takes nothing: refused, said once.
    sink.refusal = "a playback takes no corrections";
    const uint64_t before = feature.FramesRefused();
    ASSERT_TRUE(WaitFor([&] { return feature.FramesRefused() >= before + 3; }, 5000));
    EXPECT_EQ(told.filter("not sent").size(), 1);

    feature.StopRecording();
    feature.StopClient();
    QFile saved(QString::fromStdString(CorrectionReplay::CorrectionsPath(recording)));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray savedBytes = saved.readAll();
    EXPECT_EQ(savedBytes, QByteArray::fromStdString(sink.written));
    const std::vector<TimeIndexEntry> index = ReadTimeIndex(TimeIndexPath(CorrectionReplay::CorrectionsPath(recording)));
    ASSERT_GE(index.size(), 2u);
    EXPECT_EQ(index.front().offset, 0u);

    // The playback of the recording (one read at the start, one long
    // after) shows every saved frame once it reaches its end.
    QFile nmea(QString::fromStdString(recording));
    ASSERT_TRUE(nmea.open(QIODevice::WriteOnly));
    nmea.write(QByteArray(200, 'x'));
    nmea.close();
    QFile times(QString::fromStdString(TimeIndexPath(recording)));
    ASSERT_TRUE(times.open(QIODevice::WriteOnly));
    times.write(kTimeIndexHeader);
    times.write(QByteArray::fromStdString(FormatTimeIndexLine({0, 0, 0}) + FormatTimeIndexLine({100, 3'600'000'000, 0})));
    times.close();
    uint64_t delivered = 50;
    feature.StartPlayback(recording, [&] { return delivered; });
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(feature.ShownTally().Frames(), 0u);  // the first read came before any correction
    delivered = 150;
    ASSERT_TRUE(WaitFor([&] { return feature.ShownTally().Frames() == static_cast<uint64_t>(sink.frames); }, 3000));
    EXPECT_EQ(feature.Figures().state, "playback");
    EXPECT_EQ(feature.ShownTally().StationId(), 77);
}

}  // namespace
