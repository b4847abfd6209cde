// The song view's pages, the paging buttons and the display command.
#include <QtTest/QTest>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>

#include "app_harness.h"
#include "res/control_ids.h"
#include "res/song_check_texts.h"
#include "res/strings.h"
#include "workfiles/little_endian.h"

using namespace voxmelo;
using namespace voxmelo::testing;
using namespace voxmelo::ids;

namespace {

// Background white and the blue of the wave's points, compared exactly pixel by pixel.
const QColor kWhite(255, 255, 255);
const QColor kBlue(0, 0, 255);

// Pixel row of logical y in a view h pixels high: y grows upward, 600 units span the height.
int RowOf(int y, int h) {
    // For example, in a view 600 pixels high, y = 100 falls on row 300 - 100 = 200, and y = 273 on
    // row 27.
    return h / 2 - static_cast<int>(std::lround(y * h / 600.0));
}
int ColumnOf(int x, int w) {
    // The 1000 logical units of x span the width, with 0 at the middle. In a view 1000 pixels
    // wide, x = -495 falls on column 5.
    return w / 2 + static_cast<int>(std::lround(x * w / 1000.0));
}

// The rows whose pixel in column x is exactly blue. Antialiased shades do not count.
std::set<int> BlueRowsInColumn(const QImage& image, int x) {
    std::set<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        if (image.pixelColor(x, y) == kBlue) {
            rows.insert(y);
        }
    }
    return rows;
}

// Scans every pixel and returns each row that has any blue.
std::set<int> RowsWithBlue(const QImage& image) {
    std::set<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == kBlue) {
                rows.insert(y);
            }
        }
    }
    return rows;
}

// The sample level of page p in the paging tests: each page lies on its own row.
std::int16_t PageLevel(int page) {
    // Page 0 is at 3000, page 1 at 6000, and so on up to 18000 for page 5, so each page's points
    // lie on a different row.
    return static_cast<std::int16_t>(3000 * (page + 1));
}
int RowOfPage(int page, int h) {
    // The level is divided by 120 in integer division, as the rows of
    // fullScaleSamplesReachTheirRows follow: 3000 gives y = 25, and 12000 gives 100.
    return RowOf(PageLevel(page) / 120, h);
}

void SetRiffLength(std::vector<std::uint8_t>& song, std::uint32_t length) {
    // The RIFF size field at byte 4 holds the file's length minus 8. A claimed length of 131073
    // therefore writes 131065.
    WriteLe32(song.data() + 4, length - 8);
}

}  // namespace

// Each test writes its song to the work root and then starts the dialog with Start, so the dialog
// finds the song already in place.
class PageViewTest : public QObject, protected DialogCase {
    Q_OBJECT

  private:
    void Start(const std::vector<std::uint8_t>& song) {
        root_->WriteSong(song);
        dialog_ = StartDialog(*root_, clock_);
    }
    std::set<int> ShownRows() { return RowsWithBlue(WaveViewImage(*dialog_)); }
    // The row of the page's first point.
    std::set<int> FirstPointRows() {
        const QImage image = WaveViewImage(*dialog_);
        // The column of x = -495, where the page's first point is drawn.
        return BlueRowsInColumn(image, ColumnOf(-495, image.width()));
    }
    int ViewHeight() { return dialog_->GetDlgItem(IDC_WAVE_FRAME)->height(); }

  private slots:
    void init() { SetUpCase(false); }
    void cleanup() { TearDownCase(); }

    void silentPageIsAFlatLineOnTheMiddleRow() {
        // Without a rhythm nothing is drawn over the page.
        root_->WriteNoRhythm();
        Start(SongOfLevels(2, [](int) { return std::int16_t{0}; }));
        ClickItem(*dialog_, IDC_DISPLAY_WAVE);
        const QImage image = WaveViewImage(*dialog_);
        const int w = image.width();
        const int h = image.height();
        QCOMPARE(w, dialog_->GetDlgItem(IDC_WAVE_FRAME)->width());
        // A silent song puts every point on the middle row, so that row alone has blue.
        QCOMPARE(RowsWithBlue(image), std::set<int>{h / 2});
        // A line drawn to a point leaves that point out, as the last one here.
        for (int x = 0; x < w; ++x) {
            // For example, in a view 1000 pixels wide the line covers columns 5 up to 995, and 996
            // is left out.
            const bool onLine = x >= ColumnOf(-495, w) && x < ColumnOf(496, w);
            QVERIFY2((image.pixelColor(x, h / 2) == kBlue) == onLine,
                     qPrintable(QString::number(x)));
        }
        // The white background: 585 lines from y = 292 down to -292, x = -494 up to 497.
        for (int y = RowOf(292, h); y <= RowOf(-292, h); ++y) {
            for (int x = ColumnOf(-494, w); x < ColumnOf(497, w); ++x) {
                if (y != h / 2) {
                    QCOMPARE(image.pixelColor(x, y), kWhite);
                }
            }
        }
        // The white background covers only part of the image, so the corners are not white.
        QVERIFY(image.pixelColor(0, 0) != kWhite);
        QVERIFY(image.pixelColor(w - 1, h - 1) != kWhite);
    }

