// Enter in an input field of the effect-size drawer does what a click on
// "Calculate" does, in every field of every panel the drawer shows and in
// every mode a user can choose there: a text that is no number is refused
// with one message that names the field, the focus kept on it; the field's
// own text calculates (a count that sizes a table applies itself instead).
// The drawer closed and opened again gives the same messages. The tests and
// their panels come from the drawer's panel table and the fields and modes
// from the forms, so that a panel, mode or field added later is swept too.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "app/panels/anova_forms.h"
#include "app/panels/goodness_of_fit_form.h"
#include "app/panels/panel_test_support.h"
#include "app/panels/rm_forms.h"
#include "effectsize/panel_table.h"
#include "platform/widget_test_main.h"
#include "power/f/power_f_multivariate.h"

namespace {

// The counts whose Enter sizes the panel's table instead of calculating.
const std::set<std::pair<std::string, int>> kSizesATable = {
    {typeid(CEff_F_Anova_Omni).name(), CEff_F_Anova_Omni::kGroupCountId},
    {typeid(CEff_F_RMM_Omni).name(), CEff_F_RMM_Omni::kGroupCountId},
    {typeid(CEff_CHI_GoF_Cont).name(), CEff_CHI_GoF_Cont::kCellsId},
};

// Whether `message` opens with the name of field `id` of `panel` and ": ":
// a caption the panel shows (the label beside the field, the mode on whose
// row it stands) or the name the panel gives a field without a label.
bool NamesTheField(const std::string& message, const CEffectSizePanel* panel, int id) {
    const std::size_t colon = message.find(": ");
    if (colon == std::string::npos || colon == 0) return false;
    const QString name = QString::fromStdString(message.substr(0, colon));
    if (panel->FieldName(id) == name.toStdString()) return true;
    for (const QWidget* control : panel->Controls()) {
        QString caption;
        if (const auto* label = qobject_cast<const QLabel*>(control)) caption = label->text();
        if (const auto* button = qobject_cast<const QAbstractButton*>(control))
            caption = button->text();
        if (!control->isHidden() && caption.remove(QLatin1Char('&')).contains(name)) return true;
    }
    return false;
}

// One choice a user can make on a panel: an entry of a list, a radio button
// or a check box's other state.
struct Choice {
    int panel = 0;
    int id = 0;
    int option = 0;
    std::string key;
};

class EnterInEveryField : public panel_test::MainWindowTest {
  protected:
    std::vector<CEffectSizePanel*> Panels() {
        std::vector<CEffectSizePanel*> panels;
        CDrawerWnd* drawer = frame->EffectSizeDrawer();
        for (int i = 0; drawer && i < drawer->PanelCount(); ++i)
            panels.push_back(dynamic_cast<CEffectSizePanel*>(drawer->Panel(i)));
        return panels;
    }
    // "Determine =>" clicked with the main window active; the drawer then
    // active.
    bool OpenDrawer() {
        frame->activateWindow();
        widget_test::RunEventsUntil([&] { return frame->isActiveWindow(); }, 5000);
        QTest::mouseClick(DetermineButton(), Qt::LeftButton);
        CDrawerWnd* drawer = frame->EffectSizeDrawer();
        return drawer &&
               widget_test::RunEventsUntil([&] { return drawer->isActiveWindow(); }, 5000);
    }
    // "Close" of the panel that shows it.
    void CloseDrawer() {
        for (CEffectSizePanel* panel : Panels()) {
            QAbstractButton* close =
                panel ? panel->Button(CEffectSizePanel::kCloseButtonId) : nullptr;
            if (close && close->isVisible()) {
                QTest::mouseClick(close, Qt::LeftButton);
                return;
            }
        }
        ADD_FAILURE() << "no Close";
    }
    // The effect size the drawer shows, from the panel that holds it.
    QString Result() {
        for (CEffectSizePanel* panel : Panels()) {
            if (panel && panel->Edit(CEffectSizePanel::kEffectSizeId))
                return panel->ControlText(CEffectSizePanel::kEffectSizeId);
        }
        return QStringLiteral("<none>");
    }
    static void TypeInto(QLineEdit* edit, const QString& text) {
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& message : dialogs.messages) texts.push_back(message.text.toStdString());
        return texts;
    }

