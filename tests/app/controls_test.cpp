// The data exchange between the fields and the controls, and the scroll bars' rules.
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimerEvent>
#include <QtTest/QTest>

#include "app/dialog_kit/data_exchange.h"
#include "app/dialog_kit/dialog_controls.h"
#include "app/dialog_kit/dialog_scroll_bar.h"
#include "app/dialog_kit/dialog_units.h"
#include "app_harness.h"
#include "res/control_ids.h"
#include "res/dialog_layout.h"

using namespace voxmelo;
using namespace voxmelo::testing;
using namespace voxmelo::ids;

namespace {

// qobject_cast yields a null pointer when the item with this id is not a QRadioButton, so a wrong
// id fails at the first use in a test.
QRadioButton* Radio(CVoiceEditDlg& dialog, int id) {
    return qobject_cast<QRadioButton*>(dialog.GetDlgItem(id));
}

DialogScrollBar* Bar(CVoiceEditDlg& dialog, int id) {
    return qobject_cast<DialogScrollBar*>(dialog.GetDlgItem(id));
}

// Where a part of the bar is on screen.
QPoint PartOf(DialogScrollBar* bar, QStyle::SubControl part) {
    // The option is filled by hand from the bar's own range, steps and position, so that the style
    // lays out the parts where they are drawn. The orientation is forced to horizontal, and the
    // centre of the chosen part's rectangle is the point a click lands on.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.subControls = QStyle::SC_All;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar).center();
}

// The main dialog's controls on a surface of their own, for the data exchange alone.
struct TemplateControls {
    // The controls are built from the main dialog's template on a bare widget with no dialog
    // around them. Only the data exchange acts on them.
    TemplateControls()
        : controls(surface, MainDialogTemplate(), DialogUnits(surface.font()), QIcon()) {}
    // With saveAndValidate false the lambda's fields are written into the controls. With true the
    // controls are read back into the fields, as the tests below check both ways.
    void Exchange(bool saveAndValidate, const std::function<void(DataExchange&)>& fields) {
        DataExchange dx{controls, saveAndValidate};
        fields(dx);
    }
    // The surface is declared before the controls because the controls' initializer uses it.
    // Members are built in declaration order, so swapping these two would hand the controls an
    // unbuilt widget.
    QWidget surface;
    DialogControls controls;
};

}  // namespace

class ControlsTest : public QObject {
    Q_OBJECT

  private:
    WorkRoot root_;
    FakeTapClock clock_;
    std::unique_ptr<CVoiceEditDlg> dialog_;

  private slots:
    // Each test starts from a settings file holding these six bytes and opens a fresh dialog on
    // the fake clock. Tests that need a read-back call ReadBack themselves.
    void init() {
        root_.WriteSettings({50, 50, 0, 0, 1, 0});
        dialog_ = StartDialog(root_, clock_);
        ClickItem(*dialog_, IDC_DISPLAY_WAVE);
        HoldReadBack(*dialog_);
    }
    void cleanup() { dialog_.reset(); }

    // settei.bin as closing the window writes it: the settings as last taken back.
    SettingsBytes SavedOnClose() {
        // Closing writes the settings as they stood at the last read-back, not as the buttons show
        // now, which is what the option tests rely on.
        dialog_->close();
        return LoadSettings(root_.paths.settingsPath);
    }