    // Each row gives a sample value and the logical y its points should reach.
    void fullScaleSamplesReachTheirRows_data() {
        QTest::addColumn<int>("sample");
        QTest::addColumn<int>("y");
        QTest::newRow("32767") << 32767 << 273;
        // -32768 / 120 is -273.07, and integer division cuts it toward zero to -273.
        QTest::newRow("-32768") << -32768 << -273;
        // -119 / 120 cuts to 0, so a small negative sample stays on the middle row instead of the
        // row below it.
        QTest::newRow("-119") << -119 << 0;
        // 12000 / 120 is exactly 100.
        QTest::newRow("12000") << 12000 << 100;
    }
    void fullScaleSamplesReachTheirRows() {
        QFETCH(int, sample);
        QFETCH(int, y);
        Start(SongOfLevels(2, [&](int) { return static_cast<std::int16_t>(sample); }));
        ClickItem(*dialog_, IDC_DISPLAY_WAVE);
        QCOMPARE(ShownRows(), std::set<int>{RowOf(y, ViewHeight())});
    }

    // Each row gives the RIFF length claimed and the last page that paging reaches. That page is
    // one fewer than the pages of 65536 bytes the length spans: 131072 bytes span two pages yet
    // stop at page 0, while one byte more reaches page 1.
    void pageCountComesFromTheWholeFile_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("lastPage");
        QTest::newRow("131072") << 131072 << 0;
        QTest::newRow("131073") << 131073 << 1;
        QTest::newRow("200000") << 200000 << 2;
        QTest::newRow("under a page") << 60000 << 0;
    }
    void pageCountComesFromTheWholeFile() {
        QFETCH(int, length);
        QFETCH(int, lastPage);
        // The song holds four pages of data whatever length the row claims, so only the header
        // limits paging.
        auto song = SongOfLevels(4, PageLevel);
        SetRiffLength(song, length);
        Start(song);
        ClickItem(*dialog_, IDC_DISPLAY_WAVE);
        // The loop clicks Next once more than there are pages after page 0. The last click must
        // stay on the last page, which shows its own number, its offset (page times 65536) and its
        // level's row.
        for (int page = 1; page <= lastPage + 1; ++page) {
            ClickItem(*dialog_, IDC_PAGE_NEXT);
            const int shown = std::min(page, lastPage);
            QCOMPARE(ItemText(*dialog_, IDC_PAGE_NUMBER), QString::number(shown));
            QCOMPARE(ItemText(*dialog_, IDC_PAGE_OFFSET), QString::number(shown * 65536));
            QCOMPARE(ShownRows(), std::set<int>{RowOfPage(shown, ViewHeight())});
        }
        // The loop clicks Previous down past page 0, and the page number stays at 0.
        for (int page = lastPage - 1; page >= -1; --page) {
            ClickItem(*dialog_, IDC_PAGE_PREV);
            QCOMPARE(ItemText(*dialog_, IDC_PAGE_NUMBER), QString::number(std::max(page, 0)));
        }
        QCOMPARE(ShownRows(), std::set<int>{RowOfPage(0, ViewHeight())});
    }

    void lastPageReadsSilencePastTheEnd() {
        // The header claims 131,073 bytes; the file ends 40,000 bytes into page 1.
        auto song = SongOfLevels(2, PageLevel);
        // 44 header bytes, one full page of 65536 bytes, and 40000 bytes of page 1.
        song.resize(44 + 65536 + 40000);
        SetRiffLength(song, 131073);
        Start(song);
        ClickItem(*dialog_, IDC_DISPLAY_WAVE);
        ClickItem(*dialog_, IDC_PAGE_NEXT);
        const QImage image = WaveViewImage(*dialog_);
        const int w = image.width();
        const int h = image.height();
        // Column -400 lies early in page 1, within the 40000 bytes that the file holds, so it
        // shows page 1's level.
        QCOMPARE(BlueRowsInColumn(image, ColumnOf(-400, w)), std::set<int>{RowOfPage(1, h)});
        // Column 400 lies late in page 1, past the end of the file, so it reads silence and falls
        // on the middle row.
        QCOMPARE(BlueRowsInColumn(image, ColumnOf(400, w)), std::set<int>{h / 2});
    }

    // Each row gives a command that must stop the playback even when it leaves the page where it
    // was.
    void pagingAndDisplayStopThePlayback_data() {
        QTest::addColumn<int>("command");
        QTest::newRow("< on page 0") << IDC_PAGE_PREV;
        QTest::newRow("> on the last page") << IDC_PAGE_NEXT;
        QTest::newRow("display") << IDC_DISPLAY_WAVE;
    }
    void pagingAndDisplayStopThePlayback() {
        QFETCH(int, command);
        Start(SongOfLevels(1, PageLevel));
        ClickItem(*dialog_, IDC_DISPLAY_WAVE);
        ClickItem(*dialog_, IDC_LISTEN);
        QVERIFY(SilentDevice().IsOpen());
        ClickItem(*dialog_, command);
        QVERIFY(!SilentDevice().IsOpen());
        // The song has one page, so both paging commands and the display leave page 0 showing.
        QCOMPARE(ItemText(*dialog_, IDC_PAGE_NUMBER), QString("0"));
    }

    void displayShowsPageZeroButPagingGoesOnFromThePage() {
        Start(SongOfLevels(6, PageLevel));
        ClickItem(*dialog_, IDC_DISPLAY_WAVE);
        for (int i = 0; i < 3; ++i) {
            ClickItem(*dialog_, IDC_PAGE_NEXT);
        }
        // The display draws page 0's points but leaves the page number at 3.
        ClickItem(*dialog_, IDC_DISPLAY_WAVE);
        const int h = ViewHeight();
        QCOMPARE(ShownRows(), std::set<int>{RowOfPage(0, h)});
        QCOMPARE(ItemText(*dialog_, IDC_PAGE_NUMBER), QString("3"));
        // A repaint of the dialog draws the current page again.
        dialog_->repaint();
        // The repaint draws page 3 and Next goes on to page 4, so paging resumes from the numbered
        // page and not from the page that was drawn.
        QCOMPARE(ShownRows(), std::set<int>{RowOfPage(3, h)});
        ClickItem(*dialog_, IDC_PAGE_NEXT);
        QCOMPARE(ShownRows(), std::set<int>{RowOfPage(4, h)});
    }

    // Each row gives the RIFF length, one header byte to overwrite with a value, the refusal text
    // (null when the song is accepted) and what the length box shows. A claimed length of
    // 0xFFFFFFF8 is still accepted, and the box shows the 50044 bytes the file holds.
    void displayAcceptsOrRefuses_data() {
        QTest::addColumn<int>("riffLength");
        QTest::addColumn<int>("byteAt");
        QTest::addColumn<int>("byteValue");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("lengthBox");
        const QString tooShort = QString::fromUtf8(strings::kSongTooShort);
        const auto format = [](const char* found) {
            return QString("This song is %1: use File > Import a song… to convert it").arg(found);
        };
        // 50044 is 44 header bytes plus 25000 samples of 2 bytes. Writing 'R' at byte 0 puts back
        // the byte that is already there, so the file is left as built.
        QTest::newRow("canonical 50044") << 50044 << 0 << int('R') << QString() << "50044";
        // One byte short of 50000: the song is refused as too short, and the length box shows 0.
        QTest::newRow("49999") << 49999 << 0 << int('R') << tooShort << "0";
        // Byte 22 is the WAVE format's channel count, so 2 makes the song stereo.
        QTest::newRow("stereo") << 50044 << 22 << 2 << format("44.1 kHz stereo") << "50044";
        // Byte 24 is the low byte of the sample rate. 44100 is 0xAC44, and writing 0x80 turns it
        // into 0xAC80, which is 44160.
        QTest::newRow("44.16 kHz") << 50044 << 24 << 0x80 << format("44.16 kHz mono") << "50044";
        // Byte 34 is the bits per sample, so 8 makes an 8-bit song.
        QTest::newRow("8 bit") << 50044 << 34 << 8 << format("44.1 kHz mono 8-bit") << "50044";
        // A header that promises more than the file holds: the box shows what it holds.
        QTest::newRow("huge length") << int(0xFFFFFFF8u) << 0 << int('R') << QString() << "50044";
    }
    void displayAcceptsOrRefuses() {
        QFETCH(int, riffLength);
        QFETCH(int, byteAt);
        QFETCH(int, byteValue);
        QFETCH(QString, message);
        QFETCH(QString, lengthBox);
        // 2400 / 120 puts every point of an accepted song on y = 20.
        auto song = MonoSong(std::vector<std::int16_t>(25000, 2400));
        SetRiffLength(song, static_cast<std::uint32_t>(riffLength));
        song[byteAt] = static_cast<std::uint8_t>(byteValue);
        Start(song);
        ModalAnswerer answerer;
        ClickItem(*dialog_, IDC_DISPLAY_WAVE);

        QCOMPARE(ItemText(*dialog_, IDC_SONG_LENGTH), lengthBox);
        if (message.isEmpty()) {
            QVERIFY(answerer.boxes.empty());
            QCOMPARE(FirstPointRows(), std::set<int>{RowOf(20, ViewHeight())});
            // After an accepted display these controls are enabled and the read-back timer runs.
            for (int id : {IDC_OCTAVE_MELODY, IDC_OCTAVE_DIRECT, IDC_SAMPLE_005, IDC_SAMPLE_010,
                           IDC_STOP, IDC_LISTEN, IDC_PAGE_PREV, IDC_PAGE_NEXT}) {
                QVERIFY(ItemEnabled(*dialog_, id));
            }
            QVERIFY(ReadBackTimer(*dialog_).isActive());
            return;
        }
        // A refusal shows one box captioned Error, with the message, a blank line and the song's
        // path.
        QCOMPARE(answerer.boxes.size(), std::size_t{1});
        QCOMPARE(answerer.boxes[0].caption, QString("Error"));
        QCOMPARE(answerer.boxes[0].text,
                 message + "\n\n" + QString::fromStdString(root_->paths.songPath));
        QVERIFY(answerer.boxes[0].text.contains(QString::fromStdString(root_->paths.songPath)));
        // After a refusal nothing is drawn, playback and octave controls stay disabled and the
        // timer stays stopped.
        QVERIFY(ShownRows().empty());
        QVERIFY(!ItemEnabled(*dialog_, IDC_LISTEN));
        QVERIFY(!ItemEnabled(*dialog_, IDC_OCTAVE_MELODY));
        QVERIFY(!ReadBackTimer(*dialog_).isActive());
    }

    // The page's points are every 32nd sample from the 32nd after where the sample data is
    // found.
    void dataFollowingOtherChunksIsFound() {
        // Each 32nd sample is 6000 (row 50) and the others are -2400 (row -20). Only a correct
        // data offset puts the first point on row 50.
        std::vector<std::int16_t> samples(30000, -2400);
        for (std::size_t i = 0; i < samples.size(); i += 32) {
            samples[i] = 6000;
        }
        // The 12-byte LIST chunk, an 8-byte chunk header with a 4-byte "INFO" body, goes in at
        // byte 36, just before the data chunk.
        auto song = MonoSong(samples);
        // A LIST chunk of 12 bytes between "fmt " and "data".
        std::vector<std::uint8_t> list = {'L', 'I', 'S', 'T', 4, 0, 0, 0, 'I', 'N', 'F', 'O'};
        // The RIFF length is corrected to the longer file.
        song.insert(song.begin() + 36, list.begin(), list.end());
        SetRiffLength(song, static_cast<std::uint32_t>(song.size()));
        Start(song);
        ClickItem(*dialog_, IDC_DISPLAY_WAVE);
        QCOMPARE(FirstPointRows(), std::set<int>{RowOf(50, ViewHeight())});
    }

    // Where the samples are read from shows in the points drawn, every 32nd sample from 64
    // bytes after the data offset: of the untagged song, samples 10, 42, ... (offset 0), 32,
    // 64, ... (offset 44) and 34, 66, ... (offset 48) each lie on a row of their own.
    void withoutADataTagThePreviousOffsetStays() {
        std::vector<std::int16_t> samples(30000, 2400);
        for (std::size_t i = 0; i + 10 < samples.size(); i += 32) {
            samples[i] = -2400;
            samples[i + 10] = -6000;
        }
        auto song = MonoSong(samples);
        // The data chunk's tag is renamed, so the file has no "data" tag.
        std::memcpy(song.data() + 36, "dat_", 4);
        Start(song);
        ClickItem(*dialog_, IDC_DISPLAY_WAVE);
        // The untagged song reads from offset 0, so the first point is sample 10, at -6000 / 120 =
        // -50.
        QCOMPARE(FirstPointRows(), std::set<int>{RowOf(-50, ViewHeight())});

        auto tagged = MonoSong(std::vector<std::int16_t>(30000, 2400));
        // Four zero bytes before the data chunk move its samples to offset 48.
        tagged.insert(tagged.begin() + 36, 4, 0);
        SetRiffLength(tagged, static_cast<std::uint32_t>(tagged.size()));
        root_->WriteSong(tagged);
        ClickItem(*dialog_, IDC_DISPLAY_WAVE);
        QCOMPARE(FirstPointRows(), std::set<int>{RowOf(20, ViewHeight())});
        // The same untagged song again now keeps offset 48 and reads samples 34, 66 and so on,
        // which are 2400. Had the offset gone back to 0, row -50 would show.
        root_->WriteSong(song);
        ClickItem(*dialog_, IDC_DISPLAY_WAVE);
        QCOMPARE(FirstPointRows(), std::set<int>{RowOf(20, ViewHeight())});
    }

    void refusalAfterAnAcceptedDisplayKeepsTheControls() {
        Start(SongOfLevels(2, PageLevel));
        ClickItem(*dialog_, IDC_DISPLAY_WAVE);
        // Listen with rhythm is forced on, so the test can see the refusal turn it off.
        dialog_->GetDlgItem(IDC_LISTEN_RHYTHM)->setEnabled(true);
        auto stereo = SongOfLevels(2, PageLevel);
        // Byte 22, the channel count, makes the second song stereo.
        stereo[22] = 2;
        root_->WriteSong(stereo);
        ModalAnswerer answerer;
        ClickItem(*dialog_, IDC_DISPLAY_WAVE);
        QCOMPARE(answerer.boxes.size(), std::size_t{1});
        QVERIFY(ShownRows().empty());
        // The refusal turns off Listen with rhythm but leaves the controls of the accepted display
        // enabled.
        QVERIFY(!ItemEnabled(*dialog_, IDC_LISTEN_RHYTHM));
        for (int id : {IDC_LISTEN, IDC_STOP, IDC_PAGE_NEXT, IDC_OCTAVE_DIRECT}) {
            QVERIFY(ItemEnabled(*dialog_, id));
        }
        // The timer runs on, so a repaint draws the refused file's page.
        dialog_->repaint();
        // The timer still runs, so the repaint draws page 0 of the refused stereo song.
        QCOMPARE(ShownRows(), std::set<int>{RowOfPage(0, ViewHeight())});
    }

    void missingSongIsAFileError() {
        Start(SongOfLevels(2, PageLevel));
        // The song is removed after the dialog starts and before the display.
        std::filesystem::remove(root_->paths.songPath);
        ModalAnswerer answerer;
        ClickItem(*dialog_, IDC_DISPLAY_WAVE);
        QCOMPARE(answerer.boxes.size(), std::size_t{1});
        QVERIFY(answerer.boxes[0].text.contains(QString::fromStdString(root_->paths.songPath)));
        // A missing song is refused: Listen stays disabled.
        QVERIFY(!ItemEnabled(*dialog_, IDC_LISTEN));
        // A repaint says nothing.
        dialog_->repaint();
        // The box count is still one, so the repaint did not show a second box.
        QCOMPARE(answerer.boxes.size(), std::size_t{1});
    }

    void storedRhythmEnablesCreationOnDisplay_data() {
        QTest::addColumn<int>("entry4");
        QTest::newRow("rhythm") << 5000;
        QTest::newRow("none") << 0;
    }
    void storedRhythmEnablesCreationOnDisplay() {
        QFETCH(int, entry4);
        // The fifth beat table entry decides whether a rhythm is stored: 5000 is a rhythm, 0 is
        // none.
        root_->WriteBeats(BeatTable{0, 1000, 2000, 3000, entry4});
        Start(SongOfLevels(2, PageLevel));
        ClickItem(*dialog_, IDC_DISPLAY_WAVE);
        // Creation and Delete rhythm become enabled on display only when a rhythm is stored.
        QCOMPARE(ItemEnabled(*dialog_, IDC_CREATE_MUSIC), entry4 != 0);
        QCOMPARE(ItemEnabled(*dialog_, IDC_DELETE_RHYTHM), entry4 != 0);
        // Listen with rhythm stays disabled either way.
        QVERIFY(!ItemEnabled(*dialog_, IDC_LISTEN_RHYTHM));
    }
};

QTEST_MAIN(PageViewTest)
#include "page_view_test.moc"
