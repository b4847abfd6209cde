// The dialog in the language of the locale: Japanese locales keep the classic texts byte for
// byte, every other locale reads English; LC_ALL, then LC_MESSAGES, then LANG choose.
#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSettings>
#include <QtTest>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "app/analysis_menu.h"
#include "app/bars_menu.h"
#include "app/translation.h"
#include "app_harness.h"
#include "res/catalogue.h"
#include "res/control_ids.h"
#include "temp_dir.h"
#include "wav_builder.h"

namespace voxmelo::testing {

using namespace ids;

namespace {

// The record-again advice of the playbackFailures rows. It closes the Japanese no-mix text and the
// English song-gone text, and no other row uses it; in the Japanese row it follows the Japanese
// text as it stands, in English.
const QString kOldAdvice =
    "Display the song's wave to check it, or record it again with the companion program.";

// Sets (or, for a null string, unsets) the locale variables for the test's own process.
void SetLocale(const QString& all, const QString& messages, const QString& lang,
               const QString& language) {
    // Each variable is paired with a pointer to its argument so that one loop can handle all four.
    // Each variable is set or unset on its own, so their order here does not change the result.
    const std::pair<const char*, const QString*> variables[] = {
        {"LC_ALL", &all}, {"LC_MESSAGES", &messages}, {"LANG", &lang}, {"LANGUAGE", &language}};
    for (const auto& [name, value] : variables) {
        // A null QString, as `{}` and a default-constructed QString give, unsets the variable. An
        // empty but non-null one such as "" sets it to the empty string, and the row for empty
        // LC_ALL and LC_MESSAGES depends on that difference. setenv's last argument of 1
        // overwrites any value already there.
        if (value->isNull()) {
            ::unsetenv(name);
        } else {
            ::setenv(name, value->toUtf8().constData(), 1);
        }
    }
}

}  // namespace

// Most tests set the locale variables of their own process and build a Translation from
// MessagesLanguage() before they start a dialog. The Translation is declared before the dialog, so
// it is destroyed after it, and the tests then compare the texts the dialog and its boxes show.
class LanguageTest : public QObject {
    Q_OBJECT

  private slots:
    // QtTest runs this after each test function and after each data row. LC_ALL is left at C.UTF-8
    // and the other three variables are unset, so one row's locale cannot reach the next row.
    void cleanup() { SetLocale("C.UTF-8", {}, {}, {}); }

