// Start-up, the window and its controls, the about box and the ways the dialog ends.
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QtTest/QTest>
#include <filesystem>

#include "app/dialog_kit/dialog_colours.h"
#include "app/dialog_kit/dialog_units.h"
#include "app/startup_import.h"
#include "app_harness.h"
#include "pageview/wave_frame.h"
#include "res/control_ids.h"
#include "res/dialog_layout.h"
#include "res/dialog_texts.h"
#include "res/strings.h"
#include "temp_dir.h"
#include "wav_builder.h"
#include "workfiles/work_paths.h"

using namespace voxmelo;
using namespace voxmelo::testing;
using namespace voxmelo::ids;

namespace {

// initTestCase sets this as the dialog background; the pixel checks below compare against it.
const QColor kDialogGreen(80, 200, 0);

// The eight push buttons whose enabled state start-up sets, as opposed to the template's default.
const int kPushButtons[] = {IDC_STOP,   IDC_DISPLAY_WAVE, IDC_PAGE_PREV,     IDC_PAGE_NEXT,
                            IDC_LISTEN, IDC_CREATE_MUSIC, IDC_LISTEN_RHYTHM, IDC_DELETE_RHYTHM};
// Option buttons that start-up disables and checks according to the settings bytes.
const int kOptionButtons[] = {IDC_OCTAVE_MELODY, IDC_OCTAVE_DIRECT, IDC_SAMPLE_005, IDC_SAMPLE_010};

// The caption a control shows, whatever its kind.
QString CaptionOf(QWidget* widget) {
    // QAbstractButton covers both push and option buttons. Widgets of other kinds, such as edits
    // and scroll bars, give an empty caption.
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        return button->text();
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        return label->text();
    }
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        return group->title();
    }
    return {};
}

// A default push button must be a QPushButton like any other, and an icon must be a QLabel like a
// text. An enum value not listed falls through to false.
bool IsOfKind(QWidget* widget, ControlKind kind) {
    switch (kind) {
        case ControlKind::kPushButton:
        case ControlKind::kDefaultPushButton:
            return qobject_cast<QPushButton*>(widget) != nullptr;
        case ControlKind::kGreyFrame:
            return dynamic_cast<WaveFrame*>(widget) != nullptr;
        case ControlKind::kEdit:
            return qobject_cast<QLineEdit*>(widget) != nullptr;
        case ControlKind::kStaticText:
        case ControlKind::kIcon:
            return qobject_cast<QLabel*>(widget) != nullptr;
        case ControlKind::kGroupBox:
            return qobject_cast<QGroupBox*>(widget) != nullptr;
        case ControlKind::kRadioButton:
            return qobject_cast<QRadioButton*>(widget) != nullptr;
        case ControlKind::kHorizontalScrollBar:
            return qobject_cast<QScrollBar*>(widget) != nullptr;
        case ControlKind::kComboBox:
            return qobject_cast<QComboBox*>(widget) != nullptr;
    }
    return false;
}

// Searches every descendant action and compares the whole text, mnemonic ampersand included, so
// "&Exit" and not "Exit"; returns null when none matches.
QAction* FindAction(QWidget& owner, const char* text) {
    for (QAction* action : owner.findChildren<QAction*>()) {
        if (action->text() == QString::fromUtf8(text)) {
            return action;
        }
    }
    return nullptr;
}

}  // namespace

class StartupTest : public QObject {
    Q_OBJECT

  private slots:
    // Runs once before every test function, so every dialog and box created later draws a green
    // background with black text.
    void initTestCase() { SetDialogBkColor(kDialogGreen, Qt::black); }

