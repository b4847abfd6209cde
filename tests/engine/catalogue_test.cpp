// The catalogues: the language the locale chooses, the Japanese texts Japanese locales have
// always read, the command line in both languages, and the build's reader of the catalogues.
#include "res/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "cli_run.h"
#include "res/bar_proposal_texts.h"
#include "res/cli_texts.h"
#include "res/dialog_texts.h"
#include "res/song_check_texts.h"
#include "res/string_table.h"
#include "res/strings.h"
#include "res/work_folder_texts.h"
#include "res/workbench_texts.h"
#include "temp_dir.h"
#include "wav_builder.h"
#include "workfiles/work_paths.h"

namespace voxmelo {
namespace {

using testing::CliRun;
using testing::TempDir;

TEST(Catalogue, TheLocaleChoosesTheLanguageAsPosixDoes) {
    struct Case {
        std::map<std::string, std::string> environment;
        const char* language;
    };
    const Case cases[] = {
        {{}, ""},
        {{{"LANG", "ja_JP.UTF-8"}}, "ja"},
        {{{"LANG", "ja_JP.UTF-8"}, {"LC_ALL", "C"}}, ""},
        {{{"LANG", "C.UTF-8"}, {"LC_ALL", "ja_JP.eucJP"}}, "ja"},
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}}, "ja"},
        {{{"LC_ALL", "de_DE@euro"}, {"LC_MESSAGES", "ja_JP.UTF-8"}}, "de"},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "ja"}}, "ja"},
        {{{"LANGUAGE", "ja"}, {"LANG", "POSIX"}}, ""},
        {{{"LANGUAGE", "ja"}}, ""},
    };
    for (const Case& c : cases) {
        const auto getenv = [&](const char* name) -> const char* {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(LanguageOfLocale(MessagesLocale(getenv)), c.language) << MessagesLocale(getenv);
    }
}

// Every text that was Japanese before the dialog spoke English, exactly as it was.
TEST(Catalogue, JapaneseLocalesKeepTheClassicTexts) {
    using namespace strings;
    const std::string advice =
        "Display the song's wave to check it, or record it again with the companion program.";
    struct Case {
        const char* source;
        const char* disambiguation;
        std::string japanese;
    };
    const Case cases[] = {
        {kErrorCaption, "", "エラー"},
        {kBarsEntered, "", "小節入力済"},
        {kSongTooShort, "", "ファイルの長さが短すぎます。"},
        {kSongTooShortCli, "", "ファイルの長さが短すぎます。"},
        {kSongWrongFormat, "", "読み込むファイルは、44.1K,16bit,monaural でなければなりません"},
        {kSongWrongFormatCli, "", "読み込むファイルは、44.1K,16bit,monaural でなければなりません"},
        {kAboutCaption, "", "Voxmeloのﾊﾞｰｼﾞｮﾝ情報"},
        {kAboutMenuItem, "", "Sondeck のﾊﾞｰｼﾞｮﾝ情報(&A)..."},
        {kMergeInput1Filter, "", "合成する WAVE File 1 (*.wav)"},
        {kMergeInput2Filter, "", "合成する WAVE File 2 (*.wav)"},
        {kMergeOutputFilter, "", "合成された WAVE File (*.wav)"},
        // A sound device that fails is no fault of the file: no advice to record it again.
        {kPlaybackDeviceNote, "", "%1 の再生中"},
        {kPlaybackSongNote, "", "File: %1\n" + advice},
        {kPlaybackMixNote, "",
         "ファイル: %1\n音楽データを作成し直すと、新しい練習用ミックスができます。"},
        {kNoPracticeMix, "", "ウェーブファイルのオープンに失敗しました\n\nFile: %1\n" + advice},
        {kSongMissing, "",
         "%1\n\nファイルを使用できませんでした: %2。\n\nまだ曲がありません: ファイル > "
         "曲の読み込み… "
         "で読み込んでください (または録音ファイルをウィンドウにドロップ)"},
        {kNoRhythmYet, "",
         "%1: 曲にはまだリズムがありません (タップが 4 回未満): ダイアログで小節をタップするか、"
         "voxmelo-cli bars --find で小節を見つけてください"},
        {kNothingToThin, "",
         "%1: タップが 8 回未満なので、間引くものがありません: このタップから作成してください"},
        {kWorkFolderGone, "",
         "%1 はもう存在しないため、最近使った作業フォルダーから外しました: ファイル > "
         "作業フォルダーを開く... で別のフォルダーを開いてください"},
        {kNoSungNotes, "", "歌われた音符は見つかりませんでした"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TranslateText("ja", c.source, c.disambiguation), c.japanese) << c.source;
    }
    const std::map<int, std::string> playback = {
        {110, "ヒープの作成に失敗しました"},
        {111, "メモリーのアロケートに失敗しました"},
        {112, "再生デバイスのクエリーに失敗しました"},
        {113, "再生デバイスのオープンに失敗しました"},
        {114, "再生デバイスのクローズに失敗しました"},
        {115, "すでに再生デバイスは開かれています"},
        {116, "再生バッファの準備に失敗しました"},
        {117, "再生バッファの後処理に失敗しました"},
        {118, "再生バッファの書き込みに失敗しました"},
        {119, "再生の停止に失敗しました"},
        {120, "ファイル名が指定されていません"},
        {121, "ウェーブファイルのオープンに失敗しました"},
        {122, "ウェーブファイルのクローズに失敗しました"},
        {123, "ウェーブファイルの読み込みに失敗しました"},
        {124, "ウェーブファイルはすでに開かれています"},
        {125, "リフチャンクが見つかりませんでした"},
        {126, "フォーマットチャンクが見つかりませんでした"},
        {127, "データチャンクが見つかりませんでした"},
    };
    for (const auto& [number, japanese] : playback) {
        const PlaybackText text = PlaybackMessageText(static_cast<PlaybackMessage>(number));
        EXPECT_EQ(text.number, std::to_string(number));
        EXPECT_EQ(TranslateText("ja", text.text, text.number), japanese) << number;
        EXPECT_STREQ(TranslateText("", text.text, text.number), text.text);
        EXPECT_STREQ(TranslateText("de", text.text, text.number), text.text);
    }
    // A text without Japanese stays English in Japanese locales.
    EXPECT_STREQ(TranslateText("ja", kHasRhythm), kHasRhythm);
}

