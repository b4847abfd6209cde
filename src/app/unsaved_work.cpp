/*
 * Collects the non-empty lines of the providers in the order they were added, and asks once before
 * any of that work is dropped.
 */
#include "app/unsaved_work.h"

#include "app/message_boxes.h"
#include "app/translation.h"
#include "res/workbench_texts.h"

namespace voxmelo {

QStringList UnsavedWork::AtRisk() const {
    QStringList lines;
    for (const Provider& provider : providers_) {
        if (QString line = provider(); !line.isEmpty()) {
            lines << line;
        }
    }
    return lines;
}

bool UnsavedWork::MayDrop(QWidget* owner, const QString& action) const {
    const QStringList lines = AtRisk();
    if (lines.isEmpty()) {
        return true;
    }
    // The action fills the question's first placeholder and is also the box's caption; each line
    // is set after a newline and a bullet.
    return AskYesNo(owner, Tr(strings::kDropWorkQuestion).arg(action, "\n• " + lines.join("\n• ")),
                    action);
}

}  // namespace voxmelo
