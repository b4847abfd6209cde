<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP" sourcelanguage="en">
<context>
    <name>Voxmelo</name>
    <message>
        <source>Error</source>
        <translation>エラー</translation>
    </message>
    <message>
        <source>Bars tapped</source>
        <translation>小節入力済</translation>
    </message>
    <message>
        <source>This song is too short: a song needs at least half a second of sound. Import a longer recording with File &gt; Import a song…</source>
        <translation>ファイルの長さが短すぎます。</translation>
    </message>
    <message>
        <source>This song is %1: use File &gt; Import a song… to convert it</source>
        <translation>読み込むファイルは、44.1K,16bit,monaural でなければなりません</translation>
    </message>
    <message>
        <source>This song is too short: a song needs at least half a second of sound. Import a longer recording with voxmelo-cli import RECORDING</source>
        <translation>ファイルの長さが短すぎます。</translation>
    </message>
    <message>
        <source>This song is %1: use voxmelo-cli import RECORDING to convert it (this file itself will do)</source>
        <translation>読み込むファイルは、44.1K,16bit,monaural でなければなりません</translation>
    </message>
    <message>
        <source>About Voxmelo</source>
        <translation>Voxmeloのﾊﾞｰｼﾞｮﾝ情報</translation>
    </message>
    <message>
        <source>&amp;About Voxmelo...</source>
        <translation>Sondeck のﾊﾞｰｼﾞｮﾝ情報(&amp;A)...</translation>
    </message>
    <message>
        <source>First WAVE file to merge (*.wav)</source>
        <translation>合成する WAVE File 1 (*.wav)</translation>
    </message>
    <message>
        <source>Second WAVE file to merge (*.wav)</source>
        <translation>合成する WAVE File 2 (*.wav)</translation>
    </message>
    <message>
        <source>Merged WAVE file (*.wav)</source>
        <translation>合成された WAVE File (*.wav)</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>ファイル(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>終了(&amp;E)</translation>
    </message>
    <message>
        <source>While playing %1</source>
        <translation>%1 の再生中</translation>
    </message>
    <message>
        <source>File: %1
Create the music data again to make a new practice mix.</source>
        <translation>ファイル: %1
音楽データを作成し直すと、新しい練習用ミックスができます。</translation>
    </message>
    <message>
        <source>There is no practice mix yet: create the music data first

File: %1</source>
        <translation>ウェーブファイルのオープンに失敗しました

File: %1
Display the song's wave to check it, or record it again with the companion program.</translation>
    </message>
    <message>
        <source>%1

The file could not be used: %2.

There is no song yet: import one with File &gt; Import a song… (or drop a recording on the window)</source>
        <translation>%1

ファイルを使用できませんでした: %2。

まだ曲がありません: ファイル &gt; 曲の読み込み… で読み込んでください (または録音ファイルをウィンドウにドロップ)</translation>
    </message>
    <message>
        <source>%1: the song has no rhythm yet (fewer than four taps): tap the bars in the dialog, or find them with voxmelo-cli bars --find</source>
        <translation>%1: 曲にはまだリズムがありません (タップが 4 回未満): ダイアログで小節をタップするか、voxmelo-cli bars --find で小節を見つけてください</translation>
    </message>
    <message>
        <source>no sung notes found</source>
        <translation>歌われた音符は見つかりませんでした</translation>
    </message>
    <message>
        <source>%1: fewer than eight taps, so there is nothing to thin: create from these taps instead</source>
        <translation>%1: タップが 8 回未満なので、間引くものがありません: このタップから作成してください</translation>
    </message>
    <message>
        <source>%1 no longer exists, so it is gone from Recent work folders: open another with File &gt; Open work folder...</source>
        <translation>%1 はもう存在しないため、最近使った作業フォルダーから外しました: ファイル &gt; 作業フォルダーを開く... で別のフォルダーを開いてください</translation>
    </message>
    <message>
        <source>There is not enough memory to play: close other programs and try again</source>
        <comment>110</comment>
        <translation>ヒープの作成に失敗しました</translation>
    </message>
    <message>
        <source>There is not enough memory to play: close other programs and try again</source>
        <comment>111</comment>
        <translation>メモリーのアロケートに失敗しました</translation>
    </message>
    <message>
        <source>No sound output could be opened: is a sound server running?</source>
        <comment>112</comment>
        <translation>再生デバイスのクエリーに失敗しました</translation>
    </message>
    <message>
        <source>No sound output could be opened: is a sound server running?</source>
        <comment>113</comment>
        <translation>再生デバイスのオープンに失敗しました</translation>
    </message>
    <message>
        <source>The sound output could not be closed: if the next playback fails, start Voxmelo again</source>
        <comment>114</comment>
        <translation>再生デバイスのクローズに失敗しました</translation>
    </message>
    <message>
        <source>The sound output is still playing: press Stop the song, then try again</source>
        <comment>115</comment>
        <translation>すでに再生デバイスは開かれています</translation>
    </message>
    <message>
        <source>The sound output refused the sound: is the sound server still running?</source>
        <comment>116</comment>
        <translation>再生バッファの準備に失敗しました</translation>
    </message>
    <message>
        <source>The sound output did not give back the sound it played: if the next playback fails, start Voxmelo again</source>
        <comment>117</comment>
        <translation>再生バッファの後処理に失敗しました</translation>
    </message>
    <message>
        <source>The sound could not be sent to the sound output: is the sound server still running?</source>
        <comment>118</comment>
        <translation>再生バッファの書き込みに失敗しました</translation>
    </message>
    <message>
        <source>Playback could not be stopped: if the sound goes on, start Voxmelo again</source>
        <comment>119</comment>
        <translation>再生の停止に失敗しました</translation>
    </message>
    <message>
        <source>No file was named to play</source>
        <comment>120</comment>
        <translation>ファイル名が指定されていません</translation>
    </message>
    <message>
        <source>The file could not be opened</source>
        <comment>121</comment>
        <translation>ウェーブファイルのオープンに失敗しました</translation>
    </message>
    <message>
        <source>The file could not be closed</source>
        <comment>122</comment>
        <translation>ウェーブファイルのクローズに失敗しました</translation>
    </message>
    <message>
        <source>The file could not be read</source>
        <comment>123</comment>
        <translation>ウェーブファイルの読み込みに失敗しました</translation>
    </message>
    <message>
        <source>The file is still playing: press Stop the song, then try again</source>
        <comment>124</comment>
        <translation>ウェーブファイルはすでに開かれています</translation>
    </message>
    <message>
        <source>This is not a WAVE file (it has no RIFF header)</source>
        <comment>125</comment>
        <translation>リフチャンクが見つかりませんでした</translation>
    </message>
    <message>
        <source>This WAVE file does not say how its sound is stored (it has no format chunk)</source>
        <comment>126</comment>
        <translation>フォーマットチャンクが見つかりませんでした</translation>
    </message>
    <message>
        <source>This WAVE file holds no sound (it has no data chunk)</source>
        <comment>127</comment>
        <translation>データチャンクが見つかりませんでした</translation>
    </message>
    <message>
        <source>&amp;Complete the bars</source>
        <translation>小節を補完(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Find the bars</source>
        <translation>小節を検出(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Accept the proposed bars</source>
        <translation>提案された小節を確定(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Discard the proposed bars</source>
        <translation>提案された小節を破棄(&amp;D)</translation>
    </message>
    <message>
        <source>Shift the bars a beat &amp;earlier</source>
        <translation>小節を 1 拍前へずらす(&amp;e)</translation>
    </message>
    <message>
        <source>Shift the bars a beat &amp;later</source>
        <translation>小節を 1 拍後ろへずらす(&amp;l)</translation>
    </message>
    <message>
        <source>D&amp;ouble the bar length</source>
        <translation>小節の長さを 2 倍にする(&amp;o)</translation>
    </message>
    <message>
        <source>&amp;Halve the bar length</source>
        <translation>小節の長さを半分にする(&amp;H)</translation>
    </message>
    <message>
        <source>Complete from he&amp;re</source>
        <translation>ここから補完(&amp;r)</translation>
    </message>
    <message>
        <source>Complete from here</source>
        <translation>ここから補完</translation>
    </message>
    <message>
        <source>Select a bar line after the first one (click its handle above the notes), then complete from there: the bars after it follow the singing.</source>
        <translation>最初以外の小節線を選択し(音符の上のつまみをクリック)、そこから補完してください: その後の小節が歌声に沿って配置されます。</translation>
    </message>
    <message>
        <source>%1 bars after bar %2 now follow the singing from its line.</source>
        <translation>小節 %2 の後の %1 小節を、その小節線から歌声に沿って配置しました。</translation>
    </message>
    <message>
        <source>Delete this bar line</source>
        <translation>この小節線を削除</translation>
    </message>
    <message>
        <source>Add a bar line here</source>
        <translation>ここに小節線を追加</translation>
    </message>
    <message>
        <source>Listening for the bars in the singing... %1 %</source>
        <translation>歌声から小節を検出しています... %1 %</translation>
    </message>
    <message>
        <source>The bars could not be found: %1</source>
        <translation>小節を検出できませんでした: %1</translation>
    </message>
    <message>
        <source>%1 proposed bars not accepted yet</source>
        <translation>まだ確定していない提案の %1 小節</translation>
    </message>
    <message>
        <source>Bar %1 is not written: the note text holds bars in pairs; tap one more bar.</source>
        <translation>小節 %1 は書き込まれません: 音符テキストは小節を2つずつ保持します。もう1小節タップしてください。</translation>
    </message>
    <message>
        <source>Your taps came %1 ms after the bar starts.</source>
        <translation>タップは小節の頭より %1 ミリ秒遅れていました。</translation>
    </message>
    <message>
        <source>The dashed lines show where &quot;Create a music data&quot; will put the bars.</source>
        <translation>破線は「音楽データ作成」で小節が置かれる位置です。</translation>
    </message>
    <message>
        <source>No singing to find bars in.</source>
        <translation>小節を探す歌声がありません。</translation>
    </message>
    <message>
        <source>The noise level setting (%1) hides all the singing: the bars are found with it at 0.</source>
        <translation>ノイズレベルの設定 (%1) が歌声をすべて隠しています。設定を 0 として小節を探しました。</translation>
    </message>
    <message>
        <source>%1 bars, sure of them: the singing marks their first beats.</source>
        <translation>%1 小節。確かです。歌声が各小節の 1 拍目をはっきり示しています。</translation>
    </message>
    <message>
        <source>%1 bars, unsure of them from %2 s to %3 s: another beat may be the first there.</source>
        <translation>%1 小節。%2 秒から %3 秒までは不確かです。そこでは別の拍が 1 拍目かもしれません。</translation>
    </message>
    <message>
        <source>%1 bars, unsure which beat is the first: shift them a beat if they sound off.</source>
        <translation>%1 小節。どの拍が 1 拍目か不確かです。ずれて聞こえたら 1 拍ずらしてください。</translation>
    </message>
    <message>
        <source>Tap at least two bars first (four are better): the bars are completed from the tempo you tap.</source>
        <translation>先に 2 小節以上タップしてください (4 小節あるとより確実です)。小節はタップしたテンポから補完されます。</translation>
    </message>
    <message>
        <source>Display the song first: the bars are found in its singing.</source>
        <translation>先に曲の波形を表示してください。小節は歌声から検出されます。</translation>
    </message>
    <message>
        <source>Too few bars were found in the singing to make a rhythm.</source>
        <translation>歌声から見つかった小節が少なすぎるため、リズムを作れません。</translation>
    </message>
    <message>
        <source>%1 bars proposed, drawn dashed: drag a bar line by its handle above the notes, right-click to delete or add one, Enter accepts them.</source>
        <translation>%1 小節を提案しました (破線で表示)。音符の上のつまみで小節線をドラッグして動かし、右クリックで削除・追加できます。Enter キーで確定します。</translation>
    </message>
    <message>
        <source>Only the first %1 can be written.</source>
        <translation>書き込めるのは最初の %1 小節だけです。</translation>
    </message>
    <message>
        <source>A rhythm needs at least %1 bars; the proposal holds %2.</source>
        <translation>リズムには %1 小節以上必要ですが、提案は %2 小節です。</translation>
    </message>
    <message>
        <source>%1 bars taken as your taps; "Create a music data" uses them.</source>
        <translation>%1 小節をタップとして取り込みました。「Create a music data」でこの小節が使われます。</translation>
    </message>
    <message>
        <source>Only the first %1 of the %2 proposed are written.</source>
        <translation>提案された %2 小節のうち、書き込まれるのは最初の %1 小節だけです。</translation>
    </message>
    <message>
        <source>The proposed bars are discarded.</source>
        <translation>提案された小節を破棄しました。</translation>
    </message>
    <message>
        <source>mono</source>
        <translation>モノラル</translation>
    </message>
    <message>
        <source>stereo</source>
        <translation>ステレオ</translation>
    </message>
    <message>
        <source>%1 channels</source>
        <translation>%1 チャンネル</translation>
    </message>
    <message>
        <source>%1-bit</source>
        <translation>%1 ビット</translation>
    </message>
    <message>
        <source>%1-bit floating-point</source>
        <translation>%1 ビット浮動小数点</translation>
    </message>
    <message>
        <source>compressed</source>
        <translation>圧縮</translation>
    </message>
    <message>
        <source>not a plain 44.1 kHz, 16-bit mono WAVE file</source>
        <translation>44.1 kHz・16 ビット・モノラルの通常の WAVE ファイルではありません</translation>
    </message>
    <message>
        <source>Import a song...</source>
        <translation>曲の読み込み...</translation>
    </message>
    <message>
        <source>Open work folder...</source>
        <translation>作業フォルダーを開く...</translation>
    </message>
    <message>
        <source>Recent work folders</source>
        <translation>最近使った作業フォルダー</translation>
    </message>
    <message>
        <source>Export MIDI...</source>
        <translation>MIDI の書き出し...</translation>
    </message>
    <message>
        <source>Export score...</source>
        <translation>楽譜の書き出し...</translation>
    </message>
    <message>
        <source>Export score</source>
        <translation>楽譜の書き出し</translation>
    </message>
    <message>
        <source>MusicXML scores (*.musicxml *.mxl);;Compressed MusicXML (*.mxl)</source>
        <translation>MusicXML 楽譜 (*.musicxml *.mxl);;圧縮 MusicXML (*.mxl)</translation>
    </message>
    <message>
        <source>The notes are written as shown, with the edits not saved yet.</source>
        <translation>表示中の音符を、まだ保存していない編集も含めて書き出しました。</translation>
    </message>
    <message>
        <source>Import a song</source>
        <translation>曲の読み込み</translation>
    </message>
    <message>
        <source>Recordings (*.wav *.flac *.ogg *.oga *.opus *.mp3 *.mp2 *.m4a *.aac *.mp4 *.3gp *.aif *.aiff *.au *.caf *.wma *.ac3 *.webm *.mka *.WAV *.FLAC *.OGG *.MP3 *.M4A);;All files (*)</source>
        <translation>録音 (*.wav *.flac *.ogg *.oga *.opus *.mp3 *.mp2 *.m4a *.aac *.mp4 *.3gp *.aif *.aiff *.au *.caf *.wma *.ac3 *.webm *.mka *.WAV *.FLAC *.OGG *.MP3 *.M4A);;すべてのファイル (*)</translation>
    </message>
    <message>
        <source>Open work folder</source>
        <translation>作業フォルダーを開く</translation>
    </message>
    <message>
        <source>Create a new work folder</source>
        <translation>新しい作業フォルダーの作成</translation>
    </message>
    <message>
        <source>Export MIDI</source>
        <translation>MIDI の書き出し</translation>
    </message>
    <message>
        <source>MIDI files (*.mid *.midi)</source>
        <translation>MIDI ファイル (*.mid *.midi)</translation>
    </message>
    <message>
        <source>Make %1 the song of this work folder?

%2 is replaced; its rhythm and music data stay until you tap the new song and create.</source>
        <translation>%1 をこの作業フォルダーの曲にしますか？

%2 は置き換えられます。リズムと音楽データは、新しい曲をタップして作成するまで残ります。</translation>
    </message>
    <message>
        <source>%1 is now the song (%2).

The rhythm and the music data in %3 still belong to the previous song: tap the bars of the new song and create the music data to replace them.</source>
        <translation>%1 を曲として読み込みました (%2)。

%3 のリズムと音楽データはまだ前の曲のものです。新しい曲の小節をタップし、音楽データを作成して置き換えてください。</translation>
    </message>
    <message>
        <source>%1 is now the song (%2).

Next: display its wave, listen to it and tap the bars, then create the music data.</source>
        <translation>%1 を曲として読み込みました (%2)。

次に、波形を表示し、曲を聴きながら小節をタップして、音楽データを作成してください。</translation>
    </message>
    <message>
        <source>%1 notes in %2 bars written to %3.</source>
        <translation>%2 小節、%1 個の音符を %3 に書き出しました。</translation>
    </message>
    <message>
        <source>%1 holds no work folder (mftemp976 and mftemp977).

Create a new, empty work folder there?</source>
        <translation>%1 には作業フォルダー (mftemp976 と mftemp977) がありません。

そこに新しい空の作業フォルダーを作成しますか？</translation>
    </message>
    <message>
        <source>There is no work folder at %1.

Choose a work folder, or create a new, empty one and import a song into it.</source>
        <translation>%1 に作業フォルダーがありません。

作業フォルダーを選ぶか、新しい空の作業フォルダーを作成して曲を読み込んでください。</translation>
    </message>
    <message>
        <source>Open %1</source>
        <translation>%1 を開く</translation>
    </message>
    <message>
        <source>Choose a work folder...</source>
        <translation>作業フォルダーを選ぶ...</translation>
    </message>
    <message>
        <source>Create a new work folder...</source>
        <translation>新しい作業フォルダーを作成...</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>終了</translation>
    </message>
    <message>
        <source>Listen ... with notes</source>
        <translation>音符付きで聴く</translation>
    </message>
    <message>
        <source>Taps: %1</source>
        <translation>タップ: %1</translation>
    </message>
    <message>
        <source>Space or a click taps a bar; Backspace takes one back</source>
        <translation>Space キーかクリックで小節をタップ、Backspace キーで 1 つ取り消し</translation>
    </message>
    <message>
        <source>%1 bars written</source>
        <translation>%1 小節を書き込みました</translation>
    </message>
    <message>
        <source>%1 of %2 bars written</source>
        <translation>タップした %2 小節のうち %1 小節を書き込みました</translation>
    </message>
    <message>
        <source>; the last bar has no notes: bars are written in pairs, tap one more bar</source>
        <translation>。最後の小節には音符がありません。小節は 2 つずつ書き込まれるので、もう 1 小節タップしてください</translation>
    </message>
    <message>
        <source>%1 taps remain</source>
        <translation>残ったタップ %1 回</translation>
    </message>
    <message>
        <source>Delete rhythm keeps every other tap and needs at least 8 taps; the rhythm has %1</source>
        <translation>「Delete rhythm」はタップを 1 つおきに残すため、8 回以上のタップが必要です (現在 %1 回)</translation>
    </message>
    <message>
        <source>%1 taps have not been used for a music data yet. Listen again and discard them?</source>
        <translation>%1 回のタップがまだ音楽データに使われていません。もう一度聴いて、これらのタップを破棄しますか？</translation>
    </message>
    <message>
        <source>%1 would lose:
%2

Lose it and go on?</source>
        <translation>「%1」を行うと、次の作業が失われます:
%2

破棄して続けますか？</translation>
    </message>
    <message>
        <source>%1 taps not used for music data yet</source>
        <translation>まだ音楽データに使われていないタップ %1 回</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>終了</translation>
    </message>
    <message>
        <source>Undo the last creation</source>
        <translation>直前の作成を元に戻す</translation>
    </message>
    <message>
        <source>The music data is back as it was before the last creation (count.bin, voice1.bin, voice2.bin, s_wave3.wav); undo again to bring the newer one back</source>
        <translation>音楽データを直前の作成より前の状態に戻しました (count.bin、voice1.bin、voice2.bin、s_wave3.wav)。もう一度元に戻すと新しい方に戻ります</translation>
    </message>
    <message>
        <source>Keep every other tap and create again?

The music data it replaces is kept: File &gt; Undo the last creation brings it back.</source>
        <translation>タップを 1 つおきに残して、もう一度作成しますか？

置き換えられる音楽データは保存されます。File &gt; 直前の作成を元に戻す で元に戻せます。</translation>
    </message>
    <message>
        <source>No song yet: File &gt; Import a song... (or drop a recording here)</source>
        <translation>まだ曲がありません: ファイル &gt; 曲の読み込み... (または録音ファイルをここにドロップ)</translation>
    </message>
    <message>
        <source>Display the song's wave, then create the music data from the tapped bars.</source>
        <translation>曲の波形を表示してから、タップした小節から音楽データを作成してください。</translation>
    </message>
    <message>
        <source>Display the song's wave to hear and edit the music data, or to tap the bars again.</source>
        <translation>曲の波形を表示すると、音楽データを聴いて編集したり、小節をタップし直したりできます。</translation>
    </message>
    <message>
        <source>Display the song's wave, then listen to the song and tap the first beat of every bar with the Space bar (or a click); Backspace takes a tap back. After four taps, create the music data.</source>
        <translation>曲の波形を表示してから、曲を聴きながら各小節の 1 拍目で Space キー (またはクリック) を押してタップしてください。Backspace キーでタップを 1 つ取り消せます。4 回タップしたら、音楽データを作成してください。</translation>
    </message>
    <message>
        <source>Listen to the song and tap the first beat of every bar with the Space bar (or a click); Backspace takes a tap back. After four taps, create the music data.</source>
        <translation>曲を聴きながら各小節の 1 拍目で Space キー (またはクリック) を押してタップしてください。Backspace キーでタップを 1 つ取り消せます。4 回タップしたら、音楽データを作成してください。</translation>
    </message>
    <message>
        <source>The bars are tapped: create the music data, or tap them again with Bars &gt; Tap the bars (T).</source>
        <translation>小節のタップが済みました。音楽データを作成するか、小節 &gt; 小節をタップ (T) でタップし直してください。</translation>
    </message>
    <message>
        <source>The music data is made: "Listen ... with notes" plays it, the note view edits its notes, and Bars &gt; Tap the bars (T) taps the bars again.</source>
        <translation>音楽データができました。「音符付きで聴く」で再生でき、曲のビューで音符を編集できます。小節 &gt; 小節をタップ (T) で小節をタップし直せます。</translation>
    </message>
    <message>
        <source>Last tap taken back; %1 taps</source>
        <translation>最後のタップを取り消しました (タップ %1 回)</translation>
    </message>
    <message>
        <source>Display the song's wave first, then tap the bars</source>
        <translation>先に曲の波形を表示してから、小節をタップしてください</translation>
    </message>
    <message>
        <source>Nothing created: a round of taps needs at least %1 taps, this one has %2. Tap on, or Bars &gt; Tap the bars (T) to start again</source>
        <translation>作成しませんでした: タップは %1 回以上必要ですが、今回は %2 回です。続けてタップするか、小節 &gt; 小節をタップ (T) でやり直してください</translation>
    </message>
    <message>
        <source>No notes to listen to: %1</source>
        <translation>聴く音符がありません: %1</translation>
    </message>
    <message>
        <source>length</source>
        <translation>長さ</translation>
    </message>
    <message>
        <source>page at</source>
        <translation>ページ位置</translation>
    </message>
    <message>
        <source>page</source>
        <translation>ページ</translation>
    </message>
    <message>
        <source>The song's length: %1 bytes (%2)</source>
        <translation>曲の長さ: %1 バイト (%2)</translation>
    </message>
    <message>
        <source>The song's header states %1 bytes, but the file holds %2 (%3)</source>
        <translation>曲のヘッダーには %1 バイトとありますが、ファイルには %2 バイトしかありません (%3)</translation>
    </message>
    <message>
        <source>Where the page starts in the sample data: byte %1 (%2)</source>
        <translation>サンプルデータ内のページの開始位置: %1 バイト目 (%2)</translation>
    </message>
    <message>
        <source>The page shown, from 0 to %1</source>
        <translation>表示中のページ (0 ～ %1)</translation>
    </message>
    <message>
        <source>Voxmelo works on the folders mftemp976/ and mftemp977/ under a work root. Start it with --root DIR to choose one (voxmelo-cli demo DIR writes a complete one), or let the companion program create them in the Wine prefix ($WINEPREFIX/drive_c or ~/.wine/drive_c).</source>
        <translation>Voxmelo は作業ルートの下の mftemp976/ と mftemp977/ フォルダーで作業します。--root DIR を付けて起動して作業ルートを選ぶか (voxmelo-cli demo DIR で一式がそろったものを作れます)、連携プログラムに Wine プレフィックス ($WINEPREFIX/drive_c または ~/.wine/drive_c) の中へ作成させてください。</translation>
    </message>
    <message>
        <source>Record a song...</source>
        <translation>曲の録音...</translation>
    </message>
    <message>
        <source>Record a song</source>
        <translation>曲の録音</translation>
    </message>
    <message>
        <source>Input:</source>
        <translation>入力:</translation>
    </message>
    <message>
        <source>Level:</source>
        <translation>レベル:</translation>
    </message>
    <message>
        <source>Clipping: turn the input down</source>
        <translation>音割れしています: 入力を下げてください</translation>
    </message>
    <message>
        <source>Tempo:</source>
        <translation>テンポ:</translation>
    </message>
    <message>
        <source>Tap</source>
        <translation>タップ</translation>
    </message>
    <message>
        <source>Meter:</source>
        <translation>拍子:</translation>
    </message>
    <message>
        <source>Count-in bars:</source>
        <translation>予備小節:</translation>
    </message>
    <message>
        <source>Bars:</source>
        <translation>小節数:</translation>
    </message>
    <message>
        <source>Click while recording</source>
        <translation>録音中にクリックを鳴らす</translation>
    </message>
    <message>
        <source>Use headphones: a click the microphone hears is recorded with the song.</source>
        <translation>ヘッドホンを使ってください: マイクに入ったクリックは歌と一緒に録音されます。</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>録音</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Measure the delay</source>
        <translation>遅延を測定</translation>
    </message>
    <message>
        <source>Space records, Escape stops.</source>
        <translation>スペースで録音、Escape で停止します。</translation>
    </message>
    <message>
        <source>Recording %1, bar %2 of %3</source>
        <translation>録音中 %1、%3 小節中 %2 小節目</translation>
    </message>
    <message>
        <source>Recording %1, counting in</source>
        <translation>録音中 %1、予備小節</translation>
    </message>
    <message>
        <source>The delay from the output to the input is %1 ms; recordings are placed by it.</source>
        <translation>出力から入力までの遅延は %1 ms です。録音はこの遅延で位置を合わせます。</translation>
    </message>
    <message>
        <source>Listening for the clicks...</source>
        <translation>クリックを聞き取っています...</translation>
    </message>
    <message>
        <source>The delay could not be measured: %1</source>
        <translation>遅延を測定できませんでした: %1</translation>
    </message>
    <message>
        <source>There is no sound input to record from.</source>
        <translation>録音できるサウンド入力がありません。</translation>
    </message>
    <message>
        <source>%1 has music data. Record a new song over it?

The old song is kept with its rhythm and music data, and you are told where.</source>
        <translation>%1 には音楽データがあります。新しい曲を録音して置き換えますか?

古い曲はリズムと音楽データと一緒に保存され、その場所をお知らせします。</translation>
    </message>
    <message>
        <source>The recording (%1 s) is now the song, and its %2 bars are the rhythm: &quot;Create a music data&quot; needs no tapping.</source>
        <translation>録音 (%1 秒) が曲になり、その %2 小節がリズムになりました。「音楽データ作成」はタップなしで使えます。</translation>
    </message>
    <message>
        <source>The song it replaced is kept with its rhythm and music data in %1. To bring it back, import %1s_wave1.wav (File &gt; Import a song...) and copy its count.bin, voice1.bin, voice2.bin and sta.pmt into %2.</source>
        <translation>置き換えた曲はリズムと音楽データと一緒に %1 に保存してあります。元に戻すには %1s_wave1.wav を読み込み (File &gt; 曲の読み込み...)、count.bin、voice1.bin、voice2.bin、sta.pmt を %2 にコピーしてください。</translation>
    </message>
    <message>
        <source>%1. The %2 s recorded before are kept.</source>
        <translation>%1。それまでに録音した %2 秒は保存されています。</translation>
    </message>
    <message>
        <source>A recording of %1 s was not saved (the program or the sound device stopped). Make it the song?

No drops it; Cancel asks again next time.</source>
        <translation>保存されていない %1 秒の録音があります (プログラムかサウンドデバイスが止まりました)。これを曲にしますか?

「いいえ」で破棄し、「キャンセル」で次回また尋ねます。</translation>
    </message>
</context>
<context>
    <name>voxmelo::AnalysisMenu</name>
    <message>
        <source>&amp;Analysis</source>
        <translation>解析(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Classic</source>
        <translation>従来方式(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Precise</source>
        <translation>高精度(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Learned</source>
        <translation>学習方式(&amp;L)</translation>
    </message>
</context>
<context>
    <name>voxmelo::BarProposalEditor</name>
    <message>
        <source>Move a bar line</source>
        <translation>小節線の移動</translation>
    </message>
    <message>
        <source>Delete a bar line</source>
        <translation>小節線の削除</translation>
    </message>
    <message>
        <source>Add a bar line</source>
        <translation>小節線の追加</translation>
    </message>
    <message>
        <source>Propose the bars again</source>
        <translation>小節の再提案</translation>
    </message>
    <message>
        <source>Shift the bars a beat earlier</source>
        <translation>小節を 1 拍前へずらす</translation>
    </message>
    <message>
        <source>Shift the bars a beat later</source>
        <translation>小節を 1 拍後ろへずらす</translation>
    </message>
    <message>
        <source>Double the bar length</source>
        <translation>小節の長さを 2 倍にする</translation>
    </message>
    <message>
        <source>Halve the bar length</source>
        <translation>小節の長さを半分にする</translation>
    </message>
    <message>
        <source>The singing leaves in doubt which beat is the first of these bars: if they sound off, shift them a beat (Alt+Left or Alt+Right).</source>
        <translation>歌声からは、これらの小節のどの拍が 1 拍目かはっきりしません: ずれて聞こえるなら 1 拍ずらしてください (Alt+Left または Alt+Right)。</translation>
    </message>
</context>
<context>
    <name>voxmelo::BarsMenu</name>
    <message>
        <source>&amp;Bars</source>
        <translation>小節(&amp;B)</translation>
    </message>
    <message>
        <source>&amp;Tap the bars</source>
        <translation>小節をタップ(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Snap taps to the singing</source>
        <translation>タップを歌声に合わせる(&amp;S)</translation>
    </message>
</context>
<context>
    <name>voxmelo::CVoiceEditDlg</name>
    <message>
        <source>note edits not saved yet</source>
        <translation>保存していない音符の編集</translation>
    </message>
</context>
<context>
    <name>voxmelo::NoteEditorController</name>
    <message>
        <source>&amp;Edit</source>
        <translation>編集(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>元に戻す(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>やり直し(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Save the music data</source>
        <translation>音楽データを保存(&amp;S)</translation>
    </message>
    <message>
        <source>The music data is saved.</source>
        <translation>音楽データを保存しました。</translation>
    </message>
    <message>
        <source>The music data has edits not saved yet.</source>
        <translation>音楽データに保存していない編集があります。</translation>
    </message>
    <message>
        <source>The new music data replaces your note edits, which are not saved. Create it anyway?</source>
        <translation>新しい音楽データは、保存していない音符の編集を置き換えます。それでも作成しますか？</translation>
    </message>
</context>
<context>
    <name>voxmelo::NoteEditor</name>
    <message>
        <source>Move by an octave</source>
        <translation>オクターブ移動</translation>
    </message>
    <message>
        <source>Move by a semitone</source>
        <translation>半音移動</translation>
    </message>
    <message>
        <source>Split a note</source>
        <translation>音符の分割</translation>
    </message>
    <message>
        <source>Join notes</source>
        <translation>音符の結合</translation>
    </message>
    <message>
        <source>Make rest</source>
        <translation>休符にする</translation>
    </message>
    <message>
        <source>Add a note</source>
        <translation>音符の追加</translation>
    </message>
    <message>
        <source>Drag up or down</source>
        <translation>上下のドラッグ</translation>
    </message>
    <message>
        <source>Drag an edge</source>
        <translation>端のドラッグ</translation>
    </message>
</context>
<context>
    <name>voxmelo::NoteEditorView</name>
    <message>
        <source>not written: tap one more bar</source>
        <translation>書き込まれません: もう 1 小節タップしてください</translation>
    </message>
    <message>
        <source>The sung pitch could not be read: %1</source>
        <translation>歌声の音高を読み取れませんでした: %1</translation>
    </message>
    <message>
        <source>Finding the sung pitch... %1 %</source>
        <translation>歌声の音高を検出しています... %1 %</translation>
    </message>
</context>
<context>
    <name>voxmelo::SongOverviewStrip</name>
    <message>
        <source>The whole song: click to show that page, turn the wheel to page</source>
        <translation>曲全体: クリックでそのページを表示、ホイールでページ送り</translation>
    </message>
</context>
</TS>
