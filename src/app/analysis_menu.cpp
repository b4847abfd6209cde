#include "app/analysis_menu.h"

#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>

#include "app/voice_edit_dlg.h"

namespace voxmelo {

namespace {

constexpr const char* kKey = "analysis";
constexpr const char* kPreciseValue = "precise";
constexpr const char* kClassicValue = "classic";

}  // namespace

Analysis AnalysisMenu::Saved(const QSettings& settings) {
    return settings.value(kKey).toString() == kPreciseValue ? Analysis::kPrecise
                                                            : Analysis::kClassic;
}

AnalysisMenu::AnalysisMenu(CVoiceEditDlg& dialog, QSettings& settings)
    : dialog_(dialog), settings_(settings) {
    QMenu* menu = dialog_.findChild<QMenuBar*>()->addMenu(tr("&Analysis"));
    auto* group = new QActionGroup(menu);
    const Analysis saved = Saved(settings_);
    const std::pair<const char*, Analysis> items[] = {{QT_TR_NOOP("&Classic"), Analysis::kClassic},
                                                      {QT_TR_NOOP("&Precise"), Analysis::kPrecise}};
    for (const auto& [text, analysis] : items) {
        QAction* action = menu->addAction(tr(text));
        action->setCheckable(true);
        action->setChecked(analysis == saved);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, analysis] { Choose(analysis); });
    }
    dialog_.SetAnalysis(saved);
}

void AnalysisMenu::Choose(Analysis analysis) {
    dialog_.SetAnalysis(analysis);
    settings_.setValue(kKey, analysis == Analysis::kPrecise ? kPreciseValue : kClassicValue);
    settings_.sync();
}

}  // namespace voxmelo