// What Voxmelo added reads Japanese in Japanese locales and English elsewhere; the command line
// looks up only the texts filed under Voxmelo, not those of the dialog's Qt classes.
TEST(Catalogue, JapaneseLocalesReadTheNewTextsInJapanese) {
    using namespace strings;
    struct Case {
        const char* source;
        const char* japanese;
    };
    const Case cases[] = {
        {kCompleteBarsItem, "小節を補完(&C)"},
        {kImportSongItem, "曲の読み込み..."},
        {kBarsReady,
         "小節のタップが済みました。音楽データを作成するか、小節 > 小節をタップ (T) "
         "でタップし直してください。"},
        {kUnusedTaps, "まだ音楽データに使われていないタップ %1 回"},
        {kStereo, "ステレオ"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(TranslateText("ja", c.source), c.japanese);
        EXPECT_STREQ(TranslateText("", c.source), c.source);
    }
    // A message names the button it sends the singer to as the button reads.
    EXPECT_NE(std::string(TranslateText("ja", kMusicReady))
                  .find(std::string("「") + TranslateText("ja", kListenWithNotes) + "」"),
              std::string::npos);
    EXPECT_STREQ(TranslateText("ja", "&Bars"), "&Bars");
    // An English text of the original program stays English in every language.
    EXPECT_STREQ(TranslateText("ja", kNoRhythm), kNoRhythm);
    // Its menus read Japanese.
    EXPECT_STREQ(TranslateText("ja", kFileMenu), "ファイル(&F)");
    EXPECT_STREQ(TranslateText("ja", kExitItem), "終了(&E)");
}

// The placeholders (%1 to %9) a text holds.
std::set<std::string> Placeholders(const std::string& text) {
    std::set<std::string> found;
    for (std::size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 1)) {
        if (at + 1 < text.size() && text[at + 1] >= '1' && text[at + 1] <= '9') {
            found.insert(text.substr(at, 2));
        }
    }
    return found;
}

// The accelerator a text marks: "&" and the letter after it.
std::optional<std::string> Accelerator(const std::string& text) {
    for (std::size_t at = text.find('&'); at != std::string::npos; at = text.find('&', at + 1)) {
        const char letter = at + 1 < text.size() ? text[at + 1] : '\0';
        if ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')) {
            return text.substr(at, 2);
        }
    }
    return std::nullopt;
}

// A translation may leave a placeholder out but never adds one; it keeps the accelerator's
// letter ("&T" as "(&T)") and the "..." of an item that opens a dialog.
TEST(Catalogue, TranslationsKeepPlaceholdersAcceleratorsAndEllipses) {
    int checked = 0;
    for (const CatalogueEntry& entry : CatalogueEntries()) {
        const std::string source = entry.source;
        const std::string translation = entry.translation;
        SCOPED_TRACE(source);
        const std::set<std::string> allowed = Placeholders(source);
        for (const std::string& placeholder : Placeholders(translation)) {
            EXPECT_TRUE(allowed.contains(placeholder)) << translation;
        }
        if (const auto mark = Accelerator(source)) {
            EXPECT_NE(translation.find(*mark), std::string::npos) << translation;
        }
        for (const std::string ending : {"...", "…"}) {
            if (source.ends_with(ending) && source.find(": ") == std::string::npos) {
                EXPECT_TRUE(translation.ends_with(ending)) << translation;
            }
        }
        ++checked;
    }
    EXPECT_GE(checked, 100);
}

