#pragma once

// The playback messages 110 to 127, in UTF-8, exactly as the user sees them.
namespace voxmelo::strings {

inline constexpr int kFirstPlaybackMessage = 110;
inline constexpr int kLastPlaybackMessage = 127;

// The text of playback message `id`, or nullptr when there is no such message.
inline constexpr const char* PlaybackMessageText(int id) {
    switch (id) {
        case 110:
            return "ヒープの作成に失敗しました";
        case 111:
            return "メモリーのアロケートに失敗しました";
        case 112:
            return "再生デバイスのクエリーに失敗しました";
        case 113:
            return "再生デバイスのオープンに失敗しました";
        case 114:
            return "再生デバイスのクローズに失敗しました";
        case 115:
            return "すでに再生デバイスは開かれています";
        case 116:
            return "再生バッファの準備に失敗しました";
        case 117:
            return "再生バッファの後処理に失敗しました";
        case 118:
            return "再生バッファの書き込みに失敗しました";
        case 119:
            return "再生の停止に失敗しました";
        case 120:
            return "ファイル名が指定されていません";
        case 121:
            return "ウェーブファイルのオープンに失敗しました";
        case 122:
            return "ウェーブファイルのクローズに失敗しました";
        case 123:
            return "ウェーブファイルの読み込みに失敗しました";
        case 124:
            return "ウェーブファイルはすでに開かれています";
        case 125:
            return "リフチャンクが見つかりませんでした";
        case 126:
            return "フォーマットチャンクが見つかりませんでした";
        case 127:
            return "データチャンクが見つかりませんでした";
        default:
            return nullptr;
    }
}

}  // namespace voxmelo::strings
