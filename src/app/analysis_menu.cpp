/*
 * Adds a menu of three exclusive, checkable analyses to the voice edit dialog. The choice saved by
 * name in QSettings is checked at start and passed to the dialog. Picking an item passes it to the
 * dialog and writes its name back at once. Saved falls back to the classic analysis for a missing
 * or unknown name.
 */
#include "app/analysis_menu.h"

#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>

#include "app/voice_edit_dlg.h"

namespace voxmelo {

namespace {

// The single settings key, shared by Saved and Choose.
constexpr const char* kKey = "analysis";

}  // namespace

Analysis AnalysisMenu::Saved(const QSettings& settings) {
    // The settings hold the analysis by its name; anything else is the classic one.
    return AnalysisNamed(settings.value(kKey).toString().toStdString())
        .value_or(Analysis::kClassic);
}

AnalysisMenu::AnalysisMenu(CVoiceEditDlg& dialog, QSettings& settings)
    : dialog_(dialog), settings_(settings) {
    QMenu* menu = dialog_.findChild<QMenuBar*>()->addMenu(tr("&Analysis"));
    // An action group is exclusive by default, so checking one item unchecks the others.
    auto* group = new QActionGroup(menu);
    const Analysis saved = Saved(settings_);
    const std::pair<const char*, Analysis> items[] = {{QT_TR_NOOP("&Classic"), Analysis::kClassic},
                                                      {QT_TR_NOOP("&Precise"), Analysis::kPrecise},
                                                      {QT_TR_NOOP("&Learned"), Analysis::kLearned}};
    for (const auto& [text, analysis] : items) {
        QAction* action = menu->addAction(tr(text));
        action->setCheckable(true);
        action->setChecked(analysis == saved);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, analysis] { Choose(analysis); });
    }
    // The dialog starts with the saved analysis even before any item is picked.
    dialog_.SetAnalysis(saved);
}

void AnalysisMenu::Choose(Analysis analysis) {
    dialog_.SetAnalysis(analysis);
    const std::string_view name = AnalysisName(analysis);
    settings_.setValue(kKey, QString::fromUtf8(name.data(), qsizetype(name.size())));
    // Written to storage straight away, not only when the settings object goes away.
    settings_.sync();
}

}  // namespace voxmelo