    // The choices the panels offer now, and whether each is the one made.
    std::vector<std::pair<Choice, bool>> Choices() {
        std::vector<std::pair<Choice, bool>> choices;
        const std::vector<CEffectSizePanel*> panels = Panels();
        for (int p = 0; p < static_cast<int>(panels.size()); ++p) {
            if (!panels[p]) continue;
            const std::string owner = std::to_string(p) + typeid(*panels[p]).name();
            for (QWidget* control : panels[p]->Controls()) {
                if (!control->isVisible() || !control->isEnabled()) continue;
                const int id = panels[p]->IdOf(control);
                const auto add = [&](int option, bool made) {
                    const std::string key =
                        owner + ":" + std::to_string(id) + ":" + std::to_string(option);
                    choices.push_back({{p, id, option, key}, made});
                };
                if (auto* list = qobject_cast<QComboBox*>(control)) {
                    for (int i = 0; i < list->count(); ++i) add(i, list->currentIndex() == i);
                } else if (auto* radio = qobject_cast<QRadioButton*>(control)) {
                    add(1, radio->isChecked());
                } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
                    add(0, !box->isChecked());
                    add(1, box->isChecked());
                }
            }
        }
        return choices;
    }
    // Makes `choice` as a user does: a click on the button, or the entry
    // chosen from the list.
    void Make(const Choice& choice) {
        CEffectSizePanel* panel = Panels()[choice.panel];
        if (QComboBox* list = panel->List(choice.id)) {
            list->setCurrentIndex(choice.option);
            emit list->activated(choice.option);
            return;
        }
        QAbstractButton* button = panel->Button(choice.id);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    // Enter in every input field the drawer shows, first with a text that
    // is no number, then, after the drawer was closed with that text in the
    // field and opened again, with the field's own text.
    void EnterEverywhere() {
        const std::vector<CEffectSizePanel*> panels = Panels();
        std::vector<std::pair<int, int>> inputs;
        for (int p = 0; p < static_cast<int>(panels.size()); ++p) {
            for (QWidget* control : panels[p] ? panels[p]->Controls() : std::vector<QWidget*>{}) {
                auto* edit = qobject_cast<QLineEdit*>(control);
                if (edit && edit->isVisible() && edit->isEnabled() && !edit->isReadOnly())
                    inputs.emplace_back(p, panels[p]->IdOf(edit));
            }
        }
        for (const auto& [p, id] : inputs) {
            SCOPED_TRACE("panel " + std::to_string(p) + ", field " + std::to_string(id));
            ++fields;
            CEffectSizePanel* panel = Panels()[p];
            QLineEdit* edit = panel->Edit(id);
            const std::string owner = typeid(*panel).name();
            const QString own = edit->text();
            TypeInto(edit, QStringLiteral("abc"));
            dialogs.messages.clear();
            QTest::keyClick(edit, Qt::Key_Return);
            const std::vector<std::string> refused = Messages();
            if (refused.empty()) {
                // A field only a button of its own reads ("Equal n").
                EXPECT_NE(Result(), "?") << "Enter neither refused nor calculated";
            } else {
                EXPECT_EQ(refused.size(), 1u) << ::testing::PrintToString(refused);
                EXPECT_TRUE(NamesTheField(refused[0], panel, id)) << refused[0];
                EXPECT_EQ(QApplication::focusWidget(), edit);
            }

            // Closed with the text in the field and opened again: the field
            // is refused as Enter refused it, or not at all; one that Enter
            // does not read may be refused by its name.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            ASSERT_EQ(frame->EffectSizeDrawer(), nullptr);
            dialogs.messages.clear();
            ASSERT_TRUE(OpenDrawer());
            const std::vector<std::string> reopened = Messages();
            panel = Panels()[p];
            ASSERT_TRUE(panel && typeid(*panel).name() == owner);
            edit = panel->Edit(id);
            if (!reopened.empty() && !refused.empty()) {
                EXPECT_EQ(reopened, refused);
            } else if (!reopened.empty()) {
                EXPECT_EQ(reopened.size(), 1u) << ::testing::PrintToString(reopened);
                EXPECT_TRUE(NamesTheField(reopened[0], panel, id)) << reopened[0];
            }

            TypeInto(edit, own);
            dialogs.messages.clear();
            QTest::keyClick(edit, Qt::Key_Return);
            if (kSizesATable.count({owner, id})) {
                EXPECT_TRUE(dialogs.messages.empty()) << ::testing::PrintToString(Messages());
            } else {
                EXPECT_NE(Result(), "?")
                    << own.toStdString() << ": " << ::testing::PrintToString(Messages());
            }
        }
    }

    int fields = 0;
    int states = 0;
};

TEST_F(EnterInEveryField, CalculatesOrRefusesNamingTheFieldAndSaysTheSameAfterReopening) {
    std::set<int> skipped;
    for (const effectsize::PanelRow& row : effectsize::PanelTable()) {
        for (int testId : row.testIds) {
            for (const bool meanCorrelation : {true, false}) {
                if (!meanCorrelation && row.panelsOptionOff.empty()) continue;
                if (!frame->SelectTest(testId)) {
                    skipped.insert(testId);
                    continue;
                }
                SCOPED_TRACE("test " + std::to_string(testId) +
                             (meanCorrelation ? "" : ", mean correlation off"));
                if (auto* multi = dynamic_cast<PowerFRepMMultiBetween*>(frame->CurrentTest()))
                    multi->useMeanCorrelation = meanCorrelation;
                ASSERT_TRUE(OpenDrawer());
                std::set<std::string> made;
                std::string state = "as opened";
                for (;;) {
                    SCOPED_TRACE(state);
                    ++states;
                    EnterEverywhere();
                    std::optional<Choice> next;
                    for (const auto& [choice, chosen] : Choices()) {
                        if (chosen) made.insert(choice.key);
                        if (!chosen && !next && !made.count(choice.key)) next = choice;
                    }
                    if (!next) break;
                    made.insert(next->key);
                    dialogs.messages.clear();
                    Make(*next);
                    state = "after choice " + next->key;
                }
                CloseDrawer();
            }
        }
    }
    // The sweep reached the fields: a panel table or form that hid them
    // would pass with nothing checked.
    EXPECT_GT(fields, 200);
    std::printf("%d fields in %d states swept; test ids without a test here: %s\n", fields, states,
                ::testing::PrintToString(skipped).c_str());
}

}  // namespace