    void controlsFollowTheTemplateInDialogUnits() {
        FakeTapClock clock;
        const WorkRoot root;
        CVoiceEditDlg dialog(root.root(), clock, SilentDevice());
        // The caption names the work folder.
        QCOMPARE(dialog.windowTitle(),
                 QString("Zizu zeda varar — %1").arg(QString::fromStdString(root.root())));
        QCOMPARE(dialog.font().family(), QString("Noto Sans CJK JP"));
        QCOMPARE(dialog.font().pointSize(), 9);

        // Dialog units from the font, by their definition.
        const QFontMetrics metrics(dialog.font());
        const int letters =
            metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        // letters/26 is twice the mean letter width, and adding 1 before halving rounds up, e.g.
        // 364 pixels give 14, then 7.
        const int baseX = (letters / 26 + 1) / 2;
        const int baseY = metrics.height();
        // A rounded conversion from dialog units to pixels: with baseX 7, 345 units give (2415 +
        // 2) / 4 = 604; with baseY 16, 289 units give (4624 + 4) / 8 = 578.
        auto x = [&](int units) { return (units * baseX + 2) / 4; };
        auto y = [&](int units) { return (units * baseY + 4) / 8; };

        const DialogTemplate& layout = MainDialogTemplate();
        int texts = 0;
        for (const ControlTemplate& control : layout.controls) {
            // Controls with the shared IDC_STATIC id can't be fetched by id, so they are only
            // counted here, and the total must be 13.
            if (control.id == IDC_STATIC) {
                ++texts;
                continue;
            }
            QWidget* widget = dialog.GetDlgItem(control.id);
            QVERIFY2(widget != nullptr, control.name);
            QVERIFY2(IsOfKind(widget, control.kind), control.name);
            QCOMPARE(widget->geometry(),
                     QRect(x(control.x), y(control.y), x(control.width), y(control.height)));
            QCOMPARE(CaptionOf(widget), QString::fromUtf8(control.caption));
            QCOMPARE(widget->isVisibleTo(&dialog), control.visible);
        }
        QCOMPARE(texts, 13);

        // Texts and group boxes stand where the template puts them; a text is never cut.
        QWidget* surface = dialog.GetDlgItem(IDC_STOP)->parentWidget();
        // These are found by caption among the surface's descendants; when several share a
        // caption, the last one found is checked.
        for (const char* caption :
             {"Noise level", "Rhythm", "Click \"Display the song's wave\" button.",
              "Click inside of this frame (timing is top of bars) while "
              "listening to your song."}) {
            QWidget* found = nullptr;
            for (QWidget* child : surface->findChildren<QWidget*>()) {
                if (CaptionOf(child) == QString::fromUtf8(caption)) {
                    found = child;
                }
            }
            QVERIFY2(found != nullptr, caption);
            for (const ControlTemplate& control : layout.controls) {
                if (QString::fromUtf8(control.caption) == QString::fromUtf8(caption)) {
                    QCOMPARE(found->pos(), QPoint(x(control.x), y(control.y)));
                    // The position must match exactly, but the size only needs to reach the
                    // template's. Labels must also be wider than their text's advance, so none is
                    // cut.
                    QVERIFY(found->width() >= x(control.width));
                    QVERIFY(found->height() >= y(control.height));
                    if (auto* label = qobject_cast<QLabel*>(found)) {
                        QVERIFY(label->width() > metrics.horizontalAdvance(label->text()));
                    }
                }
            }
        }

        // The hidden controls the program binds: device list, merge button, hidden options.
        QVERIFY(!dialog.GetDlgItem(IDC_DEVICE)->isVisibleTo(&dialog));
        // The device list is both hidden and disabled, so it can't be used even if shown.
        QVERIFY(!dialog.GetDlgItem(IDC_DEVICE)->isEnabled());
        QCOMPARE(CaptionOf(dialog.GetDlgItem(IDC_MERGE)), QString("FFT"));
        QVERIFY(!dialog.GetDlgItem(IDC_HIDDEN_RADIO)->isVisibleTo(&dialog));
        QVERIFY(!dialog.GetDlgItem(IDC_HIDDEN_RADIO2)->isVisibleTo(&dialog));

        // The original client area of 345 × 289 units below the menu, no minimise or maximise
        // box. The window grows below it and may be made larger; the original part stays.
        QCOMPARE(surface->size(), QSize(x(345), y(289)));
        // Without these hints the window has no minimise or maximise box, while the width range
        // and a minimum height above the surface's keep it resizable.
        QVERIFY(!(dialog.windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(dialog.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(dialog.maximumWidth() > dialog.minimumWidth());
        QVERIFY(dialog.minimumHeight() > surface->height());
        const QPoint surfaceAt = surface->pos();
        dialog.show();
        // The dialog is grown by 300 × 200 pixels beyond its minimum; processEvents lets layouts
        // run before the surface and the wave frame are compared again.
        dialog.resize(dialog.minimumSize() + QSize(300, 200));
        QCoreApplication::processEvents();
        QCOMPARE(surface->pos(), surfaceAt);
        QCOMPARE(surface->size(), QSize(x(345), y(289)));
        QCOMPARE(dialog.GetDlgItem(IDC_WAVE_FRAME)->geometry(), QRect(x(90), y(10), x(180), y(48)));
        QCOMPARE(qobject_cast<QLineEdit*>(dialog.GetDlgItem(IDC_SONG_LENGTH))->alignment() &
                     Qt::AlignHorizontal_Mask,
                 Qt::AlignRight);
        QCOMPARE(qobject_cast<QLineEdit*>(dialog.GetDlgItem(IDC_STATUS))->alignment() &
                     Qt::AlignHorizontal_Mask,
                 Qt::AlignHCenter);
    }

    void windowIsGreenCentredAndHasItsIcon() {
        WorkRoot root;
        FakeTapClock clock;
        auto dialog = StartDialog(root, clock);
        const QImage image = dialog->grab().toImage();
        QWidget* surface = dialog->GetDlgItem(IDC_STOP)->parentWidget();
        // Three pixels inside the surface's top-right corner, mapped into the dialog's own
        // coordinates so they index the grabbed image.
        const QPoint empty = surface->mapTo(dialog.get(), QPoint(surface->width() - 3, 3));
        QCOMPARE(image.pixelColor(empty), kDialogGreen);
        QCOMPARE(dialog->palette().color(QPalette::WindowText), QColor(Qt::black));

        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect window = dialog->frameGeometry();
        // Expected top-left is half the spare width and height, floored at 0, e.g. 560 for an
        // 800-pixel window in a 1920-pixel area.
        QCOMPARE(window.topLeft(), QPoint(std::max(0, (area.width() - window.width()) / 2),
                                          std::max(0, (area.height() - window.height()) / 2)));

        const auto sizes = dialog->windowIcon().availableSizes();
        QVERIFY(sizes.contains(QSize(16, 16)));
        QVERIFY(sizes.contains(QSize(32, 32)));

        // The File menu: undoing the last creation, then Exit; the Edit menu of the note editor.
        auto* menuBar = dialog->findChild<QMenuBar*>();
        QVERIFY(menuBar != nullptr);
        QCOMPARE(menuBar->actions().size(), 2);
        QCOMPARE(menuBar->actions()[0]->text(), QString("&File"));
        const QList<QAction*> items = menuBar->actions()[0]->menu()->actions();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0]->text(), QString("Undo the last creation"));
        QVERIFY(items[1]->isSeparator());
        QCOMPARE(items[2]->text(), QString("&Exit"));
        QCOMPARE(menuBar->actions()[1]->text(), QString("&Edit"));
        QStringList edit;
        for (const QAction* item : menuBar->actions()[1]->menu()->actions()) {
            // A separator has no text and no shortcut, so it shows up as a single space in the
            // expected list.
            edit << item->text() + " " + item->shortcut().toString();
        }
        QCOMPARE(edit, QStringList({"&Undo Ctrl+Z", "&Redo Ctrl+Shift+Z", " ",
                                    "&Save the music data Ctrl+S"}));
    }

    void startUpShowsTheRhythmStatus_data() {
        QTest::addColumn<int>("entry4");
        QTest::addColumn<QString>("status");
        // The two rows differ only at entry 4 of the beat table, and 0 there reads as no rhythm.
        QTest::newRow("no rhythm") << 0 << QString("The song doesn't has rhythm.");
        QTest::newRow("rhythm") << 4000 << QString("The song has rhythm.");
    }
    void startUpShowsTheRhythmStatus() {
        QFETCH(int, entry4);
        QFETCH(QString, status);
        WorkRoot root;
        root.WriteBeats(BeatTable{0, 1000, 2000, 3000, entry4});
        // Bytes 0 and 1 come back as the click timing and noise level values checked below; byte 2
        // is rewritten on close.
        root.WriteSettings({30, 70, 9, 1, 0, 255});
        FakeTapClock clock;
        auto dialog = StartDialog(root, clock);

        QCOMPARE(ItemText(*dialog, IDC_STATUS), status);
        QCOMPARE(ItemText(*dialog, IDC_PAGE_NUMBER), QString("0"));
        QVERIFY(!ReadBackTimer(*dialog).isActive());
        QCOMPARE(TapsShown(*dialog), std::nullopt);

        // Only "Display the song's wave" among the buttons, no option button; the bars work.
        for (int id : kPushButtons) {
            // After start-up only Display the song's wave is enabled; every other push button
            // starts disabled.
            QCOMPARE(ItemEnabled(*dialog, id), id == IDC_DISPLAY_WAVE);
        }
        for (int id : kOptionButtons) {
            QVERIFY(!ItemEnabled(*dialog, id));
        }
        QVERIFY(ItemEnabled(*dialog, IDC_CLICK_TIMING));
        QCOMPARE(qobject_cast<QScrollBar*>(dialog->GetDlgItem(IDC_CLICK_TIMING))->value(), 30);
        QCOMPARE(qobject_cast<QScrollBar*>(dialog->GetDlgItem(IDC_NOISE_LEVEL))->value(), 70);
        QCOMPARE(ItemText(*dialog, IDC_CLICK_TIMING_VALUE), QString("30"));
        QCOMPARE(ItemText(*dialog, IDC_NOISE_LEVEL_VALUE), QString("70"));
        QVERIFY(qobject_cast<QRadioButton*>(dialog->GetDlgItem(IDC_OCTAVE_DIRECT))->isChecked());
        QVERIFY(qobject_cast<QRadioButton*>(dialog->GetDlgItem(IDC_SAMPLE_005))->isChecked());
        QCOMPARE(ItemText(*dialog, IDC_SONG_LENGTH), QString("0"));
        auto* devices = qobject_cast<QComboBox*>(dialog->GetDlgItem(IDC_DEVICE));
        // The first entry of the device list is the mapper, with -1 as its data.
        QCOMPARE(devices->itemText(0), QString("WAVE MAPPER"));
        QCOMPARE(devices->currentData().toInt(), -1);

        // Before the first display the song view stays empty, whatever repaints.
        dialog->repaint();
        // Even after a forced repaint, the centre of the song frame shows the dialog background,
        // not a wave.
        QCOMPARE(
            WaveViewImage(*dialog).pixelColor(dialog->GetDlgItem(IDC_WAVE_FRAME)->rect().center()),
            kDialogGreen);

        // The song shown is the root's; closing saves whether the song still needs a rhythm.
        ClickItem(*dialog, IDC_DISPLAY_WAVE);
        // The length box gives the song file's size in bytes.
        QCOMPARE(ItemText(*dialog, IDC_SONG_LENGTH),
                 QString::number(std::filesystem::file_size(root.paths.songPath)));
        dialog->close();
        // Byte 2 is 1 when entry 4 was zero and 0 otherwise, replacing the 9 that was loaded.
        QCOMPARE(LoadSettings(root.paths.settingsPath)[2], std::uint8_t{entry4 == 0});
    }

    void outOfRangeSettingsArriveAsTheyAre() {
        WorkRoot root;
        root.WriteSettings({150, 20, 0, 255, 255, 7});
        FakeTapClock clock;
        auto dialog = StartDialog(root, clock);
        auto* bar = qobject_cast<QScrollBar*>(dialog->GetDlgItem(IDC_CLICK_TIMING));
        // The bar holds its largest value, 100, while the text box keeps the 150 that was read.
        QCOMPARE(bar->value(), 100);
        QCOMPARE(ItemText(*dialog, IDC_CLICK_TIMING_VALUE), QString("150"));
        for (int id : kOptionButtons) {
            QVERIFY(!qobject_cast<QRadioButton*>(dialog->GetDlgItem(id))->isChecked());
        }
        dialog->UpdateData(true);
        QCOMPARE(ItemText(*dialog, IDC_CLICK_TIMING_VALUE), QString("150"));
        dialog->close();
        const SettingsBytes saved = LoadSettings(root.paths.settingsPath);
        // On close, byte 0 is saved as the bar's 100 and byte 5 as 255, while bytes 1, 3 and 4
        // keep what was loaded.
        QCOMPARE(saved, (SettingsBytes{100, 20, 0, 255, 255, 255}));
    }

    void missingWorkFileIsReportedAndStartUpStops_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("tableRead");
        // The flag tells whether count.bin had been read before the missing file stopped start-up;
        // only a missing count.bin means it was not.
        QTest::newRow("count.bin") << "mftemp977/count.bin" << false;
        QTest::newRow("oto2.wav") << "mftemp976/oto2.wav" << true;
        QTest::newRow("settei.bin") << "mftemp976/settei.bin" << true;
    }
    void missingWorkFileIsReportedAndStartUpStops() {
        QFETCH(QString, file);
        QFETCH(bool, tableRead);
        WorkRoot root;
        const std::string path = root.root() + "/" + file.toStdString();
        std::filesystem::remove(path);
        FakeTapClock clock;
        ModalAnswerer answerer;
        auto dialog = StartDialog(root, clock);

        QCOMPARE(answerer.boxes.size(), std::size_t{1});
        QVERIFY(answerer.boxes[0].text.contains(QString::fromStdString(path)));
        // The message holds the missing path and the system's error text.
        QVERIFY(answerer.boxes[0].text.contains("No such file or directory"));
        QVERIFY(dialog->isVisible());
        // The rest of start-up is skipped: the controls stay as the template has them, every
        // field keeps a defined start-up value.
        for (int id : kPushButtons) {
            // Start-up stopped before disabling anything, so every push button is enabled as the
            // template has it.
            QVERIFY(ItemEnabled(*dialog, id));
        }
        QCOMPARE(ItemText(*dialog, IDC_STATUS), QString());
        QCOMPARE(TapsShown(*dialog), std::nullopt);

        // A tap before any capture changes nothing.
        LeftClick(dialog->GetDlgItem(IDC_STOP)->parentWidget(), QPoint(300, 500));
        QCOMPARE(TapsShown(*dialog), std::nullopt);

        // count.bin was read before the failure when a creation finds its taps.
        ClickItem(*dialog, IDC_DISPLAY_WAVE);
        ClickItem(*dialog, IDC_CREATE_MUSIC);
        // Without a read table, the creation adds a second box and writes no notes file; otherwise
        // it adds no box and writes the notes file.
        QCOMPARE(answerer.boxes.size(), std::size_t(tableRead ? 1 : 2));
        QCOMPARE(std::filesystem::exists(root.paths.notesPath), tableRead);

        // Settings that were never loaded are never written: what is on disk stays.
        const std::string settings = root.paths.settingsPath;
        const bool hadSettings = std::filesystem::exists(settings);
        const auto before = hadSettings ? root.Read(settings) : std::vector<std::uint8_t>{};
        dialog->close();
        QVERIFY(!dialog->isVisible());
        QCOMPARE(std::filesystem::exists(settings), hadSettings);
        if (hadSettings) {
            QCOMPARE(root.Read(settings), before);
        }
    }

