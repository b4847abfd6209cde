/*
 * Shows the program's messages through one helper. The helper counts each message and, in
 * unattended mode, writes the caption and text to standard error instead of opening a box.
 * ReportMessage and ReportFileError use it with a warning icon under the program's name. AskYesNo
 * always opens a box and is not counted. RunHandler runs a handler and turns its exceptions into
 * these reports.
 */
#include "app/message_boxes.h"

#include <QMessageBox>
#include <cstdio>

#include <filesystem>

#include "app/translation.h"
#include "res/catalogue.h"
#include "res/dialog_texts.h"
#include "res/strings.h"
#include "workfiles/file_error.h"

namespace voxmelo {

namespace {

bool g_unattended = false;
int g_messagesShown = 0;

void Show(QWidget* owner, QMessageBox::Icon icon, const QString& text, const QString& caption) {
    // Counted before the unattended check, so MessagesShown also includes messages written to
    // standard error.
    ++g_messagesShown;
    if (g_unattended) {
        std::fprintf(stderr, "%s: %s\n", caption.toUtf8().constData(), text.toUtf8().constData());
        return;
    }
    QMessageBox box(icon, caption, text, QMessageBox::Ok, owner);
    box.exec();
}

}  // namespace

void ShowMessageBox(QWidget* owner, const QString& text, const QString& caption) {
    Show(owner, QMessageBox::NoIcon, text, caption);
}

void ReportMessage(QWidget* owner, const QString& text) {
    Show(owner, QMessageBox::Warning, text, Tr(strings::kProgramName));
}

bool AskYesNo(QWidget* owner, const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                    owner);
    // No is the default, so pressing Enter declines.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void ReportFileError(QWidget* owner, const FileError& error, const QString& advice) {
    QString text =
        Tr(strings::kFileErrorFormat)
            .arg(QString::fromStdString(error.path()), QString::fromStdString(error.cause()));
    if (!advice.isEmpty()) {
        text += "\n\n" + advice;
    }
    ReportMessage(owner, text);
}

void SetUnattended(bool unattended) {
    g_unattended = unattended;
}

int MessagesShown() {
    return g_messagesShown;
}

void RunHandler(QWidget* owner, const std::string& songPath, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const FileError& error) {
        std::error_code missing;
        // A file error on the song path whose file cannot be found gets the song-missing text; a
        // check that itself fails also counts as missing.
        if (error.path() == songPath && !std::filesystem::exists(error.path(), missing)) {
            ReportMessage(owner,
                          QString::fromStdString(FormatText(Tr(strings::kSongMissing).toStdString(),
                                                            {error.path(), error.cause()})));
            return;
        }
        ReportFileError(owner, error);
    } catch (const std::exception& error) {
        // Any other std::exception ends in a plain error box; exceptions of other types pass
        // through to the caller.
        ShowMessageBox(owner, QString::fromUtf8(error.what()), Tr(strings::kErrorCaption));
    }
}

}  // namespace voxmelo
