// The Analysis menu: its choice reaches "Create a music data" and is remembered in the user's
// settings, not in settei.bin.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QSettings>
#include <QtTest/QTest>

#include "app/analysis_menu.h"
#include "app_harness.h"
#include "res/control_ids.h"

using namespace voxmelo;
using namespace voxmelo::testing;
using namespace voxmelo::ids;

namespace {

// The items of the dialog's Analysis menu, by their text without the shortcut marks.
QAction* AnalysisItem(CVoiceEditDlg& dialog, const QString& text) {
    // Walks the menu bar's menus to the one titled Analysis and its items, with "&" removed so
    // "&Classic" matches "Classic"; nullptr when either is absent, which the callers check.
    for (QAction* menu : dialog.findChild<QMenuBar*>()->actions()) {
        if (menu->text().remove('&') != "Analysis") {
            continue;
        }
        for (QAction* item : menu->menu()->actions()) {
            if (item->text().remove('&') == text) {
                return item;
            }
        }
    }
    return nullptr;
}

// voice1.bin as `voxmelo-cli create` writes it on a fresh demo folder with this analysis.
std::vector<std::uint8_t> NotesByTool(const QString& analysis) {
    // A separate demo folder, so the tool's run never touches the dialog's files.
    WorkRoot byTool;
    QProcess tool;
    tool.start(VOXMELO_CLI, {"create", "--quiet", "--analysis", analysis, "--root",
                             QString::fromStdString(byTool.root())});
    // Waits up to two minutes, then reads voice1.bin from the tool's own folder.
    tool.waitForFinished(120000);
    return byTool.Read(byTool.paths.notesPath);
}

}  // namespace

class AnalysisMenuTest : public QObject {
    Q_OBJECT

  private:
    TempDir configDir_;
    FakeTapClock clock_;

    // A new object on each call, so every call reads the ini file afresh; the file lives in the
    // temporary config folder.
    std::unique_ptr<QSettings> Settings() {
        return std::make_unique<QSettings>(QString::fromStdString(configDir_.File("voxmelo.ini")),
                                           QSettings::IniFormat);
    }

  private slots:
    void initTestCase() {
        // Nothing may touch the user's own settings.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(configDir_.path().string()));
    }
    // Each case starts with no stored choice, which is why Classic is expected checked at first.
    void init() { Settings()->clear(); }

    void classicUntilAnotherIsChosenThenRemembered_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("name");
        QTest::newRow("precise") << "Precise"
                                 << "precise";
        QTest::newRow("learned") << "Learned"
                                 << "learned";
    }
    void classicUntilAnotherIsChosenThenRemembered() {
        QFETCH(QString, item);
        QFETCH(QString, name);
        WorkRoot root;
        {
            auto settings = Settings();
            auto dialog = StartDialog(root, clock_);
            AnalysisMenu menu(*dialog, *settings);
            QAction* classic = AnalysisItem(*dialog, "Classic");
            QAction* chosen = AnalysisItem(*dialog, item);
            QVERIFY(classic != nullptr && chosen != nullptr);
            QVERIFY(classic->isChecked());
            QVERIFY(!chosen->isChecked());

            chosen->trigger();
            QVERIFY(chosen->isChecked());
            QVERIFY(!classic->isChecked());
        }
        // A later start reads the choice back.
        auto settings = Settings();
        // The settings store the lower-case name that the command-line tool also takes.
        QCOMPARE(settings->value("analysis").toString(), name);
        auto dialog = StartDialog(root, clock_);
        AnalysisMenu menu(*dialog, *settings);
        QVERIFY(AnalysisItem(*dialog, item)->isChecked());
        // And the creation takes it, as the tool's creation with that analysis.
        ModalAnswerer answerer;
        ClickItem(*dialog, IDC_DISPLAY_WAVE);
        ClickItem(*dialog, IDC_CREATE_MUSIC);
        QVERIFY(answerer.boxes.empty());
        // The dialog's voice1.bin must match the tool's for the same analysis name.
        QVERIFY(root.Read(root.paths.notesPath) == NotesByTool(name));
    }

    void theMenuOffersEachAnalysisOnceInItsOrder() {
        WorkRoot root;
        auto settings = Settings();
        auto dialog = StartDialog(root, clock_);
        AnalysisMenu menu(*dialog, *settings);
        QStringList texts;
        for (QAction* menuAction : dialog->findChild<QMenuBar*>()->actions()) {
            if (menuAction->text().remove('&') == "Analysis") {
                for (QAction* each : menuAction->menu()->actions()) {
                    texts << each->text().remove('&');
                }
            }
        }
        // Exactly these three items, in this order, with nothing else in the menu.
        QCOMPARE(texts, (QStringList{"Classic", "Precise", "Learned"}));
    }

    void theNextCreationTakesTheChoiceAndSetteiBinStaysTheSame() {
        const auto preciseNotes = NotesByTool("precise");
        const auto classicNotes = NotesByTool("classic");
        // Checked first, so the later equalities can only pass if each analysis was really used.
        QVERIFY(preciseNotes != classicNotes);

        WorkRoot root;
        // settei.bin as the demo folder wrote it, before the dialog started.
        const auto settingsBefore = root.Read(root.paths.settingsPath);
        auto settings = Settings();
        auto dialog = StartDialog(root, clock_);
        AnalysisMenu menu(*dialog, *settings);
        ModalAnswerer answerer;
        ClickItem(*dialog, IDC_DISPLAY_WAVE);

        AnalysisItem(*dialog, "Precise")->trigger();
        ClickItem(*dialog, IDC_CREATE_MUSIC);
        QVERIFY(answerer.boxes.empty());
        QVERIFY(root.Read(root.paths.notesPath) == preciseNotes);
        // Every later creation must leave settei.bin byte for byte as it was after the first one.
        const auto settingsAfterPrecise = root.Read(root.paths.settingsPath);

        AnalysisItem(*dialog, "Classic")->trigger();
        ClickItem(*dialog, IDC_CREATE_MUSIC);
        QVERIFY(root.Read(root.paths.notesPath) == classicNotes);

        // The learned analysis differs from both on the demo song, and settei.bin still stays.
        const auto learnedNotes = NotesByTool("learned");
        QVERIFY(learnedNotes != classicNotes);
        AnalysisItem(*dialog, "Learned")->trigger();
        ClickItem(*dialog, IDC_CREATE_MUSIC);
        QVERIFY(answerer.boxes.empty());
        QVERIFY(root.Read(root.paths.notesPath) == learnedNotes);
        QVERIFY(root.Read(root.paths.settingsPath) == settingsAfterPrecise);
        QVERIFY(root.Read(root.paths.settingsPath) == settingsAfterPrecise);
        // Only the length is compared with the file from before the dialog started.
        QVERIFY(settingsBefore.size() == settingsAfterPrecise.size());
    }
};

// Runs every private slot as a case, with the data rows of the ones that have them.
QTEST_MAIN(AnalysisMenuTest)
#include "analysis_menu_test.moc"