    void withoutAWorkFolderTheDialogSaysHowToChooseOneAndCloses() {
        TempDir empty;
        FakeTapClock clock;
        ModalAnswerer answerer;
        CVoiceEditDlg dialog((empty.path() / "no-such-root").string(), clock, SilentDevice());
        std::vector<int> exits;
        // The hook receives the exit code, so Exit records 0 instead of ending the test process.
        dialog.SetProcessExit([&](int code) { exits.push_back(code); });
        dialog.InitDialog();
        QCOMPARE(answerer.boxes.size(), std::size_t{1});
        QVERIFY(answerer.boxes[0].text.contains("no-such-root"));
        QVERIFY(answerer.boxes[0].text.contains("--root DIR"));
        FindAction(dialog, "&Exit")->trigger();
        QCOMPARE(exits, std::vector<int>{0});
        dialog.close();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(answerer.boxes.size(), std::size_t{1});
        // Naming a missing work folder must not create it.
        QVERIFY(!std::filesystem::exists(empty.path() / "no-such-root"));
    }

    void closeSavesTheSettings() {
        WorkRoot root;
        root.WriteNoRhythm();
        root.WriteSettings({30, 70, 0, 1, 0, 1});
        FakeTapClock clock;
        auto dialog = StartDialog(root, clock);
        dialog->close();
        QVERIFY(!dialog->isVisible());
        // Byte 2 comes from count.bin; the rest as loaded.
        QCOMPARE(LoadSettings(root.paths.settingsPath), (SettingsBytes{30, 70, 1, 1, 0, 1}));
    }