    // Only 0 and 1 select a button: 0 the first, 1 the second. For -1, 2 and 255 no button in the
    // group may stay checked.
    void optionGroupsTowardTheControls_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("first");
        QTest::addColumn<bool>("second");
        QTest::newRow("0") << 0 << true << false;
        QTest::newRow("1") << 1 << false << true;
        QTest::newRow("-1") << -1 << false << false;
        QTest::newRow("2") << 2 << false << false;
        QTest::newRow("255") << 255 << false << false;
    }
    void optionGroupsTowardTheControls() {
        QFETCH(int, value);
        QFETCH(bool, first);
        QFETCH(bool, second);
        TemplateControls kit;
        // The second button of each group is taken as firstId + 1, so each group's ids must be
        // consecutive.
        for (int firstId : {IDC_OCTAVE_MELODY, IDC_SAMPLE_005, IDC_HIDDEN_RADIO}) {
            auto radio = [&](int id) { return kit.controls.ItemAs<QRadioButton>(id); };
            // From each state the exchange must reach the same buttons.
            for (int before : {0, 1}) {
                int field = before;
                kit.Exchange(false, [&](DataExchange& dx) { DDX_Radio(dx, firstId, field); });
                field = value;
                kit.Exchange(false, [&](DataExchange& dx) { DDX_Radio(dx, firstId, field); });
                QCOMPARE(radio(firstId)->isChecked(), first);
                QCOMPARE(radio(firstId + 1)->isChecked(), second);
                kit.Exchange(true, [&](DataExchange& dx) { DDX_Radio(dx, firstId, field); });
                // Saving gives 0 or 1 for a checked button and -1 when none is. For example, 255
                // checks nothing and reads back as -1.
                QCOMPARE(field, first ? 0 : second ? 1 : -1);
            }
        }
    }

    void clickedOptionIsReadBack_data() {
        QTest::addColumn<bool>("tick");
        QTest::newRow("before the read-back") << false;
        QTest::newRow("after the read-back") << true;
    }
    // Without a read-back the saved bytes keep the written 0 and 1. With one, the second octave
    // button gives 1 and the first sample button gives 0.
    void clickedOptionIsReadBack() {
        QFETCH(bool, tick);
        LeftClick(Radio(*dialog_, IDC_OCTAVE_DIRECT));
        LeftClick(Radio(*dialog_, IDC_SAMPLE_005));
        QVERIFY(!Radio(*dialog_, IDC_OCTAVE_MELODY)->isChecked());
        // The other group keeps its own selection.
        QVERIFY(Radio(*dialog_, IDC_SAMPLE_005)->isChecked());
        QVERIFY(!Radio(*dialog_, IDC_SAMPLE_010)->isChecked());
        if (tick) {
            ReadBack(*dialog_);
        }
        const SettingsBytes saved = SavedOnClose();
        QCOMPARE(saved[3], std::uint8_t(tick ? 1 : 0));
        QCOMPARE(saved[4], std::uint8_t(tick ? 0 : 1));
    }

    // The paging step refreshes the controls from the fields, so the unread click is undone: the
    // first button is checked again and 0 is saved.
    void clickBeforeTheReadBackIsLostToAPagingStep() {
        LeftClick(Radio(*dialog_, IDC_OCTAVE_DIRECT));
        ClickItem(*dialog_, IDC_PAGE_NEXT);
        QVERIFY(Radio(*dialog_, IDC_OCTAVE_MELODY)->isChecked());
        ReadBack(*dialog_);
        QCOMPARE(SavedOnClose()[3], std::uint8_t{0});
    }

    // These values test the edges of the exchange: a negative number, one beyond 16 bits and
    // non-ASCII text must each survive the round trip.
    void integersAndTextBothWays() {
        TemplateControls kit;
        int length = -5;
        int offset = 131072;
        std::string status = "小節入力済";
        auto fields = [&](DataExchange& dx) {
            DDX_Text(dx, IDC_SONG_LENGTH, length);
            DDX_Text(dx, IDC_PAGE_OFFSET, offset);
            DDX_Text(dx, IDC_STATUS, status);
        };
        kit.Exchange(false, fields);
        auto text = [&](int id) { return kit.controls.ItemAs<QLineEdit>(id)->text(); };
        QCOMPARE(text(IDC_SONG_LENGTH), QString("-5"));
        QCOMPARE(text(IDC_PAGE_OFFSET), QString("131072"));
        QCOMPARE(text(IDC_STATUS), QString("小節入力済"));
        length = 0;
        status.clear();
        // Text that is not an integer leaves the field as it was.
        kit.controls.ItemAs<QLineEdit>(IDC_PAGE_OFFSET)->setText("12a");
        // length and status were changed before saving, so getting -5 and the text back proves
        // they come from the controls. The text "12a" does not parse, so offset keeps 131072.
        kit.Exchange(true, fields);
        QCOMPARE(length, -5);
        QCOMPARE(offset, 131072);
        QCOMPARE(status, std::string("小節入力済"));
    }

    // The bar holds 0 to 100. Writing 150 shows 100, writing -3 shows 0, and saving then stores
    // that clamped position back into the field.
    void scrollPositionIsLimitedByTheBar_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("position");
        QTest::newRow("inside") << 42 << 42;
        QTest::newRow("above") << 150 << 100;
        QTest::newRow("below") << -3 << 0;
    }
    void scrollPositionIsLimitedByTheBar() {
        QFETCH(int, field);
        QFETCH(int, position);
        TemplateControls kit;
        auto* bar = kit.controls.ItemAs<DialogScrollBar>(IDC_NOISE_LEVEL);
        bar->setRange(0, 100);
        kit.Exchange(false, [&](DataExchange& dx) { DDX_Scroll(dx, IDC_NOISE_LEVEL, field); });
        QCOMPARE(bar->value(), position);
        kit.Exchange(true, [&](DataExchange& dx) { DDX_Scroll(dx, IDC_NOISE_LEVEL, field); });
        QCOMPARE(field, position);
    }

    // A single step moves by 1 and a page step by 5, as in 95 to 100 and 5 to 0. A page step that
    // would pass an end is dropped whole rather than clamped, so 97 and 3 stay put. Jumps to
    // either end do nothing.
    void scrollSteps_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("expected");
        using A = QAbstractSlider;
        QTest::newRow("right arrow at 100") << 100 << int(A::SliderSingleStepAdd) << 100;
        QTest::newRow("left arrow at 0") << 0 << int(A::SliderSingleStepSub) << 0;
        QTest::newRow("right arrow") << 40 << int(A::SliderSingleStepAdd) << 41;
        QTest::newRow("left arrow") << 40 << int(A::SliderSingleStepSub) << 39;
        QTest::newRow("shaft right at 97") << 97 << int(A::SliderPageStepAdd) << 97;
        QTest::newRow("shaft right at 95") << 95 << int(A::SliderPageStepAdd) << 100;
        QTest::newRow("shaft left at 3") << 3 << int(A::SliderPageStepSub) << 3;
        QTest::newRow("shaft left at 5") << 5 << int(A::SliderPageStepSub) << 0;
        QTest::newRow("to the end") << 40 << int(A::SliderToMaximum) << 40;
        QTest::newRow("to the start") << 40 << int(A::SliderToMinimum) << 40;
    }
    // Both bars must behave alike. The scroll itself updates each value label and bytes 0 and 1 of
    // the saved settings, with no call to ReadBack.
    void scrollSteps() {
        QFETCH(int, start);
        QFETCH(int, action);
        QFETCH(int, expected);
        for (int id : {IDC_CLICK_TIMING, IDC_NOISE_LEVEL}) {
            DialogScrollBar* bar = Bar(*dialog_, id);
            bar->setValue(start);
            bar->triggerAction(QAbstractSlider::SliderAction(action));
            QCOMPARE(bar->value(), expected);
        }
        QCOMPARE(ItemText(*dialog_, IDC_CLICK_TIMING_VALUE), QString::number(expected));
        QCOMPARE(ItemText(*dialog_, IDC_NOISE_LEVEL_VALUE), QString::number(expected));
        const SettingsBytes saved = SavedOnClose();
        QCOMPARE(saved[0], std::uint8_t(expected));
        QCOMPARE(saved[1], std::uint8_t(expected));
    }

    // The page click at 97 is dropped, the arrow gives 98, and the left page click then gives 98 -
    // 5 = 93.
    void clicksOnTheBarsParts() {
        DialogScrollBar* bar = Bar(*dialog_, IDC_CLICK_TIMING);
        bar->setValue(97);
        LeftClick(bar, PartOf(bar, QStyle::SC_ScrollBarAddPage));
        QCOMPARE(bar->value(), 97);
        LeftClick(bar, PartOf(bar, QStyle::SC_ScrollBarAddLine));
        QCOMPARE(bar->value(), 98);
        QCOMPARE(ItemText(*dialog_, IDC_CLICK_TIMING_VALUE), QString("98"));
        LeftClick(bar, PartOf(bar, QStyle::SC_ScrollBarSubPage));
        QCOMPARE(bar->value(), 93);
    }

    // While the thumb is held, the value and its label stay put even across a read-back; the label
    // still shows the 50 from the settings. Only the release commits 60 to the value, the label
    // and byte 1.
    void draggedThumbCountsOnRelease() {
        DialogScrollBar* bar = Bar(*dialog_, IDC_NOISE_LEVEL);
        bar->setValue(20);
        bar->setSliderDown(true);
        bar->setSliderPosition(60);
        // A tick of the read-back while the thumb is held changes nothing either.
        ReadBack(*dialog_);
        QCOMPARE(ItemText(*dialog_, IDC_NOISE_LEVEL_VALUE), QString("50"));
        QCOMPARE(bar->sliderPosition(), 60);
        bar->setSliderDown(false);
        QCOMPARE(bar->value(), 60);
        QCOMPARE(ItemText(*dialog_, IDC_NOISE_LEVEL_VALUE), QString("60"));
        QCOMPARE(SavedOnClose()[1], std::uint8_t{60});
    }

    // A scroll also reads back the other controls, so the unread radio click reaches byte 4 as 0.
    void everyScrollReadsBackTheOtherControls() {
        LeftClick(Radio(*dialog_, IDC_SAMPLE_005));
        Bar(*dialog_, IDC_CLICK_TIMING)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(SavedOnClose()[4], std::uint8_t{0});
    }

    // The second display click must not restart the timer, which keeps the same id.
    void timerStartsOnceWithTheFirstDisplay() {
        const int timer = ReadBackTimer(*dialog_).timerId();
        QVERIFY(ReadBackTimer(*dialog_).isActive());

        ClickItem(*dialog_, IDC_DISPLAY_WAVE);
        QCOMPARE(ReadBackTimer(*dialog_).timerId(), timer);
    }
};

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this source file.
QTEST_MAIN(ControlsTest)
#include "controls_test.moc"
