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
        <source>While playing %1</source>
        <translation>File: %1
Display the song's wave to check it, or record it again with the companion program.</translation>
    </message>
    <message>
        <source>File: %1
Create the music data again to make a new practice mix.</source>
        <translation>File: %1
Display the song's wave to check it, or record it again with the companion program.</translation>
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

The file could not be used: %2.</translation>
    </message>
    <message>
        <source>%1: the song has no rhythm yet (fewer than four taps): tap the bars in the dialog, or find them with voxmelo-cli bars --find</source>
        <translation>%1: the song has no rhythm yet (fewer than four taps)</translation>
    </message>
    <message>
        <source>%1: fewer than eight taps, so there is nothing to thin: create from these taps instead</source>
        <translation>%1: fewer than eight taps; nothing to thin</translation>
    </message>
    <message>
        <source>%1 no longer exists, so it is gone from Recent work folders: open another with File &gt; Open work folder...</source>
        <translation>%1 no longer exists.</translation>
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
</context>
</TS>