    // Each row gives LC_ALL, LC_MESSAGES, LANG and LANGUAGE, and says whether the Japanese
    // catalogue should be installed. The rows show the order of precedence: LC_ALL, then
    // LC_MESSAGES, then LANG. They also show that LANGUAGE is ignored and that C, POSIX, English
    // and German locales all give English.
    void theLocaleChoosesTheLanguage_data() {
        QTest::addColumn<QString>("all");
        QTest::addColumn<QString>("messages");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("japanese");
        // This string is null, so SetLocale unsets the variable. The empty literals of the row
        // that treats empty LC_ALL and LC_MESSAGES as unset are different: they set the variables
        // to empty strings.
        const QString unset;
        QTest::newRow("LANG ja") << unset << unset << "ja_JP.UTF-8" << unset << true;
        QTest::newRow("LANG ja, no encoding") << unset << unset << "ja_JP" << unset << true;
        QTest::newRow("LC_ALL C over LANG ja") << "C" << unset << "ja_JP.UTF-8" << unset << false;
        QTest::newRow("LC_ALL ja over LANG C") << "ja_JP.UTF-8" << unset << "C" << unset << true;
        QTest::newRow("LC_MESSAGES ja over LANG en") << unset << "ja_JP.UTF-8"
                                                     << "en_US.UTF-8" << unset << true;
        QTest::newRow("LC_ALL en over LC_MESSAGES ja") << "en_US.UTF-8"
                                                       << "ja_JP.UTF-8" << unset << unset << false;
        // LC_ALL and LC_MESSAGES are set but empty, so they are passed over and LANG's Japanese
        // locale decides.
        QTest::newRow("empty LC_ALL and LC_MESSAGES count as unset")
            << ""
            << ""
            << "ja_JP.UTF-8" << unset << true;
        // LANG=C with LANGUAGE=ja still gives English, because LANGUAGE is not one of the three
        // variables that choose.
        QTest::newRow("LANGUAGE does not choose") << unset << unset << "C"
                                                  << "ja" << false;
        QTest::newRow("LC_ALL POSIX") << "POSIX" << unset << "ja_JP.UTF-8" << unset << false;
        QTest::newRow("LANG en_US") << unset << unset << "en_US.UTF-8" << unset << false;
        // A German locale has no catalogue of its own, so it reads English, as every locale other
        // than Japanese does.
        QTest::newRow("LANG de_DE, no catalogue")
            << unset << unset << "de_DE.UTF-8" << unset << false;
        QTest::newRow("nothing set") << unset << unset << unset << unset << false;
    }
    // The song check's box of a 48 kHz stereo song, as start-up's translation shows it.
    void theLocaleChoosesTheLanguage() {
        QFETCH(QString, all);
        QFETCH(QString, messages);
        QFETCH(QString, lang);
        QFETCH(QString, language);
        QFETCH(bool, japanese);
        SetLocale(all, messages, lang, language);
        // MessagesLanguage() reads the variables that were just set, so the Translation must be
        // built after SetLocale. installed() is expected to be true exactly in the Japanese rows.
        const Translation translation(MessagesLanguage());
        QCOMPARE(translation.installed(), japanese);

        WorkRoot root;
        // The song's format chunk has 2 channels, 48000 Hz and 16 bits, with 60000 data bytes. The
        // song check refuses it, so the display click must show exactly one error box.
        root.WriteSong(Riff(
            "WAVE", {Chunk("fmt ", PcmFormat(2, 48000, 16)), Chunk("data", PatternBytes(60000))}));
        FakeTapClock clock;
        auto dialog = StartDialog(root, clock);
        // The answerer is created before the click. Its boxes then hold the caption and text of
        // each box that the click shows.
        ModalAnswerer answerer;
        ClickItem(*dialog, IDC_DISPLAY_WAVE);

        QCOMPARE(answerer.boxes.size(), std::size_t{1});
        // In both languages the song's path follows the message after a blank line.
        const QString path = QString::fromStdString(root.paths.songPath);
        // The Japanese text is the classic one and is compared byte for byte. The English one
        // names the format it found and points to the import command.
        if (japanese) {
            QCOMPARE(answerer.boxes[0].caption, QString("エラー"));
            QCOMPARE(answerer.boxes[0].text,
                     "読み込むファイルは、44.1K,16bit,monaural でなければなりません\n\n" + path);
        } else {
            QCOMPARE(answerer.boxes[0].caption, QString("Error"));
            QCOMPARE(
                answerer.boxes[0].text,
                "This song is 48 kHz stereo: use File > Import a song… to convert it\n\n" + path);
        }
        // The original controls keep their captions in every language.
        QCOMPARE(qobject_cast<QAbstractButton*>(dialog->GetDlgItem(IDC_LISTEN_RHYTHM))->text(),
                 QString("Listen ... with rhythm"));
    }