    void escapeKeepsTheWindowAndEnterClosesLikeTheCloseBox_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
        QTest::newRow("Enter") << int(Qt::Key_Return) << true;
    }
    void escapeKeepsTheWindowAndEnterClosesLikeTheCloseBox() {
        QFETCH(int, key);
        QFETCH(bool, closes);
        WorkRoot root;
        root.WriteSettings({30, 70, 9, 1, 0, 1});
        FakeTapClock clock;
        auto dialog = StartDialog(root, clock);
        QWidget* box = dialog->GetDlgItem(IDC_NOISE_LEVEL_VALUE);
        box->setFocus();
        QTest::keyClick(box, Qt::Key(key));
        QCOMPARE(dialog->isVisible(), !closes);
        // Closing saves the settings as the close box does (byte 2 from count.bin).
        const SettingsBytes saved =
            closes ? SettingsBytes{30, 70, 0, 1, 0, 1} : SettingsBytes{30, 70, 9, 1, 0, 1};
        QCOMPARE(LoadSettings(root.paths.settingsPath), saved);
    }

    void enterOnAPushButtonPressesIt() {
        WorkRoot root;
        FakeTapClock clock;
        auto dialog = StartDialog(root, clock);
        QWidget* display = dialog->GetDlgItem(IDC_DISPLAY_WAVE);
        display->setFocus();
        QTest::keyClick(display, Qt::Key_Return);
        QVERIFY(dialog->isVisible());
        // Pressing Display the song's wave starts the read-back timer, while the dialog stays
        // open.
        QVERIFY(ReadBackTimer(*dialog).isActive());
    }

    void fileExitSavesAndEnds() {
        WorkRoot root;
        root.WriteSettings({30, 70, 0, 1, 0, 1});
        FakeTapClock clock;
        auto dialog = StartDialog(root, clock);
        std::vector<int> exits;
        dialog->SetProcessExit([&](int code) { exits.push_back(code); });
        auto* noise = qobject_cast<QScrollBar*>(dialog->GetDlgItem(IDC_NOISE_LEVEL));
        noise->setValue(54);
        // One single step on top of 54 gives 55, which Exit writes as byte 1.
        noise->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        FindAction(*dialog, "&Exit")->trigger();
        QCOMPARE(exits, std::vector<int>{0});
        QCOMPARE(LoadSettings(root.paths.settingsPath)[1], std::uint8_t{55});
    }

    void unwritableSettingsAreReportedAndClosingGoesOn() {
        WorkRoot root;
        FakeTapClock clock;
        auto dialog = StartDialog(root, clock);
        std::vector<int> exits;
        dialog->SetProcessExit([&](int code) { exits.push_back(code); });
        // With the folder that holds the settings gone, Exit and the later close each report the
        // unwritable path, so two boxes follow, and both still end normally.
        std::filesystem::remove_all(root.root() + "/mftemp976");

        ModalAnswerer answerer;
        FindAction(*dialog, "&Exit")->trigger();
        QCOMPARE(exits, std::vector<int>{0});
        dialog->close();
        QVERIFY(!dialog->isVisible());
        QCOMPARE(answerer.boxes.size(), std::size_t{2});
        for (const auto& box : answerer.boxes) {
            QVERIFY(box.text.contains(QString::fromStdString(root.paths.settingsPath)));
        }
    }

    // A recording opened from the desktop becomes the song only on the user's word.
    void recordingFromTheDesktopIsImportedOnlyOnTheUsersWord() {
        WorkRoot root;
        const WorkPaths paths = BuildWorkPaths(root.root());
        const auto song = testing::ReadBytes(paths.songPath);
        const std::string recording = root.root() + "/take 3.wav";
        testing::WriteBytes(recording, testing::MonoWav(testing::PatternBytes(120000)));
        {
            ModalAnswerer answerer;
            // Answering no leaves the song unchanged; the default answer imports the recording,
            // after two boxes.
            answerer.answerNo = true;
            QVERIFY(!ImportRecordingAtStartup(recording, root.root()));
            QCOMPARE(answerer.boxes.size(), std::size_t{1});
            QVERIFY(answerer.boxes[0].text.contains("take 3.wav"));
            QVERIFY(answerer.boxes[0].text.contains(QString::fromStdString(paths.songPath)));
            QVERIFY(testing::ReadBytes(paths.songPath) == song);
        }
        {
            ModalAnswerer answerer;
            QVERIFY(ImportRecordingAtStartup(recording, root.root()));
            QCOMPARE(answerer.boxes.size(), std::size_t{2});
            // The imported song is a 44-byte WAV header followed by the recording's 120000 data
            // bytes.
            QCOMPARE(testing::ReadBytes(paths.songPath).size(), std::size_t{44 + 120000});
        }
        {
            // A recording that cannot be read is reported and loses nothing.
            const auto imported = testing::ReadBytes(paths.songPath);
            ModalAnswerer answerer;
            QVERIFY(!ImportRecordingAtStartup(root.root() + "/missing.wav", root.root()));
            QCOMPARE(answerer.boxes.size(), std::size_t{2});
            // The failed import's box comes second, and the song imported just before stays as it
            // was.
            QVERIFY(answerer.boxes[1].text.contains("missing.wav"));
            QVERIFY(testing::ReadBytes(paths.songPath) == imported);
        }
    }

    // Without a display the screenshot aborted in Qt's platform start-up.
    void screenshotWithoutADisplay() {
        WorkRoot root;
        const QString png = QString::fromStdString(root.root() + "/shot.png");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With every display variable removed, the program has to choose a platform itself; the
        // run must end normally with exit code 0 and write a readable picture.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            environment.remove(name);
        }
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(VOXMELO_APP,
                      {"--root", QString::fromStdString(root.root()), "--screenshot", png});
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(!QImage(png).isNull());
    }

    void screenshotOfADisplayedSong() {
        WorkRoot root;
        const QString png = QString::fromStdString(root.root() + "/shot.png");
        QProcess program;
        // Its messages in English, whatever the machine's locale.
        QProcessEnvironment english = QProcessEnvironment::systemEnvironment();
        english.insert("LC_ALL", "C.UTF-8");
        program.setProcessEnvironment(english);
        program.start(VOXMELO_APP,
                      {"--root", QString::fromStdString(root.root()), "--screenshot", png});
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitCode(), 0);
        const QImage shot(png);
        QVERIFY(!shot.isNull());
        // The original dialog's margin, left of its controls.
        QCOMPARE(shot.pixelColor(3, shot.height() * 3 / 10), kDialogGreen);
        int blue = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                blue += shot.pixelColor(x, y) == QColor(0, 0, 255);
            }
        }
        // More than 300 pure blue pixels must appear in the picture of the displayed song.
        QVERIFY(blue > 300);

        // With music data, three pages on: the bar line and the notes lane are in the picture.
        QProcess tool;
        // The command-line tool writes the music data first, so the page 3 picture has bar lines
        // and notes to show.
        tool.start(VOXMELO_CLI,
                   {"create", "--quiet", "--root", QString::fromStdString(root.root())});
        QVERIFY(tool.waitForFinished(120000));
        QCOMPARE(tool.exitCode(), 0);
        program.start(VOXMELO_APP, {"--root", QString::fromStdString(root.root()), "--screenshot",
                                    png, "--page", "3"});
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitCode(), 0);
        const QImage marked(png);
        int bar = 0;
        int note = 0;
        for (int y = 0; y < marked.height(); ++y) {
            for (int x = 0; x < marked.width(); ++x) {
                bar += marked.pixelColor(x, y) == WaveFrame::kBarLineColour;
                note += marked.pixelColor(x, y) == WaveFrame::kNoteColour;
            }
        }
        // Each colour is counted exactly, pixel by pixel, and each must pass a threshold, more
        // than 20 for bar lines and more than 500 for notes.
        QVERIFY(bar > 20);
        QVERIFY(note > 500);

        // A refused song makes no screenshot; the message goes to the error output.
        auto song = root.Read(root.paths.songPath);
        // Offset 22 of a WAV header holds the channel count, so 2 makes the song stereo, and the
        // program refuses it with exit code 1.
        song[22] = 2;
        root.WriteSong(song);
        std::filesystem::remove(png.toStdString());
        program.start(VOXMELO_APP,
                      {"--root", QString::fromStdString(root.root()), "--screenshot", png});
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitCode(), 1);
        QVERIFY(QString::fromUtf8(program.readAllStandardError())
                    .contains("This song is 44.1 kHz stereo: use File > Import a song… to "
                              "convert it\n\n" +
                              QString::fromStdString(root.paths.songPath)));
        QVERIFY(!std::filesystem::exists(png.toStdString()));

        // An unknown option ends the program with exit code 2.
        program.start(VOXMELO_APP, {"--roots", "x"});
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitCode(), 2);
    }

    void aboutBoxComesFromTheWindowMenu() {
        WorkRoot root;
        FakeTapClock clock;
        auto dialog = StartDialog(root, clock);
        QAction* about = FindAction(*dialog, strings::kAboutMenuItem);
        QVERIFY(about != nullptr);
        // It is not in the menu bar.
        for (QAction* top : dialog->findChild<QMenuBar*>()->actions()) {
            QVERIFY(!top->menu()->actions().contains(about));
        }

        ModalAnswerer answerer;
        QStringList seen;
        // For each box that isn't a plain message, this records its title and every label's text,
        // or the icon width for an image label. It also checks that the bottom-right corner is
        // green, then clicks the first push button to close the box.
        answerer.other = [&](QWidget& box) {
            seen << box.windowTitle();
            for (QLabel* label : box.findChildren<QLabel*>()) {
                if (!label->text().isEmpty()) {
                    seen << label->text();
                } else if (!label->pixmap().isNull()) {
                    seen << QString("icon %1").arg(label->pixmap().width());
                }
            }
            QCOMPARE(box.grab().toImage().pixelColor(box.width() - 2, box.height() - 2),
                     kDialogGreen);
            qobject_cast<QPushButton*>(box.findChild<QPushButton*>())->click();
        };
        about->trigger();
        // The expected list gives the title, a 32-pixel icon, the version line and the note, in
        // that order.
        QCOMPARE(seen, (QStringList{"About Voxmelo", "icon 32", "Voxmelo Version 1.0",
                                    QString::fromUtf8(strings::kAboutNote)}));
    }
};

// Generates main, which creates the application and runs every private slot of StartupTest.
QTEST_MAIN(StartupTest)
#include "startup_test.moc"
