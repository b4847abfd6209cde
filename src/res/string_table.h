#pragma once

#include "playback/message_sink.h"

// The playback messages, in UTF-8, exactly as the user sees them.
namespace voxmelo::strings {

inline constexpr const char* PlaybackMessageText(PlaybackMessage message) {
    switch (message) {
        case PlaybackMessage::kHeapCreateFailed:
            return "ヒープの作成に失敗しました";
        case PlaybackMessage::kAllocationFailed:
            return "メモリーのアロケートに失敗しました";
        case PlaybackMessage::kDeviceQueryFailed:
            return "再生デバイスのクエリーに失敗しました";
        case PlaybackMessage::kDeviceOpenFailed:
            return "再生デバイスのオープンに失敗しました";
        case PlaybackMessage::kDeviceCloseFailed:
            return "再生デバイスのクローズに失敗しました";
        case PlaybackMessage::kDeviceAlreadyOpen:
            return "すでに再生デバイスは開かれています";
        case PlaybackMessage::kBufferPrepareFailed:
            return "再生バッファの準備に失敗しました";
        case PlaybackMessage::kBufferUnprepareFailed:
            return "再生バッファの後処理に失敗しました";
        case PlaybackMessage::kBufferWriteFailed:
            return "再生バッファの書き込みに失敗しました";
        case PlaybackMessage::kStopFailed:
            return "再生の停止に失敗しました";
        case PlaybackMessage::kNoFileName:
            return "ファイル名が指定されていません";
        case PlaybackMessage::kFileOpenFailed:
            return "ウェーブファイルのオープンに失敗しました";
        case PlaybackMessage::kFileCloseFailed:
            return "ウェーブファイルのクローズに失敗しました";
        case PlaybackMessage::kFileReadFailed:
            return "ウェーブファイルの読み込みに失敗しました";
        case PlaybackMessage::kFileAlreadyOpen:
            return "ウェーブファイルはすでに開かれています";
        case PlaybackMessage::kNoRiffChunk:
            return "リフチャンクが見つかりませんでした";
        case PlaybackMessage::kNoFormatChunk:
            return "フォーマットチャンクが見つかりませんでした";
        case PlaybackMessage::kNoDataChunk:
            return "データチャンクが見つかりませんでした";
    }
    return nullptr;
}

}  // namespace voxmelo::strings