    // Each row gives a locale, the failure that the test brings about, and the expected text. In
    // that text %1 is the file played; the rows for a song that cannot be displayed also have %2
    // for the system's words for the cause.
    void playbackFailures_data() {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("expected");  // %1: the file played
        // Only LANG is set in these rows. en_GB shows that an English locale other than en_US
        // reads the English texts as well.
        const QString ja = "ja_JP.UTF-8";
        const QString en = "en_GB.UTF-8";
        // The mix file is removed after a creation, so Listen with rhythm finds nothing to open.
        QTest::newRow("no practice mix, ja")
            << ja << "no mix"
            << "ウェーブファイルのオープンに失敗しました\n\nFile: %1\n" + kOldAdvice;
        QTest::newRow("no practice mix, en")
            << en << "no mix"
            << "There is no practice mix yet: create the music data first\n\nFile: %1";
        // The fake device refuses to open, so the failure lies with the sound output and not with
        // any file.
        QTest::newRow("no sound output, ja")
            << ja << "device"
            << "再生デバイスのオープンに失敗しました\n\n%1 の再生中";
        QTest::newRow("no sound output, en")
            << en << "device"
            << "No sound output could be opened: is a sound server running?\n\nWhile playing %1";
        // The mix file is overwritten with bytes that have no RIFF header. The advice is to create
        // the music data again, not to record the song again.
        QTest::newRow("broken practice mix, ja")
            << ja << "broken mix"
            << "リフチャンクが見つかりませんでした\n\nファイル: "
               "%1\n音楽データを作成し直すと、新しい練習用ミックスができます。";
        QTest::newRow("broken practice mix, en")
            << en << "broken mix"
            << "This is not a WAVE file (it has no RIFF header)\n\nFile: %1\nCreate the music "
               "data again to make a new practice mix.";
        // The song is removed before the dialog starts, so the display fails. The text begins with
        // the path and then gives the C library's words for the cause.
        QTest::newRow("no song to display, ja")
            << ja << "no song to display"
            << "%1\n\nファイルを使用できませんでした: %2。\n\nまだ曲がありません: ファイル > "
               "曲の読み込み… で読み込んでください (または録音ファイルをウィンドウにドロップ)";
        QTest::newRow("no song to display, en")
            << en << "no song to display"
            << "%1\n\nThe file could not be used: %2.\n\nThere is no "
               "song yet: import one with File > Import a song… (or drop a recording on the "
               "window)";
        // Only English has this row. The song is removed after the creation and Listen plays it,
        // so the record-again advice fits: here the song is at fault.
        QTest::newRow("song gone, en") << en << "no song"
                                       << "The file could not be opened\n\nFile: %1\n" + kOldAdvice;
    }
    // The boxes of a playback that fails: what went wrong, with which file, and what to do;
    // record-again advice only where the song is at fault.
    void playbackFailures() {
        QFETCH(QString, lang);
        QFETCH(QString, failure);
        QFETCH(QString, expected);
        // LC_ALL must be unset here, because cleanup leaves it at C.UTF-8 and it would outrank
        // LANG.
        SetLocale({}, {}, lang, {});
        const Translation translation(MessagesLanguage());
        WorkRoot root;
        FakeWaveOutDevice failing;
        // Only the device row makes the fake output refuse to open. The same device is given to
        // StartDialog, so every playback goes through it.
        failing.failOpen = failure == "device";
        FakeTapClock clock;
        // The song is removed before StartDialog, so the dialog starts without a song. The test
        // ends after the display's box and makes no creation.
        if (failure == "no song to display") {
            std::filesystem::remove(root.paths.songPath);
        }
        auto dialog = StartDialog(root, clock, failing);
        ModalAnswerer answerer;
        ClickItem(*dialog, IDC_DISPLAY_WAVE);
        if (failure == "no song to display") {
            QCOMPARE(answerer.boxes.size(), std::size_t{1});
            // The system's words for the cause follow the C library's own catalogues.
            QCOMPARE(answerer.boxes[0].text,
                     expected.arg(QString::fromStdString(root.paths.songPath),
                                  QString::fromLocal8Bit(std::strerror(ENOENT))));
            return;
        }
        // A creation makes the mix and lets it be listened to; then it goes or breaks.
        ClickItem(*dialog, IDC_CREATE_MUSIC);
        // Listen with rhythm becomes enabled after the creation, which shows that the mix exists
        // before the test removes or breaks it.
        QVERIFY(ItemEnabled(*dialog, IDC_LISTEN_RHYTHM));
        // The mix is the file played by default. The device row and the song-gone row switch to
        // the song and click Listen instead.
        std::string played = root.paths.mixPath;
        if (failure == "no mix") {
            std::filesystem::remove(root.paths.mixPath);
        } else if (failure == "broken mix") {
            // 100 bytes of 'x' make a file that exists but has no RIFF header.
            WriteBytes(root.paths.mixPath, Bytes(100, 'x'));
        } else {
            played = root.paths.songPath;
            if (failure == "no song") {
                std::filesystem::remove(root.paths.songPath);
            }
        }
        // The button is chosen by the file played: Listen with rhythm for the mix, and Listen for
        // the song.
        ClickItem(*dialog, played == root.paths.mixPath ? IDC_LISTEN_RHYTHM : IDC_LISTEN);

        QCOMPARE(answerer.boxes.size(), std::size_t{1});
        // Unlike the song check's Error box, the playback boxes have the same caption in every
        // language.
        QCOMPARE(answerer.boxes[0].caption, QString("Voxmelo"));
        QCOMPARE(answerer.boxes[0].text, expected.arg(QString::fromStdString(played)));
        // Whatever failed, the test expects no device to be left open afterwards.
        QVERIFY(!failing.IsOpen());
    }