// Every entry is translated: a text left in English (six were, two of them copies of another
// text's advice) reads as a fault to the singer. Each keeps the placeholders of its source, but
// for the original program's texts that never named what %1 names.
TEST(Catalogue, EveryEntryIsTranslatedAndKeepsItsPlaceholders) {
    const std::set<std::string> originalsWithout = {strings::kSongWrongFormat,
                                                    strings::kSongWrongFormatCli};
    int checked = 0;
    for (const CatalogueEntry& entry : CatalogueEntries()) {
        const std::string source = entry.source;
        const std::string translation = entry.translation;
        SCOPED_TRACE(source);
        EXPECT_NE(translation, source);
        EXPECT_TRUE(std::ranges::any_of(translation, [](char c) { return (c & 0x80) != 0; }))
            << "no Japanese in: " << translation;
        if (!originalsWithout.contains(source)) {
            EXPECT_EQ(Placeholders(translation), Placeholders(source)) << translation;
        }
        ++checked;
    }
    EXPECT_GE(checked, 140);
}

TEST(Catalogue, FormatTextFillsThePlaceholdersThereAre) {
    EXPECT_EQ(FormatText("%1 is %2", {"a", "b"}), "a is b");
    EXPECT_EQ(FormatText("%2, %1, %2", {"a", "b"}), "b, a, b");
    EXPECT_EQ(FormatText("none here", {"a"}), "none here");
    EXPECT_EQ(FormatText("%1 and %3", {"a"}), "a and %3");
    EXPECT_EQ(FormatText("100% sure: %1%", {"x"}), "100% sure: x%");
}

// `voxmelo-cli check` on a 48 kHz stereo song and `play` of a missing file, as each locale has
// them: the command line reads the same catalogue as the dialog, without Qt.
TEST(Catalogue, TheCommandLineSpeaksTheLocalesLanguage) {
    TempDir scratch;
    TempDir root;
    ASSERT_EQ(testing::RunCli(scratch, "demo " + root.path().string()).exitCode, 0);
    const WorkPaths paths = BuildWorkPaths(root.path().string());
    testing::WriteBytes(
        paths.songPath,
        testing::Riff("WAVE", {testing::Chunk("fmt ", testing::PcmFormat(2, 48000, 16)),
                               testing::Chunk("data", testing::PatternBytes(60000))}));
    const std::string english =
        ": This song is 48 kHz stereo: use voxmelo-cli import RECORDING to convert it (this file "
        "itself will do)\n";
    const std::string japanese =
        ": 読み込むファイルは、44.1K,16bit,monaural でなければなりません\n";
    const std::string missing = scratch.File("missing.wav");
    struct Case {
        const char* locale;
        bool japanese;
    };
    const Case cases[] = {
        {"LC_ALL=C", false},
        {"LANG=ja_JP.UTF-8", true},
        {"LANG=en_US.UTF-8", false},
        {"LC_ALL=C.UTF-8 LANG=ja_JP.UTF-8", false},
        {"LC_MESSAGES=ja_JP.UTF-8 LANG=C", true},
        {"LANGUAGE=ja LANG=C", false},
        {"LANGUAGE=ja", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        const CliRun check =
            testing::RunCli(scratch, "check --root " + root.path().string(), c.locale);
        EXPECT_EQ(check.exitCode, 1);
        EXPECT_EQ(check.err, paths.songPath + (c.japanese ? japanese : english));
        const CliRun play = testing::RunCli(scratch, "play " + missing, c.locale);
        EXPECT_EQ(play.exitCode, 1);
        EXPECT_EQ(play.err, missing + ": " +
                                (c.japanese ? "ウェーブファイルのオープンに失敗しました"
                                            : "The file could not be opened") +
                                ": No such file or directory\n");
    }
}

// A catalogue the build cannot read stops the build with the file, the line and the cause.
TEST(Catalogue, TheBuildRefusesABrokenCatalogueNamingTheFileAndTheCause) {
    TempDir dir;
    const std::string head =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TS language=\"ja_JP\">\n";
    struct Case {
        const char* name;
        std::string text;
        std::string cause;
    };
    const std::string message =
        "<message><source>A</source><translation>あ</translation></message>";
    const Case cases[] = {
        {"voxmelo_ja.ts", head + "<context><name>Voxmelo</name>" + message + "</context>",
         ":3: no element found"},
        {"voxmelo_ja.ts",
         head + "<context><name>Voxmelo</name>" + message + "\n" + message + "</context></TS>",
         ":4: \"A\" is translated twice; a <comment> tells the two apart"},
        {"voxmelo_de.ts", head + "</TS>",
         ":2: the catalogue is for \"ja_JP\", but its name says \"de\""},
        {"voxmelo_ja.ts",
         head + "<context><name>V</name><message><source>%n</source><translation>"
                "<numerusform>x</numerusform></translation></message></context></TS>",
         ":3: plural forms are not used: write the text so that one form fits"},
        {"japanese.ts", head + "</TS>", ": a catalogue is named voxmelo_LANGUAGE.ts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause);
        const std::string path = dir.File(c.name);
        testing::WriteBytes(path, testing::Text(c.text));
        const CliRun run = testing::RunCommand(
            dir, std::string(VOXMELO_CATALOGUE_TOOL) + " " + dir.File("out.cpp") + " " + path);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "voxmelo-catalogue: " + path + c.cause + "\n");
    }
}

}  // namespace
}  // namespace voxmelo