    // Every text of the window, its menus and its tips, after a display and a creation: an
    // English locale shows no Japanese anywhere.
    void anEnglishLocaleShowsNoJapanese() {
        // LC_ALL is English, and it outranks both the Japanese LANG and LANGUAGE=ja. So the whole
        // window must be English even though Japanese is set elsewhere.
        SetLocale("en_US.UTF-8", {}, "ja_JP.UTF-8", "ja");
        const Translation translation(MessagesLanguage());
        WorkRoot root;
        FakeTapClock clock;
        auto dialog = StartDialog(root, clock);
        // The display and the creation come first, so the texts they set are among those
        // collected.
        ClickItem(*dialog, IDC_DISPLAY_WAVE);
        ClickItem(*dialog, IDC_CREATE_MUSIC);
        // The window's title is collected first. Then each child widget adds its tool tip and
        // title, and buttons, labels and line edits also add their text.
        QStringList texts{dialog->windowTitle()};
        for (QWidget* widget : dialog->findChildren<QWidget*>()) {
            texts << widget->toolTip() << widget->windowTitle();
            if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
                texts << button->text();
            } else if (auto* label = qobject_cast<QLabel*>(widget)) {
                texts << label->text();
            } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
                texts << edit->text();
            }
        }
        // Actions are collected too, because menu items and their tips are actions rather than
        // widgets.
        for (QAction* action : dialog->findChildren<QAction*>()) {
            texts << action->text() << action->toolTip();
        }
        // This text, expected after the display and the creation, must be among those collected.
        // That way the scan below cannot pass on an empty list.
        QVERIFY(texts.contains("The song has rhythm."));
        for (const QString& text : texts) {
            for (const QChar c : text) {
                // U+3000 to U+9FFF covers CJK punctuation, hiragana, katakana and the common CJK
                // ideographs. U+FF00 to U+FFEF covers the halfwidth and fullwidth forms, which
                // include halfwidth katakana.
                const bool japanese = (c.unicode() >= 0x3000 && c.unicode() <= 0x9FFF) ||
                                      (c.unicode() >= 0xFF00 && c.unicode() <= 0xFFEF);
                // If a check fails, the whole text is printed, so the message shows which text
                // holds Japanese.
                QVERIFY2(!japanese, qPrintable(text));
            }
        }
    }

    // Each row gives a locale, menu titles that must be on the menu bar, items that must be in the
    // Bars menu, and the feedback line expected after a display. The lists are "among others":
    // more menus and items may be shown.
    void theNewFeaturesSpeakTheLocalesLanguage_data() {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QStringList>("menus");      // titles on the menu bar, among others
        QTest::addColumn<QStringList>("barsItems");  // items of the Bars menu, among others
        QTest::addColumn<QString>("feedback");       // the line below after a display
        // The feedback line names the menu path "小節 > 小節をタップ (T)", which is the menu and item text
        // without their "(&B)" and "(&T)" parts.
        QTest::newRow("ja") << "ja_JP.UTF-8"
                            << QStringList{"ファイル(&F)", "編集(&E)", "解析(&A)", "小節(&B)"}
                            << QStringList{"小節をタップ(&T)", "小節を補完(&C)",
                                           "提案された小節を確定(&A)"}
                            << "小節のタップが済みました。音楽データを作成するか、小節 > "
                               "小節をタップ (T) でタップし直してください。";
        // With the C locale the path reads "Bars > Tap the bars (T)", the menu texts without their
        // '&'.
        QTest::newRow("C") << "C" << QStringList{"&File", "&Edit", "&Analysis", "&Bars"}
                           << QStringList{"&Tap the bars", "&Complete the bars",
                                          "&Accept the proposed bars"}
                           << "The bars are tapped: create the music data, or tap them again "
                              "with Bars > Tap the bars (T).";
    }
    // Menus and lines that Voxmelo added follow the locale; a menu path in a message names the
    // menus as the menu bar shows them; the original texts stay as they always were.
    void theNewFeaturesSpeakTheLocalesLanguage() {
        QFETCH(QString, lang);
        QFETCH(QStringList, menus);
        QFETCH(QStringList, barsItems);
        QFETCH(QString, feedback);
        SetLocale({}, {}, lang, {});
        const Translation translation(MessagesLanguage());
        WorkRoot root;
        FakeTapClock clock;
        auto dialog = StartDialog(root, clock);
        // The menus get their QSettings from an INI file in a temporary folder.
        TempDir configDir;
        QSettings settings(QString::fromStdString(configDir.File("voxmelo.ini")),
                           QSettings::IniFormat);
        // Both menus are built on the running dialog before the display, so the display's feedback
        // can speak of them. Both are declared after the dialog, so they are destroyed before it.
        const AnalysisMenu analysisMenu(*dialog, settings);
        const BarsMenu barsMenu(*dialog, settings);
        ClickItem(*dialog, IDC_DISPLAY_WAVE);

        QStringList shownMenus;
        QStringList shownBarsItems;
        // Every title on the menu bar is collected. Items are taken only from the submenu whose
        // object name is "barsMenu".
        for (QAction* menu : dialog->findChild<QMenuBar*>()->actions()) {
            shownMenus << menu->text();
            if (menu->menu() != nullptr && menu->menu()->objectName() == "barsMenu") {
                for (QAction* item : menu->menu()->actions()) {
                    shownBarsItems << item->text();
                }
            }
        }
        // Each expected text is checked with contains, not compared as a whole list. A failure
        // prints everything that was shown.
        for (const QString& menu : menus) {
            QVERIFY2(shownMenus.contains(menu), qPrintable(shownMenus.join(" | ")));
        }
        for (const QString& item : barsItems) {
            QVERIFY2(shownBarsItems.contains(item), qPrintable(shownBarsItems.join(" | ")));
        }
        QCOMPARE(Feedback(*dialog), feedback);
        // A "(&X)" suffix is removed first, and then any remaining '&'. For example, "小節(&B)"
        // becomes "小節" and "&Bars" becomes "Bars".
        const auto plain = [](QString text) {
            return text.remove(QRegularExpression(R"(\(&.\))")).remove('&');
        };
        // This ties the message to the menu bar: the path in the feedback must be built from
        // menus[3] and barsItems[0] exactly as they are shown.
        QVERIFY(feedback.contains(plain(menus[3]) + " > " + plain(barsItems[0]) + " (T)"));

        // These original texts stay in English in the ja row as well as in the C row.
        QCOMPARE(ItemText(*dialog, IDC_STATUS), QString("The song has rhythm."));
        QCOMPARE(qobject_cast<QAbstractButton*>(dialog->GetDlgItem(IDC_CREATE_MUSIC))->text(),
                 QString("Create a music data"));
    }

    // lrelease and the command line's table read the catalogues alike: every Japanese text the
    // table holds is what the dialog shows.
    void theDialogAndTheCommandLineShareTheCatalogue() {
        // The catalogue is installed from the language code directly, without setting any locale
        // variable.
        const Translation translation("ja");
        QVERIFY(translation.installed());
        int japanese = 0;
        for (const CatalogueEntry& entry : CatalogueEntries()) {
            // Only the Japanese entries are checked. Entries in other languages are skipped and
            // not counted.
            if (std::string_view(entry.language) != "ja") {
                continue;
            }
            ++japanese;
            // An entry whose disambiguation string is empty passes nullptr to translate(), which
            // stands for no disambiguation. A non-empty one is passed as it is.
            QCOMPARE(
                QCoreApplication::translate(entry.context, entry.source,
                                            *entry.disambiguation ? entry.disambiguation : nullptr),
                QString::fromUtf8(entry.translation));
        }
        // There must be at least 30 Japanese entries, so the loop cannot pass by comparing
        // nothing.
        QVERIFY(japanese >= 30);
    }

    // Each row gives the About item's text and the title of the box it opens. The Japanese strings
    // are compared exactly as they are written here.
    void theAboutItemAndBox_data() {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("title");
        QTest::newRow("ja") << "ja_JP.UTF-8"
                            << "Sondeck のﾊﾞｰｼﾞｮﾝ情報(&A)..."
                            << "Voxmeloのﾊﾞｰｼﾞｮﾝ情報";
        QTest::newRow("en") << "C.UTF-8"
                            << "&About Voxmelo..."
                            << "About Voxmelo";
    }
    void theAboutItemAndBox() {
        QFETCH(QString, lang);
        QFETCH(QString, item);
        QFETCH(QString, title);
        SetLocale({}, {}, lang, {});
        const Translation translation(MessagesLanguage());
        WorkRoot root;
        FakeTapClock clock;
        auto dialog = StartDialog(root, clock);
        // The action is found by its full text, '&' included, and stays null if no action matches.
        QAction* about = nullptr;
        for (QAction* action : dialog->findChildren<QAction*>()) {
            if (action->text() == item) {
                about = action;
            }
        }
        QVERIFY(about != nullptr);
        ModalAnswerer answerer;
        QString seen;
        // The answerer hands this box to the handler. The handler records the box's title and
        // closes it, so the box does not stay open.
        answerer.other = [&](QWidget& box) {
            seen = box.windowTitle();
            box.close();
        };
        about->trigger();
        QCOMPARE(seen, title);
    }
};

}  // namespace voxmelo::testing

QTEST_MAIN(voxmelo::testing::LanguageTest)
#include "language_test.moc"
